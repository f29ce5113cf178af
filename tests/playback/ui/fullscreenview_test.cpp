#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <fstream>
#include <functional>
#include <memory>

#include <signal.h>
#include <unistd.h>

#include "documents/SettingsStore.h"
#include "model/PVPObjModel.h"
#include "playback/ui/FullScreenView.h"
#include "playback/ui/Launcher.h"
#include "playback/ui/PresenterConsole.h"
#include "playback/ui/ShowOverview.h"
#include "support/DialogAnswerer.h"
#include "support/LoopbackServer.h"
#include "documents/MemorySettingsStore.h"
#include "documents/PVPStore.h"
#include "documents/RegistryLayout.h"
#include "documents/ReopenList.h"
#include "support/NoDocuments.h"
#include "tools/ui/FileView.h"
#include "gui/HelpWindow.h"
#include "tree/ui/NodeTreeView.h"
#include "support/BrowserTestUtil.h"
#include "support/TestDocument.h"
#include "web/qt/CustomWebBrowser.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

std::string page(const std::string& text)
{
    return "<html><body><p id=\"t\">" + text + "</p></body></html>";
}

// What this process holds in memory, as the system counts it.
double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// A player on a 1024 x 768 stage following a structure tree, as the viewer
// and the main window make it: the tree selects, the player follows.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        doc = std::make_unique<TTestDocument>((folder.path() + "/Show.pvp").toStdString());
        doc->File->SetTrusted(true);
        for (const char* title : {"A", "B", "C"}) {
            TPageNode* p = doc->AddPage(page(title));
            p->SetTitle(title);
            pages.push_back(p);
        }
        tree = std::make_unique<TNodeTreeView>();
        tree->SetRootNode(doc->Root);
        tree->MakeNodeCurrent(pages[0]);
        player = new TFullScreenView;
        // Every page loads as it is shown, unless a test prepares ahead.
        player->PrepareAhead = PreparesAhead;
        player->NodeLink().SetTarget(&tree->CurrentNodeLink());
        player->resize(1024, 768);
        player->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(player));
        settle();
    }
    void TearDown() override
    {
        delete player.data();
        tree.reset();
    }

    // Runs the navigation timer as if its 100 ms had passed.
    void settle()
    {
        if (player && player->NavigationTimer.isActive())
            player->NavigationTimerFired();
    }
    bool waitRevealed()
    {
        return QTest::qWaitFor([this] { return player->Revealed(); }, kBrowserTimeoutMs);
    }
    QString shownText()
    {
        return evaluate(player->HeldBrowser(), "document.getElementById('t') ? "
                                               "document.getElementById('t').textContent : document.body.innerText")
            .toString();
    }
    // The pointer moving over the stage's panel, as the window system tells it.
    void move(const QPoint& at)
    {
        QWidget* panel = player->ScreenPanel();
        QMouseEvent event(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    }
    void key(int k)
    {
        QTest::keyClick(player->Stage(), Qt::Key(k));
        settle();
    }

    bool PreparesAhead = false;
    // Outlives the player, which writes its toolbars' places as it goes.
    TMemorySettingsStore store;
    QTemporaryDir folder;
    std::unique_ptr<TTestDocument> doc;
    std::vector<TPageNode*> pages;
    std::unique_ptr<TNodeTreeView> tree;
    QPointer<TFullScreenView> player;
};

} // namespace

TEST_F(PlayerTest, StartsAtTheFirstNodeAndShowsOnlyTheLastOfABurst)
{
    ASSERT_TRUE(waitRevealed());
    EXPECT_EQ(player->windowTitle(), "Preview - A");
    EXPECT_EQ(shownText(), "A");

    QSignalSpy loads(player->HeldBrowser(), &QWebEngineView::loadStarted);
    for (TPageNode* p : {pages[1], pages[2], pages[1]})
        tree->MakeNodeCurrent(p);
    EXPECT_TRUE(player->NavigationTimer.isActive());
    EXPECT_EQ(player->windowTitle(), "Preview - A"); // nothing before the timer
    settle();
    EXPECT_EQ(player->windowTitle(), "Preview - B");
    ASSERT_TRUE(waitRevealed());
    EXPECT_EQ(shownText(), "B");
    EXPECT_LE(loads.count(), 1);
}

// A lesson turns hundreds of pages. Each turn shows its page and takes its
// picture for the next change, as a running show does; the picture of the
// page being left is stage-sized (about 3 MB here), so a player that kept
// one per turn would grow by half a gigabyte over these turns.
TEST_F(PlayerTest, PageTurnsKeepTheProcessMemoryFlat)
{
    ASSERT_TRUE(waitRevealed());
    double afterFirstTurns = 0;
    for (int turn = 1; turn <= 200; ++turn) {
        key(player->Node() == pages.back() ? Qt::Key_Home : Qt::Key_Right);
        ASSERT_FALSE(player->Revealed()) << "turn " << turn;
        // In a running event loop: the engine's loads keep their pace.
        ASSERT_TRUE(waitUntil([this] { return player->Revealed(); })) << "turn " << turn;
        if (turn == 20)
            afterFirstTurns = residentMB();
    }
    const double afterAllTurns = residentMB();
    EXPECT_LT(afterAllTurns, afterFirstTurns * 1.1 + 20)
        << afterFirstTurns << " MB after 20 turns, " << afterAllTurns << " MB after 200";
}

