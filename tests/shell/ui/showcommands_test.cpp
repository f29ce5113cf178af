// The show: "/run" and Present, the screen it goes to, and the document bar
// that lends the editor's trees to the show and gives them back.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "MainFormFixture.h"
#include "gui/CommandIds.h"
#include "gui/ShownText.h"
#include "playback/ui/FullScreenView.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/ShowCommands.h"
#include "support/NoDocuments.h"
#include "support/TestDocument.h"
#include "tools/ui/FileView.h"

namespace pavilo {
namespace {

using testing::RootOf;
using testing::TNoDocuments;

// "/run" plays the active node once the window is up; the editor stays when
// the show ends, and its preview shows the page again.
TEST_F(MainFormTest, RunStartsTheShowAndTheEditorStaysWhenItEnds)
{
    TCommandLine commandLine;
    commandLine.RunMode = rmRun;
    commandLine.Documents = {Dir / "Tour.pvp"};
    TMainForm& form = MakeForm(commandLine);
    TFullScreenView* player = form.ShowCommands().Player();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(player->windowTitle(), "Preview - Welcome");
    // Present again while the show runs brings the same player forward.
    EXPECT_EQ(form.ShowCommands().Present(), player);

    // The show steps through the editor's tree.
    QTest::keyClick(player->Stage(), Qt::Key_Right);
    if (player->NavigationTimer.isActive())
        player->NavigationTimerFired();
    EXPECT_EQ(player->windowTitle(), "Preview - Main menu");
    EXPECT_EQ(form.NodeTreeView()->CurrentNodeLink().GetNode(), form.ActiveNodeLink().GetNode());

    player->Action(cmd::FileExit)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.ShowCommands().Player() == nullptr; }, 5000));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(OpenCount(), 1);
}

// "/run FILE" plays FILE even when the last run left a toolbox open that
// comes back in front of it.
TEST_F(MainFormTest, RunPlaysTheDocumentNamedWhateverTheLastRunReopened)
{
    WriteFileEntry(0, Dir / "Toolbox.pvt", false);
    TCommandLine commandLine;
    commandLine.RunMode = rmRun;
    commandLine.Documents = {Dir / "Tour.pvp"};
    TMainForm& form = MakeForm(commandLine);
    ASSERT_EQ(OpenCount(), 2) << "the toolbox came back";
    TFullScreenView* player = form.ShowCommands().Player();
    ASSERT_NE(player, nullptr);
    if (player->NavigationTimer.isActive())
        player->NavigationTimerFired();
    EXPECT_EQ(player->windowTitle(), "Preview - Welcome");
    player->close();
}

// Esc ends the show; a page still loading is stopped by the first Esc and
// the show ends with the next. Present from the current page starts there.
TEST_F(MainFormTest, EscEndsTheShowAndPresentFromCurrentStartsWhereTheEditorIs)
{
    TMainForm& form = MakeFormWithTour();
    TNode* root = form.NodeTreeView()->RootNode();
    ASSERT_GE(root->Count(), 3);
    form.NodeTreeView()->MakeNodeCurrent(root->Items(2));
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::PresentFromCurrent)->isEnabled());
    EXPECT_EQ(form.Action(cmd::PresentFromCurrent)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
    form.Action(cmd::PresentFromCurrent)->trigger();
    TFullScreenView* player = form.ShowCommands().Player();
    ASSERT_NE(player, nullptr);
    if (player->NavigationTimer.isActive())
        player->NavigationTimerFired();
    EXPECT_EQ(player->Node(), root->Items(2));
    for (QAction* shown : player->Toolbar()->findChild<QToolBar*>(QStringLiteral("Main Toolbar"))->actions())
        EXPECT_NE(shown, player->Action(cmd::FileClose)) << "the presentation's Close is not offered mid-show";

    // A page on its way: the first Esc stops it, the show stays.
    player->PrepareAhead = false;
    QTest::keyClick(player->Stage(), Qt::Key_Right);
    player->NavigationTimerFired();
    ASSERT_FALSE(player->Revealed());
    QTest::keyClick(player->Stage(), Qt::Key_Escape);
    EXPECT_EQ(form.ShowCommands().Player(), player);
    ASSERT_TRUE(QTest::qWaitFor([player] { return player->Revealed(); }, 5000));
    QTest::keyClick(player->Stage(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.ShowCommands().Player() == nullptr; }, 5000));
    EXPECT_TRUE(form.isVisible());
}

