/*
 * Updates the desktop's shared list of recently used files by editing one bookmark inside the
 * existing XBEL text and writing the result back. RecordRecentUse does the editing on text alone:
 * it parses with pugixml keeping every node, finds or adds the bookmark whose href names the path,
 * and refreshes its times, MIME type and this program's application entry. AddToRecentlyUsed adds
 * the file work around it: an advisory lock on a sibling .lock file, a read capped at
 * kMaxRecentlyUsedBytes, and a write only when the parse succeeded, so a file it cannot understand
 * is left untouched.
 */
#include "documents/RecentlyUsed.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include <pugixml.hpp>

#include "base/FileSystem.h"
#include "base/OutputFile.h"
#include "base/Paths.h"

namespace pavilo {

namespace {

constexpr const char* kBookmarkNs = "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr const char* kMimeNs = "http://www.freedesktop.org/standards/shared-mime-info";
constexpr const char* kFreedesktopOwner = "http://freedesktop.org";

// Stores the reason when the caller asked for one and returns null, so a failing step can report
// and stop in one statement; the callers here ignore the returned null.
const char* fail(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return nullptr;
}

// The prefix the root gives to a namespace, declared there as preferred
// when the file has none for it.
std::string prefixOf(pugi::xml_node root, const char* uri, const char* preferred)
{
    // The root's own declarations are searched first for one of the form xmlns:<p> whose value is
    // the URI. A list that declares the bookmark namespace as "b" therefore gets "b:applications"
    // elements, not a second declaration.
    for (pugi::xml_attribute a : root.attributes()) {
        const std::string_view name = a.name();
        if (name.substr(0, 6) == "xmlns:" && std::strcmp(a.value(), uri) == 0)
            return std::string(name.substr(6));
    }
    // With no declaration found, the preferred prefix is tried and then numbered variants while
    // the root already uses that name for another URI. For example, with xmlns:mime bound
    // elsewhere, "mime1" is declared.
    std::string prefix = preferred;
    // A prefix taken for something else gets a number.
    for (int n = 1; root.attribute(("xmlns:" + prefix).c_str()); ++n)
        prefix = std::string(preferred) + std::to_string(n);
    root.append_attribute(("xmlns:" + prefix).c_str()) = uri;
    return prefix;
}

// The first child element of that name, appended at the end when there is none; later duplicates
// are left as they are.
pugi::xml_node child(pugi::xml_node parent, const std::string& name)
{
    pugi::xml_node found = parent.child(name.c_str());
    return found ? found : parent.append_child(name.c_str());
}

// Overwrites the attribute when present and appends it otherwise, so an element never gets the
// same attribute twice.
void setAttribute(pugi::xml_node node, const char* name, const std::string& value)
{
    pugi::xml_attribute a = node.attribute(name);
    (a ? a : node.append_attribute(name)) = value.c_str();
}

bool namesPath(const char* href, std::string_view path)
{
    const std::string_view uri = href;
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme)
        return false;
    return PercentDecoded(uri.substr(scheme.size())) == path;
}

} // namespace

// The href written for a new bookmark; namesPath is its counterpart when searching.
std::string FileUri(std::string_view path)
{
    return "file://" + PercentEncodedPath(path);
}