// The player's help command opens the help book on the show's topic.
// During a change the audience sees the page being left as it was, not the
// stage's blank colour, at every scale of the screen (the test runs again
// with QT_SCALE_FACTOR=2).
TEST_F(PlayerTest, TheChangeShowsThePageBeingLeftAtEveryScale)
{
    pages[0]->Source().SetText(std::string_view("<html><body style=\"margin:0;background:#c00000\"></body></html>"));
    tree->MakeNodeCurrent(pages[1]);
    settle();
    ASSERT_TRUE(waitRevealed());
    tree->MakeNodeCurrent(pages[0]);
    settle();
    ASSERT_TRUE(waitRevealed());
    ASSERT_TRUE(waitUntil([this] {
        const QImage shot = player->HeldBrowser()->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2) == QColor(0xc0, 0, 0);
    }));
    key(Qt::Key_Right);
    ASSERT_FALSE(player->Revealed());
    ASSERT_TRUE(player->ScreenImage()->isVisible());
    const QImage leaving = player->ScreenImage()->pixmap().toImage();
    EXPECT_EQ(leaving.pixelColor(leaving.width() / 2, leaving.height() / 2), QColor(0xc0, 0, 0))
        << "device pixel ratio " << player->devicePixelRatioF();
}

// The page as it is when left: scrolled by the presenter, changed by its
// script, not as it first showed.
TEST_F(PlayerTest, TheChangeShowsThePageAsItIsWhenLeft)
{
    ASSERT_TRUE(waitRevealed());
    ASSERT_TRUE(waitUntil([this] { return !player->HeldBrowser()->grab().isNull(); }));
    evaluate(player->HeldBrowser(), "document.body.style.background = '#00c000'; 1");
    ASSERT_TRUE(waitUntil([this] {
        const QImage shot = player->HeldBrowser()->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2) == QColor(0, 0xc0, 0);
    }));
    key(Qt::Key_Right);
    ASSERT_TRUE(player->ScreenImage()->isVisible());
    const QImage leaving = player->ScreenImage()->pixmap().toImage();
    EXPECT_EQ(leaving.pixelColor(leaving.width() / 2, leaving.height() / 2), QColor(0, 0xc0, 0));
}

// A player that prepares the pages next to the one shown.
class PlayerAheadTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PreparesAhead = true;
        PlayerTest::SetUp();
    }
    // That many pages wait loaded out of sight, for the page shown.
    bool waitAhead(int count)
    {
        return QTest::qWaitFor(
            [&] { return !player->AheadTimer.isActive() && player->Stage()->AheadCount(true) == count; },
            kBrowserTimeoutMs);
    }
};

TEST_F(PlayerAheadTest, TheNextAndThePreviousPageWaitReadyAndAKeySwapsThemIn)
{
    ASSERT_TRUE(waitRevealed());
    // At the first page only the next one is prepared.
    ASSERT_TRUE(waitAhead(1));
    TCustomWebBrowser* shownFirst = player->HeldBrowser();
    QTest::keyClick(player->Stage(), Qt::Key_Right);
    EXPECT_EQ(player->NavigationTimer.interval(), 0) << "a page waiting ready shows at once";
    settle();
    EXPECT_TRUE(player->Revealed());
    EXPECT_NE(player->HeldBrowser(), shownFirst);
    EXPECT_EQ(shownText(), "B");
    EXPECT_EQ(player->windowTitle(), "Preview - B");
    // Both neighbours of the middle page, the one left among them.
    for (int k : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) {
        ASSERT_TRUE(waitAhead(player->Node() == pages[1] ? 2 : 1)) << k;
        key(k);
        EXPECT_TRUE(player->Revealed()) << k;
    }
    EXPECT_EQ(shownText(), "A");
    // The shown page and two waiting at most; the others are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(player->Stage()->findChildren<TCustomWebBrowser*>().size(), 3);
}

TEST_F(PlayerAheadTest, APageThatActsUnseenOrChangedSinceLoadsWhenShown)
{
    const std::string scripted = "<html><body><p id=\"t\">B</p><script>document.title='run'</script></body></html>";
    const struct {
        const char* Name;
        std::string Before, After;
    } cases[] = {
        {"a script on load", scripted, ""},
        {"changed after it was prepared", page("B"), page("B again")},
    };
    for (const auto& c : cases) {
        tree->MakeNodeCurrent(pages[2]);
        settle();
        pages[1]->Source().SetText(c.Before);
        tree->MakeNodeCurrent(pages[0]);
        settle();
        ASSERT_TRUE(waitRevealed()) << c.Name;
        if (c.After.empty()) {
            QTest::qWait(300);
            EXPECT_EQ(player->Stage()->AheadCount(), 0) << c.Name;
        } else {
            ASSERT_TRUE(waitAhead(1)) << c.Name;
            pages[1]->Source().SetText(c.After);
        }
        key(Qt::Key_Right);
        EXPECT_FALSE(player->Revealed()) << c.Name << ": loads as it is shown";
        ASSERT_TRUE(waitRevealed()) << c.Name;
        EXPECT_TRUE(shownText().startsWith("B")) << c.Name;
        EXPECT_EQ(shownText() == "B again", !c.After.empty()) << c.Name;
    }
}

TEST_F(PlayerTest, TheHelpCommandOpensTheShowsTopic)
{
    SetHelpCollectionFile(QStringLiteral(PAVILO_HELP_COLLECTION));
    player->Action(cmd::HelpContents)->trigger();
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_EQ(HelpWindow()->CurrentTopic().path().section('/', -1), "How to run a presentation.htm");
    CloseHelpWindows();
    SetHelpCollectionFile(QString());
}

