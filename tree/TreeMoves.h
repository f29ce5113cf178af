#pragma once
// Moving the selected node of the structure tree from the keyboard: up or
// down among its siblings, into its previous sibling (indent), out of its
// parent (outdent). The node itself moves, with its ID and its subtree, in
// one transaction of the tree's ViewTransactions, so undo puts it back.

#include "tree/TreeState.h"

namespace pavilo {

enum TTreeMove { tmUp, tmDown, tmIndent, tmOutdent };

// Where the selected node would go: the parent and the index it has there
// after the move; no parent when it may not move so. Up: before its
// previous sibling; down: after its next sibling; indent: last child of its
// previous sibling; outdent: after its parent, never out of the root. A
// node moves only when it, the root, the parent it leaves and the parent it
// joins may change.
TDestination MoveDestination(const TTreeState& tree, TTreeMove move);
bool CanMove(const TTreeState& tree, TTreeMove move);

// Carries the move out: the moved node, or none when it may not move.
// Exceptions of the model and the transaction manager are not caught.
TNode* MoveNode(const TTreeState& tree, TTreeMove move);

} // namespace pavilo
