/*
 * Tests the edits on a toolbox's tabs. A new root gets the program's fixed colours, title and two
 * glyphs. Adding, moving and removing tabs each form one transaction that a single undo reverts. A
 * toolbox takes on the trust of the file whose tabs it takes over.
 */
#include <gtest/gtest.h>

#include "model/DocumentNodes.h"
#include "model/Picture.h"
#include "shell/ToolTabEdits.h"
#include "support/TestDocument.h"
#include "transactions/TM.h"

using namespace pavilo;

TEST(ToolTabEdits, ANewRootHasTheProgramsSettings)
{
    TTransactionManager manager;
    // Whatever layout is passed becomes the root's default view, and a fresh root is not marked
    // modified.
    for (uint8_t layout : {uint8_t{0}, uint8_t{4}}) {
        std::unique_ptr<TRootNode> root = NewRoot(manager, layout);
        EXPECT_EQ(root->Title(), "Untitled");
        EXPECT_NE(root->ID(), 0);
        EXPECT_EQ(root->BgColor(), kNewRootBackground);
        EXPECT_EQ(root->SelectionColor(), kNewRootSelection);
        EXPECT_EQ(root->FontColor(), kNewRootFont);
        EXPECT_EQ(root->DefaultView(), layout);
        EXPECT_FALSE(root->Modified());
        EXPECT_FALSE(root->CollapsedGlyph().Empty());
        EXPECT_FALSE(root->ExpandedGlyph().Empty());
    }
    // The glyphs: 16 x 16 BMPs whose corners hold the key colour.
    for (bool expanded : {false, true}) {
        const std::string bmp = NewRootGlyph(expanded);
        // A 14-byte file header, a 40-byte info header and 16 rows of 16 three-byte pixels; each
        // row is 48 bytes, already a multiple of four, so no row padding is added.
        ASSERT_EQ(bmp.size(), 14u + 40u + 16u * 16u * 3u);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        // BMP rows are stored bottom up, so the first pixel after the two headers is the
        // bottom-left corner.
        const size_t bottomLeft = 54;
        EXPECT_EQ(static_cast<unsigned char>(bmp[bottomLeft]), 0xFF);     // blue
        EXPECT_EQ(static_cast<unsigned char>(bmp[bottomLeft + 1]), 0x00); // green
        EXPECT_EQ(static_cast<unsigned char>(bmp[bottomLeft + 2]), 0xFF); // red
    }
    EXPECT_NE(NewRootGlyph(false), NewRootGlyph(true));
}

TEST(ToolTabEdits, EachEditIsOneUndoableTransaction)
{
    auto toolbox = std::make_unique<TFileNode>();
    TTransactionManager manager;
    toolbox->SetTransactionManager(&manager);
    TRootNode* first = AddToolTab(toolbox.get(), manager);
    ASSERT_EQ(toolbox->Count(), 1);
    // An added tab gets view 4 and leaves the toolbox unmodified.
    EXPECT_EQ(first->DefaultView(), 4);
    EXPECT_FALSE(toolbox->Modified());

    // Tabs of another file come over, a tree shown where they had no layout.
    auto other = std::make_unique<TFileNode>();
    TTransactionManager otherManager;
    for (uint8_t layout : {uint8_t{0}, uint8_t{5}})
        NewRoot(otherManager, layout).release()->SetParent(other.get());
    // The return value counts the tabs moved; they join after the toolbox's own tab in their old
    // order, and the source file is left empty.
    EXPECT_EQ(MoveToolTabs(other.get(), toolbox.get(), manager), 2);
    ASSERT_EQ(toolbox->Count(), 3);
    // The root that had layout 0 now shows a tree (1), while layout 5 passes through unchanged.
    EXPECT_EQ(static_cast<TRootNode*>(toolbox->Items(1))->DefaultView(), 1);
    EXPECT_EQ(static_cast<TRootNode*>(toolbox->Items(2))->DefaultView(), 5);
    EXPECT_EQ(other->Count(), 0);
    // Passing false reverts the one transaction the whole move made, so both tabs return to the
    // other file together.
    manager.EndTransaction(false); // undo the move: both come back at once
    EXPECT_EQ(toolbox->Count(), 1);
    EXPECT_EQ(other->Count(), 2);

    EXPECT_TRUE(RemoveToolTab(toolbox.get(), 0, manager));
    EXPECT_EQ(toolbox->Count(), 0);
    // Removing from an empty toolbox fails and records nothing, so the next undo reverts the first
    // removal.
    EXPECT_FALSE(RemoveToolTab(toolbox.get(), 0, manager));
    manager.EndTransaction(false);
    ASSERT_EQ(toolbox->Count(), 1);
    // Undo brings back the very same node object, not a copy of it.
    EXPECT_EQ(toolbox->Items(0), first);
}

// Tool tabs taken over from another file bring that file's trust: a
// restricted file's tabs restrict the toolbox they join.
TEST(ToolTabEdits, TabsFromARestrictedFileRestrictTheToolbox)
{
    // Each pass builds a fresh trusted toolbox, so one source's trust cannot carry into the next
    // pass.
    for (bool sourceTrusted : {false, true}) {
        auto toolbox = std::make_unique<TFileNode>();
        toolbox->SetTrusted(true);
        TTransactionManager manager;
        toolbox->SetTransactionManager(&manager);
        auto other = std::make_unique<TFileNode>();
        other->SetTrusted(sourceTrusted);
        TTransactionManager otherManager;
        NewRoot(otherManager, 4).release()->SetParent(other.get());
        EXPECT_EQ(MoveToolTabs(other.get(), toolbox.get(), manager), 1);
        EXPECT_EQ(toolbox->Trusted(), sourceTrusted);
        // Nothing to take over: nothing changes.
        EXPECT_EQ(MoveToolTabs(other.get(), toolbox.get(), manager), 0);
        EXPECT_EQ(toolbox->Trusted(), sourceTrusted);
    }
}
