// The Edit menu's commands: undo and redo through the tree or the document,
// the edit keys, a focused line edit, inserting a link and moving nodes.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include "MainFormFixture.h"
#include "gui/CommandIds.h"
#include "support/TestDocument.h"

namespace pavilo {
namespace {

using testing::RootOf;

// A new toolbox starts with one tab, so one trigger of the new-tab command gives a count of 2;
// Undo must bring it back to 1 and Redo to 2, which shows both commands reach the document's
// history.
TEST_F(MainFormTest, UndoFallsBackToTheDocument)
{
    TMainForm& form = MakeForm();
    form.CreateNewToolbox();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    ASSERT_NE(toolbox, nullptr);
    // A tab added through the document's own history; the tree has none.
    form.Action(cmd::NewToolTab)->trigger();
    ASSERT_EQ(toolbox->Node()->Count(), 2);
    // Each isEnabled check follows an UpdateActions pass, so the enabled state it reads has been
    // recomputed after the last change.
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::EditUndo)->isEnabled());
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(toolbox->Node()->Count(), 1);
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::EditRedo)->isEnabled());
    form.Action(cmd::EditRedo)->trigger();
    EXPECT_EQ(toolbox->Node()->Count(), 2);
}

// The exact counts show each key runs its command once: one Delete takes the root from before to
// before - 1, where a doubled command would remove two nodes, and Ctrl+Z and Ctrl+Y must each move
// the count by exactly one.
TEST_F(MainFormTest, EditKeysInTheTreeRunTheirCommandOnce)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    QApplication::setActiveWindow(&form);
    TNodeTreeView* tree = form.NodeTreeView();
    TNode* root = tree->RootNode();
    const int before = root->Count();
    // The root's second child becomes current, so Delete has a node to remove.
    tree->MakeNodeCurrent(root->Items(1));
    tree->Tree()->setFocus();
    // Processing events delivers the focus change before the key clicks, which go straight to the
    // tree widget.
    QApplication::processEvents();
    form.UpdateActions();
    QTest::keyClick(tree->Tree(), Qt::Key_Delete);
    EXPECT_EQ(root->Count(), before - 1);
    form.UpdateActions();
    QTest::keyClick(tree->Tree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(root->Count(), before);
    form.UpdateActions();
    QTest::keyClick(tree->Tree(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(root->Count(), before - 1);
}

TEST_F(MainFormTest, EditCommandsReachAFocusedLineEdit)
{
    TMainForm& form = MakeForm();
    // The line edit is a child of the form and shown in its status bar, so the form can take it as
    // its active control.
    auto* edit = new QLineEdit(&form);
    form.statusBar()->show();
    form.statusBar()->addWidget(edit);
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form.ActiveControl(), edit);
    QTest::keyClicks(edit, "abc");

    // Delete clears a selection only; with none it leaves text and history alone.
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::EditDelete)->isEnabled());
    form.Action(cmd::EditDelete)->trigger();
    EXPECT_EQ(edit->text(), "abc");
    // Selecting one character from position 1 marks the "b" of "abc", so Delete leaves "ac"; Cut
    // being enabled shows the commands now see a selection.
    edit->setSelection(1, 1);
    form.UpdateActions();
    EXPECT_TRUE(form.Action(cmd::EditCut)->isEnabled());
    form.Action(cmd::EditDelete)->trigger();
    EXPECT_EQ(edit->text(), "ac");
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::EditUndo)->isEnabled());
    // Undo restoring "abc" shows the command went to the line edit's own history.
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(edit->text(), "abc");
}

// The "Link" insert command asks for the link and inserts a link node
// after the current node; cancelled, it inserts nothing.
TEST_F(MainFormTest, InsertLinkAsksForTheLinkAndInsertsALinkNode)
{
    TMainForm& form = MakeFormWithTour();
    TNodeTreeView* tree = form.NodeTreeView();
    ASSERT_NE(tree, nullptr);
    TNode* root = RootOf(tree->FileItem()->Node());
    const int before = root->Count();
    // The link dialog's answers are used in order: the first returns the URL, the second returns
    // no value and stands for a cancelled dialog.
    Answers.Links = {QStringLiteral("http://www.example.com/docs/a.htm"), std::nullopt};
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::InsertLink)->isEnabled());
    form.Action(cmd::InsertLink)->trigger();
    EXPECT_EQ(Answers.LinkDialogs, 1);
    auto* link = dynamic_cast<TURLNode*>(tree->CurrentNodeLink().GetNode());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Url(), "http://www.example.com/docs/a.htm");
    EXPECT_EQ(link->Title(), "www.example.com/docs/a.htm");
    EXPECT_TRUE(tree->FileItem()->Modified());
    const int after = root->Count();
    form.Action(cmd::InsertLink)->trigger();
    EXPECT_EQ(Answers.LinkDialogs, 2);
    EXPECT_EQ(root->Count(), after) << "cancelled: nothing inserted";
    // The root's count is only required not to shrink, since the node goes after the current node,
    // which need not be a direct child of the root.
    EXPECT_GE(after, before);
}

TEST_F(MainFormTest, EditKeysFollowTheTreeAfterThePreviewTab)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    QApplication::setActiveWindow(&form);
    TNodeTreeView* tree = form.NodeTreeView();
    tree->Tree()->setFocus();
    QApplication::processEvents();
    QTabBar* tabs = form.PageControl()->tabBar();
    // The preview tab is clicked at its centre through the tab bar, as a user would.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(fpPreview).center());
    QApplication::processEvents();
    // The user clicks another node in the tree that kept the focus.
    tree->MakeNodeCurrent(RootOf(tree->FileItem()->Node())->Items(3));
    QApplication::processEvents();
    form.UpdateActions();
    // Both commands must be enabled, showing they act on the tree's current node rather than on
    // the preview page now shown.
    EXPECT_TRUE(form.Action(cmd::EditDelete)->isEnabled());
    EXPECT_TRUE(form.Action(cmd::EditCut)->isEnabled());
}

TEST_F(MainFormTest, TheEditMenuMovesTheTreesNode)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    QApplication::setActiveWindow(&form);
    TNodeTreeView* tree = form.NodeTreeView();
    tree->Tree()->setFocus();
    QApplication::processEvents();
    TNode* root = RootOf(tree->FileItem()->Node());
    // The root's last child has no node below it, so Move Down must be disabled while Move Up is
    // offered.
    TNode* last = root->Items(root->Count() - 1);
    tree->MakeNodeCurrent(last);
    QApplication::processEvents();
    form.UpdateActions();
    EXPECT_FALSE(form.Action(cmd::EditMoveDown)->isEnabled());
    ASSERT_TRUE(form.Action(cmd::EditMoveUp)->isEnabled());
    form.Action(cmd::EditMoveUp)->trigger();
    // With five children, the last moves from index 4 to 3, and the undo below puts it back at 4.
    EXPECT_EQ(last->Index(), root->Count() - 2);
    // One undoable step.
    form.UpdateActions();
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(last->Index(), root->Count() - 1);
}

} // namespace
} // namespace pavilo
