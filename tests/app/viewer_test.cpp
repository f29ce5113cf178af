#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/pvview/Viewer.h"
#include "documents/MemorySettingsStore.h"
#include "playback/ui/FullScreenView.h"
#include "model/stream/StrmPers.h"
#include "support/BrowserTestUtil.h"
#include "support/DialogAnswerer.h"
#include "support/LoopbackServer.h"
#include "support/TestDocument.h"
#include "web/qt/CustomWebBrowser.h"

using namespace pavilo;
using namespace pavilo::testing;

// The viewer plays the shipped sample from its first page and steps on as
// the editor's player does.
TEST(Viewer, PlaysTheSampleFromItsFirstPage)
{
    // The sample's launcher is asked about before the show, once.
    TRecordingAnswerer answerer;
    TAnswererScope scope(&answerer);
    answerer.Answers = {mrDontStart};
    TMemorySettingsStore store;
    TViewer viewer(store);
    QString error;
    ASSERT_TRUE(viewer.Open(QStringLiteral(PAVILO_SAMPLES "/Tour.pvp"), error)) << error.toStdString();
    TFullScreenView* player = viewer.Play();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(answerer.Messages.size(), 1u);
    EXPECT_EQ(answerer.Messages[0].Text, "This presentation starts these programs: /usr/bin/xdg-open. Start them?");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(player));
    EXPECT_TRUE(QTest::qWaitFor([player] { return player->Revealed(); }, kBrowserTimeoutMs));
    EXPECT_EQ(player->windowTitle(), "Preview - Welcome");
    QTest::keyClick(player->Stage(), Qt::Key_Space);
    if (player->NavigationTimer.isActive())
        player->NavigationTimerFired();
    EXPECT_EQ(player->windowTitle(), "Preview - Main menu");
    QSignalSpy closed(player, &TFullScreenView::Closed);
    player->Action(cmd::FileExit)->trigger();
    EXPECT_EQ(closed.count(), 1);
}

TEST(Viewer, SaysWhyADocumentCannotBeOpened)
{
    TMemorySettingsStore store;
    TViewer viewer(store);
    QString error;
    EXPECT_FALSE(viewer.Open(QStringLiteral("/nonexistent/Tour.pvp"), error));
    EXPECT_TRUE(error.startsWith("Unable to open file 'Tour.pvp'")) << error.toStdString();
    EXPECT_EQ(viewer.Play(), nullptr);
}

// A restricted presentation whose page reads its own file and tries every
// route out (workers, WebRTC, leaving): neither the viewer's show nor the
// editor's export to PDF lets anything reach the loopback server.
TEST(Viewer, ARestrictedPresentationReachesNothingInTheShowOrItsExport)
{
    TLoopbackServer server;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile bank(dir.path() + "/bank.txt");
    ASSERT_TRUE(bank.open(QIODevice::WriteOnly));
    bank.write("ACCOUNT 4711");
    bank.close();
    QFile script(QStringLiteral(PAVILO_FIXTURES_DIR "/hostile/unfiltered.js"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const std::string page = "<html><head><title>Routes</title></head><body><script>window.LEAK = '" +
                             server.Address().toStdString() + "';</script><script>" + script.readAll().toStdString() +
                             "</script></body></html>";
    const std::string fileName = (dir.path() + "/Mailed.pvp").toStdString();
    TExampleShow show(fileName);
    for (TPageNode* node : {show.A, show.A1, show.A2})
        node->Source().SetText(std::string_view(page));
    show.Save(fileName);

    {
        TMemorySettingsStore store;
        TViewer viewer(store);
        QString error;
        ASSERT_TRUE(viewer.Open(QString::fromStdString(fileName), error)) << error.toStdString();
        TFullScreenView* player = viewer.Play();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([player] { return player->Revealed(); }, kBrowserTimeoutMs));
        QTest::qWait(2000);
        // On to the next page: the first one is left.
        QTest::keyClick(player->Stage(), Qt::Key_Space);
        if (player->NavigationTimer.isActive())
            player->NavigationTimerFired();
        QTest::qWait(1500);
        player->Action(cmd::FileExit)->trigger();
        QTest::qWait(1000);
    }

    QProcess exporter;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    exporter.setProcessEnvironment(env);
    exporter.start(QStringLiteral(PAVEDIT), {"--export-pdf", QString::fromStdString(fileName), dir.path() + "/out.pdf"});
    ASSERT_TRUE(exporter.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([&exporter] { return exporter.state() == QProcess::NotRunning; }, 120000));
    EXPECT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + "/out.pdf"));
    QTest::qWait(1000);

    EXPECT_TRUE(server.Log.isEmpty()) << server.Log.left(1500).toStdString();
    EXPECT_TRUE(server.UdpLog.isEmpty()) << server.UdpLog.toHex().left(200).toStdString();
}
