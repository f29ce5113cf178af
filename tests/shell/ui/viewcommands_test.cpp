// The View menu's commands: the layouts of a view host, "Change View", the
// notes pane, the focus kept through a layout change and the Window menu's
// list of toolboxes.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSplitter>

#include "MainFormFixture.h"
#include "gui/CommandIds.h"
#include "tools/views/ViewLayout.h"

namespace pavilo {
namespace {

using testing::Screenshot;

TEST_F(MainFormTest, ChangeViewIsDisabledForThePresentation)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    // With the presentation's view active, Change View is disabled, but it is enabled once a
    // toolbox's node view is active.
    form.SetActiveSplitterView(form.PresentationView());
    form.UpdateActions();
    EXPECT_FALSE(form.Action(cmd::ChangeView)->isEnabled());

    form.OpenDocument(Toolbox());
    TToolboxView2* view = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    form.SetActiveSplitterView(view->ActiveNodeView());
    form.UpdateActions();
    EXPECT_TRUE(form.Action(cmd::ChangeView)->isEnabled());
}

TEST_F(MainFormTest, ViewMenuChecksMapToLayouts)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Toolbox());
    TToolboxView2* toolbox = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    TSplitterView* host = toolbox->ActiveNodeView();
    ASSERT_NE(host, nullptr);
    form.SetActiveSplitterView(host);
    // Tree, Preview, Notes -> layout.
    struct TCase {
        bool Tree, Preview, Notes;
        int Layout;
    };
    // Tree, preview and notes map to layouts: 1 is tree only, 2 preview only, 3 notes only, 4 tree
    // and preview, 5 tree and notes, 6 all three, and 8 preview and notes.
    for (const TCase& c : {TCase{true, false, false, 1}, TCase{false, true, false, 2}, TCase{true, true, false, 4},
                           TCase{true, false, true, 5}, TCase{true, true, true, 6}, TCase{false, true, true, 8},
                           TCase{false, false, true, 3}}) {
        form.Action(cmd::ViewTree)->setChecked(c.Tree);
        form.Action(cmd::ViewPreview)->setChecked(c.Preview);
        // ViewNotes is set to the opposite of the wanted value and then triggered; the trigger
        // toggles it back and applies all three checks as one layout.
        form.Action(cmd::ViewNotes)->setChecked(!c.Notes); // triggering toggles it
        form.Action(cmd::ViewNotes)->trigger();
        EXPECT_EQ(host->Layout(), c.Layout);
    }
    // "Change View" goes back to the root's default view.
    form.UpdateActions();
    // Change View sets the host back to the default view of the root it shows.
    form.Action(cmd::ChangeView)->trigger();
    EXPECT_EQ(host->Layout(), dynamic_cast<TRootNode*>(host->Node())->DefaultView());
}

// Layout numbers -> which views the host shows.
TEST(SplitterViewTest, LayoutsShowTheirViews)
{
    TFileCollection files;
    // The root is given the item's node as parent, so AttachRoot(item, 0) finds it as root 0 and
    // takes its title "Tab" as the caption.
    TFileCollectionItem* item = files.AddNew("?Untitled.pvt");
    auto* root = new TRootNode;
    root->SetTitle("Tab");
    root->SetParent(item->Node());

    TSplitterView view;
    view.resize(600, 400);
    view.show();
    view.AttachRoot(item, 0);
    EXPECT_EQ(view.Caption(), "Tab");
    struct TCase {
        int Layout;
        bool Tree, Preview;
    };
    // Neither the tree nor the preview shows in layouts 3, 7 and 0; layout 5 shows the tree alone
    // and layout 8 the preview alone.
    for (const TCase& c : {TCase{1, true, false}, TCase{2, false, true}, TCase{3, false, false},
                           TCase{4, true, true}, TCase{5, true, false}, TCase{6, true, true},
                           TCase{7, false, false}, TCase{8, false, true}, TCase{0, false, false}}) {
        view.SetLayout(c.Layout);
        // Events are processed before the checks, so visibility is read only after any pending
        // show or hide has run.
        QApplication::processEvents();
        EXPECT_EQ(view.Layout(), c.Layout);
        EXPECT_EQ(view.TreeHost()->isVisible(), c.Tree) << "layout " << c.Layout;
        EXPECT_EQ(view.Preview()->isVisible(), c.Preview) << "layout " << c.Layout;
        // In the two layouts that show both tree and preview, the tree pane starts at
        // kTreePaneWidth as the outer splitter's first size.
        if (c.Layout == 4 || c.Layout == 6)
            EXPECT_EQ(view.OuterSplitter()->sizes().front(), kTreePaneWidth) << "layout " << c.Layout;
    }
    // The same number again changes nothing.
    view.SetLayout(4);
    // Setting the same layout again keeps the same outer splitter object, so the layout was not
    // rebuilt.
    QSplitter* splitter = view.OuterSplitter();
    view.SetLayout(4);
    EXPECT_EQ(view.OuterSplitter(), splitter);
}

