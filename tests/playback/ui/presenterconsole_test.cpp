// The presenter console on two screens (Qt's offscreen platform with the
// screens of two_screens.json): the show on the audience's screen, the
// console on the other, the two swapped; the console follows the show
// however it moves, and keeps the talk's time.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "documents/MemorySettingsStore.h"
#include "documents/RegistryLayout.h"
#include "model/PVPObjModel.h"
#include "playback/ui/FullScreenView.h"
#include "playback/ui/PresenterConsole.h"
#include "playback/ui/ShowOverview.h"
#include "support/BrowserTestUtil.h"
#include "support/TestDocument.h"
#include "tree/ui/NodeTreeView.h"
#include "web/qt/CustomWebBrowser.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two screens come from the offscreen platform's configuration. Screen 0 serves as the
        // presenter's desk and screen 1 as the audience's hall.
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with two_screens.json";
        ASSERT_TRUE(folder.isValid());
        doc = std::make_unique<TTestDocument>((folder.path() + "/Talk.pvp").toStdString());
        doc->File->SetTrusted(true);
        for (const char* title : {"A", "B", "C", "D"}) {
            TPageNode* p = doc->AddPage(std::string("<html><body><p id=\"t\">") + title + "</p></body></html>");
            p->SetTitle(title);
            // The IDs run from 0x10 to 0x13, because pages.size() is read before each push. The
            // script jump test looks page A up by its ID, 0x10.
            p->SetID(static_cast<int32_t>(0x10 + pages.size()));
            // The notes text, from "Say A" to "Say D", is what said() reads back to tell which
            // page the console shows.
            p->OutlineText().SetText("<html><body><p>Say " + std::string(title) + "</p></body></html>");
            pages.push_back(p);
        }
        tree = std::make_unique<TNodeTreeView>();
        tree->SetRootNode(doc->Root);
        tree->MakeNodeCurrent(pages[0]);
        // The player is held through a QPointer because a test may delete and replace it, as the
        // time test does. TearDown then deletes whichever player is current, and deleting null is
        // harmless.
        player = new TFullScreenView;
        player->SetSettingsStore(&store);
        // The player's link targets the tree's current-node link, and its node source reads the
        // tree, so selecting a page in the tree moves the show.
        player->NodeLink().SetTarget(&tree->CurrentNodeLink());
        player->SetCurrentNodeSource([this] { return &tree->CurrentNode(); });
    }
    void TearDown() override
    {
        // The player goes first because its link and its node-source lambda point into the tree.
        delete player.data();
        tree.reset();
    }
    void settle()
    {
        // Navigation waits on a timer. Firing the timer at once makes each step take effect before
        // the next check, with no waiting.
        if (player->NavigationTimer.isActive())
            player->NavigationTimerFired();
    }
    void key(int k)
    {
        // Keys go to the console window, as a presenter would press them on the desk screen.
        QTest::keyClick(player->Console(), Qt::Key(k));
        settle();
    }
    // This is the plain text of the notes, trimmed, for example "Say B" while page B is shown.
    QString said() { return player->Console()->Notes()->toPlainText().trimmed(); }

    TMemorySettingsStore store;
    QTemporaryDir folder;
    std::unique_ptr<TTestDocument> doc;
    std::vector<TPageNode*> pages;
    std::unique_ptr<TNodeTreeView> tree;
    QPointer<TFullScreenView> player;
};

} // namespace

TEST_F(ConsoleTest, TheShowFillsTheAudiencesScreenAndTheConsoleTheOtherUntilSwapped)
{
    QScreen* desk = QGuiApplication::screens()[0];
    QScreen* hall = QGuiApplication::screens()[1];
    player->ShowOn(hall);
    settle();
    EXPECT_EQ(player->screen(), hall);
    EXPECT_EQ(player->geometry(), hall->geometry());
    TPresenterConsole* console = player->HeldConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(console->screen(), desk);
    EXPECT_EQ(console->geometry(), desk->geometry());
    // If the console lay wholly over the show, the overlap would be as wide as the console. Any
    // smaller width means part of the console lies elsewhere.
    EXPECT_NE(console->geometry().intersected(player->geometry()).width(), console->width())
        << "nothing of the console on the audience's screen";

    console->SwapButton()->click();
    EXPECT_EQ(player->screen(), desk);
    EXPECT_EQ(player->geometry(), desk->geometry());
    EXPECT_EQ(console->screen(), hall);
    EXPECT_EQ(console->geometry(), hall->geometry());
    // Swapping stores the screen the show now uses, so a later show opens there.
    EXPECT_EQ(store.OpenKey(registry::ShowKeyPath(), false)->ReadString(TFullScreenView::kScreenValue), "Desk")
        << "the next show starts on the screen chosen";
}

