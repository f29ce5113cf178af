// The programs a full-screen show starts, under a real window manager:
// openbox keeps a focused full-screen window in a layer above every other,
// so a program comes above the show only once the show has let the focus
// go. xeyes refuses the input focus (its input hint is false); xlogo takes it.

#include <gtest/gtest.h>

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/PVPObjModel.h"
#include "platform/qt/DesktopWindows.h"
#include "playback/ui/FullScreenView.h"
#include "playback/ui/Launcher.h"
#include "playback/ui/ShowStage.h"
#include "support/BrowserTestUtil.h"
#include "support/DialogAnswerer.h"
#include "support/TestDocument.h"
#include "tree/ui/NodeTreeView.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

constexpr int kWaitMs = 20000;

// What the window manager says about the desktop, read as an outside
// program such as xprop would.
class TDesktop {
public:
    TDesktop() : m_c(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(m_c))
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~TDesktop() { xcb_disconnect(m_c); }

    // The root names the window manager's own window, which names itself:
    // a window manager gone leaves the root's name behind.
    bool WindowManagerRuns()
    {
        const std::vector<uint32_t> check = values(m_root, "_NET_SUPPORTING_WM_CHECK");
        return !check.empty() && values(check.front(), "_NET_SUPPORTING_WM_CHECK") == check;
    }
    uint32_t Active()
    {
        const std::vector<uint32_t> active = values(m_root, "_NET_ACTIVE_WINDOW");
        return active.empty() ? 0 : active.front();
    }
    // Both are managed and upper is stacked above lower.
    bool Above(uint32_t upper, uint32_t lower)
    {
        const std::vector<uint32_t> stack = values(m_root, "_NET_CLIENT_LIST_STACKING"); // bottom first
        const auto u = std::find(stack.begin(), stack.end(), upper);
        const auto l = std::find(stack.begin(), stack.end(), lower);
        return u != stack.end() && l != stack.end() && u > l;
    }
    bool FullScreen(uint32_t window)
    {
        const std::vector<uint32_t> state = values(window, "_NET_WM_STATE");
        return std::find(state.begin(), state.end(), atom("_NET_WM_STATE_FULLSCREEN")) != state.end();
    }

    // Without a window manager: the topmost mapped window among the root's
    // children, and the window holding the input focus.
    uint32_t TopOfRoot()
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        uint32_t top = 0;
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && top == 0; --i) {
                xcb_get_window_attributes_reply_t* a =
                    xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, children[i]), nullptr);
                if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
                    top = children[i];
                std::free(a);
            }
        }
        std::free(tree);
        return top;
    }
    uint32_t Focus()
    {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
        const uint32_t focus = reply ? reply->focus : 0;
        std::free(reply);
        return focus;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }
    std::vector<uint32_t> values(uint32_t window, const char* property)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr);
        std::vector<uint32_t> out;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            out.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return out;
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root = 0;
};

class ProgramAboveShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"openbox", "xeyes", "xlogo"})
            if (QStandardPaths::findExecutable(program).isEmpty())
                GTEST_SKIP() << program << " is not installed";
        wm.start("openbox", {});
        ASSERT_TRUE(wm.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.WindowManagerRuns(); }, kWaitMs));

        doc = std::make_unique<TTestDocument>((folder.path() + "/Show.pvp").toStdString());
        doc->File->SetTrusted(true);
        for (const char* title : {"A", "B"}) {
            TPageNode* p = doc->AddPage(std::string("<html><body><p>") + title + "</p></body></html>");
            p->SetTitle(title);
            pages.push_back(p);
        }
        tree = std::make_unique<TNodeTreeView>();
        tree->SetRootNode(doc->Root);
        tree->MakeNodeCurrent(pages[0]);
        player = new TFullScreenView;
        player->NodeLink().SetTarget(&tree->CurrentNodeLink());
        player->showFullScreen();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(player));
        settle();
        show = static_cast<uint32_t>(player->winId());
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.Active() == show && desktop.FullScreen(show); }, kWaitMs));
    }
    void TearDown() override
    {
        for (int slot = 0; player && slot < 16; ++slot)
            if (const uint32_t pid = player->Launcher().ProcessOfSlot(slot))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        delete player.data();
        tree.reset();
        if (wm.state() != QProcess::NotRunning) {
            // Asked, it hands its windows back and clears its names off the root.
            wm.terminate();
            if (!wm.waitForFinished(10000)) {
                wm.kill();
                wm.waitForFinished();
            }
        }
    }

    TApplicationNode* addLauncher(const std::string& program)
    {
        auto* launcher = new TApplicationNode;
        launcher->SetTitle(program);
        launcher->SetFileName(program);
        launcher->Source().SetText("<html><body><p>" + program + "</p></body></html>");
        launcher->SetParent(doc->Root);
        return launcher;
    }
    void go(TNode* node)
    {
        tree->MakeNodeCurrent(node);
        settle();
    }
    void settle()
    {
        if (player && player->NavigationTimer.isActive())
            player->NavigationTimerFired();
    }
    void key(int k)
    {
        QTest::keyClick(player->Stage(), Qt::Key(k));
        settle();
    }
    // That many pages wait loaded out of sight, for the page shown.
    bool waitAhead(int count)
    {
        return QTest::qWaitFor(
            [&] { return !player->AheadTimer.isActive() && player->Stage()->AheadCount(true) == count; },
            kBrowserTimeoutMs);
    }
    // What the show reached and asked, for a failure's message.
    std::string happened()
    {
        const auto* shown = dynamic_cast<const TPVNode*>(player->ShowNode());
        std::string text = "shown: " + (shown ? shown->Title() : std::string("none")) + "; asked:";
        for (const TRecordingAnswerer::TMessage& m : answerer.Messages)
            text += " [" + m.Text.toStdString() + "]";
        return text;
    }
    // The window of the show's only program, once it has appeared; 0 when none did.
    uint32_t programWindow()
    {
        return QTest::qWaitFor([&] { return player->Launcher().WindowOfSlot(0) != 0; }, kWaitMs)
                   ? player->Launcher().WindowOfSlot(0)
                   : 0;
    }

    TDesktop desktop;
    QProcess wm;
    TRecordingAnswerer answerer;
    TAnswererScope scope{&answerer};
    QTemporaryDir folder;
    std::unique_ptr<TTestDocument> doc;
    std::vector<TPageNode*> pages;
    std::unique_ptr<TNodeTreeView> tree;
    QPointer<TFullScreenView> player;
    uint32_t show = 0;
};

} // namespace

