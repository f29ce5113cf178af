/*
 * Builds the HTML the browser receives for a node and stores it in the page buffer. ComposedPage
 * produces the text. ComposePage writes that text into the buffer that BeginComposition returns
 * and rewinds the buffer's read position.
 */
#include "web/ComposePage.h"

#include <algorithm>
#include <cctype>

#include "model/PVPObjModel.h"
#include "model/LinkResolver.h"
#include "model/PresentationStyle.h"
#include "web/PageBuffer.h"
#include "base/AsciiCase.h"
#include "base/Markup.h"

namespace pavilo {

namespace {

// A local path written into an href: the characters that would end the path
// part of a URL, or start an escape, are escaped so that the browser asks
// for the very path.
std::string hrefPath(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        switch (c) {
        // A literal percent becomes %25, so a file named a%41 is requested as a%41 rather than
        // being decoded to aA.
        case '%':
            out += "%25";
            break;
        case '#':
            out += "%23";
            break;
        case '?':
            out += "%3F";
            break;
        case '"':
            out += "%22";
            break;
        // The browser drops line ends and tabs from an address.
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        case '\t':
            out += "%09";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool isLocalPath(std::string_view s)
{
    return !s.empty() && s.front() == '/';
}

} // namespace

std::string ComposedPage(const TNode* node, const std::string& base)
{
    // No node gives the black page and a non-page node gives empty text. A page without an <html>
    // tag returns its source unchanged and un-normalized.
    if (!node)
        return kBlackPage;
    if (!node->InheritsFrom(TNodeClass::ncPageNode))
        return {};
    const auto* page = static_cast<const TPageNode*>(node);
    std::string text = page->Source().Text();
    // Searching a lowered copy finds the tag in any letter case. The index also holds in the
    // original text because lowering ASCII keeps the length, and p points just past the six
    // characters of <html>.
    const size_t tag = LowerAscii(text).find("<html>");
    if (tag == std::string::npos)
        return text;
    const size_t p = tag + 6;

    // A base that does not end in a slash gets one, so a base of /d/doc yields the href
    // /d/doc/index.htm. Only local paths are percent-escaped, and the whole href is then
    // HTML-escaped for the attribute.
    std::string href = isLocalPath(base) ? hrefPath(base) : base;
    if (base.empty() || base.back() != '/')
        href += '/';
    std::string insertion = "<base href=\"" + HtmlEscaped(href) + "index.htm\">\r";
    const std::string css = ResolveReference(node, page->CSSFileName());
    // A presentation style reference is written inline as a style element. Otherwise a resolved
    // style sheet gets a link element, and an unresolved one gets none.
    if (IsPresentationStyleReference(page->CSSFileName())) {
        insertion += PresentationStyleElement(PresentationStyleOf(node));
        insertion += '\r';
    } else if (!css.empty()) {
        insertion += "<LINK href=\"";
        insertion += HtmlEscaped(isLocalPath(css) ? hrefPath(css) : css);
        insertion += "\" rel=\"STYLESHEET\" type=\"text/css\">\r";
    }
    insertion += "\r<script>\rvar docpath=\"";
    insertion += ScriptStringEscaped(DocumentDirectory(node));
    insertion += "\";\rvar apppath=\"";
    insertion += ScriptStringEscaped(ProgramDirectory());
    insertion += "\";\r</script>";
    text.insert(p, insertion);
    return TStringList::Normalize(text);
}

void ComposePage(TNode* node)
{
    std::string base = PageBase(node);
    TPageBuffer& buffer = BeginComposition(node, base);
    buffer.Bytes = ComposedPage(node, base);
    buffer.Position = 0;
}

} // namespace pavilo