TEST_F(ConsoleTest, TheConsoleFollowsEveryWayTheShowMoves)
{
    player->ShowOn(QGuiApplication::screens()[1]);
    settle();
    TPresenterConsole* console = player->Console();
    // Moving before the page is revealed would test loading rather than movement.
    ASSERT_TRUE(QTest::qWaitFor([this] { return player->Revealed(); }, kBrowserTimeoutMs));
    // Each check names how the move was made, so a failure shows which path broke.
    const auto expectAt = [&](const char* title, const char* position, const char* next, const char* how) {
        EXPECT_EQ(player->windowTitle(), QString("Preview - ") + title) << how;
        EXPECT_EQ(console->Position()->text(), position) << how;
        EXPECT_EQ(said(), QString("Say ") + title) << how;
        EXPECT_EQ(console->NextTitle()->text(), next) << how;
    };
    expectAt("A", "Page 1 of 4", "B", "at the start");
    key(Qt::Key_Right);
    expectAt("B", "Page 2 of 4", "C", "a key in the console");
    key(Qt::Key_4);
    key(Qt::Key_Enter);
    // Typing 4 and then Enter jumps straight to page D. No page follows D, so the next-title label
    // reads End of show.
    expectAt("D", "Page 4 of 4", "End of show", "a page number typed");
    tree->MakeNodeCurrent(pages[2]);
    settle();
    expectAt("C", "Page 3 of 4", "D", "the tree or the document bar");
    ASSERT_TRUE(QTest::qWaitFor([this] { return player->Revealed(); }, kBrowserTimeoutMs));
    // The ID is written in hexadecimal, so page A's ID 0x10 gives "id=10". The try/catch returns
    // the exception text instead of "ok" if the page's script cannot call jumpTo.
    const QVariant jumped = evaluate(player->HeldBrowser(),
        QStringLiteral("try { window.external.jumpTo('id=%1'); 'ok' } catch (e) { String(e) }").arg(pages[0]->ID(), 0, 16));
    EXPECT_EQ(jumped.toString(), "ok");
    // A jump from a script arrives asynchronously, so this waits until the jump is either queued
    // on the timer or already done.
    ASSERT_TRUE(QTest::qWaitFor([this] { return player->NavigationTimer.isActive() || player->Node() == pages[0]; },
                                kBrowserTimeoutMs));
    settle();
    expectAt("A", "Page 1 of 4", "B", "a page's script");
    // This emits the history box's activation for entry D, as a user choosing it would.
    player->Toolbar()->HistoryBox()->activated(player->Toolbar()->HistoryBox()->findText("D"));
    settle();
    expectAt("D", "Page 4 of 4", "End of show", "the history list");
    QWidget* panel = player->ScreenPanel();
    // An x of 10 lies in the left quarter of the panel, where a click steps back one page, from D
    // to C.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(10, panel->height() / 2));
    settle();
    expectAt("C", "Page 3 of 4", "D", "a click in the stage's left quarter");
    // Asked for on the console, the overview covers the console; the
    // audience keeps the page.
    key(Qt::Key_O);
    ASSERT_TRUE(player->Overview()->IsOpen());
    // Opened from the console, the overview is placed in the console's window and fills it,
    // leaving the show's window untouched.
    EXPECT_EQ(player->Overview()->window(), console);
    EXPECT_EQ(player->Overview()->geometry(), console->rect());
    EXPECT_FALSE(player->isAncestorOf(player->Overview()));
    // Home goes to page A, Right moves to B, and Return picks B and closes the overview.
    key(Qt::Key_Home);
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_FALSE(player->Overview()->IsOpen());
    expectAt("B", "Page 2 of 4", "C", "the overview");
    // Asked for on the show's own screen, over the show.
    QTest::keyClick(player, Qt::Key_O);
    ASSERT_TRUE(player->Overview()->IsOpen());
    EXPECT_EQ(player->Overview()->window(), player.data());
    QTest::keyClick(player, Qt::Key_Escape);
    EXPECT_FALSE(player->Overview()->IsOpen());
    expectAt("B", "Page 2 of 4", "C", "the overview left with Esc");

    // The next page's picture, once it waits ready; the page shown pictured.
    key(Qt::Key_Home);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Running the console's clock tick by hand on each poll refreshes the pictures without
        // waiting for its timer.
        console->ClockTimerFired();
        return console->NextPicture()->pixmap().width() > 0 && console->CurrentPicture()->pixmap().width() > 0;
    }, kBrowserTimeoutMs));
}

