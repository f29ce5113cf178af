// The wait for a script's answer, with answers handed over by the test
// from the event loop: in time, at once, and after the wait gave up. Built
// with AddressSanitizer and UndefinedBehaviorSanitizer on QtCore alone: an
// answer that comes late must land in storage that is still there, never
// in the frame of a wait that has returned.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <vector>

#include "web/qt/ScriptAnswer.h"

using namespace pavilo;

namespace {

constexpr int kLongMs = 60000;

// A script host that answers only when told, as a busy page does.
struct THeldAnswers {
    std::vector<TScriptAnswerSink> Sinks;
    std::function<void(TScriptAnswerSink)> Start()
    {
        return [this](TScriptAnswerSink sink) { Sinks.push_back(std::move(sink)); };
    }
};

// Hands value over from the event loop, as the browser's answer comes.
std::function<void(TScriptAnswerSink)> answerSoon(QVariant value)
{
    return [value](TScriptAnswerSink sink) { QTimer::singleShot(0, [sink, value] { sink(value); }); };
}

} // namespace

TEST(ScriptAnswer, AnAnswerInTimeOrAtOnceIsTaken)
{
    const TScriptAnswer soon = WaitForScriptAnswer(answerSoon(42), kLongMs);
    EXPECT_TRUE(soon.Answered);
    EXPECT_EQ(soon.Value, QVariant(42));

    const TScriptAnswer atOnce = WaitForScriptAnswer([](TScriptAnswerSink sink) { sink(QStringLiteral("now")); }, kLongMs);
    EXPECT_TRUE(atOnce.Answered);
    EXPECT_EQ(atOnce.Value, QVariant(QStringLiteral("now")));
}

TEST(ScriptAnswer, AnAnswerAfterTheWaitIsDroppedAndEndsNoLaterWait)
{
    THeldAnswers busy;
    const TScriptAnswer gaveUp = WaitForScriptAnswer(busy.Start(), 0);
    EXPECT_FALSE(gaveUp.Answered);
    EXPECT_FALSE(gaveUp.Value.isValid());
    ASSERT_EQ(busy.Sinks.size(), 1u);

    // The late answer comes while the next wait runs, before that wait's own.
    QTimer::singleShot(0, [late = busy.Sinks[0]] { late(QStringLiteral("late")); });
    const TScriptAnswer next = WaitForScriptAnswer(answerSoon(QStringLiteral("own")), kLongMs);
    EXPECT_TRUE(next.Answered);
    EXPECT_EQ(next.Value, QVariant(QStringLiteral("own")));

    // And once more with no wait running at all: nothing of either wait is
    // touched (the sanitizers watch).
    busy.Sinks[0](QStringLiteral("later still"));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
