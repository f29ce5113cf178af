#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "app/pvview/Viewer.h"
#include "documents/MemorySettingsStore.h"
#include "playback/ui/FullScreenView.h"
#include "support/BrowserTestUtil.h"
#include "web/qt/CustomWebBrowser.h"

using namespace pavilo;
using namespace pavilo::testing;

// The viewer plays the shipped sample from its first page and steps on as
// the editor's player does.
TEST(Viewer, PlaysTheSampleFromItsFirstPage)
{
    TMemorySettingsStore store;
    TViewer viewer(store);
    QString error;
    ASSERT_TRUE(viewer.Open(QStringLiteral(PAVILO_SAMPLES "/Tour.pvp"), error)) << error.toStdString();
    TFullScreenView* player = viewer.Play();
    ASSERT_NE(player, nullptr);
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
