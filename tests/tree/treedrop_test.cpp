#include "tree/TreeDrop.h"

#include <gtest/gtest.h>

#include "support/TestDocument.h"
#include "transactions/TM.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

struct TShowTree : TExampleShow {
    TTransactionManager Transactions;
    TTreeState Tree() { return {Root, &Transactions, false, nullptr, nullptr}; }
};

const char* bandName(TDropBand band)
{
    return band == dbAbove ? "above" : band == dbBelow ? "below" : "onto";
}

} // namespace

TEST(TreeDrop, BandsOfAnItem)
{
    struct TCase {
        int Y;
        TDropBand Band;
    };
    // An item of 24 px at 24: the edges are strict on both sides.
    const TCase cases[] = {
        {20, dbAbove}, {24, dbAbove}, {28, dbAbove}, {29, dbOnto}, {36, dbOnto},
        {43, dbOnto},  {44, dbBelow}, {47, dbBelow}, {52, dbBelow}, {53, dbOnto},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DropBandAt(c.Y, 24, 24), c.Band) << "y " << c.Y;
    EXPECT_EQ(InsertMarkFor(dbAbove), imBefore);
    EXPECT_EQ(InsertMarkFor(dbBelow), imAfter);
    EXPECT_EQ(InsertMarkFor(dbOnto), imNone);
}

TEST(TreeDrop, AcceptanceAndDestinationInOneTree)
{
    // Root: A (A1, A2), B (B1, B2), C.
    TShowTree show;
    auto* A = show.A; auto* A1 = show.A1; auto* B = show.B; auto* B1 = show.B1;
    auto* B2 = show.B2; auto* C = show.C; auto* R = show.Root;
    struct TCase {
        TNode* Dragged;
        TNode* Target; // none: empty space
        TDropBand Band;
        bool Accepted;
        TNode* Parent;
        int Index;
    };
    const TCase cases[] = {
        {A, A, dbOnto, false, nullptr, 0},     // onto itself
        {A, A1, dbOnto, false, nullptr, 0},    // into its own child
        {A, A1, dbAbove, false, nullptr, 0},   // beside its own child
        {B, B2, dbBelow, false, nullptr, 0},   // beside its own child
        {B, A, dbAbove, true, R, 0},           // upper edge of the previous sibling: up by one
        {B, A, dbBelow, false, nullptr, 0},    // lower edge of the previous sibling: no move
        {B, C, dbAbove, false, nullptr, 0},    // upper edge of the next sibling: no move
        {B, C, dbBelow, true, R, 3},           // lower edge of the next sibling: down by one
        {A, C, dbAbove, true, R, 2},           // two places down
        {C, A, dbBelow, true, R, 1},
        {A, C, dbOnto, true, C, 0},
        {A, B, dbOnto, true, B, 2},            // a neighbour's middle takes it as last child
        {B1, B2, dbBelow, true, B, 2},
        {B1, A1, dbAbove, true, A, 0},         // into another parent
        {A1, C, dbBelow, true, R, 3},
        {C, nullptr, dbOnto, false, nullptr, 0}, // the root's last child on empty space
        {A, nullptr, dbOnto, true, R, 3},
        {A1, nullptr, dbAbove, true, R, 3},    // the band does not count on empty space
    };
    for (const TCase& c : cases) {
        const TDropQuery query{c.Dragged, c.Target, c.Band};
        const std::string where = dynamic_cast<TPVNode*>(c.Dragged)->Title() + " " + bandName(c.Band) + " " +
                                  (c.Target ? dynamic_cast<TPVNode*>(c.Target)->Title() : "empty space");
        ASSERT_EQ(DropAccepted(show.Tree(), query), c.Accepted) << where;
        if (c.Accepted)
            EXPECT_EQ(DropDestination(show.Tree(), query), (TDestination{c.Parent, c.Index})) << where;
        EXPECT_TRUE(DropIsMove(show.Tree(), c.Dragged));
    }
}

TEST(TreeDrop, KindsContextAndReadOnlyParents)
{
    TShowTree show;
    TTestDocument toolbox("/docs/Tools.pvt");
    auto* page = AddNode(toolbox.Root, "Tool page", 10);
    auto* element = AddNode<TElementNode>(toolbox.Root, "Element", 11);
    auto* elemWizard = AddNode<TElementWizardNode>(toolbox.Root, "ElemWizard", 12);
    auto* pageWizard = AddNode<TPageWizardNode>(toolbox.Root, "PageWizard", 13);
    auto* otherRoot = new TRootNode;
    otherRoot->SetParent(toolbox.File.get());
    auto* locked = AddNode(show.Root, "Locked", 8);
    locked->SetAllowChange(false);
    AddNode(locked, "Inside locked", 9);

    struct TCase {
        const char* What;
        TNode* Dragged;
        TNode* Target;
        TDropBand Band;
        bool ToolTab;
        bool Accepted;
        bool Possible; // the tree could take it somewhere
    };
    const TCase cases[] = {
        {"page into a presentation", page, show.A, dbOnto, false, true, true},
        {"page wizard into a presentation", pageWizard, nullptr, dbOnto, false, true, true},
        {"element into a presentation", element, show.A, dbBelow, false, false, false},
        {"element wizard into a presentation", elemWizard, show.A, dbOnto, false, false, false},
        {"element into a tool tab", element, show.A, dbBelow, true, true, true},
        {"element wizard into a tool tab", elemWizard, nullptr, dbOnto, true, true, true},
        {"a root is no content", otherRoot, show.A, dbBelow, false, false, false},
        {"onto a read-only node", page, locked, dbOnto, false, false, true},
        {"beside a read-only node", page, locked, dbAbove, false, true, true},
        {"beside a child of a read-only node", page, locked->Items(0), dbBelow, false, false, true},
    };
    for (const TCase& c : cases) {
        TTreeState tree = show.Tree();
        tree.IsToolTab = c.ToolTab;
        EXPECT_EQ(DropAccepted(tree, {c.Dragged, c.Target, c.Band}), c.Accepted) << c.What;
        EXPECT_EQ(DropPossible(tree, c.Dragged), c.Possible) << c.What;
        EXPECT_FALSE(DropIsMove(tree, c.Dragged)) << c.What;
    }
    // A node of the tree itself can go elsewhere in it, wherever it is now.
    EXPECT_TRUE(DropPossible(show.Tree(), show.A));
    EXPECT_FALSE(DropAccepted(show.Tree(), {show.A, show.A, dbOnto}));
    EXPECT_FALSE(DropPossible(show.Tree(), nullptr));
    EXPECT_FALSE(DropPossible({}, page)) << "no root";

    // A root that may not change takes nothing.
    show.Root->SetAllowChange(false);
    EXPECT_FALSE(DropAccepted(show.Tree(), {page, show.A, dbOnto}));
    EXPECT_FALSE(DropAccepted(show.Tree(), {show.A, nullptr, dbOnto}));
    EXPECT_FALSE(DropPossible(show.Tree(), page));
    EXPECT_FALSE(DropPossible(show.Tree(), show.A));
}
