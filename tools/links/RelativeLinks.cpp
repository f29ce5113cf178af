#include "tools/links/RelativeLinks.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "base/AsciiCase.h"
#include "base/Paths.h"
#include "model/ContentNodes.h"
#include "model/LinkInfo.h"
#include "model/Node.h"
#include "model/ReferencedFiles.h"
#include "tools/links/ScanDoc.h"
#include "tools/links/SourceEdits.h"
#include "transactions/NodeFields.h"
#include "transactions/TM.h"

namespace pavilo {

namespace {

namespace fs = std::filesystem;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The part of a scanned reference the browser reads, [first, second): the
// blanks around it go, and in a style sheet's "url(...)" its quotes.
std::pair<size_t, size_t> readPart(std::string_view link)
{
    size_t begin = 0, end = link.size();
    while (begin < end && isBlank(link[begin]))
        ++begin;
    while (end > begin && isBlank(link[end - 1]))
        --end;
    if (end - begin >= 2 && (link[begin] == '"' || link[begin] == '\'') && link[end - 1] == link[begin]) {
        ++begin;
        --end;
        while (begin < end && isBlank(link[begin]))
            ++begin;
        while (end > begin && isBlank(link[end - 1]))
            --end;
    }
    return {begin, end};
}

// "&amp;" read as "&", as a page's markup writes it; none when another
// character reference is written, whose character is not decided here.
std::optional<std::string> withAmpersands(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        if (StartsWithIgnoringCase(text.substr(i), "&amp;")) {
            out += '&';
            i += 5;
            continue;
        }
        size_t j = i + 1;
        if (j < text.size() && text[j] == '#')
            return std::nullopt;
        while (j < text.size() && isAlphanumeric(text[j]))
            ++j;
        if (j > i + 1 && j < text.size() && text[j] == ';')
            return std::nullopt;
        out += text[i++];
    }
    return out;
}

// The local path of an absolute local reference (without its query and
// fragment), percent-escapes decoded; none for any other reference.
std::optional<std::string> localPath(std::string_view reference)
{
    std::string_view path;
    if (StartsWithIgnoringCase(reference, "file:")) {
        std::string_view rest = reference.substr(5);
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            const size_t slash = rest.find('/');
            if (slash == std::string_view::npos)
                return std::nullopt;
            const std::string_view authority = rest.substr(0, slash);
            if (!authority.empty() && !EqualsIgnoringCase(authority, "localhost"))
                return std::nullopt;
            rest.remove_prefix(slash);
        }
        if (rest.empty() || rest.front() != '/')
            return std::nullopt;
        path = rest;
    } else if (!reference.empty() && reference.front() == '/' && reference.substr(0, 2) != "//" &&
               reference.substr(0, 2) != "/\\") {
        path = reference;
    } else {
        return std::nullopt;
    }
    std::string decoded = PercentDecoded(path);
    for (char& c : decoded)
        if (c == '\\')
            c = '/';
    if (decoded.find('\0') != std::string::npos)
        return std::nullopt;
    return decoded;
}

// The path of a file below folder relative to it, compared as written.
std::optional<std::string> writtenBelow(const std::string& path, const std::string& folder)
{
    std::string prefix = fs::path(folder).lexically_normal().string();
    if (prefix.empty() || prefix.front() != '/')
        return std::nullopt;
    if (prefix.back() != '/')
        prefix += '/';
    const std::string normal = fs::path(path).lexically_normal().string();
    if (normal.size() <= prefix.size() || normal.compare(0, prefix.size(), prefix) != 0 || normal.back() == '/')
        return std::nullopt;
    return normal.substr(prefix.size());
}

bool hasDotDot(const std::string& path)
{
    for (const fs::path& part : fs::path(path))
        if (part == "..")
            return true;
    return false;
}

// The path of a file below folder relative to it: as written when it lies
// below as written (the relative reference then names the very same path),
// else as the file system finds it, links followed.
std::optional<std::string> relativeBelow(const std::string& path, const std::string& folder)
{
    // Past a link, ".." leads where the words do not say: only the real
    // paths tell.
    if (!hasDotDot(path))
        if (std::optional<std::string> written = writtenBelow(path, folder))
            return written;
    const std::string realPath = RealLocalPath(path);
    const std::string realFolder = RealLocalPath(folder);
    if (realPath.empty() || realFolder.empty())
        return std::nullopt;
    return writtenBelow(realPath, realFolder);
}