TEST_F(MainFormTest, ALayoutChosenForAToolboxKeepsTheToolboxActive)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    TToolboxView2* toolbox = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    TSplitterView* host = toolbox->ActiveNodeView();
    ASSERT_NE(host, nullptr);
    form.activateWindow();
    host->Tree()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form.ActiveSplitterView(), host);
    // The tree that had the focus goes with the layout.
    form.Action(cmd::ViewTree)->setChecked(false);
    form.Action(cmd::ViewPreview)->setChecked(true);
    form.Action(cmd::ViewNotes)->setChecked(true);
    form.Action(cmd::ViewNotes)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(host->Layout(), 2);
    EXPECT_EQ(form.ActiveSplitterView(), host);
    form.UpdateActions();
    EXPECT_TRUE(form.Action(cmd::ChangeView)->isEnabled());
}

TEST_F(MainFormTest, ALayoutChangeKeepsTheFocusInItsViewHost)
{
    TMainForm& form = MakeForm();
    // The toolbox first: its widgets come before the presentation's tree in
    // the focus chain.
    form.OpenDocument(Toolbox());
    form.OpenDocument(Tour());
    TFileCollectionItem* toolboxItem = nullptr;
    // Tour was opened last and is the active item, so the toolbox is found by its file name
    // instead.
    for (int i = 0; i < form.Files().Count(); ++i)
        if (form.Files().Items(i)->FileName() == Dir / "Toolbox.pvt")
            toolboxItem = form.Files().Items(i);
    ASSERT_NE(toolboxItem, nullptr);
    TToolboxView2* toolbox = form.ToolboxViewOf(toolboxItem->ID());
    form.PageControl()->setCurrentIndex(kFixedPages);
    QApplication::setActiveWindow(&form);
    TSplitterView* host = toolbox->ActiveNodeView();
    host->Tree()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form.ActiveSplitterView(), host);
    form.Action(cmd::ViewTree)->setChecked(true);
    form.Action(cmd::ViewPreview)->setChecked(true);
    form.Action(cmd::ViewNotes)->setChecked(false);
    // Tree and preview are checked and the notes are not, so unchecking the tree gives layout 2,
    // with the host still active.
    form.Action(cmd::ViewTree)->trigger(); // unchecks the tree: the preview alone
    QApplication::processEvents();
    form.UpdateActions();
    EXPECT_EQ(host->Layout(), 2);
    EXPECT_EQ(form.ActiveSplitterView(), host);
    EXPECT_TRUE(form.Action(cmd::ChangeView)->isEnabled());
}

