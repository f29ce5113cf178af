/*
 * Checks the text codec's rule for stored bytes. A string that is valid UTF-8 passes through
 * unchanged. A string with any invalid sequence is read byte by byte as Windows-1252, with bytes
 * from 0xA0 up read as Latin-1. UTF-16 is written back as UTF-8, and an unpaired surrogate becomes
 * U+FFFD.
 */
#include "base/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

using namespace pavilo::text;

namespace {

// Windows-1252 0x80..0x9F as Unicode; the five unassigned bytes stay C1 controls.
constexpr char16_t kHigh[32] = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

} // namespace

TEST(TextCodec, ValidUtf8IsKept)
{
    // The inputs are the empty string, plain ASCII and multi-byte sequences of two, three and four
    // bytes, so every length of UTF-8 must pass through unchanged and also survive a round trip
    // through ToUtf16 and FromUtf16.
    for (std::string s : {std::string(), std::string("plain"), std::string("caf\xC3\xA9"),
                          std::string("\xE2\x82\xAC 5"), std::string("\xF0\x9F\x98\x80")}) {
        EXPECT_TRUE(IsValidUtf8(s)) << s;
        EXPECT_EQ(ToUtf8(s), s);
        EXPECT_EQ(FromUtf16(ToUtf16(s)), s);
    }
}

TEST(TextCodec, EveryWindows1252HighByte)
{
    for (int b = 0x80; b < 0xA0; ++b) {
        const std::string stored(1, static_cast<char>(b));
        EXPECT_FALSE(IsValidUtf8(stored));
        // A single byte in 0x80..0x9F is never valid UTF-8, so it takes the table entry at b -
        // 0x80; for b = 0x85 that is kHigh[5].
        EXPECT_EQ(ToUtf16(stored), std::u16string(1, kHigh[b - 0x80])) << std::hex << b;
        // ToUtf8 of invalid input must equal encoding the Windows-1252 reading, so the two
        // conversions always agree.
        EXPECT_EQ(ToUtf8(stored), FromUtf16(std::u16string(1, kHigh[b - 0x80]))) << std::hex << b;
    }
    // Above the range, a byte is the Latin-1 character of its value.
    EXPECT_EQ(ToUtf16("caf\xE9"), u"caf\u00E9");
    EXPECT_EQ(ToUtf8("caf\xE9"), "caf\xC3\xA9");
}

TEST(TextCodec, InvalidUtf8ReadsAsWindows1252Whole)
{
    // One bad sequence makes the whole string Windows-1252, valid parts too.
    for (const char* s : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\xC3\xA9\x80"}) {
        EXPECT_FALSE(IsValidUtf8(s)) << s;
        std::u16string expected;
        for (const char* p = s; *p; ++p) {
            const auto b = static_cast<unsigned char>(*p);
            // The expected text treats each byte on its own: 0x80..0x9F go through kHigh, and
            // every other byte becomes the code unit of the same value. In the last case the
            // trailing 0x80 turns the two valid bytes before it into two separate characters as
            // well.
            expected += b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b);
        }
        EXPECT_EQ(ToUtf16(s), expected);
    }
}

TEST(TextCodec, Utf16BothWays)
{
    const std::u16string text = u"Notes \u00E9\u20AC \U0001F600";
    const std::string stored = FromUtf16(text);
    EXPECT_EQ(stored, "Notes \xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(ToUtf16(stored), text);
    // Unpaired surrogates cannot be stored: they become U+FFFD.
    EXPECT_EQ(FromUtf16(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD" "b");
    // A low surrogate with nothing before it is unpaired too, and it gets the same three-byte
    // replacement.
    EXPECT_EQ(FromUtf16(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD");
}
