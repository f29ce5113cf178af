/*
 * Maps a layout number to its three pane flags through a nine-entry table, and panes back to a
 * number through nested choices. The two agree for every layout but 0, which shows no panes just
 * as 7 does.
 */
#include "tools/views/ViewLayout.h"

#include <array>
#include <cstddef>

namespace pavilo {

namespace {

constexpr std::array<TLayoutPanes, 9> kPanes = {{
    {false, false, false}, // 0
    {true, false, false},  // 1: the tree
    {false, true, false},  // 2: the preview
    {false, false, true},  // 3: the notes
    {true, true, false},   // 4
    {true, false, true},   // 5
    {true, true, true},    // 6
    {false, false, false}, // 7
    {false, true, true},   // 8
}};

} // namespace

TLayoutPanes PanesOfLayout(int layout)
{
    return layout >= 0 && layout < static_cast<int>(kPanes.size()) ? kPanes[static_cast<size_t>(layout)]
                                                                     : TLayoutPanes{};
}

int LayoutOfPanes(TLayoutPanes p)
{
    if (p.Tree)
        return p.Preview ? (p.Notes ? 6 : 4) : (p.Notes ? 5 : 1);
    // Example: tree and notes give 5, and PanesOfLayout(5) gives tree and notes back; no panes at
    // all give 7.
    return p.Preview ? (p.Notes ? 8 : 2) : (p.Notes ? 3 : 7);
}

} // namespace pavilo