// Present needs an active node; without a document it stays disabled and
// does nothing.
TEST_F(MainFormTest, PresentWithoutANodeDoesNothing)
{
    TMainForm& form = MakeForm();
    form.UpdateActions();
    EXPECT_FALSE(form.Action(cmd::FullScreenBrowser)->isEnabled());
    EXPECT_EQ(form.ShowCommands().Present(), nullptr);
}

// The show opens on the screen chosen in "Show on screen", remembered; a
// name that no screen has any longer falls back to the screens there are.
TEST_F(MainFormTest, TheShowsScreenIsChosenAndRemembered)
{
    TMainForm& form = MakeForm();
    QMenu* menu = form.ShowCommands().ScreenMenu();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), QGuiApplication::screens().size());
    EXPECT_TRUE(menu->actions().first()->isChecked());
    menu->actions().first()->trigger();
    auto key = Store.OpenKey(registry::BaseKey() + "\\Show", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadString("Screen").value_or(""), QGuiApplication::screens().first()->name().toStdString());
    EXPECT_EQ(form.ShowCommands().ShowScreen(), QGuiApplication::screens().first());
    Store.OpenKey(registry::BaseKey() + "\\Show", true)->WriteString("Screen", "gone");
    EXPECT_NE(form.ShowCommands().ShowScreen(), nullptr);
}

// The show's document bar lends the editor's trees, read-only and alone,
// and gives them back as they were; a document that closes loses its group.
TEST_F(MainFormTest, TheDocumentBarLendsTreesAndGivesThemBack)
{
    TMainForm& form = MakeFormWithTourAndToolbox();
    TFileCollectionItem* tour = form.PresentationView()->FileItem();
    TFileCollectionItem* tools = OpenToolbox();
    ASSERT_NE(tools, nullptr);
    TToolboxView2* toolbox = form.ToolboxViewOf(tools->ID());
    QWidget* toolboxHome = toolbox->parentWidget();
    QWidget* presentationHome = form.PresentationView()->parentWidget();
    std::vector<int> layouts;
    for (int i = 0; i < toolbox->TabCount(); ++i)
        layouts.push_back(toolbox->NodeViewOf(i)->Layout());
    form.SetActiveSplitterView(form.PresentationView());

    TFullScreenView* player = form.ShowCommands().Present();
    ASSERT_NE(player, nullptr);
    auto* bar = qobject_cast<TFileView*>(player->DocumentBar());
    ASSERT_NE(bar, nullptr);
    player->Action(cmd::FileShowTree)->trigger();
    ASSERT_EQ(bar->GroupCount(), 2);
    EXPECT_FALSE(bar->NoFilesLabel()->isVisible());
    // The active document's group opens first: the presentation's tree.
    EXPECT_EQ(bar->HostedView(), form.PresentationView());
    EXPECT_FALSE(form.NodeTreeView()->Editable());

    const int toolsGroup = bar->GroupDocument(0) == tools->ID() ? 0 : 1;
    bar->OpenGroup(toolsGroup);
    EXPECT_EQ(bar->HostedView(), toolbox);
    EXPECT_TRUE(bar->isAncestorOf(toolbox));
    for (int i = 0; i < toolbox->TabCount(); ++i) {
        EXPECT_EQ(toolbox->NodeViewOf(i)->Layout(), 1);
        EXPECT_FALSE(toolbox->NodeViewOf(i)->Tree()->Editable());
    }
    // The presentation's tree went home as it was.
    EXPECT_EQ(form.PresentationView()->parentWidget(), presentationHome);
    EXPECT_TRUE(form.NodeTreeView()->Editable());
    EXPECT_EQ(form.ActiveFileItem(), tools);

    // Back to the presentation: the toolbox's tabs get their layouts and
    // editing again, in their own page.
    bar->OpenGroup(1 - toolsGroup);
    EXPECT_EQ(toolbox->parentWidget(), toolboxHome);
    for (int i = 0; i < toolbox->TabCount(); ++i) {
        EXPECT_EQ(toolbox->NodeViewOf(i)->Layout(), layouts[i]);
        EXPECT_TRUE(toolbox->NodeViewOf(i)->Tree()->Editable());
    }
    bar->OpenGroup(toolsGroup);

    // Closing the toolbox: its view comes home before it goes, its group goes.
    form.CloseOpenDocument(tools);
    EXPECT_EQ(bar->GroupCount(), 1);
    EXPECT_EQ(bar->GroupDocument(0), tour->ID());

    // The show's end gives everything back.
    player->Action(cmd::FileExit)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.ShowCommands().Player() == nullptr; }, 5000));
    EXPECT_EQ(form.PresentationView()->parentWidget(), presentationHome);
    EXPECT_TRUE(form.NodeTreeView()->Editable());
}

