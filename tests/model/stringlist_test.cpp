#include <gtest/gtest.h>

#include "model/StringList.h"

using namespace pavilo;

TEST(StringList, TextSplitsAtEveryKindOfLineBreak)
{
    struct Case {
        const char* in;
        const char* stored;
        int lines;
    } cases[] = {
        {"", "", 0},
        {"a", "a\r\n", 1},
        {"a\r\n", "a\r\n", 1},
        {"a\r\nb", "a\r\nb\r\n", 2},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n", 4},
        {"\r\n", "\r\n", 1},
        {"\n\n", "\r\n\r\n", 2},
        {"a\r\r\nb", "a\r\n\r\nb\r\n", 3},
        {"a\n\r", "a\r\n\r\n", 2},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.in);
        EXPECT_EQ(list.Text(), c.stored) << c.in;
        EXPECT_EQ(list.Count(), c.lines) << c.in;
        EXPECT_EQ(TStringList::IsNormalized(c.in), std::string(c.in) == c.stored) << c.in;
    }
}

TEST(StringList, StoredFormIsRecognisedAnywhereInALongText)
{
    // Breaks at every place of the words the check reads at once.
    uint32_t seed = 99;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const char pieces[] = {'a', 'b', '\r', '\n'};
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        size_t length = next(40);
        for (size_t i = 0; i < length; ++i)
            text.push_back(next(4) == 0 ? pieces[2 + next(2)] : pieces[next(2)]);
        // Half of them in stored form, to reach the yes answers too.
        if (round % 2)
            text = TStringList::Normalize(text);
        EXPECT_EQ(TStringList::IsNormalized(text), TStringList::Normalize(text) == text) << testing::PrintToString(text);
    }
}

TEST(StringList, ChangesAreAnnouncedOnlyWhenTheTextChanges)
{
    TStringList list;
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    list.SetText("a\nb");
    list.SetText("a\r\nb\r\n");
    EXPECT_EQ(changes, 1);
    list.Add("c");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "c"}));
    list.Clear();
    list.Clear();
    EXPECT_EQ(changes, 3);
}

// A loaded node's notes are taken from the list they were read into: no
// copy, the text as it was, each list announcing its own change.
TEST(StringList, TakeMovesTheTextAndAnnouncesBothEnds)
{
    TStringList from, to;
    int fromChanges = 0, toChanges = 0;
    from.OnChange = [&] { ++fromChanges; };
    to.OnChange = [&] { ++toChanges; };
    from.SetText("a\nb");
    fromChanges = 0;
    to.Take(from);
    EXPECT_EQ(to.Text(), "a\r\nb\r\n");
    EXPECT_TRUE(from.Empty());
    EXPECT_EQ(fromChanges, 1);
    EXPECT_EQ(toChanges, 1);
    // Long enough to live apart from the list: the very block moved.
    TStringList big;
    big.SetText(std::string(100, 'x'));
    const char* bytes = big.Text().data();
    to.Take(big);
    EXPECT_EQ(to.Text().data(), bytes);

    // The same text, or none, changes nothing on the taking side.
    from.SetText(to.Text());
    to.Take(from);
    to.Take(from);
    to.Take(to);
    EXPECT_EQ(toChanges, 2);
    EXPECT_EQ(to.Text(), std::string(100, 'x') + "\r\n");
}