TEST_F(ConsoleTest, TheTalksTimePausesResetsAndCountsDownToItsTarget)
{
    // A fake clock in milliseconds makes each elapsed time exact.
    qint64 now = 1000000;
    player->ShowOn(QGuiApplication::screens()[1]);
    TPresenterConsole* console = player->Console();
    console->Now = [&now] { return now; };
    console->ResetTime();
    // 65,000 ms after the reset reads as 0:01:05.
    now += 65000;
    console->ClockTimerFired();
    EXPECT_EQ(console->Elapsed()->text(), "0:01:05");
    EXPECT_TRUE(console->Remaining()->text().isEmpty()) << "no target, no countdown";
    console->PauseButton()->click();
    // Ten minutes while paused add nothing: the time stays at 1:05 and is marked as paused.
    now += 600000;
    console->ClockTimerFired();
    EXPECT_EQ(console->Elapsed()->text(), "0:01:05 (paused)");
    console->PauseButton()->click();
    now += 5000;
    // Five seconds after resuming, the elapsed time is 70 s. Against a two-minute target, that
    // leaves 120 − 70 = 50 s.
    console->SetTargetMinutes(2);
    EXPECT_EQ(console->Elapsed()->text(), "0:01:10");
    EXPECT_EQ(console->Remaining()->text(), "0:00:50 left");
    // 70 s more makes 140 s, which is 20 s past the 120 s target.
    now += 70000;
    console->ClockTimerFired();
    EXPECT_EQ(console->Remaining()->text(), "0:00:20 over");
    console->ResetTime();
    EXPECT_EQ(console->Elapsed()->text(), "0:00:00");

    // The target is the presentation's: the next show of it starts with it.
    delete player.data();
    // The new player uses the same settings store, which is where the target was kept.
    player = new TFullScreenView;
    player->SetSettingsStore(&store);
    player->NodeLink().SetTarget(&tree->CurrentNodeLink());
    EXPECT_EQ(player->Console()->Target()->value(), 2);
}

TEST_F(ConsoleTest, NotesReadNothingOfTheUsersFiles)
{
    const QString secret = folder.path() + "/secret.png";
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(secret));
    // The notes name the picture twice, once as a plain path and once as a file URL.
    pages[0]->OutlineText().SetText("<html><body><p>Look</p><img src=\"" + secret.toStdString() +
                                    "\"><img src=\"file://" + secret.toStdString() + "\"></body></html>");
    player->ShowOn(QGuiApplication::screens()[1]);
    settle();
    QTextDocument* notes = player->Console()->Notes()->document();
    // In the plain text, each image leaves only Qt's object replacement character, U+FFFC.
    EXPECT_EQ(said(), QString("Look") + QChar(0xfffc) + QChar(0xfffc));
    for (const QUrl& url : {QUrl(secret), QUrl::fromLocalFile(secret)}) {
        // Neither form of the address may yield the picture from disk, whether as an image of its
        // 4 × 4 size or as raw bytes.
        const QVariant read = notes->resource(QTextDocument::ImageResource, url);
        EXPECT_NE(read.value<QImage>().size(), picture.size()) << url.toString().toStdString();
        EXPECT_TRUE(read.toByteArray().isEmpty()) << url.toString().toStdString();
    }
}
