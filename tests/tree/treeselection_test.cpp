/*
 * Tests the selection helpers on the example show: which view bits each click or key action sets
 * and clears, and that none of them marks A as modified. Further checks cover view-change notices
 * reaching a linked follower, collapsing a branch over the selection, choosing the current node
 * when the tree is first shown, and when a mouse-up starts a rename.
 */
#include "tree/TreeSelection.h"

#include <gtest/gtest.h>

#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {
// Short aliases so each case's flags fit on one row.
constexpr uint8_t S = vfSelected, F = vfFocused, E = vfExpanded;
}

TEST(TreeSelection, BitsEachMoveSetsAndClears)
{
    struct TCase {
        const char* What;
        uint8_t A, B, C; // flags of A, B, C before
        int Move;        // 0 MakeCurrent(A, A, C), 1 MoveSelectedBit(A, C), 2 KeyboardSelect(A, C), 3 KeyboardSelect(A, none)
        uint8_t AAfter, BAfter, CAfter;
    };
    // Example: a press from A to C moves only the selected bit, so A keeps F and C gets S beside
    // its E. A click moves both bits and leaves A with just E.
    const TCase cases[] = {
        {"click makes current", S | F | E, 0, 0, 0, E, 0, S | F},
        {"click on the current node", 0, 0, S | F, 0, 0, 0, S | F},
        {"press moves only the selected bit", S | F, 0, E, 1, F, 0, S | E},
        {"keyboard to a new node", S | F, 0, 0, 2, 0, 0, S | F},
        {"keyboard to no node keeps the selected bit", S | F, 0, 0, 3, S, 0, 0},
    };
    for (const TCase& c : cases) {
        TExampleShow show;
        show.A->SetViewFlags(c.A);
        show.B->SetViewFlags(c.B);
        show.C->SetViewFlags(c.C);
        // Cleared first so the check at the end shows the selection action itself did not mark A
        // as modified.
        show.A->SetModified(false);
        switch (c.Move) {
        case 0: MakeCurrent(show.A, show.A, show.C); break;
        case 1: MoveSelectedBit(show.A, show.C); break;
        case 2: EXPECT_TRUE(KeyboardSelect(show.A, show.C)); break;
        case 3: EXPECT_FALSE(KeyboardSelect(show.A, nullptr)); break;
        }
        EXPECT_EQ(show.A->ViewFlags(), c.AAfter) << c.What;
        EXPECT_EQ(show.B->ViewFlags(), c.BAfter) << c.What;
        EXPECT_EQ(show.C->ViewFlags(), c.CAfter) << c.What;
        EXPECT_FALSE(show.A->Modified()) << c.What;
    }
}

TEST(TreeSelection, ViewStateNoticesAndExpandButton)
{
    TExampleShow show;
    int viewChanges = 0;
    TNodeLink follower(TLinkOwnerKind::lokWindow);
    // Counts only notices whose node carries vfViewChange, not every link change.
    follower.OnChange = [&](TNodeLink& link) {
        if (link.GetNode() && (link.GetNode()->ViewFlags() & vfViewChange))
            ++viewChanges;
    };
    follower.SetTarget(&show.A1->NodeLink());
    MakeCurrent(nullptr, nullptr, show.A1);
    EXPECT_EQ(viewChanges, 1);

    // Expanding and collapsing without hiding the selection.
    EXPECT_EQ(ToggleExpanded(show.B, show.A1), nullptr);
    EXPECT_EQ(show.B->ViewFlags(), E);
    EXPECT_EQ(ToggleExpanded(show.B, show.A1), nullptr);
    EXPECT_EQ(show.B->ViewFlags(), 0);
    // Collapsing hides the selected A1: A takes both bits and becomes current.
    SetExpanded(show.A, true);
    EXPECT_EQ(ToggleExpanded(show.A, show.A1), show.A);
    EXPECT_EQ(show.A->ViewFlags(), S | F);
    EXPECT_EQ(show.A1->ViewFlags(), 0);
}

TEST(TreeSelection, FirstShowAndSlowSecondClick)
{
    TExampleShow show;
    show.B1->SetViewFlags(S | F);
    show.C->SetViewFlags(S | E);
    // With no current node, the first child A gets S and F, and stale S bits elsewhere are cleared
    // while C keeps E.
    EXPECT_EQ(ShowCurrent(show.Root, nullptr), show.A); // no current: the first child
    EXPECT_EQ(show.A->ViewFlags(), S | F);
    EXPECT_EQ(show.B1->ViewFlags(), 0);
    EXPECT_EQ(show.C->ViewFlags(), E);
    EXPECT_EQ(ShowCurrent(show.Root, show.B2), show.B2);
    EXPECT_EQ(show.A->ViewFlags(), 0);
    EXPECT_EQ(show.B2->ViewFlags(), S | F);
    TTestDocument empty;
    // An empty document has no node to make current.
    EXPECT_EQ(ShowCurrent(empty.Root, nullptr), nullptr);

    struct TCase {
        bool Armed, Left, OnLabel, AlreadyCurrent, Enabled, Renames;
    };
    // Only the first row renames. Each other row turns exactly one of its conditions false.
    const TCase cases[] = {
        {true, true, true, true, true, true},     // slow second click on the current label
        {true, true, true, false, true, false},   // a click on another item only selects it
        {true, false, true, true, true, false},   // right button
        {true, true, false, true, true, false},   // beside the label
        {false, true, true, true, true, false},   // not armed by a press
        {true, true, true, true, false, false},   // Rename disabled
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RenameOnMouseUp(c.Armed, c.Left, c.OnLabel, c.AlreadyCurrent, c.Enabled), c.Renames);
}