// With no document open the bar says so.
TEST_F(MainFormTest, TheDocumentBarWithoutDocumentsSaysSo)
{
    TNoDocuments owner;
    TFileView bar(owner);
    bar.show();
    bar.UpdateView(ukAll);
    EXPECT_EQ(bar.GroupCount(), 0);
    EXPECT_TRUE(bar.NoFilesLabel()->isVisible());
    EXPECT_EQ(bar.NoFilesLabel()->text(), "No files available...");
}

// A node from another document, chosen in the show's history list, is shown
// from its own document's view, which the document bar opens.
TEST_F(MainFormTest, TheShowGoesToANodeOfAnotherDocumentThroughItsOwnView)
{
    TMainForm& form = MakeFormWithTourAndToolbox();
    TFileCollectionItem* tools = OpenToolbox();
    ASSERT_NE(tools, nullptr);
    TToolboxView2* toolbox = form.ToolboxViewOf(tools->ID());
    TNode* tool = tools->Node()->FirstChild()->FirstChild();
    ASSERT_NE(tool, nullptr);
    form.SetActiveSplitterView(form.PresentationView());
    TFullScreenView* player = form.ShowCommands().Present();
    ASSERT_NE(player, nullptr);
    player->Action(cmd::FileShowTree)->trigger();

    player->GoToNode(tool);
    if (player->NavigationTimer.isActive())
        player->NavigationTimerFired();
    EXPECT_EQ(form.ActiveFileItem(), tools);
    EXPECT_EQ(player->Node(), tool);
    EXPECT_EQ(player->windowTitle(), "Preview - " + ShownText(static_cast<TPVNode*>(tool)->Title()));
    auto* bar = qobject_cast<TFileView*>(player->DocumentBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->HostedView(), toolbox);
    player->close();
}

// A node in the show's history whose document has no view in the editor: a
// toolbox gets its view, which the document bar opens and the show
// follows; a presentation while another is shown cannot, which is said,
// and the show stays where it was with no node marked behind its back.
TEST_F(MainFormTest, AHistoryNodeOfADocumentWithoutAViewGetsItsViewOrIsRefused)
{
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(Dir.Path()) / "Toolbox.pvt", fs::path(Dir.Path()) / "Spare.pvt");
    fs::copy_file(fs::path(Dir.Path()) / "Tour.pvp", fs::path(Dir.Path()) / "Other.pvp");
    TMainForm& form = MakeFormWithTour();
    // Open in the collection, without a view.
    TFileCollectionItem* spare = form.Files().OpenFile(Dir / "Spare.pvt", true);
    TFileCollectionItem* other = form.Files().OpenFile(Dir / "Other.pvp", true);
    ASSERT_TRUE(spare->IsOpen());
    ASSERT_TRUE(other->IsOpen());
    ASSERT_EQ(form.ViewOfDocument(spare->ID()), nullptr);
    TNode* welcome = form.ActiveNodeLink().GetNode();
    ASSERT_NE(welcome, nullptr);
    TFullScreenView* player = form.ShowCommands().Present();
    ASSERT_NE(player, nullptr);
    // Only the question about the sample's program came before the show.
    ASSERT_EQ(Answers.Messages.size(), 1u);
    Answers.Messages.clear();
    player->Action(cmd::FileShowTree)->trigger();
    auto* bar = qobject_cast<TFileView*>(player->DocumentBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GroupCount(), 3);
    auto settle = [player] {
        if (player->NavigationTimer.isActive())
            player->NavigationTimerFired();
    };
    constexpr uint8_t marks = vfSelected | vfFocused;

    TNode* elsewhere = RootOf(other->Node())->FirstChild();
    player->GoToNode(elsewhere);
    settle();
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_EQ(Answers.Messages[0].Text, "'Welcome' cannot be shown: its document has no view in the editor.");
    EXPECT_EQ(elsewhere->ViewFlags() & marks, 0);
    EXPECT_EQ(welcome->ViewFlags() & marks, marks);
    EXPECT_EQ(player->Node(), welcome);
    EXPECT_EQ(form.ViewOfDocument(other->ID()), nullptr);

    TNode* tool = spare->Node()->FirstChild()->FirstChild();
    ASSERT_NE(tool, nullptr);
    player->GoToNode(tool);
    settle();
    QWidget* view = form.ViewOfDocument(spare->ID());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(bar->HostedView(), view);
    EXPECT_EQ(form.ActiveFileItem(), spare);
    EXPECT_EQ(player->Node(), tool);
    EXPECT_EQ(Answers.Messages.size(), 1u);
    player->close();
}

