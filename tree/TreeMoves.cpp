/*
 * Works out and carries out the keyboard moves of the selected node. MoveDestination checks that
 * the node, the root and the node's current parent may change, asks placeAfter for the slot the
 * node's place alone gives, and then checks that the slot's parent may change. CanMove and
 * MoveNode both go through MoveDestination, so a move that is offered is also one that can be
 * carried out.
 */
#include "tree/TreeMoves.h"

#include "model/Node.h"
#include "tree/TreeEdits.h"
#include "transactions/TM.h"

namespace pavilo {

namespace {

// A null node counts as one that may not change, so a missing selection, root or parent stops the
// move.
bool mayChange(const TNode* node)
{
    return node && node->AllowChange();
}

// Where the node would go, judged by its place alone.
TDestination placeAfter(TNode* node, TTreeMove move, const TNode* root)
{
    // Indices are counted before the move. For a node at index 2, up gives {parent, 1} and indent
    // gives {child 1, its Count}. If the parent sits at index 3, outdent gives {grandparent, 4}.
    TNode* parent = node->Parent();
    const int index = node->Index();
    switch (move) {
    case tmUp:
        if (index > 0)
            return {parent, index - 1};
        break;
    case tmDown:
        if (index + 1 < parent->Count())
            return {parent, index + 1};
        break;
    case tmIndent:
        if (index > 0) {
            TNode* previous = parent->Items(index - 1);
            return {previous, previous->Count()};
        }
        break;
    case tmOutdent:
        // A child of the root has no parent it could step out into, so outdent stops there.
        if (parent != root)
            return {parent->Parent(), parent->Index() + 1};
        break;
    }
    return {};
}

} // namespace

TDestination MoveDestination(const TTreeState& tree, TTreeMove move)
{
    TNode* node = SelectedNode(tree);
    if (!mayChange(node) || !mayChange(tree.Root) || !mayChange(node->Parent()))
        return {};
    const TDestination to = placeAfter(node, move, tree.Root);
    return mayChange(to.Parent) ? to : TDestination{};
}

bool CanMove(const TTreeState& tree, TTreeMove move)
{
    return MoveDestination(tree, move).Parent != nullptr;
}

TNode* MoveNode(const TTreeState& tree, TTreeMove move)
{
    const TDestination to = MoveDestination(tree, move);
    if (!to.Parent)
        return nullptr;
    // Both nodes lie in the tree: starting the transaction frees none of them.
    TNode* node = SelectedNode(tree);
    TTransactionManager& tm = *tree.ViewTransactions;
    // The manager is set before the transaction begins, so the SetParent and SetIndex that follow
    // belong to this tree's undo.
    node->SetTransactionManager(&tm);
    TTransactionGuard transaction(tm);
    // The parent is set first, so that the index is applied under the new parent.
    node->SetParent(to.Parent);
    node->SetIndex(to.Index);
    transaction.Commit();
    return node;
}

} // namespace pavilo