TEST_F(MainFormTest, TheNotesPaneShowsInItsLayouts)
{
    TMainForm& form = MakeFormWithTourAndToolbox();
    ASSERT_NE(OpenToolbox(), nullptr);
    form.PageControl()->setCurrentIndex(kFixedPages);
    TSplitterView* host = form.ToolboxViewOf(OpenToolbox()->ID())->ActiveNodeView();
    ASSERT_NE(host, nullptr);
    for (int layout : {3, 5, 6, 8, 1, 4}) {
        host->SetLayout(layout);
        // Whether the notes show is checked against PanesOfLayout for each layout, including
        // layouts 1 and 4, which have no notes.
        EXPECT_EQ(host->Notes()->isVisibleTo(host), PanesOfLayout(layout).Notes) << layout;
        if (layout == 6) {
            // The preview keeps the larger part; the notes their height below it.
            EXPECT_GT(host->Preview()->height(), host->Notes()->height());
            // The wait lets the notes document load before the screenshot; its result is not
            // checked.
            testing::waitUntil([host] { return host->Notes()->OutlineEdit()->DocumentReady(); });
            Screenshot(form, "layout-6");
        }
    }
}

// The Window menu ends with the open toolboxes, each with its tool tabs,
// made anew as it shows; the items before the list stay, also when another
// family adds one.
TEST_F(MainFormTest, TheWindowMenuListsTheOpenToolboxes)
{
    TMainForm& form = MakeFormWithTour();
    QMenu* window = form.Menu("&Window");
    // The visible items without their letters, "-" for a separator, "|"
    // between them.
    auto shown = [window] {
        // Emitting aboutToShow rebuilds the toolbox list just as opening the menu does, so each
        // call reads the list as it would show then.
        emit window->aboutToShow();
        QStringList texts;
        for (QAction* action : window->actions())
            if (action->isVisible())
                texts << (action->isSeparator() ? QStringLiteral("-") : QString(action->text()).remove(u'&'));
        return texts.join(u'|').toStdString();
    };
    auto listed = [window](const QString& title) -> QMenu* {
        for (QAction* action : window->actions())
            if (action->menu() && action->text() == title)
                return action->menu();
        return nullptr;
    };
    const std::string fixed = shown();
    // With no toolbox open, the fixed items end with "Toolbars" and no separator follows.
    ASSERT_TRUE(fixed.ends_with("|Toolbars")) << fixed;

    form.OpenDocument(Toolbox());
    TFileCollectionItem* tools = OpenToolbox();
    ASSERT_NE(tools, nullptr);
    form.CreateNewToolbox();
    TFileCollectionItem* untitled = form.ActiveFileItem();
    // A separator and then one item per open toolbox, in the order they were opened, follow the
    // fixed items.
    EXPECT_EQ(shown(), fixed + "|-|Toolbox|Untitled");
    QAction extra("Extra");
    // An item inserted before the fixed ones survives the rebuild, which replaces only the list
    // after them.
    window->insertAction(window->actions().first(), &extra);
    EXPECT_EQ(shown(), "Extra|" + fixed + "|-|Toolbox|Untitled");
    window->removeAction(&extra);

    // A tool tab's item turns to its toolbox and tab.
    TToolboxView2* view = form.ToolboxViewOf(tools->ID());
    QMenu* tabs = listed("Toolbox");
    ASSERT_NE(tabs, nullptr);
    // Each toolbox's submenu has one action per tool tab, and the last one switches to that
    // toolbox's page and last tab.
    ASSERT_EQ(tabs->actions().size(), view->TabCount());
    tabs->actions().last()->trigger();
    EXPECT_EQ(form.PageControl()->currentIndex(), form.PageOfDocument(tools->ID()));
    EXPECT_EQ(view->ActiveNodeView(), view->NodeViewOf(view->TabCount() - 1));

    // Closing toolboxes removes their items; once none are open, the separator goes too and only
    // the fixed items remain.
    form.CloseOpenDocument(tools);
    EXPECT_EQ(shown(), fixed + "|-|Untitled");
    form.CloseOpenDocument(untitled);
    EXPECT_EQ(shown(), fixed);
}

} // namespace
} // namespace pavilo
