// The last-chance handler: an exception escaping an event handler is shown
// in a message and the program goes on with its next event.

#include <gtest/gtest.h>

#include <QTimer>

#include <stdexcept>

#include "gui/Application.h"
#include "support/DialogAnswerer.h"

namespace pavilo {
namespace {

TEST(ApplicationTest, AnEscapedExceptionIsShownAndTheProgramGoesOn)
{
    testing::TRecordingAnswerer recorder;
    testing::TAnswererScope scope(&recorder);
    bool after = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("List index out of bounds (7)"); });
    QTimer::singleShot(0, [&after] {
        after = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    ASSERT_EQ(recorder.Messages.size(), 1u);
    EXPECT_EQ(recorder.Messages[0].Text, "List index out of bounds (7)");
    EXPECT_TRUE(after);
}

} // namespace
} // namespace pavilo

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time happens without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    pavilo::TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
