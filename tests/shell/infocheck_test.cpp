/*
 * Checks the info page flags: a string with one character per page, stored in the settings store.
 * Loading pads what is stored with '0' up to six characters, and a longer stored string is kept as
 * it is. Page n reads character n, so a stored "1" loads as "100000" and suppresses page 1 only.
 * Pages 0 and 7 have no flag and are never suppressed.
 */
#include <gtest/gtest.h>

#include "documents/MemorySettingsStore.h"
#include "documents/RegistryLayout.h"
#include "shell/InfoCheck.h"

using namespace pavilo;

TEST(InfoCheck, FlagsArePaddedAndReadPerPage)
{
    struct TCase {
        const char* Stored;
        const char* Loaded;
        bool Page1, Page6;
    } cases[] = {
        {"", "000000", false, false},
        {"1", "100000", true, false},
        {"000001", "000001", false, true},
        {"0000011", "0000011", false, true},
    };
    for (const TCase& c : cases) {
        TMemorySettingsStore store;
        if (*c.Stored)
            SaveInfoCheck(store, c.Stored);
        const std::string flags = LoadInfoCheck(store);
        EXPECT_EQ(flags, c.Loaded) << c.Stored;
        EXPECT_EQ(InfoPageSuppressed(flags, 1), c.Page1) << c.Stored;
        EXPECT_EQ(InfoPageSuppressed(flags, 6), c.Page6) << c.Stored;
        EXPECT_FALSE(InfoPageSuppressed(flags, 0));
        EXPECT_FALSE(InfoPageSuppressed(flags, 7));
    }
}

// Starting from an empty store, suppressing page 6 saves "000001"; clearing it and setting page 0
// leave the flags at all zeros.
TEST(InfoCheck, SettingPageSixWritesTheSixthCharacter)
{
    TMemorySettingsStore store;
    std::string flags = LoadInfoCheck(store);
    SetInfoPageSuppressed(flags, 6, true);
    SaveInfoCheck(store, flags);
    EXPECT_EQ(store.OpenKey(registry::BaseKey(), false)->ReadString(registry::InfoCheck).value_or(""), "000001");
    SetInfoPageSuppressed(flags, 6, false);
    SetInfoPageSuppressed(flags, 0, true); // no flag of its own
    EXPECT_EQ(flags, "000000");
}
