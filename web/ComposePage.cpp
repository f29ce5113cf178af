#include "web/ComposePage.h"

#include <algorithm>
#include <cctype>

#include "model/PVPObjModel.h"
#include "model/LinkResolver.h"
#include "web/PageBuffer.h"
#include "base/AsciiCase.h"

namespace pavilo {

namespace {

// A path as the inside of a script string literal: backslashes doubled, and
// quotes, line ends and "<" escaped, so that a folder name can neither end
// the literal nor the script block.
std::string scriptLiteral(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\'':
            out += "\\'";
            break;
        case '<':
            out += "\\x3C";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            // U+2028 and U+2029 end a line in older script engines.
            if (c == '\xE2' && path.substr(i + 1, 1) == "\x80" && i + 2 < path.size() &&
                (path[i + 2] == '\xA8' || path[i + 2] == '\xA9')) {
                out += path[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += c;
            }
        }
    }
    return out;
}

// A value written between the double quotes of an attribute.
std::string attributeValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += "&#10;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A local path written into an href: the characters that would end the path
// part of a URL, or start an escape, are escaped so that the browser asks
// for the very path.
std::string hrefPath(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        switch (c) {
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
    if (!node)
        return kBlackPage;
    if (!node->InheritsFrom(TNodeClass::ncPageNode))
        return {};
    const auto* page = static_cast<const TPageNode*>(node);
    std::string text = page->Source().Text();
    const size_t tag = LowerAscii(text).find("<html>");
    if (tag == std::string::npos)
        return text;
    const size_t p = tag + 6;

    std::string href = isLocalPath(base) ? hrefPath(base) : base;
    if (base.empty() || base.back() != '/')
        href += '/';
    std::string insertion = "<base href=\"" + attributeValue(href) + "index.htm\">\r";
    const std::string css = ResolveReference(node, page->CSSFileName());
    if (!css.empty()) {
        insertion += "<LINK href=\"";
        insertion += attributeValue(isLocalPath(css) ? hrefPath(css) : css);
        insertion += "\" rel=\"STYLESHEET\" type=\"text/css\">\r";
    }
    insertion += "\r<script>\rvar docpath=\"";
    insertion += scriptLiteral(DocumentDirectory(node));
    insertion += "\";\rvar apppath=\"";
    insertion += scriptLiteral(ProgramDirectory());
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
