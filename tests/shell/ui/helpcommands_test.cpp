// The Help menu's commands open the help window on their page.

#include <gtest/gtest.h>

#include <QAction>
#include <QTabWidget>
#include <QTest>

#include "MainFormFixture.h"
#include "gui/HelpWindow.h"

namespace pavilo {
namespace {

// F1, Index and Search open the help window on their page; it goes with
// the main window.
TEST_F(MainFormTest, TheHelpCommandsOpenTheHelpWindow)
{
    SetHelpCollectionFile(QStringLiteral(PAVILO_HELP_COLLECTION));
    TMainForm& form = MakeForm();
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_F1);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_EQ(HelpWindow()->Tabs()->currentIndex(), 0);
    EXPECT_TRUE(HelpWindow()->CurrentTopic().path().endsWith("/index.htm"));
    form.Action(cmd::HelpIndex)->trigger();
    EXPECT_EQ(HelpWindow()->Tabs()->currentIndex(), 1);
    form.Action(cmd::HelpSearch)->trigger();
    EXPECT_EQ(HelpWindow()->Tabs()->currentIndex(), 2);
    form.close();
    EXPECT_EQ(HelpWindow(), nullptr);
    SetHelpCollectionFile(QString());
}

} // namespace
} // namespace pavilo
