#include <gtest/gtest.h>

#include <string>

#include "notes/NotesDocument.h"

using namespace pavilo;

TEST(RichTextNotes, AreRecognisedAnywhereInTheNotes)
{
    EXPECT_TRUE(IsRichTextNotes("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(IsRichTextNotes("junk before {\\rtf1 x}"));
    EXPECT_FALSE(IsRichTextNotes("<html><body>{\\rt f}</body></html>"));
    EXPECT_FALSE(IsRichTextNotes(""));
}

TEST(RichTextNotes, KeepTheTextAndDropTheRest)
{
    struct TCase {
        const char* Rtf;
        const char* Text;
    } cases[] = {
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "\\f0\\fs20 First line\\par Second {\\b bold} line\\par}",
         "First line\nSecond bold line\n"},
        // Unknown destinations marked with \* go with their groups.
        {"{\\rtf1{\\*\\generator Writer 5;}{\\*\\unknown {nested} text}Kept}", "Kept"},
        // Windows-1252 bytes become UTF-8; escaped braces and backslashes stay.
        {"{\\rtf1 caf\\'e9 \\'80 \\{x\\} a\\\\b}", "caf\xC3\xA9 \xE2\x82\xAC {x} a\\b"},
        // A control word's one delimiting space belongs to it; \line and \tab.
        {"{\\rtf1 a\\line b\\tab c\\par\\par d}", "a\nb\tc\n\nd"},
        // Line ends in the source are not text.
        {"{\\rtf1 one\r\ntwo}", "onetwo"},
        // Broken input ends where it ends.
        {"{\\rtf1 x\\'4", "x"},
        {"}}}{\\rtf1 y", "y"},
        {"{\\rtf1 z\\", "z"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RichTextToPlainText(c.Rtf), c.Text) << c.Rtf;
}

TEST(RichTextNotes, DeepGroupsAreReadInOnePass)
{
    std::string rtf = "{\\rtf1 ";
    rtf += std::string(200000, '{') + "deep" + std::string(200000, '}');
    rtf += "{\\fonttbl" + std::string(200000, '{') + "font" + std::string(200000, '}') + "}after}";
    EXPECT_EQ(RichTextToPlainText(rtf), "deepafter");
}

TEST(RichTextNotes, BecomeANotesDocumentOfEscapedLines)
{
    const std::string html = ConvertRichTextNotes("{\\rtf1 a <b> & c\\par second}");
    EXPECT_EQ(html,
              "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"/styles/notes.css\">"
              "<title>Notes</title></head><body>\r"
              "a &lt;b&gt; &amp; c<br>\r"
              "second<br>\r"
              "\r</body></html>\r");
}