TEST_F(PlayerTest, KeysStepThroughTheShowAndStopAtItsEnds)
{
    ASSERT_TRUE(waitRevealed());
    const struct {
        int Key;
        const char* Title;
    } steps[] = {
        {Qt::Key_Right, "B"}, {Qt::Key_Space, "C"}, {Qt::Key_N, "C"},     // at the end: the end page
        {Qt::Key_Right, "C"}, {Qt::Key_Backspace, "C"}, {Qt::Key_Backspace, "B"}, {Qt::Key_Home, "A"},
        {Qt::Key_Left, "A"},  {Qt::Key_Down, "B"},   {Qt::Key_P, "A"},
    };
    for (const auto& s : steps) {
        key(s.Key);
        EXPECT_EQ(player->windowTitle(), QString("Preview - ") + s.Title) << s.Key;
    }
    EXPECT_FALSE(player->EndPage()->isVisible());
    // Esc on a shown page ends the show.
    ASSERT_TRUE(waitRevealed());
    key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return player.isNull() || !player->isVisible(); }, 5000));
}

TEST_F(PlayerTest, TheRightQuarterAtTheLastNodeKeepsTheDefaultCursor)
{
    ASSERT_TRUE(waitRevealed());
    // A fixed-size page leaves margins of stage to point at.
    for (TPageNode* p : pages) {
        p->SetWidth(400);
        p->SetHeight(300);
    }
    QWidget* panel = player->ScreenPanel();
    move(QPoint(1000, 400));
    EXPECT_NE(panel->cursor().shape(), Qt::ArrowCursor); // forward possible: the "RIGHT" cursor
    tree->MakeNodeCurrent(pages[2]);
    settle();
    move(QPoint(1001, 401));
    EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(player->windowTitle(), "Preview - C");
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(1001, 401));
    settle();
    EXPECT_EQ(player->windowTitle(), "Preview - C");
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, 401));
    settle();
    EXPECT_EQ(player->windowTitle(), "Preview - B");
}

TEST_F(PlayerTest, PagesArePlacedOnTheStage)
{
    const struct {
        int W, H;
        TLayoutRect Rect;
        bool Full;
    } cases[] = {
        {800, 600, {112, 84, 912, 684}, false},
        {800, 0, {1, 1, 1023, 767}, true},
    };
    for (const auto& c : cases) {
        pages[1]->SetWidth(c.W);
        pages[1]->SetHeight(c.H);
        tree->MakeNodeCurrent(pages[0]);
        settle();
        tree->MakeNodeCurrent(pages[1]);
        settle();
        EXPECT_EQ(player->PageRect(), c.Rect) << c.W << "x" << c.H;
        EXPECT_EQ(player->FullPage(), c.Full);
        EXPECT_EQ(player->HeldBrowser()->geometry(), QRect(c.Rect.Left, c.Rect.Top, c.Rect.Width(), c.Rect.Height()));
    }
}

TEST_F(PlayerTest, AnElementShowsTheNoticePageInA640By480Box)
{
    auto* element = doc->Add<TElementNode>(pages[0]);
    element->SetTitle("Picture");
    tree->MakeNodeCurrent(element);
    settle();
    EXPECT_EQ(player->PageRect(), (TLayoutRect{192, 144, 832, 624}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return player->HeldBrowser()->url().scheme() == "res"; }, kBrowserTimeoutMs));
    EXPECT_TRUE(QTest::qWaitFor([this] { return shownText().contains("only in the editor"); }, kBrowserTimeoutMs));
}

TEST_F(PlayerTest, HistoryKeepsOneEntryPerNodeAndForgetsDeletedNodes)
{
    for (TPageNode* p : {pages[1], pages[2], pages[1]}) {
        tree->MakeNodeCurrent(p);
        settle();
    }
    QComboBox* history = player->Toolbar()->HistoryBox();
    ASSERT_EQ(history->count(), 3);
    EXPECT_EQ(history->itemText(0), "B");
    EXPECT_EQ(history->itemText(1), "C");
    EXPECT_EQ(history->itemText(2), "A");
    delete pages[2];
    EXPECT_TRUE(QTest::qWaitFor([history] { return history->count() == 2; }, 5000));
    EXPECT_EQ(history->itemText(1), "A");
    // Choosing an entry goes to its node.
    history->activated(1);
    settle();
    EXPECT_EQ(player->windowTitle(), "Preview - A");
}

TEST_F(PlayerTest, TheToolbarShowsAtTheTopEdgeAndHidesWhenLeft)
{
    QPoint pointer(500, 0);
    player->PointerPosition = [&pointer] { return pointer; };
    player->ToolbarTimerFired(); // sensing: the top row
    EXPECT_EQ(player->ToolbarTimer.interval(), 1000);
    player->ToolbarTimerFired(); // acting: shown
    EXPECT_TRUE(player->Toolbar()->isVisible());
    EXPECT_GE(player->Toolbar()->height(), player->Toolbar()->HistoryBox()->height());
    EXPECT_TRUE(player->Toolbar()->HistoryBox()->isVisible());
    EXPECT_EQ(player->ToolbarTimer.interval(), 250);
    EXPECT_FALSE(player->ClockText().isEmpty());
    pointer = QPoint(500, 400);
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    EXPECT_FALSE(player->Toolbar()->isVisible());
}

TEST_F(PlayerTest, APageClosingTheBrowserClosesThePlayer)
{
    ASSERT_TRUE(waitRevealed());
    QSignalSpy closed(player.data(), &TFullScreenView::Closed);
    player->HeldBrowser()->page()->runJavaScript("window.external.closeBrowser()");
    EXPECT_TRUE(closed.wait(kBrowserTimeoutMs));
    EXPECT_FALSE(player->isVisible());
}

