/*
 * Table tests for the two escapers. HtmlEscaped writes &, quotes, angle brackets, CR and LF as
 * character references. ScriptStringEscaped backslash-escapes quotes, backslashes and line breaks,
 * and writes '<' as \x3C. Neither result can end the attribute, element, literal or script it sits
 * in, and other bytes pass unchanged.
 */
#include <gtest/gtest.h>

#include "base/Markup.h"

using namespace pavilo;

TEST(Markup, HtmlEscapedEndsNeitherAttributeNorElement)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text", "plain text"},
        {"a & b", "a &amp; b"},
        {"\"><script>x</script>", "&quot;&gt;&lt;script&gt;x&lt;/script&gt;"},
        {"it's", "it&#39;s"},
        {"line\r\nend", "line&#13;&#10;end"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlEscaped(c.in), c.out) << c.in;
}

TEST(Markup, ScriptStringEscapedEndsNeitherLiteralNorScript)
{
    // The two-byte case is the start of the separator sequences above, cut short, and must come
    // out untouched.
    const struct {
        std::string in, out;
    } cases[] = {
        {"/home/ann/Tour/", "/home/ann/Tour/"},
        {"C:\\Docs\\", "C:\\\\Docs\\\\"},
        {"a\"b'c", "a\\\"b\\'c"},
        {"</script><script>alert(1)", "\\x3C/script>\\x3Cscript>alert(1)"},
        {"two\r\nlines", "two\\r\\nlines"},
        {"sep\xE2\x80\xA8par\xE2\x80\xA9", "sep\\u2028par\\u2029"},
        {"\xE2\x80", "\xE2\x80"}, // a cut sequence stays as it is
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptStringEscaped(c.in), c.out) << c.in;
}
