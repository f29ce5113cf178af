// The desktop's recent files: our bookmark added or brought up to date,
// everything else in the list kept, and a list that does not read left alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "documents/RecentlyUsed.h"
#include "support/TempDir.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Builds the use record that every test here passes in. Only the path and the time vary. The MIME
// type, the application name and the exec line stay fixed, so the first test can check them in the
// output (the second field comes out as mime:mime-type and the third as the application's name).
TRecentUse use(const std::string& path, const std::string& time)
{
    return {path, "application/x-pavilo-presentation", "org.pavilo.Pavilo", "'pavedit' %u", time};
}

// Reads the file in binary mode, so the broken-list test can compare the bytes exactly with what
// it wrote.
std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Another program's list: a bookmark of its own, comments, its prefixes.
const char* kForeign = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <!-- kept -->
  <bookmark href="file:///home/ann/notes.txt" added="2023-01-01T10:00:00Z" modified="2023-01-02T10:00:00Z" visited="2023-01-02T10:00:00Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2023-01-02T10:00:00Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

} // namespace

TEST(RecentlyUsed, ANewListHoldsOurBookmark)
{
    // No existing list is given, so RecordRecentUse has to build the whole XBEL document around
    // our single bookmark.
    const std::optional<std::string> text = RecordRecentUse("", use("/docs/My Tour.pvp", "2024-05-01T10:00:00.000Z"));
    ASSERT_TRUE(text);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text->c_str()));
    pugi::xml_node bookmark = doc.child("xbel").child("bookmark");
    // The space in the path must come out percent-encoded as %20 in the file URI.
    EXPECT_STREQ(bookmark.attribute("href").value(), "file:///docs/My%20Tour.pvp");
    // On a first use, added and visited both take the time given in the use record.
    EXPECT_STREQ(bookmark.attribute("added").value(), "2024-05-01T10:00:00.000Z");
    EXPECT_STREQ(bookmark.attribute("visited").value(), "2024-05-01T10:00:00.000Z");
    pugi::xml_node metadata = bookmark.child("info").child("metadata");
    EXPECT_STREQ(metadata.attribute("owner").value(), "http://freedesktop.org");
    EXPECT_STREQ(metadata.child("mime:mime-type").attribute("type").value(), "application/x-pavilo-presentation");
    // pugixml matches element names literally, so the prefixed names are looked up with their
    // prefixes exactly as written.
    pugi::xml_node app = metadata.child("bookmark:applications").child("bookmark:application");
    EXPECT_STREQ(app.attribute("name").value(), "org.pavilo.Pavilo");
    // A first use counts 1; the second test sees the same bookmark's count reach 2.
    EXPECT_STREQ(app.attribute("count").value(), "1");
}

TEST(RecentlyUsed, OtherEntriesStayAndOursIsBroughtUpToDate)
{
    std::optional<std::string> first = RecordRecentUse(kForeign, use("/docs/Tour.pvp", "2024-05-01T10:00:00.000Z"));
    ASSERT_TRUE(first);
    // The other program's bookmark, byte for byte up to our own.
    const std::string foreign(kForeign);
    // Cuts the foreign text from the start of its indented comment line up to, but not including,
    // the closing xbel tag. That span is the other program's whole bookmark.
    const std::string kept = foreign.substr(foreign.find("  <!-- kept -->"), foreign.find("</xbel>") - foreign.find("  <!-- kept -->"));
    std::string keptAsWritten = kept;
    // Written back with the apostrophes as plain characters (the same value).
    for (size_t at; (at = keptAsWritten.find("&apos;")) != std::string::npos;)
        keptAsWritten.replace(at, 6, "'");
    // Streaming *first makes a failing check print the whole output.
    EXPECT_NE(first->find(keptAsWritten), std::string::npos) << *first;

    // Feeding the first result back in with a later time takes the path that updates an existing
    // bookmark of ours.
    std::optional<std::string> second = RecordRecentUse(*first, use("/docs/Tour.pvp", "2024-05-02T10:00:00.000Z"));
    ASSERT_TRUE(second);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(second->c_str()));
    // ours counts the bookmarks with our href; it must end at exactly 1, so the update did not
    // append a duplicate.
    int ours = 0;
    for (pugi::xml_node b : doc.child("xbel").children("bookmark")) {
        if (std::string(b.attribute("href").value()) != "file:///docs/Tour.pvp")
            continue;
        ++ours;
        // added keeps the first use's time, while the bookmark's modified and the application's
        // modified take the second use's time.
        EXPECT_STREQ(b.attribute("added").value(), "2024-05-01T10:00:00.000Z");
        EXPECT_STREQ(b.attribute("modified").value(), "2024-05-02T10:00:00.000Z");
        pugi::xml_node app =
            b.child("info").child("metadata").child("bookmark:applications").child("bookmark:application");
        EXPECT_STREQ(app.attribute("count").value(), "2");
        EXPECT_STREQ(app.attribute("modified").value(), "2024-05-02T10:00:00.000Z");
    }
    EXPECT_EQ(ours, 1);
    // The foreign bookmark must also survive a second rewrite unchanged.
    EXPECT_NE(second->find(keptAsWritten), std::string::npos);
}

TEST(RecentlyUsed, AListThatDoesNotReadIsNeverReplaced)
{
    TTempDir dir;
    const std::string path = dir / "recently-used.xbel";
    // Three unreadable inputs: XML cut off mid-attribute, well-formed XML with a different root,
    // and plain text.
    for (const char* broken : {"<xbel><bookmark href=", "<html><body/></html>", "not xml at all"}) {
        std::ofstream(path, std::ios::binary) << broken;
        std::string error;
        EXPECT_FALSE(AddToRecentlyUsed(path, use("/docs/Tour.pvp", "2024-05-01T10:00:00.000Z"), error)) << broken;
        // Failure shows in two ways: a false return, and an error text saying the file was kept.
        EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
        // The file must still hold exactly the bytes written, so a list that fails to parse is
        // never overwritten.
        EXPECT_EQ(read(path), broken);
    }
    // A list written whole: no temporary file stays, the lock file does.
    std::filesystem::remove(path);
    std::string error;
    ASSERT_TRUE(AddToRecentlyUsed(path, use("/docs/Tour.pvp", "2024-05-01T10:00:00.000Z"), error)) << error;
    ASSERT_TRUE(AddToRecentlyUsed(path, use("/docs/Box.pvt", "2024-05-01T10:00:01.000Z"), error)) << error;
    int files = 0;
    // Counts every entry except the lock file. Exactly one must remain, the list itself, so no
    // temporary file from the whole-file write is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.path().filename() != "recently-used.xbel.lock";
    EXPECT_EQ(files, 1);
    // Both paths being present shows the second call read the first call's list and extended it.
    EXPECT_NE(read(path).find("file:///docs/Box.pvt"), std::string::npos);
    EXPECT_NE(read(path).find("file:///docs/Tour.pvp"), std::string::npos);
}