TEST_F(PlayerTest, PresenterKeysBlankTheStageAndJumpByNumber)
{
    QWidget* blank = player->BlankScreen();
    const struct {
        int Key;
        bool Blank;
        QColor Colour;
        const char* Title;
    } steps[] = {
        {Qt::Key_B, true, Qt::black, "A"},
        {Qt::Key_Right, false, {}, "A"}, // the key that ends the blank does nothing more
        {Qt::Key_Comma, true, Qt::white, "A"},
        {Qt::Key_Space, false, {}, "A"},
        {Qt::Key_Period, true, Qt::black, "A"},
        {Qt::Key_Escape, false, {}, "A"},
        {Qt::Key_W, true, Qt::white, "A"},
        {Qt::Key_W, false, {}, "A"},
        {Qt::Key_Return, false, {}, "B"}, // Enter alone goes forward
    };
    for (const auto& s : steps) {
        key(s.Key);
        EXPECT_EQ(blank->isVisible(), s.Blank) << s.Key;
        if (s.Blank)
            EXPECT_EQ(blank->palette().color(QPalette::Window), s.Colour) << s.Key;
        EXPECT_EQ(player->windowTitle(), QString("Preview - ") + s.Title) << s.Key;
    }
    // Digits then Enter: that page of the show, counted from 1.
    QTest::keyClicks(player->Stage(), "3");
    EXPECT_EQ(player->TypedNumber(), "3");
    key(Qt::Key_Return);
    EXPECT_EQ(player->windowTitle(), "Preview - C");
    QTest::keyClicks(player->Stage(), "1");
    key(Qt::Key_Enter);
    EXPECT_EQ(player->windowTitle(), "Preview - A");
    // No such page: nothing moves; another key forgets the digits.
    QTest::keyClicks(player->Stage(), "9");
    key(Qt::Key_Return);
    EXPECT_EQ(player->windowTitle(), "Preview - A");
    QTest::keyClicks(player->Stage(), "2");
    key(Qt::Key_Right);
    EXPECT_TRUE(player->TypedNumber().isEmpty());
    EXPECT_EQ(player->windowTitle(), "Preview - B");
}

// Past the last page the show says it has ended; Back returns to the last
// page, Home starts it again, Esc leaves; a setting turns the end page off.
TEST_F(PlayerTest, AfterTheLastPageTheShowSaysItHasEnded)
{
    tree->MakeNodeCurrent(pages[2]);
    settle();
    key(Qt::Key_Right);
    ASSERT_TRUE(player->EndPage()->isVisible());
    EXPECT_EQ(player->EndPage()->text(), "End of show. Press Esc to leave.");
    EXPECT_EQ(player->EndPage()->geometry(), player->rect());
    key(Qt::Key_Space);
    EXPECT_TRUE(player->EndPage()->isVisible()) << "nothing lies beyond";
    key(Qt::Key_Left);
    EXPECT_FALSE(player->EndPage()->isVisible());
    EXPECT_EQ(player->windowTitle(), "Preview - C");
    key(Qt::Key_Right);
    ASSERT_TRUE(player->EndPage()->isVisible());
    key(Qt::Key_Home);
    EXPECT_FALSE(player->EndPage()->isVisible());
    EXPECT_EQ(player->windowTitle(), "Preview - A") << "a presenter starts over";
    tree->MakeNodeCurrent(pages[2]);
    settle();
    key(Qt::Key_Right);
    ASSERT_TRUE(player->EndPage()->isVisible());
    key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return player.isNull() || !player->isVisible(); }, 5000)) << "Esc leaves";
}

TEST_F(PlayerTest, TheEndPageCanBeTurnedOff)
{
    store.OpenKey(registry::ShowKeyPath(), true)->WriteBool(TFullScreenView::kEndPageValue, false);
    player->SetSettingsStore(&store);
    tree->MakeNodeCurrent(pages[2]);
    settle();
    key(Qt::Key_Right);
    EXPECT_FALSE(player->EndPage()->isVisible());
    EXPECT_EQ(player->windowTitle(), "Preview - C");
}

// Before the show, one question about every program it can start; the
// show itself then asks nothing.
TEST_F(PlayerTest, TheProgramsAreAskedAboutBeforeTheShow)
{
    TRecordingAnswerer answerer;
    TAnswererScope scope(&answerer);
    for (const char* program : {"no-such-program-a", "no-such-program-b"}) {
        auto* launcher = new TApplicationNode;
        launcher->SetTitle(program);
        launcher->SetFileName(program);
        launcher->Source().SetText(page(program));
        launcher->SetParent(doc->Root);
    }
    answerer.Answers = {mrDontStart};
    player->AskAboutPrograms();
    ASSERT_EQ(answerer.Messages.size(), 1u);
    EXPECT_EQ(answerer.Messages[0].Text,
              "This presentation starts these programs: no-such-program-a, no-such-program-b. Start them?");
    tree->MakeNodeCurrent(doc->Root->Items(3));
    settle();
    EXPECT_EQ(answerer.Messages.size(), 1u) << "no question in front of the audience";
    EXPECT_EQ(player->Launcher().Running(), 0);
}

