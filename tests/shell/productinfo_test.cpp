/*
 * Checks which browser versions pass the version gate, and that filling the shared product record
 * keeps the given browser version beside the build's names and versions.
 */
#include "shell/ProductInfo.h"

#include <gtest/gtest.h>

using namespace pavilo;

TEST(ProductInfo, BrowserVersionTest)
{
    for (const char* ok : {"4.72.3110", "4.72.3110.0", "5.50", "10.0.1", "108.0.5359.220", "4.73"})
        EXPECT_TRUE(BrowserVersionSufficient(ok)) << ok;
    // Rejected: anything below 4.72.3110, 4.72 itself, and any empty, signed or non-numeric part.
    for (const char* bad : {"", "4.71", "4.72.3109", "4.72", "4", "abc", "4..72", "4.72.", "+5", "5.-1"})
        EXPECT_FALSE(BrowserVersionSufficient(bad)) << bad;
}

TEST(ProductInfo, FilledFromTheBuild)
{
    FillProductInfo("108.0.5359.220");
    const TProductInfo& info = ProductInfo();
    EXPECT_EQ(info.ProductName, "Pavilo");
    EXPECT_EQ(info.CompanyName, "Quorvel");
    EXPECT_FALSE(info.ProductVersion.empty());
    int parts[4];
    EXPECT_EQ(std::sscanf(info.FileVersion.c_str(), "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]), 4);
    EXPECT_EQ(info.BrowserVersion, "108.0.5359.220");
}
