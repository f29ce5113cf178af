/*
 * Turns a mouse position into a band, turns the band into a mark, and turns the band into a
 * destination. It also decides acceptance by checking refusals in turn: possibility, containment,
 * no-op positions, membership in this tree, and finally a writable landing parent.
 */
#include "tree/TreeDrop.h"

#include <cstdlib>

#include "model/Node.h"
#include "tree/TreeState.h"

namespace pavilo {

namespace {

const TNode* nearestRoot(const TNode* node)
{
    // The walk includes the node itself, so a root node is its own nearest root.
    for (const TNode* n = node; n; n = n->Parent())
        if (n->InheritsFrom(TNodeClass::ncRootNode))
            return n;
    return nullptr;
}

// Dropping beside a direct neighbour, on the edge they share, would leave
// the node where it is.
bool dropsInPlace(const TDropQuery& q)
{
    // Only siblings under one parent can be a no-op. For example, dragged at index 3: above target
    // 4 or below target 2 lands at 3 again, so both are in place. Above target 2 moves the node to
    // 2. The dragged node over itself is in place for either edge.
    if (!q.Target || !q.Dragged->Parent() || q.Target->Parent() != q.Dragged->Parent())
        return false;
    const int dragged = q.Dragged->Index();
    const int target = q.Target->Index();
    if (std::abs(dragged - target) > 1)
        return false;
    if (q.Band == dbAbove)
        return !(target < dragged);
    if (q.Band == dbBelow)
        return !(dragged < target);
    return false;
}

} // namespace

TDropBand DropBandAt(int y, int itemTop, int itemHeight)
{
    // With kDropEdge 5, itemTop 100 and height 20: y 96–104 is above, 116–124 is below, and
    // 105–115 is onto.
    const int bottom = itemTop + itemHeight;
    if (y > itemTop - kDropEdge && y < itemTop + kDropEdge)
        return dbAbove;
    if (y > bottom - kDropEdge && y < bottom + kDropEdge)
        return dbBelow;
    return dbOnto;
}

TInsertMark InsertMarkFor(TDropBand band)
{
    switch (band) {
    case dbAbove:
        return imBefore;
    case dbBelow:
        return imAfter;
    case dbOnto:
        break;
    }
    // Onto an item shows no insertion mark.
    return imNone;
}

TDestination DropDestination(const TTreeState& tree, const TDropQuery& query)
{
    TNode* target = query.Target;
    // Index Count() places the node after the root's last child.
    if (!target)
        return {tree.Root, tree.Root ? tree.Root->Count() : 0};
    switch (query.Band) {
    case dbAbove:
        return {target->Parent(), target->Index()};
    case dbBelow:
        return {target->Parent(), target->Index() + 1};
    case dbOnto:
        break;
    }
    // Onto an item lands after its current last child.
    return {target, target->Count()};
}

bool DropIsMove(const TTreeState& tree, const TNode* dragged)
{
    // A content node whose nearest root is another root is copied instead.
    return dragged && tree.Root && dragged->InheritsFrom(TNodeClass::ncPVNode) &&
           nearestRoot(dragged) == tree.Root;
}

bool DropPossible(const TTreeState& tree, const TNode* dragged)
{
    if (!tree.Root || !dragged || !tree.Root->AllowChange())
        return false;
    if (dragged->InheritsFrom(TNodeClass::ncElementNode) && !tree.IsToolTab)
        return false;
    // Roots and file nodes never hang inside a tree.
    return dragged->InheritsFrom(TNodeClass::ncPVNode);
}

bool DropAccepted(const TTreeState& tree, const TDropQuery& query)
{
    TNode* dragged = query.Dragged;
    if (!DropPossible(tree, dragged))
        return false;
    // On empty space the root acts as the target, so dragging the root itself is refused.
    const TNode* target = query.Target ? query.Target : tree.Root;
    if (IsInside(target, dragged))
        return false;
    if (dropsInPlace(query))
        return false;
    // The root's last child dropped on empty space would stay where it is.
    if (!query.Target && dragged->Parent() == tree.Root && !dragged->NextSibling())
        return false;
    if (query.Target && !IsInside(query.Target, tree.Root))
        return false;
    const TDestination destination = DropDestination(tree, query);
    // Also refuses a null parent, as above or below an item that has none.
    return destination.Parent && destination.Parent->AllowChange();
}

} // namespace pavilo
