#pragma once
// Which pages the show prepares ahead, out of sight, so that the key to
// them swaps the page in at once. A page is prepared only when nothing in
// it acts before the audience sees it: no script runs on load, nothing
// plays, nothing navigates. Scripts a user's click starts (javascript:
// links, click and key handlers) are fine, since no input reaches a page
// waiting out of sight. Everything else loads when it is shown, as always.

#include <string_view>

namespace pavilo {

bool MayPrepareAhead(std::string_view pageText);

} // namespace pavilo