// A launcher node asks before it starts anything; the page shows whatever
// the answer, and moving on closes a program whose node says so.
TEST_F(PlayerTest, ALauncherNodeAsksFirstAndClosesItsProgramWhenTheShowMovesOn)
{
    if (QStandardPaths::findExecutable("xlogo").isEmpty())
        GTEST_SKIP() << "x11-apps is not installed";
    TRecordingAnswerer answerer;
    TAnswererScope scope(&answerer);
    auto* launcher = new TApplicationNode;
    launcher->SetTitle("Logo");
    launcher->SetFileName("xlogo");
    launcher->SetCloseApplication(true);
    launcher->Source().SetText(page("Logo"));
    launcher->SetParent(doc->Root);
    answerer.Answers = {mrDontStart, mrStart};
    tree->MakeNodeCurrent(launcher);
    settle();
    ASSERT_EQ(answerer.Messages.size(), 1u);
    EXPECT_EQ(answerer.Messages[0].Text, "This presentation wants to start xlogo. Start it?");
    EXPECT_EQ(player->Launcher().Running(), 0);
    EXPECT_TRUE(waitRevealed());
    EXPECT_EQ(shownText(), "Logo");

    tree->MakeNodeCurrent(pages[0]);
    settle();
    tree->MakeNodeCurrent(launcher);
    settle();
    ASSERT_EQ(answerer.Messages.size(), 2u);
    ASSERT_EQ(player->Launcher().Running(), 1);
    const uint32_t pid = player->Launcher().ProcessOfSlot(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->Launcher().WindowOfSlot(0) != 0; }, 15000));
    // Allowed for the run: no question the next time.
    tree->MakeNodeCurrent(pages[0]);
    settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->Launcher().Running() == 0; }, 15000));
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
    EXPECT_EQ(answerer.Messages.size(), 2u);
}

// The document bar pinned takes the left pane beside the stage; unpinned it
// floats over the stage again.
TEST_F(PlayerTest, ThePinnedDocumentBarSitsBesideTheStage)
{
    TNoDocuments owner;
    auto* bar = new TFileView(owner);
    bar->resize(200, 100);
    player->SetDocumentBar(bar);
    const int fullStage = player->Stage()->width();
    bar->PinButton()->setChecked(true);
    EXPECT_TRUE(player->DocumentBarPinned());
    EXPECT_TRUE(player->Action(cmd::FilePinTree)->isChecked());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LT(player->Stage()->width(), fullStage);
    EXPECT_EQ(bar->parentWidget()->parentWidget()->objectName(), "PTSplitter1");
    // Hide unpins first.
    player->Action(cmd::FileHideTree)->trigger();
    EXPECT_FALSE(player->DocumentBarPinned());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->parentWidget(), player.data());
    EXPECT_EQ(player->Stage()->width(), fullStage);
    player->SetDocumentBar(nullptr);
    delete bar;
}

// An address typed into the history box loads once the box is left, and
// goes to the top of the list; a dropped-down list keeps the toolbar shown.
TEST_F(PlayerTest, TheHistoryBoxLoadsATypedAddressAndKeepsTheToolbarWhileOpen)
{
    QPoint pointer(500, 0);
    player->PointerPosition = [&pointer] { return pointer; };
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    ASSERT_TRUE(player->Toolbar()->isVisible());
    QComboBox* history = player->Toolbar()->HistoryBox();
    QApplication::setActiveWindow(player);
    history->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([history] { return history->hasFocus(); }, 5000));
    history->setEditText("about:blank#typed");
    QSignalSpy loaded(player->HeldBrowser(), &QWebEngineView::loadFinished);
    player->Stage()->setFocus(); // leaving the box chooses what it holds
    EXPECT_EQ(history->itemText(0), "about:blank#typed");
    EXPECT_TRUE(QTest::qWaitFor([this] { return player->HeldBrowser()->url().toString() == "about:blank#typed"; },
                                kBrowserTimeoutMs));

    history->showPopup();
    EXPECT_TRUE(player->Toolbar()->ListDroppedDown());
    pointer = QPoint(500, 400);
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    EXPECT_TRUE(player->Toolbar()->isVisible());
    history->hidePopup();
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    EXPECT_FALSE(player->Toolbar()->isVisible());
}

TEST_F(PlayerTest, TheToolbarsKeepWhereTheyWereMovedToUnderToolbars)
{
    player->SetSettingsStore(&store);
    TBrowserToolbar* toolbar = player->Toolbar();
    auto* dock = qobject_cast<QMainWindow*>(toolbar->MainBar()->parentWidget());
    ASSERT_NE(dock, nullptr);
    // The history bar moved onto a row of its own, before the main bar.
    dock->removeToolBar(toolbar->HistoryBar());
    dock->insertToolBar(toolbar->MainBar(), toolbar->HistoryBar());
    dock->insertToolBarBreak(toolbar->MainBar());
    toolbar->HistoryBar()->show();
    delete player.data();

    const auto key = store.OpenKey(registry::ToolbarsKeyPath(), false);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->ReadString(registry::ShowToolbarArrangementValue));
    EXPECT_FALSE(key->ReadString(registry::ToolbarArrangementValue)); // the editor's stays its own

    player = new TFullScreenView;
    player->resize(1024, 768);
    player->SetSettingsStore(&store);
    player->show();
    QPoint pointer(500, 0);
    player->PointerPosition = [&pointer] { return pointer; };
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    ASSERT_TRUE(player->Toolbar()->isVisible());
    QToolBar* main = player->Toolbar()->MainBar();
    QToolBar* history = player->Toolbar()->HistoryBar();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(history->isVisible());
    EXPECT_GT(main->y(), history->y());
    // Neither bar can be closed or floated.
    EXPECT_FALSE(main->toggleViewAction()->isEnabled());
    EXPECT_FALSE(history->isFloatable());
}

