#pragma once
// The desktop's list of recently used files ($XDG_DATA_HOME/recently-used.xbel,
// the freedesktop bookmark format), where file managers and "recent" menus
// find the documents a program opened or saved.
//
// The file belongs to every program of the user: ours is one bookmark per
// document, with our application entry. Every other bookmark, application
// entry and piece of the file stays as it was read. A file that cannot be
// read as such a list (malformed, not a list, too big) is never replaced.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pavilo {

// Above this the file is left alone rather than read.
inline constexpr std::size_t kMaxRecentlyUsedBytes = 16u << 20;

struct TRecentUse {
    std::string Path;     // absolute
    std::string MimeType; // "application/x-pavilo-presentation"
    std::string AppName;  // the desktop id, "org.pavilo.Pavilo"
    std::string Exec;     // "'pavedit' %u"
    std::string Time;     // ISO 8601 in UTC, "2024-05-01T10:20:30.123Z"
};

// "file://" and the percent-encoded path.
std::string FileUri(std::string_view path);

// The list after the use: existing is the file's text (empty: no file yet).
// The document's bookmark gets modified and visited set to the time, the
// MIME type, and our application entry with the time and one more use; a
// new bookmark is added at the end. None, with why said, when existing is
// no bookmark list.
std::optional<std::string> RecordRecentUse(std::string_view existing, const TRecentUse& use,
                                           std::string* why = nullptr);

// Where the desktop keeps the list: $XDG_DATA_HOME, else ~/.local/share.
std::string RecentlyUsedPath();

// Records the use in the file at xbelPath: under an exclusive lock on
// xbelPath + ".lock" (waited for a short while), read, updated and renamed
// into place whole. False, error saying why, when it was not recorded; the
// file is then as it was.
bool AddToRecentlyUsed(const std::string& xbelPath, const TRecentUse& use, std::string& error);

} // namespace pavilo