std::optional<std::string> RecordRecentUse(std::string_view existing, const TRecentUse& use, std::string* why)
{
    // The same cap AddToRecentlyUsed applies while reading, checked again for callers that pass
    // text directly.
    if (existing.size() > kMaxRecentlyUsedBytes) {
        fail(why, "the file is too big");
        return std::nullopt;
    }
    // A new list starts as the desktop writes an empty one.
    constexpr std::string_view kEmptyList =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xbel version=\"1.0\"\n"
        "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
        "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
        ">\n</xbel>\n";
    // Text made only of spaces, tabs and line breaks counts as no file, so an empty file gets the
    // standard skeleton instead of failing the parse.
    if (existing.find_first_not_of(" \t\r\n") == std::string_view::npos)
        existing = kEmptyList;
    pugi::xml_document doc;
    // Every piece is kept (white space, comments, declarations), so that
    // what is written back differs only in our bookmark.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(existing.data(), existing.size(), pugi::parse_full | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    // The reason is pugixml's description followed by " at byte " and the offset where parsing
    // stopped.
    if (!parsed) {
        if (why) {
            std::ostringstream text;
            text << parsed.description() << " at byte " << parsed.offset;
            *why = text.str();
        }
        return std::nullopt;
    }
    // Well-formed XML with any other root is refused too, so an unrelated file at this path is
    // never overwritten.
    if (!doc.document_element() || std::strcmp(doc.document_element().name(), "xbel") != 0) {
        fail(why, "no xbel element");
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    const std::string bm = prefixOf(root, kBookmarkNs, "bookmark");
    const std::string mime = prefixOf(root, kMimeNs, "mime");

    pugi::xml_node bookmark;
    // Only the root's direct bookmark children are searched, and the first match wins; a later
    // duplicate for the same path keeps its content.
    for (pugi::xml_node b : root.children("bookmark"))
        if (namesPath(b.attribute("href").value(), use.Path)) {
            bookmark = b;
            break;
        }
    if (!bookmark) {
        // One line of its own, as the list's other bookmarks are.
        pugi::xml_node last = root.last_child();
        // When the root ends in white space holding a line break (the indentation before </xbel>),
        // that text becomes "\n  " ahead of the new bookmark and a fresh "\n" follows it, so the
        // closing tag stays on its own line. Otherwise both pieces are added.
        if (last.type() == pugi::node_pcdata && std::string_view(last.value()).find('\n') != std::string_view::npos)
            last.set_value("\n  ");
        else
            root.append_child(pugi::node_pcdata).set_value("\n  ");
        bookmark = root.append_child("bookmark");
        root.append_child(pugi::node_pcdata).set_value("\n");
        // "added" is set only when the bookmark is created; modified and visited below are
        // refreshed on every use.
        bookmark.append_attribute("href") = FileUri(use.Path).c_str();
        bookmark.append_attribute("added") = use.Time.c_str();
    }
    setAttribute(bookmark, "modified", use.Time);
    setAttribute(bookmark, "visited", use.Time);

    // Only the metadata block owned by the freedesktop owner is edited; metadata blocks of other
    // owners are left alone.
    pugi::xml_node info = child(bookmark, "info");
    pugi::xml_node metadata;
    for (pugi::xml_node m : info.children("metadata"))
        if (std::strcmp(m.attribute("owner").value(), kFreedesktopOwner) == 0) {
            metadata = m;
            break;
        }
    if (!metadata) {
        metadata = info.append_child("metadata");
        metadata.append_attribute("owner") = kFreedesktopOwner;
    }
    setAttribute(child(metadata, mime + ":mime-type"), "type", use.MimeType);
    // The applications element and each application element are named with the prefix resolved
    // above, so they match in the file's own spelling.
    pugi::xml_node applications = child(metadata, bm + ":applications");
    const std::string applicationName = bm + ":application";
    pugi::xml_node application;
    for (pugi::xml_node a : applications.children(applicationName.c_str()))
        if (use.AppName == a.attribute("name").value()) {
            application = a;
            break;
        }
    // count starts at 0 for a new application entry, so the first use writes count 1.
    long count = 0;
    if (!application) {
        application = applications.append_child(applicationName.c_str());
        application.append_attribute("name") = use.AppName.c_str();
    } else {
        // A count that is missing, not a number, negative or at INT_MAX restarts from 0:
        // count="abc" becomes "1", and count="7" becomes "8".
        const char* text = application.attribute("count").value();
        char* end = nullptr;
        errno = 0;
        count = std::strtol(text, &end, 10);
        if (errno != 0 || end == text || count < 0 || count >= INT_MAX)
            count = 0;
    }
    // exec is overwritten on each use, so the entry carries the command this run passed in.
    setAttribute(application, "exec", use.Exec);
    setAttribute(application, "modified", use.Time);
    setAttribute(application, "count", std::to_string(count + 1));

    std::ostringstream out;
    // format_raw writes the tree without re-indenting, because the white space kept by
    // parse_ws_pcdata already carries the layout. format_no_declaration keeps a file that had no
    // XML declaration without one; a declaration the file did have was kept as a node by
    // parse_full.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string text = out.str();
    return text;
}

std::string RecentlyUsedPath()
{
    // Only an absolute XDG_DATA_HOME is used, and otherwise an absolute HOME; with neither, the
    // empty path is returned.
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string folder;
    if (data && data[0] == '/')
        folder = data;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        folder = std::string(home) + "/.local/share";
    else
        return {};
    return WithTrailingSeparator(folder) + "recently-used.xbel";
}

bool AddToRecentlyUsed(const std::string& xbelPath, const TRecentUse& use, std::string& error)
{
    TFileSystem& fs = NativeFileSystem();
    // The data folder may not exist yet.
    if (!ForceDirectories(fs, std::string(FolderOf(xbelPath)))) {
        error = "cannot create the folder of " + xbelPath;
        return false;
    }
    const std::string lockPath = xbelPath + ".lock";
    // The lock is a separate file, so the list itself can be replaced by a rename without losing
    // the lock; O_NOFOLLOW refuses to open it through a symbolic link.
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        error = "cannot open " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    bool locked = false;
    // Up to 40 non-blocking tries 25 ms apart, so a program holding the lock is waited for about
    // one second before giving up.
    for (int attempt = 0; attempt < 40 && !locked; ++attempt) {
        locked = ::flock(lock, LOCK_EX | LOCK_NB) == 0;
        if (!locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (!locked) {
        ::close(lock);
        error = xbelPath + " is locked by another program";
        return false;
    }
    bool done = false;
    std::string existing;
    bool tooBig = false;
    // A missing file reads as empty text, which RecordRecentUse turns into a new list. The
    // piecewise read stops as soon as the total would pass the cap.
    const bool exists = fs.EntryKind(xbelPath) != pkMissing;
    const bool read = !exists || fs.ReadFileInPieces(xbelPath, [&](std::string_view piece) {
        if (existing.size() + piece.size() > kMaxRecentlyUsedBytes) {
            tooBig = true;
            return false;
        }
        existing.append(piece);
        return true;
    });
    std::string why;
    // Every failure path leaves done false and the file unwritten; the lock is released below on
    // every path.
    if (tooBig) {
        error = xbelPath + " is too big to be a list of recent files; left as it is";
    } else if (!read) {
        error = "cannot read " + xbelPath + ": " + std::strerror(errno);
    } else if (std::optional<std::string> text = RecordRecentUse(existing, use, &why)) {
        // The whole new text goes to WriteOutputFile as one piece; after a successful write the
        // mode is set to 0600, owner only.
        done = WriteOutputFile(fs, xbelPath, [&text](const TFileSystem::TPieceSink& sink) { return sink(*text); });
        if (done)
            ::chmod(xbelPath.c_str(), 0600);
        else
            error = "cannot write " + xbelPath + ": " + std::strerror(errno);
    } else {
        error = xbelPath + " is not a list of recent files (" + why + "); left as it is";
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return done;
}

} // namespace pavilo