// The toolbar's hints name what its buttons act on where the show stands:
// Print the page by the title its print carries, Close the show by its
// document. A hint asked for after the show moved names where it is now.
TEST_F(PlayerTest, TheToolbarsHintsFollowTheShow)
{
    player->OnPrint = [] {};
    auto* element = doc->Add<TElementNode>(pages[0]);
    element->SetTitle("Picture");
    TPageNode* untitled = doc->AddPage(page("D"));
    untitled->SetTitle("");
    QPoint pointer(500, 0);
    player->PointerPosition = [&pointer] { return pointer; };
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    ASSERT_TRUE(player->Toolbar()->isVisible());
    QToolBar* bar = player->Toolbar()->MainBar();
    QWidget* printButton = bar->widgetForAction(player->Action(cmd::FilePrint));
    QWidget* closeButton = bar->widgetForAction(player->Action(cmd::FileExit));
    // The hint a button shows when the pointer rests on it.
    auto hint = [](QWidget* button) {
        QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &rest);
        return button->toolTip();
    };
    EXPECT_EQ(hint(printButton), "Print (A)");
    EXPECT_EQ(hint(closeButton), "Close Show");

    const struct {
        TNode* Node;
        const char* Print;
    } cases[] = {
        {pages[1], "Print (B)"},
        {element, "Print"},  // nothing of it prints
        {untitled, "Print"}, // a page without a title
        {pages[2], "Print (C)"},
    };
    for (const auto& c : cases) {
        tree->MakeNodeCurrent(c.Node);
        settle();
        EXPECT_EQ(hint(printButton), c.Print);
        EXPECT_EQ(hint(closeButton), "Close Show");
    }
    // Moved by the bar's own Back, the bar still up.
    QTest::mouseClick(bar->widgetForAction(player->Action(cmd::WebBack)), Qt::LeftButton);
    settle();
    ASSERT_EQ(player->Node(), pages[1]);
    EXPECT_EQ(hint(printButton), "Print (B)");
    // Saved under another name, the document names the show anew.
    doc->File->SetFileName((folder.path() + "/Talk.pvp").toStdString());
    EXPECT_EQ(hint(closeButton), "Close Talk");
}

// Open drops down the owner's recent documents, asked each time it drops
// down, and hands the chosen one to the owner; the toolbar stays while the
// list is down. Without a list, as in the viewer, Open has no drop-down.
TEST_F(PlayerTest, OpenDropsDownTheOwnersRecentDocuments)
{
    player->OnOpen = [] {};
    player->UpdateActions();
    auto* open = qobject_cast<QToolButton*>(player->Toolbar()->MainBar()->widgetForAction(player->Action(cmd::FileOpen)));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->menu(), nullptr);
    EXPECT_NE(open->popupMode(), QToolButton::MenuButtonPopup);

    TFileCollection files;
    auto remember = [&files](const std::string& name) {
        TFileCollectionItem* item = files.Add();
        item->SetFileName(name);
        return item->ID();
    };
    remember("/docs/Tour.pvp");
    remember("?Untitled.pvp");
    remember("/docs/Tools.pvt");
    const int talk = remember("/docs/Talk.pvp");
    std::vector<int> chosen;
    player->RecentDocuments = [&files] { return ReopenList(files); };
    player->OnOpenRecent = [&chosen](int id) { chosen.push_back(id); };
    QPoint pointer(500, 0);
    player->PointerPosition = [&pointer] { return pointer; };
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    ASSERT_TRUE(player->Toolbar()->isVisible());
    ASSERT_EQ(open->popupMode(), QToolButton::MenuButtonPopup);
    QMenu* menu = open->menu();
    ASSERT_NE(menu, nullptr);
    auto dropDown = [&] {
        menu->popup(open->mapToGlobal(QPoint(0, open->height())));
        QStringList shown;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                shown << (a->isSeparator() ? QStringLiteral("-") : a->isEnabled() ? a->text() : "(" + a->text() + ")");
        return shown;
    };
    EXPECT_EQ(dropDown(), (QStringList{"&1 /docs/Tour.pvp", "&2 /docs/Talk.pvp", "-", "&3 /docs/Tools.pvt"}));
    EXPECT_TRUE(player->Toolbar()->ListDroppedDown());
    pointer = QPoint(500, 400);
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    EXPECT_TRUE(player->Toolbar()->isVisible());
    menu->actions()[1]->trigger();
    EXPECT_EQ(chosen, std::vector<int>{talk});
    menu->hide();
    EXPECT_FALSE(player->Toolbar()->ListDroppedDown());
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    EXPECT_FALSE(player->Toolbar()->isVisible());

    // The list as it is now, each time; with nothing to reopen it says so.
    files.MoveToFront(files.FindItemID(talk));
    EXPECT_EQ(dropDown(), (QStringList{"&1 /docs/Talk.pvp", "&2 /docs/Tour.pvp", "-", "&3 /docs/Tools.pvt"}));
    menu->hide();
    for (int i = 0; i < files.Count(); ++i)
        files.Items(i)->SetClosed(false);
    EXPECT_EQ(dropDown(), (QStringList{"(No recent documents)"}));
    menu->hide();

    player->RecentDocuments = nullptr;
    player->UpdateActions();
    EXPECT_EQ(open->menu(), nullptr);
}

