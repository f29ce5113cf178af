// The launcher with real X programs under a real window manager: xlogo and
// xeyes set no _NET_WM_PID, so their windows are found through the
// X-Resource extension.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include <memory>

#include "platform/qt/DesktopWindows.h"
#include "playback/ui/Launcher.h"

using namespace pavilo;

namespace {

// Signal 0 only probes for the process. A pid of 0 is ruled out because kill(0, 0) addresses the
// caller's own process group and would always succeed. A zombie still answers the probe, so false
// here also means the ended child has been reaped.
bool Alive(uint32_t pid)
{
    return pid != 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests need both programs, so without them every test is skipped rather than failed.
        if (QStandardPaths::findExecutable("xlogo").isEmpty() || QStandardPaths::findExecutable("xeyes").isEmpty())
            GTEST_SKIP() << "x11-apps is not installed";
        // A window manager is optional: without it the tests still run, and only the check of
        // which window is active is left out. The half-second wait lets it take over the display
        // before any window appears.
        if (!QStandardPaths::findExecutable("openbox").isEmpty()) {
            wm.start("openbox", {});
            wm.waitForStarted();
            QTest::qWait(500);
        }
        // The sixteen-program test expects exactly this many programs to start before the next one
        // is refused.
        control = std::make_unique<TExecutionControl>(16);
    }
    void TearDown() override
    {
        // Programs started without the close flag, and one started outside the controller, would
        // outlive the test. Any that are still running are killed here, before the controller and
        // the window manager go.
        for (uint32_t pid : started)
            if (Alive(pid))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        control.reset();
        if (wm.state() != QProcess::NotRunning) {
            wm.kill();
            wm.waitForFinished();
        }
    }
    // Runs the file and remembers its process for the clean-up.
    void run(const std::string& file, bool reuse, bool close)
    {
        control->Run(file, reuse, close);
        // The process is read from the current slot right after Run, so it is the one just started
        // or brought forward.
        started.push_back(control->ProcessOfSlot(control->Current()));
    }
    bool windowFound(int slot)
    {
        // The window turns up some time after the process starts, so this polls for up to 15
        // seconds instead of reading once.
        return QTest::qWaitFor([&] { return control->WindowOfSlot(slot) != 0; }, 15000);
    }

    QProcess wm;
    std::unique_ptr<TExecutionControl> control;
    std::vector<uint32_t> started;
};

} // namespace

TEST_F(LauncherTest, TheSameProgramReachedTwiceStartsOnceAndTheLastFlagDecides)
{
    run("xlogo", true, false);
    ASSERT_TRUE(windowFound(0));
    const uint32_t pid = control->ProcessOfSlot(0);
    const std::vector<desktop::TWindowId> windows = desktop::WindowsOfProcess(pid);
    ASSERT_FALSE(windows.empty());
    // When the process has several windows, the one expected for the slot is the last in the list.
    EXPECT_EQ(control->WindowOfSlot(0), windows.back());

    // Another program takes the front; reaching xlogo again, in another
    // letter case, brings it forward rather than starting it.
    run("xeyes", true, false);
    ASSERT_TRUE(windowFound(1));
    // This is called directly rather than through run, so the pid already recorded is not pushed
    // again. Its close flag of true replaces the false given when xlogo was first run.
    control->Run("XLOGO", true, true);
    EXPECT_EQ(control->Running(), 2);
    EXPECT_EQ(control->Current(), 0);
    // Which window is active can only be checked when a window manager runs.
    if (wm.state() == QProcess::Running)
        EXPECT_TRUE(QTest::qWaitFor([&] { return desktop::ActiveWindow() == control->WindowOfSlot(0); }, 5000));
    // Its flag is now the one of the node reached last: moving on closes it.
    QSignalSpy ended(control.get(), &TExecutionControl::ProgramEnded);
    control->CloseCurrent();
    EXPECT_EQ(control->Current(), -1);
    // The slot is already empty before the process has ended. The signal marks the actual end,
    // after which the process must be gone and only xeyes left running.
    ASSERT_TRUE(ended.wait(15000));
    EXPECT_FALSE(Alive(pid));
    EXPECT_EQ(control->Running(), 1);
}

