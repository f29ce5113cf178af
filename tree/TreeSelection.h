#pragma once
// Selection in the structure tree, kept in the nodes' ViewFlags: selected
// (vfSelected), focused (vfFocused, the current node) and expanded
// (vfExpanded). Each function sets the bits through SetViewFlags, so views
// hear a view-state change and Modified stays as it was. Null nodes are
// skipped.

namespace pavilo {

class TNode;

// The node becomes the one selected and current node: the previously
// selected and current nodes lose both bits, the node gets both. After a
// click (mouse-up) and after an edit placed a node.
void MakeCurrent(TNode* oldSelected, TNode* oldCurrent, TNode* node);

// Only the selected bit moves; the current node stays. On mouse-down over
// an item, while the pressed mouse moves over items, and back to the
// current node when the mouse leaves the tree.
void MoveSelectedBit(TNode* from, TNode* to);

// The tree control's own selection change (keyboard): the old current node
// loses the focused bit, and the selected bit too when a new node comes;
// the new node gets both unless it is itself notifying a view-state change.
// Answers whether the new node became current.
bool KeyboardSelect(TNode* oldCurrent, TNode* node);

void SetExpanded(TNode* node, bool expanded);

// A press on the expand button toggles the expanded bit. When collapsing
// hides the selected node, that node loses both bits and the collapsed node
// gets both; it is then returned as the new current node, else none.
TNode* ToggleExpanded(TNode* node, TNode* selected);

// When the tree is first built: the current node, else the root's first
// child. That node gets both bits and every other node under the root loses
// them. Answers the node that is current, none for an empty root.
TNode* ShowCurrent(TNode* root, TNode* current);

// A mouse-up begins the in-place rename only when rename was armed by the
// press, the left button went up on the label of the item that already was
// the current selection, and Rename is enabled: a slow second click.
bool RenameOnMouseUp(bool armed, bool leftButton, bool onLabel, bool alreadyCurrent, bool renameEnabled);

} // namespace pavilo
