// The toolbox commands: tool tabs following the toolbox's roots, adding and
// removing tabs, and what the other toolboxes show meanwhile.

#include <gtest/gtest.h>

#include <QAction>
#include <QTabWidget>

#include "MainFormFixture.h"
#include "gui/CommandIds.h"

namespace pavilo {
namespace {

TEST_F(MainFormTest, ToolboxTabsFollowTheModel)
{
    // A new toolbox starts with one tab, and its tab control is visible.
    TMainForm& form = MakeForm();
    form.CreateNewToolbox();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    TToolboxView2* view = form.ToolboxViewOf(toolbox->ID());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TabCount(), 1);
    EXPECT_TRUE(view->ToolPageControl()->isVisible());

    // NewToolTab adds a second root, and Items(1) is that root; renaming it updates its tab's text
    // with no event processing in between.
    form.Action(cmd::NewToolTab)->trigger();
    ASSERT_EQ(view->TabCount(), 2);
    auto* second = dynamic_cast<TRootNode*>(toolbox->Node()->Items(1));
    second->SetTitle("Second");
    EXPECT_EQ(view->ToolPageControl()->tabText(1), "Second");

    // Moving the root to index 0 moves its tab to the top.
    second->SetIndex(0);
    EXPECT_EQ(view->ToolPageControl()->tabText(0), "Second");

    // Removing the active tab's root activates the next one, undoably.
    view->ToolPageControl()->setCurrentIndex(0);
    ASSERT_EQ(view->ActiveNodeView(), view->NodeViewOf(0));
    // The active splitter view is set to tab 0's node view before UpdateActions, and RemoveToolTab
    // is expected enabled after that.
    form.SetActiveSplitterView(view->NodeViewOf(0));
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::RemoveToolTab)->isEnabled());
    form.Action(cmd::RemoveToolTab)->trigger();
    ASSERT_EQ(toolbox->Node()->Count(), 1);
    ASSERT_EQ(view->TabCount(), 1);
    // The root left over, titled "Untitled", moves to index 0 and its view becomes the active one.
    EXPECT_EQ(view->ActiveNodeView(), view->NodeViewOf(0));
    EXPECT_EQ(view->ToolPageControl()->tabText(0), "Untitled");
    // Ending the transaction with false brings the removed root back, again at index 0, so there
    // are two tabs once more.
    toolbox->TransactionManager().EndTransaction(false);
    EXPECT_EQ(view->TabCount(), 2);
    EXPECT_EQ(view->ToolPageControl()->tabText(0), "Second");
}

TEST_F(MainFormTest, SwitchingToolboxTabsHidesOtherToolboxesButNotThePresentation)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    TToolboxView2* first = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    form.CreateNewToolbox();
    TToolboxView2* second = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    ASSERT_TRUE(first && second);
    // Clearing the active node view first forces a real switch to tab 0, so the other toolboxes
    // are hidden anew.
    second->SetActiveNodeView(nullptr);
    second->SetActiveNodeView(second->NodeViewOf(0));
    // The first toolbox either has no active node view or hides it, while the presentation stays
    // visible in the form.
    EXPECT_FALSE(first->ActiveNodeView() && first->ActiveNodeView()->isVisibleTo(first));
    EXPECT_TRUE(form.PresentationView()->isVisibleTo(&form));
}

TEST_F(MainFormTest, AToolboxWithoutTabsShowsNoTabControlUntilItsFirstRoot)
{
    TMainForm& form = MakeForm();
    form.CreateNewToolbox();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    TToolboxView2* view = form.ToolboxViewOf(toolbox->ID());
    form.UpdateActions();
    form.Action(cmd::RemoveToolTab)->trigger();
    QApplication::processEvents(); // the tab's views go later
    EXPECT_EQ(view->TabCount(), 0);
    // With no roots left, the tab control is hidden.
    EXPECT_FALSE(view->ToolPageControl()->isVisible());
    // Still the active document: its commands stay at hand.
    form.PageControl()->setCurrentIndex(form.PageControl()->currentIndex());
    form.UpdateActions();
    EXPECT_EQ(form.ActiveFileItem(), toolbox);
    EXPECT_TRUE(form.Action(cmd::FileSave)->isEnabled());
    ASSERT_TRUE(form.Action(cmd::NewToolTab)->isEnabled());
    form.Action(cmd::NewToolTab)->trigger();
    EXPECT_EQ(view->TabCount(), 1);
    // The first new root shows the tab control again.
    EXPECT_TRUE(view->ToolPageControl()->isVisible());
}

TEST_F(MainFormTest, AToolboxWhoseLastTabWentStaysWorking)
{
    TMainForm& form = MakeForm();
    form.CreateNewToolbox();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    TToolboxView2* view = form.ToolboxViewOf(toolbox->ID());
    ASSERT_EQ(view->TabCount(), 1);
    // As a user does it: the tool tab's tree has the focus.
    form.activateWindow();
    view->ActiveNodeView()->Tree()->setFocus();
    QApplication::processEvents();
    form.UpdateActions();
    form.Action(cmd::RemoveToolTab)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(view->TabCount(), 0);
    form.UpdateActions();
    EXPECT_EQ(form.ActiveFileItem(), toolbox);
    // Undo brings the tab back; a new one can be made; the toolbox closes.
    ASSERT_TRUE(form.Action(cmd::EditUndo)->isEnabled());
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(view->TabCount(), 1);
    form.UpdateActions();
    form.Action(cmd::RemoveToolTab)->trigger();
    QApplication::processEvents();
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::NewToolTab)->isEnabled());
    // AddToolTabs, like NewToolTab, stays enabled when the toolbox has no tabs.
    ASSERT_TRUE(form.Action(cmd::AddToolTabs)->isEnabled());
    form.Action(cmd::NewToolTab)->trigger();
    EXPECT_EQ(view->TabCount(), 1);
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::FileClose)->isEnabled());
    // The prompt on closing is answered with mrNo; after that no document is open.
    Answers.Answers = {mrNo};
    form.Action(cmd::FileClose)->trigger();
    EXPECT_EQ(OpenCount(), 0);
}

} // namespace
} // namespace pavilo
