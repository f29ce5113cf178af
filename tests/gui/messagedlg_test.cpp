// The one message function with its real box, driven in-process: every text
// shows as written, and the launcher's question, asked in the middle of a
// show, takes none of the keys that move a show.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "gui/Dialogs.h"
#include "support/RealMessageBox.h"

namespace pavilo {
namespace {

using testing::ButtonOf;
using testing::OnNextMessageBox;
using testing::PressKey;

constexpr TMsgDlgButtons kLauncherButtons = mbStart | mbAlways | mbDontStart;

const char* const kQuestion = "This presentation wants to start tool.sh. Start it?";

// What the presenter's keys for the show are: forward, back, first page.
const Qt::Key kShowKeys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter,    Qt::Key_Right, Qt::Key_Left,
                             Qt::Key_Down,  Qt::Key_Up,     Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_N,
                             Qt::Key_Home};

QLabel* TextLabel(const TMessageBox& box)
{
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

TEST(MessageDlg, MarkupInATextShowsAsWrittenAndItsLinesStay)
{
    const QString text =
        WithReason(QStringLiteral("Unable to open file '<b>Talk</b>.pvp'"), "<img src=\"x\"><br>line two\nline three");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    OnNextMessageBox([&](TMessageBox& box) {
        ASSERT_NE(TextLabel(box), nullptr);
        shown = TextLabel(box)->text();
        format = TextLabel(box)->textFormat();
        // An ordinary message takes its keys as ever: Return gives OK.
        EXPECT_FALSE(box.Guarded());
        PressKey(box, Qt::Key_Return);
        EXPECT_FALSE(box.isVisible());
    });
    EXPECT_EQ(MessageDlg(text, mtError, mbOK), mrOk);
    EXPECT_EQ(shown, text);
    EXPECT_EQ(format, Qt::PlainText);
}

TEST(LauncherQuestion, TheShowsKeysAnswerNothingUntilTheUserMovesToStart)
{
    OnNextMessageBox([](TMessageBox& box) {
        ASSERT_TRUE(box.Guarded());
        QAbstractButton* start = ButtonOf(box, QStringLiteral("Start"));
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()), ButtonOf(box, QStringLiteral("Don't start")));
        // The first second: no button takes input, the keys go to the box.
        for (QAbstractButton* button : box.buttons())
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        EXPECT_EQ(box.focusWidget(), &box);
        for (Qt::Key key : kShowKeys) {
            PressKey(box, key);
            ASSERT_TRUE(box.isVisible()) << "answered by key " << key << " at once";
        }
        // The second is over and the window takes the focus: it stays on
        // the box, and the show's keys still answer nothing.
        box.ButtonTimerFired();
        for (QAbstractButton* button : box.buttons())
            EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        EXPECT_EQ(qobject_cast<QAbstractButton*>(box.focusWidget()), nullptr);
        for (Qt::Key key : kShowKeys) {
            PressKey(box, key);
            ASSERT_TRUE(box.isVisible()) << "answered by key " << key << " after the second";
        }
        EXPECT_EQ(box.clickedButton(), nullptr);
        // The user moves to Start on purpose; then Space presses it.
        for (int i = 0; i < 8 && box.focusWidget() != start; ++i)
            PressKey(box, Qt::Key_Tab);
        ASSERT_EQ(box.focusWidget(), start);
        PressKey(box, Qt::Key_Space);
    });
    EXPECT_EQ(MessageDlg(QString::fromLatin1(kQuestion), mtConfirmation, kLauncherButtons), mrStart);
}

TEST(LauncherQuestion, EscAndClosingGiveDontStart)
{
    struct TCase {
        const char* Name;
        std::function<void(TMessageBox&)> Answer;
        int Expected;
    };
    const TCase cases[] = {
        {"Esc at once", [](TMessageBox& box) { PressKey(box, Qt::Key_Escape); }, mrDontStart},
        {"Esc after the second",
         [](TMessageBox& box) {
             box.ButtonTimerFired();
             PressKey(box, Qt::Key_Escape);
         },
         mrDontStart},
        {"the box closed at once", [](TMessageBox& box) { box.close(); }, mrDontStart},
        {"Start clicked at once, then Esc",
         [](TMessageBox& box) {
             QTest::mouseClick(ButtonOf(box, QStringLiteral("Start")), Qt::LeftButton);
             PressKey(box, Qt::Key_Escape);
         },
         mrDontStart},
        {"Always clicked after the second",
         [](TMessageBox& box) {
             box.ButtonTimerFired();
             QTest::mouseClick(ButtonOf(box, QStringLiteral("Always for this presentation")), Qt::LeftButton);
         },
         mrAlways},
    };
    for (const TCase& c : cases) {
        bool visibleAfter = true;
        OnNextMessageBox([&](TMessageBox& box) {
            c.Answer(box);
            visibleAfter = box.isVisible();
        });
        EXPECT_EQ(MessageDlg(QString::fromLatin1(kQuestion), mtConfirmation, kLauncherButtons), c.Expected) << c.Name;
        EXPECT_FALSE(visibleAfter) << c.Name << ": the box waited on";
    }
}

} // namespace
} // namespace pavilo

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