// Walked through by keys, as a presenter does: the launcher page is the
// next one and waits ready when it is reached.
TEST_F(ProgramAboveShowTest, AProgramRefusingTheFocusComesAboveTheShowAndBelowItWhenTheShowMovesOn)
{
    addLauncher("xeyes");
    answerer.Answers = {mrStart};
    key(Qt::Key_Right);
    ASSERT_TRUE(waitAhead(2));
    key(Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->Launcher().Running() == 1; }, kWaitMs))
        << "the page waiting ready starts its program too; " << happened();
    const uint32_t program = programWindow();
    ASSERT_NE(program, 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.Above(program, show); }, kWaitMs))
        << "the program stays behind the show";
    EXPECT_TRUE(player->isFullScreen());

    // Moving on, the show comes back above its program, which runs on.
    key(Qt::Key_Left);
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.Above(show, program) && desktop.Active() == show; }, kWaitMs));
    EXPECT_EQ(player->Launcher().Running(), 1);

    // Reached again, the running program comes forward; nothing new starts.
    ASSERT_TRUE(waitAhead(2));
    key(Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.Above(program, show); }, kWaitMs));
    EXPECT_EQ(player->Launcher().Running(), 1);
    key(Qt::Key_Left);
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.Above(show, program) && desktop.Active() == show; }, kWaitMs));
    EXPECT_TRUE(desktop.FullScreen(show));
}

// Reached through the structure tree, from a page that is not its neighbour.
TEST_F(ProgramAboveShowTest, AProgramTakingTheFocusComesAboveTheShowWithTheFocus)
{
    TApplicationNode* logo = addLauncher("xlogo");
    answerer.Answers = {mrStart};
    go(logo);
    ASSERT_EQ(player->Launcher().Running(), 1);
    const uint32_t program = programWindow();
    ASSERT_NE(program, 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.Above(program, show) && desktop.Active() == program; }, kWaitMs));

    go(pages[1]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.Above(show, program) && desktop.Active() == show; }, kWaitMs));
    EXPECT_EQ(player->Launcher().Running(), 1);
}

// A window manager that was killed leaves its names on the root behind; the
// show's programs are then found among the root's windows and raised and
// focused directly.
TEST(ProgramWithoutWindowManagerTest, AKilledWindowManagerLeavesNothingThatHidesTheProgram)
{
    for (const char* program : {"openbox", "xeyes", "xlogo"})
        if (QStandardPaths::findExecutable(program).isEmpty())
            GTEST_SKIP() << program << " is not installed";
    TDesktop desktop;
    QProcess wm;
    wm.start("openbox", {});
    ASSERT_TRUE(wm.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.WindowManagerRuns(); }, kWaitMs));
    wm.kill();
    wm.waitForFinished();
    ASSERT_FALSE(desktop.WindowManagerRuns());
    EXPECT_EQ(desktop::ActiveWindow(), 0u);

    TExecutionControl control(16);
    control.Run("xeyes", true, false);
    const uint32_t pid = control.ProcessOfSlot(0);
    QProcess logo;
    EXPECT_TRUE(QTest::qWaitFor([&] { return control.WindowOfSlot(0) != 0; }, kWaitMs));
    const uint32_t eyes = control.WindowOfSlot(0);
    if (eyes != 0) {
        // Another window maps above it; reached again, the program comes back up.
        logo.start("xlogo", {});
        ASSERT_TRUE(logo.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.TopOfRoot() != eyes; }, kWaitMs));
        control.Run("xeyes", true, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.TopOfRoot() == eyes && desktop.Focus() == eyes; }, kWaitMs));
        EXPECT_EQ(control.Running(), 1);
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    logo.kill();
    logo.waitForFinished();
}
