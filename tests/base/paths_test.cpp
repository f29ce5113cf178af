/*
 * Checks the path helpers on paths written with '/' or '\\'. The folder keeps its separator, the
 * extension comes from the last dot of the name only, and percent escapes decode and re-encode.
 */
#include "base/Paths.h"

#include <gtest/gtest.h>

#include <string>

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
    // A dot in a folder ("/a.b/c") gives no extension, a path ending in a separator has an empty
    // name, and "x.tar.gz" yields only ".gz".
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
    // Case-insensitive, and only the name part and its final extension count.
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
    // The second argument picks the separator added; one already present, of either kind, is kept.
    EXPECT_EQ(WithTrailingSeparator("C:\\Docs", '\\'), "C:\\Docs\\");
}

// Escapes as the browser reads a reference's path, and a path written back
// the way a picked file is written.
TEST(Paths, PercentEscapes)
{
    // A '%' without two hex digits after it stays literal, and hex digits are read in either case,
    // so "%2e%2E" decodes to "..".
    struct TCase {
        const char* Encoded;
        std::string Decoded;
    } cases[] = {
        {"a%20b.png", "a b.png"},
        {"%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"},
        {"100%.png", "100%.png"},
        {"%2", "%2"},
        {"%zz%41", "%zzA"},
        {"%2e%2E", ".."},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PercentDecoded(c.Encoded), c.Decoded) << c.Encoded;
    EXPECT_EQ(PercentEncodedPath("pics/in side-1_~.png"), "pics/in%20side-1_~.png");
    EXPECT_EQ(PercentEncodedPath("\xC3\xA9&#?%\\"), "%C3%A9%26%23%3F%25%5C");
    // The encoder keeps '/' and marks like '-', '_' and '~', and encoding then decoding returns
    // the path unchanged, control byte included.
    EXPECT_EQ(PercentDecoded(PercentEncodedPath("a b/%/\x01")), "a b/%/\x01");
}