// The pointer resting at the show's left edge shows the document bar,
// which lends the toolbox it opens once however many ticks the pointer
// rests there, the show staying on its node; the bar hiding gives it back,
// shown in the editor's page again.
TEST_F(MainFormTest, TheDocumentBarLendsOnceWhileItShowsAndGivesBackWhenItHides)
{
    TMainForm& form = MakeFormWithTourAndToolbox();
    TFileCollectionItem* tools = OpenToolbox();
    ASSERT_NE(tools, nullptr);
    TToolboxView2* toolbox = form.ToolboxViewOf(tools->ID());
    QWidget* home = toolbox->parentWidget();
    form.PageControl()->setCurrentIndex(form.PageOfDocument(tools->ID()));
    TSplitterView* host = toolbox->NodeViewOf(0);
    toolbox->SetActiveNodeView(host);
    form.SetActiveSplitterView(host);
    TNode* tool = tools->Node()->FirstChild()->FirstChild();
    ASSERT_NE(tool, nullptr);
    host->Tree()->MakeNodeCurrent(tool);
    ASSERT_TRUE(toolbox->isVisible());
    TFullScreenView* player = form.ShowCommands().Present();
    ASSERT_NE(player, nullptr);
    auto settle = [player] {
        if (player->NavigationTimer.isActive())
            player->NavigationTimerFired();
    };
    settle();
    ASSERT_EQ(player->Node(), tool);
    auto* bar = qobject_cast<TFileView*>(player->DocumentBar());
    ASSERT_NE(bar, nullptr);
    struct TMoves : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            Count += e->type() == QEvent::ParentChange;
            return false;
        }
    } moves;
    toolbox->installEventFilter(&moves);

    QPoint pointer(player->geometry().left(), player->geometry().center().y());
    player->PointerPosition = [&pointer] { return pointer; };
    for (int tick = 0; tick < 8; ++tick) {
        player->ToolbarTimerFired();
        settle();
        EXPECT_EQ(player->Node(), tool) << tick;
        if (bar->isVisible())
            EXPECT_EQ(bar->HostedView(), toolbox) << tick;
    }
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(moves.Count, 1);

    pointer = player->geometry().center();
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(moves.Count, 2);
    EXPECT_EQ(toolbox->parentWidget(), home);
    EXPECT_TRUE(toolbox->isVisible());
    EXPECT_EQ(player->Node(), tool);

    player->close();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.ShowCommands().Player() == nullptr; }, 5000));
    toolbox->removeEventFilter(&moves);
    EXPECT_TRUE(toolbox->isVisible());
    EXPECT_TRUE(host->Tree()->Editable());
}

// The show's Open drops down the File menu's own reopen list; an entry
// chosen there opens its document as the menu's entry does. Close's hint
// names the show by the document it plays.
TEST_F(MainFormTest, TheShowsOpenDropsDownTheReopenList)
{
    WriteFileEntry(0, Dir / "Toolbox.pvt", true);
    TMainForm& form = MakeFormWithTour();
    ASSERT_EQ(OpenCount(), 1);
    TFullScreenView* player = form.ShowCommands().Present();
    ASSERT_NE(player, nullptr);
    if (player->NavigationTimer.isActive())
        player->NavigationTimerFired();
    player->UpdateActions();
    EXPECT_EQ(player->Action(cmd::FileExit)->toolTip(), "Close Tour");
    auto* open = qobject_cast<QToolButton*>(
        player->Toolbar()->MainBar()->widgetForAction(player->Action(cmd::FileOpen)));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->menu(), nullptr);
    emit open->menu()->aboutToShow();
    QStringList shown, reopen;
    QAction* entry = nullptr;
    for (QAction* a : open->menu()->actions())
        if (a->isVisible()) {
            shown << a->text();
            entry = a;
        }
    const QList<QAction*> items = form.FileCommands().ReopenActions();
    for (QAction* a : items)
        if (a->isVisible())
            reopen << a->text();
    qDeleteAll(items);
    EXPECT_EQ(shown, reopen);
    ASSERT_EQ(shown, QStringList{"&1 " + Toolbox()});

    entry->trigger();
    EXPECT_EQ(OpenCount(), 2);
    EXPECT_NE(OpenToolbox(), nullptr);
    player->close();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.ShowCommands().Player() == nullptr; }, 5000));
}

} // namespace
} // namespace pavilo
