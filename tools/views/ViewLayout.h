#pragma once
// The layouts of a view host, numbered 0 to 8 as a root's DefaultView
// stores them, and the panes each shows: the structure tree, the preview
// and the notes. The View menu's checks read and write layouts through
// these two functions.

namespace pavilo {

struct TLayoutPanes {
    bool Tree = false;
    bool Preview = false;
    bool Notes = false;
    bool operator==(const TLayoutPanes&) const = default;
};

// The panes of a layout; none for 0, 7 (the host's own default) and any
// number outside 0 to 8.
TLayoutPanes PanesOfLayout(int layout);
// The layout that shows exactly these panes; 7 when none is chosen.
int LayoutOfPanes(TLayoutPanes panes);

} // namespace pavilo
