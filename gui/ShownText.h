#pragma once
// Every string from a document reaches a widget through here: stored bytes
// that are UTF-8 show as such, others as Windows-1252 (documents written on
// the original platform). Titles can be of any length, so what is shown is
// cut to at most a limit of characters, and only as much of the stored
// string is decoded as that takes: a title of 50 MB costs no more to show
// than a short one.

#include <QString>

#include <cstddef>
#include <string_view>

namespace pavilo {

// The most characters a caption, tab, menu item, hint or tree row shows.
inline constexpr int kShownTextLimit = 1000;

// The stored string as shown: decoded, and cut with "…" past limit
// characters (a limit below 1 shows everything).
QString ShownText(std::string_view stored, int limit = kShownTextLimit);

} // namespace pavilo