TStringList* sourceOf(TNode* node)
{
    if (node->InheritsFrom(TNodeClass::ncPageNode))
        return &static_cast<TPageNode*>(node)->Source();
    if (node->InheritsFrom(TNodeClass::ncElementNode))
        return &static_cast<TElementNode*>(node)->Source();
    return nullptr;
}

} // namespace

std::optional<std::string> RelativeReference(std::string_view reference, const std::string& folder)
{
    // A written character reference may stand for "?" or "#": not decided here.
    if (reference.find("&#") != std::string_view::npos)
        return std::nullopt;
    const size_t rest = std::min(reference.find('?'), reference.find('#'));
    const std::string_view suffix = rest == std::string_view::npos ? std::string_view() : reference.substr(rest);
    const std::optional<std::string> written = withAmpersands(reference.substr(0, rest));
    if (!written)
        return std::nullopt;
    const std::optional<std::string> path = localPath(*written);
    if (!path)
        return std::nullopt;
    const std::optional<std::string> below = relativeBelow(*path, folder);
    if (!below)
        return std::nullopt;
    return PercentEncodedPath(*below) + std::string(suffix);
}

std::vector<TRelativeSource> RelativeSources(TNode* top, const std::string& folder)
{
    std::vector<TRelativeSource> changed;
    if (!top || folder.empty() || folder.front() != '/')
        return changed;
    TDocumentScanner scanner;
    top->ForEachNode([&](TNode* node) {
        const std::string* source = nullptr;
        std::string_view origin;
        if (node->InheritsFrom(TNodeClass::ncPageNode)) {
            const auto* page = static_cast<TPageNode*>(node);
            // Its relative references resolve against its own base.
            if (!page->BaseUrl().empty())
                return;
            source = &page->Source().Text();
            origin = soPageSource;
        } else if (node->InheritsFrom(TNodeClass::ncElementNode)) {
            source = &static_cast<TElementNode*>(node)->Source().Text();
            origin = soElementSource;
        } else {
            return;
        }
        TSourceEdits edits;
        int failures = 0;
        scanner.ScanNodeLinks(node, failures, [&](const TLinkInfo& link) {
            if (link.SourceOrigin != origin || link.LinkPosition < 1)
                return;
            const size_t at = static_cast<size_t>(link.LinkPosition) - 1;
            if (at > source->size() || source->compare(at, link.Link.size(), link.Link) != 0)
                return;
            const auto [begin, end] = readPart(link.Link);
            std::optional<std::string> relative =
                RelativeReference(std::string_view(link.Link).substr(begin, end - begin), folder);
            if (relative)
                edits.Replace(at + begin, end - begin, std::move(*relative));
        });
        if (!edits.Empty())
            changed.push_back({node, edits.ApplyTo(*source)});
    });
    return changed;
}

TRelativeLinksStep::TRelativeLinksStep(TNode* top, const std::string& folder)
{
    std::vector<TRelativeSource> sources = RelativeSources(top, folder);
    if (sources.empty())
        return;
    std::vector<TNode*> nodes;
    TTransactionManager* manager = nullptr;
    for (const TRelativeSource& s : sources) {
        nodes.push_back(s.Node);
        m_before.emplace_back(s.Node, sourceOf(s.Node)->Text());
        if (!manager)
            manager = dynamic_cast<TTransactionManager*>(s.Node->TransactionManager());
    }
    if (manager)
        for (TNode* node : nodes)
            if (!node->TransactionManager())
                node->SetTransactionManager(manager);
    const bool recorded = manager && !manager->InTransaction();
    ChangeNodeFields(nodes, [&sources] {
        for (TRelativeSource& s : sources)
            sourceOf(s.Node)->SetText(std::move(s.Source));
        return true;
    });
    if (recorded && manager->Current() > 0) {
        m_manager = manager;
        m_step = manager->History()[static_cast<size_t>(manager->Current() - 1)];
    }
    // What the step carried out has told its views; the rest tell theirs.
    for (TNode* node : nodes)
        if (!m_step || node->TransactionManager() != manager)
            node->Changed();
}

void TRelativeLinksStep::TakeBack()
{
    if (m_step) {
        const std::vector<TTransaction*>& history = m_manager->History();
        // Leaving the history, it takes its place along: Undo and Redo keep
        // their neighbours.
        if (std::find(history.begin(), history.end(), m_step) != history.end())
            delete m_step;
    }
    for (auto& [node, text] : m_before) {
        sourceOf(node)->SetText(std::move(text));
        node->Changed();
    }
    m_before.clear();
    m_step = nullptr;
    m_manager = nullptr;
}

} // namespace pavilo