// The overview: O opens it over the stage with a tile per page in show
// order, the page shown highlighted; the keys move the highlight, Enter
// takes the show there, Esc and O close it where the show stands.
TEST_F(PlayerTest, TheOverviewShowsThePagesInShowOrderAndJumpsByKeys)
{
    // A menu's own pages are reached from it: they have no tiles.
    pages[1]->SetHasMenu(true);
    TPageNode* sub = doc->AddPage(page("B1"), pages[1]);
    sub->SetTitle("B1");
    TShowOverview* overview = player->Overview();
    // Two to a row: A B / C.
    const struct {
        const char* Name;
        TNode* From;
        std::vector<int> Keys;
        int Highlighted;
        const char* Title;
    } cases[] = {
        {"Right goes on to the next row", pages[1], {Qt::Key_Right, Qt::Key_Return}, 1, "C"},
        {"Up", pages[2], {Qt::Key_Up, Qt::Key_Enter}, 2, "A"},
        {"Down, Left", pages[0], {Qt::Key_Down, Qt::Key_Left, Qt::Key_Return}, 0, "B"},
        {"Esc closes where the show stands", pages[1], {Qt::Key_End, Qt::Key_Escape}, 1, "B"},
        {"O closes it too", pages[0], {Qt::Key_Right, Qt::Key_O}, 0, "A"},
        {"a menu's page highlights its menu", sub, {Qt::Key_Home, Qt::Key_Return}, 1, "A"},
        {"the show's keys do nothing meanwhile", pages[0],
         {Qt::Key_Space, Qt::Key_N, Qt::Key_B, Qt::Key_3, Qt::Key_Escape}, 0, "A"},
    };
    for (const auto& c : cases) {
        tree->MakeNodeCurrent(c.From);
        settle();
        ASSERT_TRUE(waitRevealed()) << c.Name;
        key(Qt::Key_O);
        ASSERT_TRUE(overview->IsOpen()) << c.Name;
        EXPECT_EQ(overview->geometry(), player->rect()) << c.Name;
        ASSERT_EQ(overview->TileCount(), 3) << c.Name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(overview->TileNode(i), pages[i]) << c.Name;
            EXPECT_EQ(overview->TileNode(i), player->NodeAtShowPosition(i + 1)) << c.Name;
            EXPECT_FALSE(overview->TileRect(i).isEmpty()) << c.Name;
        }
        EXPECT_EQ(overview->Highlighted(), c.Highlighted) << c.Name;
        for (int k : c.Keys)
            key(k);
        EXPECT_FALSE(overview->IsOpen()) << c.Name;
        EXPECT_TRUE(player->isVisible()) << c.Name << ": the show goes on";
        EXPECT_FALSE(player->BlankScreen()->isVisible()) << c.Name;
        EXPECT_TRUE(player->TypedNumber().isEmpty()) << c.Name;
        EXPECT_EQ(player->windowTitle(), QString("Preview - ") + c.Title) << c.Name;
    }
    ASSERT_TRUE(waitRevealed());
    EXPECT_EQ(shownText(), "A");
}

// A click on a tile takes the show there; between tiles nothing happens.
// Past the last page the overview opens over the end, and a tile chosen
// shows its page.
TEST_F(PlayerTest, AClickOnAnOverviewTileTakesTheShowThere)
{
    ASSERT_TRUE(waitRevealed());
    TShowOverview* overview = player->Overview();
    key(Qt::Key_O);
    ASSERT_TRUE(overview->IsOpen());
    const QRect a = overview->TileRect(0), b = overview->TileRect(1);
    QTest::mouseClick(overview, Qt::LeftButton, {}, QPoint((a.right() + b.left()) / 2, a.center().y()));
    EXPECT_TRUE(overview->IsOpen());
    QTest::mouseClick(overview, Qt::LeftButton, {}, overview->TileRect(2).center());
    EXPECT_FALSE(overview->IsOpen());
    settle();
    EXPECT_EQ(player->windowTitle(), "Preview - C");
    ASSERT_TRUE(waitRevealed());
    EXPECT_EQ(shownText(), "C");

    key(Qt::Key_Right);
    ASSERT_TRUE(player->EndPage()->isVisible());
    key(Qt::Key_O);
    EXPECT_EQ(overview->Highlighted(), 2);
    key(Qt::Key_Escape);
    EXPECT_TRUE(player->EndPage()->isVisible()) << "nothing moved";
    EXPECT_TRUE(player->isVisible());
    key(Qt::Key_O);
    QTest::mouseClick(overview, Qt::LeftButton, {}, overview->TileRect(2).center());
    settle();
    EXPECT_FALSE(player->EndPage()->isVisible());
    EXPECT_EQ(player->windowTitle(), "Preview - C");
}

