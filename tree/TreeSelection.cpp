/*
 * Sets and clears the selected, focused and expanded bits of nodes in answer to the tree's mouse
 * and keyboard events. Every change goes through setBits, which writes the flags back without
 * vfViewChange. isBelow tells whether a node lies strictly under another; collapsing and the first
 * display use it.
 */
#include "tree/TreeSelection.h"

#include <cstdint>

#include "model/Node.h"

namespace pavilo {

namespace {

void setBits(TNode* node, uint8_t bits, bool on)
{
    if (!node)
        return;
    // The flags written back never carry vfViewChange, whatever the node had.
    const uint8_t flags = node->ViewFlags() & ~vfViewChange;
    node->SetViewFlags(on ? flags | bits : flags & ~bits);
}

// The test is strict: a node is not below itself. So collapsing the selected node itself moves no
// bits.
bool isBelow(const TNode* node, const TNode* ancestor)
{
    for (const TNode* n = node ? node->Parent() : nullptr; n; n = n->Parent())
        if (n == ancestor)
            return true;
    return false;
}

} // namespace

void MakeCurrent(TNode* oldSelected, TNode* oldCurrent, TNode* node)
{
    if (oldSelected != node)
        setBits(oldSelected, vfSelected | vfFocused, false);
    if (oldCurrent != node)
        setBits(oldCurrent, vfSelected | vfFocused, false);
    setBits(node, vfSelected | vfFocused, true);
}

void MoveSelectedBit(TNode* from, TNode* to)
{
    // For the same node the bit is only set. Clearing from first would also wipe it from to.
    if (from == to)
        return setBits(to, vfSelected, true);
    setBits(from, vfSelected, false);
    setBits(to, vfSelected, true);
}

bool KeyboardSelect(TNode* oldCurrent, TNode* node)
{
    if (oldCurrent != node)
        setBits(oldCurrent, node ? vfFocused | vfSelected : vfFocused, false);
    if (!node || (node->ViewFlags() & vfViewChange))
        return false;
    setBits(node, vfSelected | vfFocused, true);
    return true;
}

void SetExpanded(TNode* node, bool expanded)
{
    setBits(node, vfExpanded, expanded);
}

TNode* ToggleExpanded(TNode* node, TNode* selected)
{
    if (!node)
        return nullptr;
    // If the node was expanded before, this press collapses it.
    const bool collapsing = (node->ViewFlags() & vfExpanded) != 0;
    SetExpanded(node, !collapsing);
    if (!collapsing || !isBelow(selected, node))
        return nullptr;
    setBits(selected, vfSelected | vfFocused, false);
    setBits(node, vfSelected | vfFocused, true);
    return node;
}

TNode* ShowCurrent(TNode* root, TNode* current)
{
    if (!root)
        return nullptr;
    // A current node that is the root, lies outside the root, or is none falls back to the first
    // child. For an empty root that child is none.
    if (!current || current == root || !isBelow(current, root))
        current = root->FirstChild();
    // The root keeps its own bits. Every other node gets both bits only when it is the current
    // node.
    root->ForEachNode([root, current](TNode* n) {
        if (n != root)
            setBits(n, vfSelected | vfFocused, n == current);
    });
    return current;
}

bool RenameOnMouseUp(bool armed, bool leftButton, bool onLabel, bool alreadyCurrent, bool renameEnabled)
{
    return armed && leftButton && onLabel && alreadyCurrent && renameEnabled;
}

} // namespace pavilo
