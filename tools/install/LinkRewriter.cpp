/*
 * Walks a document tree with ForEachNode and, for each node, pairs its links with the next unread
 * lines of the package's Links section, with m_base counting the lines already used across nodes.
 * Each matching flag-0 line becomes a path under the install folder. Source texts collect their
 * edits in a TSourceEdits that is applied once, after the node's loop. A page's CSSFileName and a
 * URL node's Url are replaced whole. A line that fails a check leaves its link unchanged and
 * raises one of the three counters, while a new name that escapes the folder raises EUnsafeLink.
 */
#include "tools/install/LinkRewriter.h"

#include <algorithm>

#include "base/Translatable.h"
#include "model/ContentNodes.h"
#include "model/LinkInfo.h"
#include "model/Node.h"
#include "tools/install/InstallFolder.h"
#include "tools/install/PackageInfo.h"
#include "tools/links/ScanDoc.h"
#include "tools/links/SourceEdits.h"

namespace pavilo {

// The key before "=" is ignored, and everything after the second "?" is the new name, so the new
// name may itself hold "?". For example, "L2=0?img/a.png?pics/a.png" gives flag 0, old "img/a.png"
// and new "pics/a.png".
std::optional<TLinkLine> ParseLinkLine(std::string_view line)
{
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = line.substr(eq + 1);
    size_t q1 = rest.find('?');
    if (q1 == std::string_view::npos)
        return std::nullopt;
    size_t q2 = rest.find('?', q1 + 1);
    if (q2 == std::string_view::npos)
        return std::nullopt;
    TLinkLine out;
    if (!TryParseProfileInteger(rest.substr(0, q1), out.Flag))
        return std::nullopt;
    out.Old = std::string(rest.substr(q1 + 1, q2 - q1 - 1));
    out.New = std::string(rest.substr(q2 + 1));
    return out;
}

bool FitsReference(std::string_view path, bool quoted)
{
    for (char c : path) {
        // Bytes from 0x80 up pass, since the test runs on the unsigned value.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '<' || c == '>' || c == '"' || c == '\'')
            return false;
        if (!quoted && (c == ' ' || c == '=' || c == '`' || c == '(' || c == ')'))
            return false;
    }
    return true;
}

TLinkRewriter::TLinkRewriter(const std::vector<std::string>& lines, std::string folder)
    : m_lines(lines), m_folder(std::move(folder))
{
}

void TLinkRewriter::Run(TNode* top)
{
    top->ForEachNode([this](TNode* n) { Visit(n); });
}

void TLinkRewriter::Visit(TNode* node)
{
    // A node without links takes no lines, so m_base stays where it is.
    if (!node->HasLinks())
        return;
    TLinkCollection& links = node->Links();
    const int count = links.Count();
    const bool isPage = node->InheritsFrom(TNodeClass::ncPageNode);
    const bool isElement = node->InheritsFrom(TNodeClass::ncElementNode);
    const bool isUrl = node->InheritsFrom(TNodeClass::ncURLNode);
    const std::string* source = nullptr;
    if (isPage)
        source = &static_cast<TPageNode*>(node)->Source().Text();
    else if (isElement)
        source = &static_cast<TElementNode*>(node)->Source().Text();

    TSourceEdits sourceEdits;
    std::optional<std::string> newStyleSheet, newUrl;
    // Last link first, as the lines were written for; every edit is checked
    // against the text that was scanned, so the order cannot shift a position.
    for (int i = count - 1; i >= 0; --i) {
        const size_t index = m_base + static_cast<size_t>(i);
        // Links beyond the end of the section are left unchanged and are counted nowhere.
        if (index >= m_lines.size())
            continue;
        std::optional<TLinkLine> line = ParseLinkLine(m_lines[index]);
        if (!line) {
            ++m_unreadable;
            continue;
        }
        const TLinkInfo& link = links.Items(i);
        // A line with another flag, or with different old text, skips its link without being
        // counted.
        if (line->Flag != 0 || link.Link != line->Old)
            continue;
        std::optional<std::string> target = SafeRelativePath(line->New);
        if (!target)
            throw EUnsafeLink(FormatText(
                TranslatedText("TPackageInstaller",
                               "The package link '%1' does not lead to a file inside the install folder."),
                {m_lines[index]}));
        std::string replacement = m_folder + *target;

        if ((isPage && link.SourceOrigin == soPageSource) || (isElement && link.SourceOrigin == soElementSource)) {
            const size_t length = static_cast<size_t>(std::max(link.LinkLength, 0));
            // LinkPosition counts from 1, so a link at 5 with length 9 is checked against source
            // characters 4 to 12. A position below 1 counts as mismatched.
            const size_t at = static_cast<size_t>(std::max(link.LinkPosition, 1)) - 1;
            if (link.LinkPosition < 1 || at > source->size() || source->compare(at, length, link.Link) != 0) {
                ++m_mismatched;
                continue;
            }
            // The character before the reference tells whether it stands in quotes.
            const bool quoted = at > 0 && ((*source)[at - 1] == '"' || (*source)[at - 1] == '\'');
            if (!FitsReference(replacement, quoted)) {
                ++m_unreadable;
                continue;
            }
            // An edit that TSourceEdits refuses counts as mismatched, and the text stays as
            // scanned.
            if (!sourceEdits.Replace(at, length, std::move(replacement))) {
                ++m_mismatched;
                continue;
            }
        } else if (isPage && link.SourceOrigin == soPageStyleSheet) {
            // A page takes only one style sheet replacement, so a second matching link counts as
            // mismatched. The value is always tested as if quoted.
            if (static_cast<TPageNode*>(node)->CSSFileName() != link.Link || newStyleSheet) {
                ++m_mismatched;
                continue;
            }
            if (!FitsReference(replacement, true)) {
                ++m_unreadable;
                continue;
            }
            newStyleSheet = std::move(replacement);
        } else if (isUrl && link.SourceOrigin == soUrl) {
            if (static_cast<TURLNode*>(node)->Url() != link.Link || newUrl) {
                ++m_mismatched;
                continue;
            }
            if (!FitsReference(replacement, true)) {
                ++m_unreadable;
                continue;
            }
            newUrl = std::move(replacement);
        } else {
            continue; // a reference inside a style sheet file stays as it is
        }
        ++m_rewritten;
    }

    // Only page and element nodes add edits, so source is set here.
    if (!sourceEdits.Empty()) {
        std::string text = sourceEdits.ApplyTo(*source);
        if (isPage)
            static_cast<TPageNode*>(node)->Source().SetText(std::move(text));
        else
            static_cast<TElementNode*>(node)->Source().SetText(std::move(text));
    }
    if (newStyleSheet)
        static_cast<TPageNode*>(node)->SetCSSFileName(*newStyleSheet);
    if (newUrl)
        static_cast<TURLNode*>(node)->SetUrl(*newUrl);
    // The base advances by every link of the node, used or not, so the next node starts at its own
    // first line.
    m_base += static_cast<size_t>(count);
}

} // namespace pavilo