namespace {

QColor middleOf(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

} // namespace

// Tiles fill in with miniatures of the stage. A page in which nothing acts
// unseen is loaded for its miniature, out of sight; the page shown is
// pictured as it shows. A page with a script or a frame is never loaded:
// what it would request never arrives until the show shows it. A page
// pictured once is not loaded again.
TEST_F(PlayerTest, TheOverviewPicturesPlainPagesAndNeverLoadsOnesThatActUnseen)
{
    TLoopbackServer server;
    auto coloured = [](const char* colour, const std::string& more = {}) {
        return "<html><body style=\"margin:0;background:" + std::string(colour) + "\">" + more + "</body></html>";
    };
    pages[0]->Source().SetText(coloured("#c00000"));
    pages[1]->Source().SetText(coloured("#00c000", "<script>new Image().src='http://" + server.Address().toStdString() +
                                                       "/ran'</script>"));
    pages[2]->Source().SetText(
        coloured("#00c000", "<iframe src=\"http://" + server.Address().toStdString() + "/framed\"></iframe>"));
    TPageNode* last = doc->AddPage(coloured("#0000c0"));
    last->SetTitle("D");
    tree->MakeNodeCurrent(last);
    settle();
    tree->MakeNodeCurrent(pages[0]);
    settle();
    ASSERT_TRUE(waitRevealed());
    ASSERT_TRUE(waitUntil([this] { return near(middleOf(player->HeldBrowser()->grab()), QColor(0xc0, 0, 0)); }));

    TShowOverview* overview = player->Overview();
    key(Qt::Key_O);
    ASSERT_EQ(overview->TileCount(), 4);
    // The page shown at once, from the stage.
    ASSERT_FALSE(overview->TilePicture(0).isNull());
    EXPECT_TRUE(near(middleOf(overview->TilePicture(0)), QColor(0xc0, 0, 0)));
    EXPECT_LE(overview->TilePicture(0).width(), overview->TileRect(0).width() * overview->devicePixelRatioF() + 1);
    ASSERT_TRUE(waitUntil([&] { return !overview->TilePicture(3).isNull() && !overview->Loading(); }));
    EXPECT_TRUE(near(middleOf(overview->TilePicture(3)), QColor(0, 0, 0xc0)));
    EXPECT_EQ(overview->PagesLoaded(), 1);
    EXPECT_TRUE(overview->TilePicture(1).isNull());
    EXPECT_TRUE(overview->TilePicture(2).isNull());
    EXPECT_TRUE(server.Log.isEmpty()) << server.Log.constData();
    key(Qt::Key_Escape);
    EXPECT_EQ(overview->PictureBrowser(), nullptr) << "its renderer goes as it closes";

    // Shown, the scripted page acts; the overview then pictures it as it
    // shows, and loads nothing again.
    key(Qt::Key_Right);
    ASSERT_TRUE(waitRevealed());
    ASSERT_TRUE(waitUntil([&] { return server.Log.contains("GET /ran"); }));
    ASSERT_TRUE(waitUntil([this] { return near(middleOf(player->HeldBrowser()->grab()), QColor(0, 0xc0, 0)); }));
    key(Qt::Key_O);
    EXPECT_EQ(overview->Highlighted(), 1);
    ASSERT_FALSE(overview->TilePicture(1).isNull());
    EXPECT_TRUE(near(middleOf(overview->TilePicture(1)), QColor(0, 0xc0, 0)));
    EXPECT_FALSE(overview->TilePicture(0).isNull());
    EXPECT_FALSE(overview->TilePicture(3).isNull());
    EXPECT_TRUE(overview->TilePicture(2).isNull());
    EXPECT_FALSE(overview->Loading());
    EXPECT_EQ(overview->PagesLoaded(), 1);
    EXPECT_FALSE(server.Log.contains("framed"));
    key(Qt::Key_Escape);
}

// A show of hundreds of pages: only the tiles in view (and a row on each
// side) are loaded, moving the highlight loads those it brings into view,
// and the miniatures kept stay within their budget.
TEST_F(PlayerTest, TheOverviewOfALongShowLoadsWhatIsInViewWithinItsBudget)
{
    for (int i = 4; i <= 300; ++i)
        doc->AddPage(page(std::to_string(i)))->SetTitle("Page " + std::to_string(i));
    ASSERT_TRUE(waitRevealed());
    TShowOverview* overview = player->Overview();
    key(Qt::Key_O);
    ASSERT_EQ(overview->TileCount(), 300);
    ASSERT_TRUE(waitUntil([&] { return !overview->Loading(); }));
    const int firstView = overview->PagesLoaded();
    EXPECT_GT(firstView, 4);
    EXPECT_LT(firstView, 40);
    EXPECT_FALSE(overview->TilePicture(1).isNull());
    EXPECT_TRUE(overview->TileRect(299).isEmpty());
    EXPECT_TRUE(overview->TilePicture(299).isNull());

    // Room for a dozen miniatures more than the view holds.
    const qint64 one = qint64(overview->TilePicture(1).width()) * overview->TilePicture(1).height() * 4;
    overview->PictureBudget = one * (firstView + 12);
    key(Qt::Key_End);
    EXPECT_EQ(overview->Highlighted(), 299);
    EXPECT_FALSE(overview->TileRect(299).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !overview->TilePicture(299).isNull() && !overview->Loading(); }));
    EXPECT_LT(overview->PagesLoaded(), 2 * firstView + 4) << "not the pages between";
    EXPECT_LE(overview->PictureBytes(), overview->PictureBudget);
    EXPECT_FALSE(overview->TilePicture(298).isNull());
    key(Qt::Key_Return);
    EXPECT_EQ(player->windowTitle(), "Preview - Page 300");
}

// With one screen the presenter switches between the show and the console
// with C (or the toolbar's button); the show's keys work from the console.
TEST_F(PlayerTest, OnOneScreenCSwitchesBetweenTheShowAndTheConsole)
{
    ASSERT_TRUE(waitRevealed());
    key(Qt::Key_C);
    TPresenterConsole* console = player->HeldConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(console->screen(), player->screen());
    EXPECT_EQ(console->Position()->text(), "Page 1 of 3");
    QTest::keyClick(console, Qt::Key_Right);
    settle();
    EXPECT_EQ(player->windowTitle(), "Preview - B");
    EXPECT_EQ(console->Position()->text(), "Page 2 of 3");
    EXPECT_EQ(console->NextTitle()->text(), "C");
    QTest::keyClick(console, Qt::Key_C);
    EXPECT_FALSE(console->isVisible());
    player->Action(cmd::PresenterConsole)->trigger();
    EXPECT_TRUE(console->isVisible());
    // Esc in the console ends the show, console and all.
    ASSERT_TRUE(waitRevealed());
    QTest::keyClick(console, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return player.isNull() || !player->isVisible(); }, 5000));
    EXPECT_TRUE(player.isNull() || !player->HeldConsole()->isVisible());
}