TEST_F(LauncherTest, AProgramWithoutTheCloseFlagKeepsRunning)
{
    run("xeyes", true, false);
    ASSERT_TRUE(windowFound(0));
    const uint32_t pid = control->ProcessOfSlot(0);
    // Both calls must pass over a program started with close false. The one-second wait gives any
    // kill, had one been sent, time to land.
    control->CloseCurrent();
    control->CloseAll();
    QTest::qWait(1000);
    EXPECT_TRUE(Alive(pid));
    EXPECT_EQ(control->Running(), 1);
}

TEST_F(LauncherTest, AProgramRunningBeforeTheShowIsNotTakenForTheNewOne)
{
    QProcess before;
    before.start("xlogo", {});
    ASSERT_TRUE(before.waitForStarted());
    // It is recorded so that TearDown kills it even if the test stops early.
    started.push_back(static_cast<uint32_t>(before.processId()));
    // This gives the earlier xlogo time to map its window, so a match by program name alone would
    // find that window first.
    QTest::qWait(500);
    run("xlogo", true, true);
    ASSERT_TRUE(windowFound(0));
    const uint32_t pid = control->ProcessOfSlot(0);
    EXPECT_NE(pid, static_cast<uint32_t>(before.processId()));
    const std::vector<desktop::TWindowId> mine = desktop::WindowsOfProcess(pid);
    EXPECT_NE(std::find(mine.begin(), mine.end(), control->WindowOfSlot(0)), mine.end());
    // Closing the show's program leaves the one that was there before.
    control->CloseAll();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Alive(pid); }, 15000));
    EXPECT_EQ(before.state(), QProcess::Running);
    before.kill();
    before.waitForFinished();
}

TEST_F(LauncherTest, SixteenProgramsTakeEverySlotAndTheSeventeenthStartsNothing)
{
    QTemporaryDir folder;
    for (int i = 0; i < 17; ++i) {
        const QString path = folder.filePath(QStringLiteral("wait%1.sh").arg(i));
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // exec replaces the shell with sleep, so each slot holds one live process for a minute,
        // longer than the test takes.
        script.write("#!/bin/sh\nexec sleep 60\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (i < 16)
            run(path.toStdString(), true, true);
    }
    EXPECT_EQ(control->Running(), 16);
    try {
        // The seventeenth script exists and is executable, so a refusal can only come from the
        // slots being full.
        control->Run(folder.filePath("wait16.sh").toStdString(), true, true);
        ADD_FAILURE() << "a seventeenth program started";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), kTooManyApplications);
    }
    EXPECT_EQ(control->Running(), 16);
}

TEST_F(LauncherTest, AProgramThatCannotRunFreesItsSlotAndNothingHangs)
{
    QTemporaryDir folder;
    const QString quits = folder.filePath("quits.sh");
    QFile script(quits);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 3\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // One file runs and exits with status 3 at once; the other does not exist. Run may throw for
    // either, but any slot taken must come free again.
    for (const std::string& file : {quits.toStdString(), folder.filePath("missing-program").toStdString()}) {
        try {
            control->Run(file, true, true);
        } catch (const std::exception&) {
            // Nothing to start with: that is an answer too.
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->Running() == 0; }, 20000));
}

TEST_F(LauncherTest, AControllerGoneBeforeItsProgramsEndIsLeftAlone)
{
    run("xlogo", true, false);
    const uint32_t pid = control->ProcessOfSlot(0);
    // The controller is destroyed first, so the program's end is seen with nothing to report it
    // to. The test passes if that neither crashes nor leaves the process unreaped.
    control.reset();
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    // The watcher sees the end and finds no controller to tell.
    QTest::qWait(1500);
    EXPECT_FALSE(Alive(pid));
}
