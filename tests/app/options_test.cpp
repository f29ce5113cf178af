// pavilo-doc's one option parser, read against a command's table.

#include <gtest/gtest.h>

#include "app/pavilo-doc/Options.h"

namespace pavilo::doc {
namespace {

// dest and max-size take a value, and replace takes none.
const std::vector<TOptionSpec> kTable = {{"dest", "DIR"}, {"replace", ""}, {"max-size", "SIZE"}};

TEST(PaviloDocOptions, ReadsWordsAgainstTheTable)
{
    struct TCase {
        std::vector<std::string> Args;
        std::vector<std::string> Positional;
        std::map<std::string, std::string, std::less<>> Options;
        std::string Error; // none: accepted
    };
    // "--" ends the options, so every word after it, even "--replace", is positional, and a lone
    // "-" is positional too. A dash followed by a digit, as in "-1", stays positional, while "-r"
    // is refused. The error texts follow getopt's wording, and an option given twice is an error.
    const TCase cases[] = {
        {{"a.cab", "--dest", "out", "--replace"}, {"a.cab"}, {{"dest", "out"}, {"replace", ""}}, ""},
        {{"--dest=out", "a.cab"}, {"a.cab"}, {{"dest", "out"}}, ""},
        {{"--dest=", "a.cab"}, {"a.cab"}, {{"dest", ""}}, ""},
        {{"-", "--", "--replace", "-x"}, {"-", "--replace", "-x"}, {}, ""},
        {{"Tour.pvp", "-1", "img\\a.gif"}, {"Tour.pvp", "-1", "img\\a.gif"}, {}, ""},
        {{"--bogus"}, {}, {}, "unrecognized option '--bogus'"},
        {{"--bogus=1"}, {}, {}, "unrecognized option '--bogus'"},
        {{"-r"}, {}, {}, "invalid option -- 'r'"},
        {{"a.cab", "--dest"}, {}, {}, "option '--dest' requires an argument"},
        {{"--replace=yes"}, {}, {}, "option '--replace' doesn't allow an argument"},
        {{"--dest", "a", "--dest", "b"}, {}, {}, "option '--dest' given twice"},
    };
    for (const TCase& c : cases) {
        std::string error;
        const std::optional<TDocArgs> args = ParseOptions(c.Args, kTable, error);
        // Traces each case by its first word.
        SCOPED_TRACE(c.Args.empty() ? std::string() : c.Args.front());
        // For refused cases, only the empty result and the message are checked.
        if (!c.Error.empty()) {
            EXPECT_FALSE(args);
            EXPECT_EQ(error, c.Error);
            continue;
        }
        ASSERT_TRUE(args) << error;
        EXPECT_EQ(args->Positional, c.Positional);
        EXPECT_EQ(args->Options, c.Options);
    }
}

} // namespace
} // namespace pavilo::doc
