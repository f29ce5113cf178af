// The main window's kept placement on a screen smaller than the one it was
// kept on (Qt's offscreen platform with one 1280 x 1024 screen).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "MainFormFixture.h"

namespace pavilo {
namespace {

TEST_F(MainFormTest, AKeptPlacementIsFittedToTheScreensThereAreNow)
{
    // The expected rectangles below assume one screen with 1280 x 1024 available, so the test
    // stops unless that holds.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1280, 1024));
    // Worked cases: a placement larger than the screen shrinks to the whole area; one off to the
    // right keeps its size and top and moves left until its right edge meets the screen's, 1280 -
    // 900 = 380.
    const struct {
        const char* What;
        QRect Kept;
        QRect Restored;
    } cases[] = {
        {"a run at scale 2", {0, 0, 2200, 1520}, {0, 0, 1280, 1024}},
        {"a screen that is gone", {3000, 200, 900, 700}, {380, 200, 900, 700}},
        {"within the screen", {100, 50, 900, 700}, {100, 50, 900, 700}},
    };
    for (const auto& c : cases) {
        // The record is rewritten before each MakeForm, so each new form restores from this case's
        // values.
        auto record = Store.OpenKey(registry::ObjectKeyPath(registry::FilesKeyPath(), 0), true);
        record->WriteString(registry::ObjectControlType, "TMainForm");
        record->WriteInteger(registry::ObjectLeft, c.Kept.x());
        record->WriteInteger(registry::ObjectTop, c.Kept.y());
        record->WriteInteger(registry::ObjectWidth, c.Kept.width());
        record->WriteInteger(registry::ObjectHeight, c.Kept.height());
        record->WriteInteger(registry::ObjectPosition, 0);
        TMainForm& form = MakeForm();
        EXPECT_EQ(form.geometry(), c.Restored) << c.What;
        EXPECT_TRUE(area.contains(form.geometry())) << c.What;
        // The form is dropped so the next case builds a fresh one from its own record.
        Form.reset();
    }
}

} // namespace
} // namespace pavilo
