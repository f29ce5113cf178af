// The navigation commands: Home, Back and Forward step through the show
// order, and the preview follows the tree's current node.

#include <gtest/gtest.h>

#include <QAction>

#include "MainFormFixture.h"
#include "gui/CommandIds.h"
#include "playback/ui/BrowserView.h"
#include "web/ShowOrder.h"

namespace pavilo {
namespace {

TEST_F(MainFormTest, PreviewAndNavigationFollowTheTreesCurrentNode)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    TNodeTreeView* tree = form.NodeTreeView();
    TBrowserView* preview = form.PresentationView()->Preview();
    TNode* root = tree->RootNode();
    ASSERT_GE(root->Count(), 3);
    ASSERT_TRUE(preview->isVisible());

    tree->MakeNodeCurrent(root->Items(2));
    preview->NavigationTimerTimer();
    const auto* third = dynamic_cast<const TPVNode*>(root->Items(2));
    EXPECT_EQ(preview->Caption().left(10), "Preview - ");
    EXPECT_TRUE(preview->Caption().contains(QString::fromStdString(third->Title())));
    EXPECT_EQ(form.ActiveNodeLink().GetNode(), root->Items(2));

    // Home goes to the first node in show order, Forward and Back step.
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::WebHome)->isEnabled());
    form.Action(cmd::WebHome)->trigger();
    EXPECT_EQ(tree->CurrentNodeLink().GetNode(), root->Items(0));
    form.UpdateActions();
    EXPECT_FALSE(form.Action(cmd::WebBack)->isEnabled());
    const auto* next = dynamic_cast<const TPVNode*>(NextInShow(root->Items(0)));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(form.Action(cmd::WebForward)->toolTip(), "Go to " + QString::fromStdString(next->Title()));
    form.Action(cmd::WebForward)->trigger();
    EXPECT_EQ(tree->CurrentNodeLink().GetNode(), next);

    // Print follows what the visible preview shows.
    preview->NavigationTimerTimer();
    form.UpdateActions();
    EXPECT_EQ(form.Action(cmd::FilePrint)->isEnabled(), preview->Node() == next);
}

} // namespace
} // namespace pavilo
