#include "base/Paths.h"

#include <gtest/gtest.h>

using namespace pavilo;

TEST(Paths, PiecesReadBothSeparators)
{
    struct TCase {
        const char* Path;
        const char* Folder;
        const char* Name;
        const char* Extension;
        const char* WithoutExtension;
    };
    const TCase cases[] = {
        {"/docs/Tour.pvp", "/docs/", "Tour.pvp", ".pvp", "/docs/Tour"},
        {"C:\\Docs\\Tour.PVT", "C:\\Docs\\", "Tour.PVT", ".PVT", "C:\\Docs\\Tour"},
        {"img\\a.gif", "img\\", "a.gif", ".gif", "img\\a"},
        {"Tour", "", "Tour", "", "Tour"},
        {"/a.b/c", "/a.b/", "c", "", "/a.b/c"},
        {"/docs/", "/docs/", "", "", "/docs/"},
        {"x.tar.gz", "", "x.tar.gz", ".gz", "x.tar"},
        {"", "", "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(FolderOf(c.Path), c.Folder);
        EXPECT_EQ(FileNamePart(c.Path), c.Name);
        EXPECT_EQ(ExtensionOf(c.Path), c.Extension);
        EXPECT_EQ(WithoutExtension(c.Path), c.WithoutExtension);
    }
    EXPECT_TRUE(HasExtension("/docs/TOUR.PvP", ".pvp"));
    EXPECT_FALSE(HasExtension("/docs.pvp/Tour", ".pvp"));
    EXPECT_FALSE(HasExtension("/docs/Tour.pvpx", ".pvp"));
}

TEST(Paths, TrailingSeparator)
{
    EXPECT_EQ(WithTrailingSeparator(""), "");
    EXPECT_EQ(WithTrailingSeparator("/docs"), "/docs/");
    EXPECT_EQ(WithTrailingSeparator("/docs/"), "/docs/");
    EXPECT_EQ(WithTrailingSeparator("C:\\Docs\\"), "C:\\Docs\\");
    EXPECT_EQ(WithTrailingSeparator("C:\\Docs", '\\'), "C:\\Docs\\");
}
