#pragma once
// Drop rules of the structure tree: which dragged node a tree accepts where,
// the insertion mark it shows, and where the dropped node lands.
//
// A point over an item falls into one of three bands: within kDropEdge
// pixels of the item's top edge (before the item), within kDropEdge pixels
// of its bottom edge (after the item), or in between (onto the item, as its
// last child). Empty space below the items stands for the root. None of
// these functions changes anything.

#include "tree/TreeState.h"

namespace pavilo {

inline constexpr int kDropEdge = 5;

enum TDropBand { dbAbove, dbOnto, dbBelow };

// The band of y over an item whose rows run from itemTop to
// itemTop + itemHeight (exclusive). Strict on both sides of each edge; the
// top edge wins on items lower than two edges.
TDropBand DropBandAt(int y, int itemTop, int itemHeight);

enum TInsertMark { imNone, imBefore, imAfter };

// The mark an accepted drag over an item shows.
TInsertMark InsertMarkFor(TDropBand band);

struct TDropQuery {
    TNode* Dragged = nullptr; // the dragged node itself, in this tree or another
    TNode* Target = nullptr;  // node of the item under the mouse; none on empty space
    TDropBand Band = dbOnto;  // ignored on empty space
};

// Whether the tree could take the dragged node anywhere at all: a content
// node, no element or element wizard outside toolbox context, and a root
// that may change. A drag the tree could take is let in, wherever it enters
// (a drag that starts in the tree enters over the dragged node itself).
bool DropPossible(const TTreeState& tree, const TNode* dragged);

// Whether the tree accepts the dragged node there. Refused: a target that
// is the dragged node or lies inside it; a drop beside a neighbour that
// would leave the node where it is; the root's last child on empty space;
// an element or element wizard outside toolbox context; anything but a
// content node; anything when the root, or the parent the node would land
// in, may not change.
bool DropAccepted(const TTreeState& tree, const TDropQuery& query);

// Above an item: its parent at its index; below: its parent at index + 1;
// onto: its last child; empty space: the root's last child.
TDestination DropDestination(const TTreeState& tree, const TDropQuery& query);

// A drop moves the node when it is a content node of the same document (its
// nearest root is the tree's root); otherwise it copies it.
bool DropIsMove(const TTreeState& tree, const TNode* dragged);

} // namespace pavilo
