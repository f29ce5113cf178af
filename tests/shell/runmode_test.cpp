/*
 * Checks how a list of arguments splits into a run mode and the documents to open.
 */
#include "shell/RunMode.h"

#include <gtest/gtest.h>

using namespace pavilo;

TEST(RunMode, SwitchesAndDocuments)
{
    struct TCase {
        std::vector<std::string> Args;
        TRunMode Mode;
        std::vector<std::string> Documents;
    };
    // Switches match in any case, and a later one overrides an earlier one. A lone "/" is dropped,
    // while absolute paths and words starting with "-" or with no sign stay documents, in the
    // order given.
    const TCase cases[] = {
        {{}, rmNormal, {}},
        {{"Tour.pvp"}, rmNormal, {"Tour.pvp"}},
        {{"/RUN", "a.pvp"}, rmRun, {"a.pvp"}},
        {{"/Run:Quiet"}, rmRunQuiet, {}},
        // The last switch wins.
        {{"/run:quiet", "x.pvp", "/run"}, rmRun, {"x.pvp"}},
        {{"/run", "/RUN:QUIET"}, rmRunQuiet, {}},
        // One-word switches are ignored; absolute paths are documents.
        {{"/nosplash", "/home/ann/Tour.pvp", "/tmp/b.pvt"}, rmNormal, {"/home/ann/Tour.pvp", "/tmp/b.pvt"}},
        {{"/run/x.pvp"}, rmNormal, {"/run/x.pvp"}},
        {{"/", "missing.pvp"}, rmNormal, {"missing.pvp"}},
        {{"-run", "run"}, rmNormal, {"-run", "run"}},
    };
    for (const TCase& c : cases) {
        const TCommandLine line = ParseCommandLine(c.Args);
        EXPECT_EQ(line.RunMode, c.Mode);
        EXPECT_EQ(line.Documents, c.Documents);
    }
}
