/*
 * Checks that ParseInteger accepts only whole text: an optional sign and digits that fit the
 * target type. It refuses spaces, suffixes, a 0x prefix, a lone or doubled sign, and one past
 * either int32 end.
 */
#include "base/ParseInteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using namespace pavilo;

TEST(ParseInteger, WholeTextOrNothing)
{
    struct TCase {
        const char* Text;
        std::optional<int32_t> Expected;
    };
    const TCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const TCase& c : cases) {
        // Seeded with 7 so the check shows a refused text leaves the variable untouched.
        int32_t value = 7;
        const bool ok = ParseInteger(c.Text, value);
        EXPECT_EQ(ok, c.Expected.has_value()) << c.Text;
        EXPECT_EQ(value, c.Expected.value_or(7)) << c.Text;
    }
}

TEST(ParseInteger, HexadecimalUnsigned)
{
    uint32_t value = 0;
    EXPECT_TRUE(ParseInteger("FFFFFFFF", value, 16));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    EXPECT_TRUE(ParseInteger("00ff", value, 16));
    EXPECT_EQ(value, 0xFFu);
    // Nine hex digits, 2^32, is one past the largest uint32_t and so refused; -1 is refused for an
    // unsigned target.
    EXPECT_FALSE(ParseInteger("100000000", value, 16));
    EXPECT_FALSE(ParseInteger("-1", value, 16));
}
