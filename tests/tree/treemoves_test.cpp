/*
 * Tests the tree-move helpers on the example show, whose root holds A (A1, A2), B (B1, B2) and C.
 * The first test tabulates where MoveDestination sends each node for up, down, indent and outdent,
 * and checks that CanMove agrees. The second locks one node against change and checks which moves
 * it blocks, counting the transactions recorded. The third runs each move through MoveNode, then
 * undoes and redoes it through the transaction manager.
 */
#include "tree/TreeMoves.h"

#include <gtest/gtest.h>

#include "support/TestDocument.h"
#include "transactions/TM.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

struct TShowTree : TExampleShow {
    TTransactionManager Transactions;
    // Each call builds a fresh state over the same root and transaction manager, passing the node
    // in two places; only the node differs between calls.
    TTreeState Tree(TNode* selected) { return {Root, &Transactions, false, selected, selected}; }
};

// Indexed by the move value, so the order must follow the values of tmUp, tmDown, tmIndent and
// tmOutdent.
const char* const kMoveNames[] = {"up", "down", "indent", "outdent"};

} // namespace

TEST(TreeMoves, WhereEachNodeMayGo)
{
    // Root: A (A1, A2), B (B1, B2), C.
    TShowTree show;
    TNode *R = show.Root, *A = show.A, *A1 = show.A1, *A2 = show.A2, *B = show.B, *B2 = show.B2, *C = show.C;
    struct TCase {
        TNode* Node;
        TTreeMove Move;
        TNode* Parent; // none: it may not move so
        int Index;
    };
    // Example: B indent lands under A at index 2, after A1 and A2, and A1 outdent lands at root
    // index 1, right after A. Index is only checked where a parent is given.
    const TCase cases[] = {
        {A, tmUp, nullptr, 0},     {A, tmDown, R, 1},         {A, tmIndent, nullptr, 0}, {A, tmOutdent, nullptr, 0},
        {B, tmUp, R, 0},           {B, tmDown, R, 2},         {B, tmIndent, A, 2},       {B, tmOutdent, nullptr, 0},
        {C, tmDown, nullptr, 0},   {C, tmIndent, B, 2},       {A1, tmUp, nullptr, 0},    {A1, tmDown, A, 1},
        {A1, tmIndent, nullptr, 0}, {A1, tmOutdent, R, 1},    {A2, tmIndent, A1, 0},     {A2, tmOutdent, R, 1},
        {B2, tmDown, nullptr, 0},
    };
    for (const TCase& c : cases) {
        // Labels failures as title and move, for example "B indent".
        const std::string what = static_cast<TPVNode*>(c.Node)->Title() + " " + kMoveNames[c.Move];
        const TDestination to = MoveDestination(show.Tree(c.Node), c.Move);
        EXPECT_EQ(to.Parent, c.Parent) << what;
        if (c.Parent)
            EXPECT_EQ(to.Index, c.Index) << what;
        // CanMove must say yes exactly when MoveDestination finds a parent.
        EXPECT_EQ(CanMove(show.Tree(c.Node), c.Move), c.Parent != nullptr) << what;
    }
    // Nothing selected, or the root itself: nothing moves.
    EXPECT_FALSE(CanMove(show.Tree(nullptr), tmDown));
    EXPECT_FALSE(CanMove(show.Tree(R), tmDown));
}

TEST(TreeMoves, ReadOnlyNodesAndParentsStay)
{
    struct TCase {
        const char* What;
        // Member pointers let each case pick its node out of a fresh show.
        TPageNode* TShowTree::*Locked; // none: the root
        TPageNode* TShowTree::*Node;
        TTreeMove Move;
        bool Moves;
    };
    using S = TShowTree;
    // The last two rows show that locking a passed sibling or a carried child does not block the
    // move.
    const TCase cases[] = {
        {"the node itself", &S::B, &S::B, tmUp, false},
        {"the root", nullptr, &S::B, tmUp, false},
        {"the parent it leaves", &S::A, &S::A1, tmOutdent, false},
        {"the parent it moves in", &S::A, &S::A1, tmDown, false},
        {"the parent it joins", &S::A, &S::B, tmIndent, false},
        {"a sibling it passes", &S::A, &S::B, tmUp, true},
        {"a child it takes along", &S::B1, &S::B, tmDown, true},
    };
    for (const TCase& c : cases) {
        // A fresh show per case, so one case's lock and history never carry into the next.
        TShowTree show;
        (c.Locked ? static_cast<TNode*>(show.*c.Locked) : show.Root)->SetAllowChange(false);
        TPageNode* node = show.*c.Node;
        EXPECT_EQ(CanMove(show.Tree(node), c.Move), c.Moves) << c.What;
        EXPECT_EQ(MoveNode(show.Tree(node), c.Move) != nullptr, c.Moves) << c.What;
        // A blocked move records nothing, and an allowed one records exactly one transaction.
        EXPECT_EQ(show.Transactions.History().size(), c.Moves ? 1u : 0u) << c.What;
    }
}

TEST(TreeMoves, AMoveKeepsTheNodeAndUndoPutsItBack)
{
    struct TCase {
        TPageNode* TShowTree::*Node;
        TTreeMove Move;
        std::vector<std::string> Root;
        std::vector<std::string> Parent; // the children of the parent it lands in
    };
    using S = TShowTree;
    const TCase cases[] = {
        {&S::B, tmUp, {"B", "A", "C"}, {"B", "A", "C"}},
        {&S::B, tmDown, {"A", "C", "B"}, {"A", "C", "B"}},
        {&S::B, tmIndent, {"A", "C"}, {"A1", "A2", "B"}},
        {&S::A1, tmOutdent, {"A", "A1", "B", "C"}, {"A", "A1", "B", "C"}},
        {&S::B2, tmIndent, {"A", "B", "C"}, {"B2"}},
        {&S::B1, tmDown, {"A", "B", "C"}, {"B2", "B1"}},
    };
    for (const TCase& c : cases) {
        TShowTree show;
        TPageNode* node = show.*c.Node;
        const std::string what = node->Title() + " " + kMoveNames[c.Move];
        // Set before the move so that the check on the flags afterwards shows the move keeps them.
        node->SetViewFlags(vfSelected | vfFocused);
        TNode* oldParent = node->Parent();
        const int oldIndex = node->Index();
        // Copied now so that the check after the move shows the subtree travels with the node.
        const auto oldChildren = node->Children();

        ASSERT_EQ(MoveNode(show.Tree(node), c.Move), node) << what;
        EXPECT_EQ(ChildTitles(show.Root), c.Root) << what;
        EXPECT_EQ(ChildTitles(node->Parent()), c.Parent) << what;
        // The node is still reachable from the root under its own ID.
        EXPECT_EQ(node->ID(), show.Root->FindNode(node->ID())->ID()) << what;
        EXPECT_EQ(node->Children(), oldChildren) << what << ": the subtree goes along";
        EXPECT_EQ(node->ViewFlags() & (vfSelected | vfFocused), vfSelected | vfFocused) << what;

        // EndTransaction(false) undoes the move MoveNode recorded, and EndTransaction(true) below
        // redoes it.
        show.Transactions.EndTransaction(false);
        EXPECT_EQ(node->Parent(), oldParent) << what;
        EXPECT_EQ(node->Index(), oldIndex) << what;
        EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"})) << what;
        show.Transactions.EndTransaction(true);
        EXPECT_EQ(ChildTitles(node->Parent()), c.Parent) << what << ": redo";
    }
}
