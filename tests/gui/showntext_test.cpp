#include <gtest/gtest.h>

#include "gui/ShownText.h"

using namespace pavilo;

TEST(ShownText, DecodesAndCutsOnlyWhatIsShown)
{
    const QString ellipsis(QChar(0x2026));
    struct Case {
        std::string Stored;
        int Limit;
        QString Shown;
    } cases[] = {
        {"Tour", 1000, "Tour"},
        {"Caf\xC3\xA9", 1000, QString::fromUtf8("Café")},      // UTF-8 as it is
        {"Caf\xE9", 1000, QString::fromUtf8("Café")},          // else Windows-1252
        {"\x80 euro", 1000, QString::fromUtf8("€ euro")},
        {"abcdef", 4, "abc" + ellipsis},
        {"abcd", 4, "abcd"},
        {"abcdef", 0, "abcdef"},                               // no limit
        {std::string(5000, 'x'), 10, QString(9, 'x') + ellipsis},
        // Cut inside a long UTF-8 title: still read as UTF-8.
        {[] { std::string s; for (int i = 0; i < 3000; ++i) s += "\xC3\xA9"; return s; }(), 3,
         QString::fromUtf8("éé") + ellipsis},
        // Four-byte characters are not split into halves.
        {[] { std::string s; for (int i = 0; i < 10; ++i) s += "\xF0\x9F\x98\x80"; return s; }(), 4,
         QString::fromUtf8("\xF0\x9F\x98\x80") + ellipsis},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownText(c.Stored, c.Limit), c.Shown) << c.Stored.substr(0, 20);
}
