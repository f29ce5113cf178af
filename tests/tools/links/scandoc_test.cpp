/*
 * Tests the document scanner that finds link references in page HTML, style blocks, style sheet
 * files and node addresses. Each reference is recorded as a TLinkInfo with its 1-based position,
 * length, origin and offset. ScanHTML and ScanStyleSheet are called on strings directly.
 * ScanNodeLinks and ScanTreeLinks work on nodes of a test document: they resolve path names
 * against the document's folder, follow style sheets and add failures to a counter. Later tests
 * collect local files over a tree and drive the linked-files dialog through a recorded window,
 * whose ShowModal calls Refill on the controller.
 */
#include "tools/links/ScanDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "tools/links/LinkedFiles.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"
#include "support/Files.h"

using namespace pavilo;
namespace fs = std::filesystem;

namespace {

using pavilo::testing::TTempDir;
using pavilo::testing::WriteFileBytes;
using TDocument = pavilo::testing::TTestDocument;

// The 1-based position of the occurrence-th copy of what in text.
int32_t positionOf(const std::string& text, const std::string& what, int occurrence)
{
    // Starting from npos makes the first search begin at 0, and each later search begins just past
    // the previous hit. For example, with text "<a href=a>", what "a" and occurrence 2, the hits
    // are at 1 and 8, which gives 9.
    size_t p = std::string::npos;
    for (int i = 0; i < occurrence; ++i)
        p = text.find(what, p == std::string::npos ? 0 : p + 1);
    // Turns the 0-based index into the 1-based position that the scanner reports.
    return p == std::string::npos ? -1 : static_cast<int32_t>(p) + 1;
}

// Occurrence is needed because the scanner reports the copy inside the attribute value, not an
// earlier copy of the same text in the tag.
struct TExpectedLink {
    std::string Link;
    int Occurrence; // which copy of Link in the text the position names
};

// Result is the scanner's return code as the cases show it: 0 when clean, 5 when stray ">" text or
// a broken tag is skipped, 1 for an unterminated tag, and 1001 for an unclosed url( in a style
// block.
struct THtmlCase {
    const char* Name;
    std::string Html;
    int Result;
    std::vector<TExpectedLink> Links;
};

// Found by gtest through argument lookup, so a failing case is printed by its name rather than its
// bytes.
void PrintTo(const THtmlCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ScanHtmlCases : public ::testing::TestWithParam<THtmlCase> {};

// Scans each case as page source at offset 0. It checks each link's text, its length, its 1-based
// position at the chosen copy, and its origin. PathName stays empty because ScanHTML alone fills
// in no path.
TEST_P(ScanHtmlCases, LinksAtTheirFirstCharacter)
{
    const THtmlCase& c = GetParam();
    TDocumentScanner scanner;
    TLinkCollection links;
    int result = scanner.ScanHTML(c.Html, soPageSource, links, 0);
    EXPECT_EQ(result, c.Result);
    // After the scan, the scanner still points at the collection it filled.
    EXPECT_EQ(scanner.Links(), &links);
    ASSERT_EQ(links.Count(), static_cast<int>(c.Links.size()));
    for (int i = 0; i < links.Count(); ++i) {
        const TLinkInfo& l = links.Items(i);
        const TExpectedLink& e = c.Links[static_cast<size_t>(i)];
        SCOPED_TRACE(e.Link);
        EXPECT_EQ(l.Link, e.Link);
        EXPECT_EQ(l.LinkLength, static_cast<int32_t>(e.Link.size()));
        EXPECT_EQ(l.LinkPosition, positionOf(c.Html, e.Link, e.Occurrence));
        // Cross-checks the position by slicing the HTML at LinkPosition - 1, since positions are
        // 1-based.
        EXPECT_EQ(c.Html.substr(static_cast<size_t>(l.LinkPosition - 1), e.Link.size()), e.Link);
        EXPECT_EQ(l.SourceOrigin, soPageSource);
        EXPECT_TRUE(l.PathName.empty());
    }
}

// Holds a bare url() and one with spaces and quotes. The second is reported exactly as written
// between the parentheses, as " 'p.gif' ".
const char* const styleRules = "body { background: url(bg.gif) } p { background: url( 'p.gif' ) }";

// Notable cases: a style comment and a script body are not scanned, and only a "Movie" or "src"
// param counts. A repeated src gives two links, both being the first value at its place.
// "ValueEqualToTheTagName" and "ValueInsideTheAttributeName" need the second copy, because the
// value text also appears earlier in the tag. Multi-byte text before a tag does not shift the byte
// positions. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    ScanDoc, ScanHtmlCases,
    ::testing::Values(
        THtmlCase{"QuotedUpperCase", "<IMG SRC='pic.gif'>", 0, {{"pic.gif", 1}}},
        THtmlCase{"Anchor", "<a href=x.htm>go</a>", 0, {{"x.htm", 1}}},
        THtmlCase{"AnchorUpperCase", "<A HREF=x.htm>", 0, {{"x.htm", 1}}},
        THtmlCase{"EndTag", "</a>", 0, {}},
        THtmlCase{"AttributeNotInTable", "<img alt=x.gif>", 0, {}},
        THtmlCase{"ParamMovie", "<param name='Movie' value='intro.swf'>", 0, {{"intro.swf", 1}}},
        THtmlCase{"ParamValueFirst", "<PARAM VALUE=\"a.swf\" NAME=src>", 0, {{"a.swf", 1}}},
        THtmlCase{"ParamOtherName", "<param name='quality' value='high'>", 0, {}},
        THtmlCase{"StyleBlock", std::string("<html><style>") + styleRules + "</style></html>", 0,
                  {{"bg.gif", 1}, {" 'p.gif' ", 1}}},
        THtmlCase{"StyleUpperCaseUrl", "<STYLE>a{background:URL(u.gif)}</STYLE>", 0, {{"u.gif", 1}}},
        THtmlCase{"StyleUnclosedUrl", "<style>p{background:url(a.gif}</style><img src=b.gif>", 1001,
                  {{"b.gif", 1}}},
        THtmlCase{"TextOutsideStyle", "<p>url(a.gif)</p>", 0, {}},
        THtmlCase{"StyleCommentNotScanned", "<style><!-- p{background:url(x.gif)} --></style>", 0, {}},
        THtmlCase{"CommentNotScanned", "<!-- <img src=c.gif> --><img src=d.gif>", 0, {{"d.gif", 1}}},
        THtmlCase{"ScriptBodyNotScanned", "<script src=s.js>var u='<img src=q.gif>';</script>", 0, {{"s.js", 1}}},
        THtmlCase{"SeveralAttributesInOrder", "<img lowsrc=b.gif src=a.gif usemap=#m alt=z>", 0,
                  {{"b.gif", 1}, {"a.gif", 1}, {"#m", 1}}},
        THtmlCase{"RepeatedAttributeTakesTheFirst", "<img src=a.gif src=b.gif>", 0, {{"a.gif", 1}, {"a.gif", 1}}},
        THtmlCase{"ValueAlsoInAnEarlierAttribute", "<img alt=\"pic.gif\" src=\"pic.gif\">", 0, {{"pic.gif", 2}}},
        THtmlCase{"ValueEqualToTheTagName", "<a href=a>", 0, {{"a", 2}}},
        THtmlCase{"ValueInsideTheAttributeName", "<embed src=src pluginspage='http://x.com/'>", 0,
                  {{"src", 2}, {"http://x.com/", 1}}},
        THtmlCase{"LinesAndBreaks",
                  "<html>\r\n<body background=\"bg.jpg\">\r\n<p>Hi</p>\n<img src=b.gif>\r\n<td background=t.gif>",
                  0, {{"bg.jpg", 1}, {"b.gif", 1}, {"t.gif", 1}}},
        THtmlCase{"ErrorKeepsScanning", "a > b<img src=e.gif>", 5, {{"e.gif", 1}}},
        THtmlCase{"SkippedTagWithTheSameText", "<a <img src=x.gif>y<img src=x.gif>", 5, {{"x.gif", 2}}},
        THtmlCase{"ServerScriptBlock", "<% x %><frame src=f.htm>", 0, {{"f.htm", 1}}},
        THtmlCase{"MultiByteTextBefore", "\xC3\xA9t\xC3\xA9 <iframe src=\"\xC3\xA9.htm\">", 0,
                  {{"\xC3\xA9.htm", 1}}},
        THtmlCase{"UnterminatedTag", "<img src=a.gif", 1, {}},
        THtmlCase{"Empty", "", 0, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// An empty href still counts as a link, with length 0. For "<p><a href=\"\">" the two quotes start
// at position 12, so the link sits at 13, between them.
TEST(ScanDoc, EmptyValueIsAReferenceAtItsPlace)
{
    TDocumentScanner scanner;
    TLinkCollection links;
    std::string html = "<p><a href=\"\">x</a>";
    EXPECT_EQ(scanner.ScanHTML(html, soPageSource, links, 0), 0);
    ASSERT_EQ(links.Count(), 1);
    EXPECT_EQ(links.Items(0).Link, "");
    EXPECT_EQ(links.Items(0).LinkLength, 0);
    // Between the quotes, where a new reference would go.
    EXPECT_EQ(links.Items(0).LinkPosition, positionOf(html, "\"\"", 1) + 1);
}

// A style-block link's SourceOffset is the 0-based index where the block's text begins. Here
// "<p>x</p>\r\n<style>" is 17 characters, so "body" is at position 18 and blockBase is 17.
TEST(ScanDoc, StyleLinksCarryTheBlockOffset)
{
    TDocumentScanner scanner;
    TLinkCollection links;
    std::string html = std::string("<p>x</p>\r\n<style>") + styleRules + "</style>";
    ASSERT_EQ(scanner.ScanHTML(html, soElementSource, links, 0), 0);
    ASSERT_EQ(links.Count(), 2);
    int32_t blockBase = positionOf(html, "body", 1) - 1;
    for (const TLinkInfo& l : links) {
        EXPECT_EQ(l.SourceOffset, blockBase);
        EXPECT_EQ(l.SourceOrigin, soElementSource);
    }
    EXPECT_EQ(links.Items(1).Link, " 'p.gif' ");
    EXPECT_EQ(links.Items(1).LinkPosition, positionOf(html, " 'p.gif' ", 1));
}

// The offset is added to every position and becomes the SourceOffset of page links. A style-block
// link's offset is 100 plus the block's start. Here a.gif sits at 10, so it is reported at 110.
// The block begins at index 22, after 15 characters of img and 7 of "<style>", so its offset is
// 122.
TEST(ScanDoc, OffsetShiftsEveryPosition)
{
    TDocumentScanner scanner;
    TLinkCollection links;
    std::string html = "<img src=a.gif><style>p{background:url(b.gif)}</style>";
    ASSERT_EQ(scanner.ScanHTML(html, soPageSource, links, 100), 0);
    ASSERT_EQ(links.Count(), 2);
    EXPECT_EQ(links.Items(0).LinkPosition, 100 + positionOf(html, "a.gif", 1));
    EXPECT_EQ(links.Items(0).SourceOffset, 100);
    EXPECT_EQ(links.Items(1).LinkPosition, 100 + positionOf(html, "b.gif", 1));
    EXPECT_EQ(links.Items(1).SourceOffset, 100 + positionOf(html, "p{", 1) - 1);
}

// Offset is passed to ScanStyleSheet, and each link is expected to carry it back. Links lists the
// references as written between the parentheses.
struct TSheetCase {
    const char* Name;
    std::string Css;
    int32_t Offset;
    int Result;
    std::vector<std::string> Links;
};

void PrintTo(const TSheetCase& c, std::ostream* os)
{
    *os << c.Name;
}

class StyleSheetCases : public ::testing::TestWithParam<TSheetCase> {};

// Finds each expected reference as "(" + e + ")" starting after the previous one, so repeated
// texts are matched in order. at is the 0-based index of the reference's first character, and the
// position must be Offset + at + 1. For "url(a)url(b)" the positions are 5 and 11. The sheet's
// file name serves as SourceOrigin.
TEST_P(StyleSheetCases, UrlReferences)
{
    const TSheetCase& c = GetParam();
    TDocumentScanner scanner;
    TLinkCollection links;
    EXPECT_EQ(scanner.ScanStyleSheet(c.Css, "/site/a.css", links, c.Offset), c.Result);
    ASSERT_EQ(links.Count(), static_cast<int>(c.Links.size()));
    size_t from = 0;
    for (int i = 0; i < links.Count(); ++i) {
        const TLinkInfo& l = links.Items(i);
        const std::string& e = c.Links[static_cast<size_t>(i)];
        size_t at = c.Css.find("(" + e + ")", from) + 1;
        from = at + e.size();
        EXPECT_EQ(l.Link, e);
        EXPECT_EQ(l.LinkPosition, c.Offset + static_cast<int32_t>(at) + 1);
        EXPECT_EQ(l.LinkLength, static_cast<int32_t>(e.size()));
        EXPECT_EQ(l.SourceOffset, c.Offset);
        EXPECT_EQ(l.SourceOrigin, "/site/a.css");
    }
}

// url( is matched in any letter case, and @import url counts too. "(url)", "f(x)" and "ur(l)" are
// not references. An unclosed url( returns 1001 and ends the scan, but any link found before it is
// kept, as UnclosedAfterOne shows.
INSTANTIATE_TEST_SUITE_P(
    ScanDoc, StyleSheetCases,
    ::testing::Values(
        TSheetCase{"One", "a{background:url(x.gif)}", 0, 0, {"x.gif"}},
        TSheetCase{"BackToBack", "url(a)url(b)", 0, 0, {"a", "b"}},
        TSheetCase{"QuotesAndSpacesKept", "p{background:URL( \"q.gif\" )}", 0, 0, {" \"q.gif\" "}},
        TSheetCase{"ImportAndOffset", "@import url(more.css);\nb{x:Url(b.png)}", 40, 0, {"more.css", "b.png"}},
        TSheetCase{"EmptyReference", "url()", 0, 0, {""}},
        TSheetCase{"Unclosed", "p{background:url(a.gif}", 0, 1001, {}},
        TSheetCase{"UnclosedAfterOne", "url(a) url(b", 0, 1001, {"a"}},
        TSheetCase{"ParenthesisAlone", "(url) f(x) ur(l)", 0, 0, {}},
        TSheetCase{"Empty", "", 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ScanScript returns 0 and records nothing: neither url() nor tags in the script text.
TEST(ScanDoc, ScriptIsNotScanned)
{
    TDocumentScanner scanner;
    TLinkCollection links;
    EXPECT_EQ(scanner.ScanScript("x = 'url(a.gif)'; <img src=b.gif>", soPageSource, links, 0), 0);
    EXPECT_EQ(links.Count(), 0);
}

// The built-in table has 23 tags, from "a" to "tr". FindTag ignores letter case, and attribute
// lists keep their order. param and style have no entry, though the HTML cases above find links in
// both.
TEST(ScanDoc, TagTable)
{
    TDocumentScanner scanner;
    const TTagCollection& tags = scanner.Tags();
    ASSERT_EQ(tags.Count(), 23);
    EXPECT_EQ(tags.Items(0).TagName(), "a");
    EXPECT_EQ(tags.Items(22).TagName(), "tr");
    const TTagInfo* img = tags.FindTag("IMG");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Attributes(), (std::vector<std::string>{"src", "dynsrc", "usemap", "vrml", "lowsrc", "href"}));
    const TTagInfo* object = tags.FindTag("Object");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Attributes(),
              (std::vector<std::string>{"codebase", "presurl", "url", "filename", "file", "data"}));
    EXPECT_EQ(tags.FindTag("param"), nullptr);
    EXPECT_EQ(tags.FindTag("style"), nullptr);

    // A second AddTag whose name differs only in case leaves FindTag returning the first entry.
    // HasAttribute ignores case, and the first entry has no "c".
    TTagCollection own;
    TTagInfo& first = own.AddTag("x", {"b", "a"});
    own.AddTag("X", {"c"});
    EXPECT_EQ(own.FindTag("x"), &first);
    EXPECT_EQ(first.Attributes(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(first.HasAttribute("A"));
    EXPECT_FALSE(first.HasAttribute("c"));
}

// A page with a style sheet that names a picture and a second sheet in
// another folder, which names a missing picture.
struct TStyledSite {
    TTempDir Dir;
    // Declared after Dir because members are built in declaration order, so the folder exists
    // first. References resolve against the folder that holds this file.
    TDocument Doc{Dir / "tour.pvp"};
    TPageNode* Page;

    TStyledSite()
    {
        WriteFileBytes(Dir / "pic.gif", "GIF89a");
        WriteFileBytes(Dir / "img/b.gif", "GIF89a");
        // site.css lives in css/, so ../img/b.gif resolves to img/b.gif and sub/more.css to
        // css/sub/more.css. more.css names c.gif, which is never written.
        WriteFileBytes(Dir / "css/site.css", "body { background: url(../img/b.gif) }\r\n@import url(sub/more.css);\r\n");
        WriteFileBytes(Dir / "css/sub/more.css", "p { background: url( c.gif ) }");
        Page = Doc.AddPage("<html><body>\r\n<img src=\"pic.gif\">\r\n<a href=\"http://example.com/\">w</a>"
                           "<a href=mailto:a@example.com>m</a>\r\n</body></html>");
        // The page's own sheet, named relative to the document folder. It is listed after the
        // page's source links.
        Page->SetCSSFileName("css/site.css");
    }
};

TEST(ScanDoc, NodeLinksFollowStyleSheets)
{
    TStyledSite site;
    TDocumentScanner scanner;
    std::vector<std::string> added;
    // Fires once per link, with the scanner itself as sender.
    scanner.OnAddLink = [&](TDocumentScanner& sender, TLinkInfo& link) {
        EXPECT_EQ(&sender, &scanner);
        added.push_back(link.Link + "|" + link.PathName);
    };
    int failures = 0;
    scanner.ScanNodeLinks(site.Page, failures);
    EXPECT_EQ(failures, 0);

    struct TRow {
        std::string Link, PathName, Origin;
        int32_t Status;
    };
    // The order is: page source links, then the page's sheet, then that sheet's links, then the
    // links of the sheet it imports. A non-file address keeps the address as its PathName and is
    // lsNotLocal. The spaces in url( c.gif ) stay in both link and path, which is why that file is
    // missing.
    const std::vector<TRow> expected = {
        {"pic.gif", site.Dir / "pic.gif", std::string(soPageSource), lsFileExists},
        {"http://example.com/", "http://example.com/", std::string(soPageSource), lsNotLocal},
        {"mailto:a@example.com", "mailto:a@example.com", std::string(soPageSource), lsNotLocal},
        {"css/site.css", site.Dir / "css/site.css", std::string(soPageStyleSheet), lsFileExists},
        {"../img/b.gif", site.Dir / "img/b.gif", site.Dir / "css/site.css", lsFileExists},
        {"sub/more.css", site.Dir / "css/sub/more.css", site.Dir / "css/site.css", lsFileExists},
        {" c.gif ", site.Dir / "css/sub/ c.gif ", site.Dir / "css/sub/more.css", lsFileMissing},
    };
    TLinkCollection& links = site.Page->Links();
    ASSERT_EQ(links.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < links.Count(); ++i) {
        const TLinkInfo& l = links.Items(i);
        const TRow& e = expected[static_cast<size_t>(i)];
        SCOPED_TRACE(e.Link);
        EXPECT_EQ(l.Link, e.Link);
        EXPECT_EQ(l.PathName, e.PathName);
        EXPECT_EQ(l.SourceOrigin, e.Origin);
        EXPECT_EQ(l.LinkStatus(), e.Status);
    }
    EXPECT_EQ(links.Items(0).LinkPosition, positionOf(site.Page->Source().Text(), "pic.gif", 1));
    // The sheet entry has no place in the source. Its position is 0 and its length is 12, the
    // length of "css/site.css".
    EXPECT_EQ(links.Items(3).LinkPosition, 0);
    EXPECT_EQ(links.Items(3).LinkLength, 12);
    // Positions inside a sheet count from the start of the sheet file. "../" follows "body {
    // background: url(" and so sits at position 24.
    EXPECT_EQ(links.Items(4).LinkPosition, positionOf("body { background: url(../img/b.gif) }", "../", 1));
    // Here "sub/" comes after the 38-character first line, the CR LF and "@import url(", which
    // puts it at position 53.
    EXPECT_EQ(links.Items(5).LinkPosition, positionOf("body { background: url(../img/b.gif) }\r\n@import url(sub/more.css);", "sub/", 1));

    // Only the style sheet file name has its path when the event fires.
    ASSERT_EQ(added.size(), expected.size());
    EXPECT_EQ(added[0], "pic.gif|");
    EXPECT_EQ(added[3], "css/site.css|" + site.Dir / "css/site.css");

    // A second scan rebuilds the same links.
    scanner.ScanNodeLinks(site.Page, failures);
    // The node's list is replaced, not appended to, so it still holds seven links.
    EXPECT_EQ(site.Page->Links().Count(), static_cast<int>(expected.size()));
    EXPECT_EQ(failures, 0);
}

TEST(ScanDoc, NodeKindsAndFailures)
{
    TTempDir dir;
    WriteFileBytes(dir / "bad.css", "p { background: url(x.gif }");
    TDocument doc(dir / "tour.pvp");
    auto* element = doc.Add<TElementNode>();
    element->Source().SetText("<td background=cell.gif>a > b");
    auto* url = doc.Add<TURLNode>();
    url->SetUrl("notes/intro.htm");
    auto* web = doc.Add<TURLNode>();
    web->SetUrl("HTTP://example.com/");
    auto* empty = doc.Add<TURLNode>();
    auto* wizardPage = doc.Add<TPageWizardNode>();
    wizardPage->Source().SetText("<img src=w.gif>");
    wizardPage->SetCSSFileName("bad.css");
    auto* launcher = doc.Add<TApplicationNode>();
    launcher->Source().SetText("<bgsound src=s.wav>");

    TDocumentScanner scanner;
    // failures is only ever added to by the calls below and is never reset.
    int failures = 0;
    scanner.ScanNodeLinks(element, failures);
    // The element's origin is soElementSource, and its relative name resolves against the document
    // folder.
    EXPECT_EQ(failures, 1); // the ">" in text
    ASSERT_EQ(element->Links().Count(), 1);
    EXPECT_EQ(element->Links().Items(0).SourceOrigin, soElementSource);
    EXPECT_EQ(element->Links().Items(0).PathName, dir / "cell.gif");

    // A URL node yields one link for its whole address, "notes/intro.htm", 15 characters, resolved
    // against the folder.
    scanner.ScanNodeLinks(url, failures);
    ASSERT_EQ(url->Links().Count(), 1);
    EXPECT_EQ(url->Links().Items(0).SourceOrigin, soUrl);
    EXPECT_EQ(url->Links().Items(0).PathName, dir / "notes/intro.htm");
    EXPECT_EQ(url->Links().Items(0).LinkLength, 15);
    scanner.ScanNodeLinks(web, failures);
    ASSERT_EQ(web->Links().Count(), 1);
    EXPECT_EQ(web->Links().Items(0).PathName, "HTTP://example.com/");
    EXPECT_EQ(web->Links().Items(0).LinkStatus(), lsNotLocal);
    // A URL node with no address gives no link and no failure.
    scanner.ScanNodeLinks(empty, failures);
    EXPECT_EQ(empty->Links().Count(), 0);
    EXPECT_EQ(failures, 1);

    // bad.css has an unclosed url(, which adds one failure. The node still gets two links: its img
    // and the sheet.
    scanner.ScanNodeLinks(wizardPage, failures);
    EXPECT_EQ(failures, 2); // the unclosed "url(" of its style sheet
    EXPECT_EQ(wizardPage->Links().Count(), 2);
    // An application node's source is scanned as page source.
    scanner.ScanNodeLinks(launcher, failures);
    ASSERT_EQ(launcher->Links().Count(), 1);
    EXPECT_EQ(launcher->Links().Items(0).SourceOrigin, soPageSource);
    EXPECT_EQ(failures, 2);

    // The root has no links of its own. A null node is ignored and leaves failures unchanged.
    scanner.ScanNodeLinks(doc.Root, failures);
    EXPECT_EQ(doc.Root->Links().Count(), 0);
    scanner.ScanNodeLinks(nullptr, failures);
    EXPECT_EQ(failures, 2);
}

TEST(ScanDoc, StyleSheetsNamingEachOtherEnd)
{
    TTempDir dir;
    WriteFileBytes(dir / "a.css", "url(a.css) url(b.css)");
    WriteFileBytes(dir / "b.css", "url(A.css) url(./a.css)");
    // A.css is a symbolic link to a.css, so it is another spelling of the same file, just as
    // ./a.css is another path to it. The scan still ends with no failure.
    fs::create_symlink(dir / "a.css", dir / "A.css");
    TDocument doc(dir / "tour.pvp");
    TPageNode* page = doc.AddPage("<link rel=stylesheet href=a.css>");
    TDocumentScanner scanner;
    int failures = 0;
    scanner.ScanNodeLinks(page, failures);
    EXPECT_EQ(failures, 0);
    std::vector<std::string> found;
    for (const TLinkInfo& l : page->Links())
        found.push_back(l.Link);
    // a.css is scanned once up its chain; b.css's references to it are
    // recorded but not followed again.
    EXPECT_EQ(found, (std::vector<std::string>{"a.css", "a.css", "b.css", "A.css", "./a.css"}));
}

TEST(ScanDoc, SharedSheetIsScannedForEveryReference)
{
    TTempDir dir;
    WriteFileBytes(dir / "s.css", "url(x.gif)");
    TDocument doc(dir / "tour.pvp");
    TPageNode* page = doc.AddPage("<link href=s.css><link href=s.css>");
    TDocumentScanner scanner;
    // Both s.css references are scanned, giving two sheet links and two x.gif links, with no
    // failure.
    EXPECT_EQ(scanner.ScanTreeLinks(page), 0);
    // Each reference is its own link, so that a package lists every one.
    EXPECT_EQ(page->Links().Count(), 4);
}

namespace {

std::string describe(const TLinkInfo& l)
{
    // Joins every compared field, including NewLink and the derived LinkStatus, so that two scans
    // can be matched entry by entry as strings.
    return l.Link + "|" + std::to_string(l.LinkPosition) + "|" + std::to_string(l.LinkLength) + "|" + l.PathName +
           "|" + std::to_string(l.LinkStatus()) + "|" + l.NewLink + "|" + l.SourceOrigin + "|" +
           std::to_string(l.SourceOffset);
}

} // namespace

TEST(ScanDoc, HandingLinksOnGivesWhatTheNodeWouldKeep)
{
    TTempDir dir;
    // Sheets naming sheets, one naming itself up its chain, one missing, one
    // not closed; and a page of more links than a batch holds, sheets among
    // them, so that sheets are scanned between batches.
    WriteFileBytes(dir / "a.css", "url(a.css) url(b.css) url(pic.gif)");
    WriteFileBytes(dir / "b.css", "url(sub/c.css) url(gone.css)");
    WriteFileBytes(dir / "sub/c.css", "url(../a.css) url(x.gif");
    WriteFileBytes(dir / "pic.gif", "GIF89a");
    // The entries at i = 7, 3007, 6007 and 9007 are sheet links, so four b.css references are
    // spread through 10000 lines.
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += i % 3000 == 7 ? "<link href=b.css>\r\n" : "<a href=p" + std::to_string(i) + ".htm>x</a>\r\n";
    TDocument doc(dir / "tour.pvp");
    struct TCase {
        const char* Name;
        TNode* Node;
    } cases[] = {
        {"sheets", doc.AddPage("<link rel=stylesheet href=a.css><img src=pic.gif>")},
        {"many links", doc.AddPage(many)},
        {"style sheet of the page", [&] {
             // The stray ">" gives a failure, and b.css as the page's sheet brings its whole
             // chain.
             TPageNode* p = doc.AddPage("<p>>no links</p>");
             p->SetCSSFileName("b.css");
             return p;
         }()},
        {"element", doc.Add<TElementNode>()},
        {"address", [&] {
             auto* u = doc.Add<TURLNode>();
             u->SetUrl("a.css");
             return u;
         }()},
        {"root", doc.Root},
    };
    // cases[3] is the element. Its img names a.css.
    static_cast<TElementNode*>(cases[3].Node)->Source().SetText("<img src=a.css>");
    // Each case is scanned twice with fresh scanners: once keeping links in the node, once handing
    // each link to a callback. The handed list must match the kept one field for field, with equal
    // failures. The callback form stores nothing in the node and leaves the scanner with no
    // collection.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocumentScanner kept;
        int keptFailures = 0;
        kept.ScanNodeLinks(c.Node, keptFailures);
        std::vector<std::string> expected;
        for (const TLinkInfo& l : c.Node->Links())
            expected.push_back(describe(l));
        // Emptied first, or the count-of-0 check below would see the first scan's links.
        c.Node->Links().Clear();

        TDocumentScanner handing;
        int failures = 0;
        std::vector<std::string> handed;
        handing.ScanNodeLinks(c.Node, failures, [&](const TLinkInfo& l) { handed.push_back(describe(l)); });
        EXPECT_EQ(handed, expected);
        EXPECT_EQ(failures, keptFailures);
        EXPECT_EQ(c.Node->Links().Count(), 0);
        EXPECT_EQ(handing.Links(), nullptr);
    }
}

TEST(ScanDoc, TreeScanIsChildrenFirst)
{
    TTempDir dir;
    TDocument doc(dir / "tour.pvp");
    TPageNode* parent = doc.AddPage("<img src=parent.gif>");
    // The second argument is the parent page.
    doc.AddPage("<img src=child1.gif>", parent);
    doc.AddPage("<img src=child2.gif>", parent);
    doc.AddPage("<img src=sibling.gif>");
    TDocumentScanner scanner;
    std::vector<std::string> order;
    scanner.OnAddLink = [&](TDocumentScanner&, TLinkInfo& l) { order.push_back(l.Link); };
    EXPECT_EQ(scanner.ScanTreeLinks(doc.File.get()), 0);
    // A page's children are scanned before the page itself, and only then its next sibling.
    EXPECT_EQ(order, (std::vector<std::string>{"child1.gif", "child2.gif", "parent.gif", "sibling.gif"}));
}

TEST(ScanDoc, CollectListsLocalFilesOnce)
{
    TTempDir dir;
    WriteFileBytes(dir / "pic.gif", "GIF89a");
    TDocument doc(dir / "tour.pvp");
    doc.AddPage("<img src=pic.gif><img src=gone.gif><a href=http://example.com/>x</a>");
    // Two spellings of the picture and a repeated missing file. The web and mail addresses are
    // left out of the collection.
    doc.AddPage("<img src=PIC.GIF><a href='mailto:x@example.com'>m</a><img src=gone.gif>");
    TDocumentScanner scanner;
    ASSERT_EQ(scanner.ScanTreeLinks(doc.File.get()), 0);
    TLinkCollection target;
    scanner.CollectTreeLinks(doc.File.get(), target);
    // Paths are matched regardless of case, so PIC.GIF folds into pic.gif. That leaves the
    // existing picture and the missing gone.gif.
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Items(0).PathName, dir / "pic.gif");
    EXPECT_EQ(target.Items(1).PathName, dir / "gone.gif");
    EXPECT_EQ(target.Items(1).LinkStatus(), lsFileMissing);

    // The per-node visitor keeps what the target holds already.
    TLinkCollection again;
    // The target already holds both files, so visiting each top-level node adds nothing.
    again.Assign(target);
    for (TNode* n : doc.Root->Children())
        scanner.CollectNodeLinks(n, again);
    EXPECT_EQ(again.Count(), 2);
}

// A page's references are addresses: a path written with escapes is listed
// as written and as the browser asks for it.
TEST(ScanDoc, ReferencedFilesAreListedAsTheBrowserAsksForThem)
{
    TTempDir dir;
    TDocument doc(dir / "tour.pvp");
    doc.AddPage("<img src=\"file:///pictures/my%20pic.png\"><img src=\"/pictures/plain.png\"><img src=in%20side.png>");
    // The escaped entries are listed twice, as written and with %20 as a space. The relative one
    // is placed in the document folder.
    EXPECT_EQ(ReferencedLocalFiles(doc.File.get()),
              (std::vector<std::string>{"/pictures/my%20pic.png", "/pictures/my pic.png", "/pictures/plain.png",
                                        dir / "in%20side.png", dir / "in side.png"}));
}

// The window side of the dialog, recorded.
class TRecordedWindow : public TLinkedFilesWindow {
public:
    // Set after construction. ShowModal calls Refill on it, and that is what fills Rows.
    TLinkedFiles* Controller = nullptr;
    // Records, as text and in order, the window calls whose effects the tests check.
    std::vector<std::string> Calls;
    std::vector<TLinkedFileRow> Rows;
    std::optional<std::string> Chosen;

    std::string FileTypeName(const std::string& path) override
    {
        // Only .gif paths get a type name. An empty name shows as "Unknown" in a row, as the add
        // test checks.
        return path.ends_with(".gif") ? "GIF image" : "";
    }
    void ShowWarning(std::string_view text) override { Calls.push_back("warning:" + std::string(text)); }
    void SetEditButtonsVisible(bool visible) override { Calls.push_back(visible ? "buttons:on" : "buttons:off"); }
    void ShowModal() override
    {
        Calls.push_back("modal");
        Controller->Refill();
    }
    void ClearRows() override { Rows.clear(); }
    void AddRow(const TLinkedFileRow& row) override { Rows.push_back(row); }
    void RemoveRow(const std::string& fullPath) override
    {
        // Matches a row by its exact full path.
        std::erase_if(Rows, [&](const TLinkedFileRow& r) { return r.FullPath() == fullPath; });
    }
    std::optional<std::string> ChooseFile(std::string_view filter) override
    {
        Calls.push_back("choose:" + std::string(filter));
        // An empty Chosen makes AddExecute return false.
        return Chosen;
    }
    void OpenFile(const std::string& path) override { Calls.push_back("open:" + path); }
};

TEST(LinkedFiles, SizeText)
{
    // Sizes are whole units of 1024 bytes rounded down, but any size from 1 to 2047 shows as 1 Kb.
    // So 5000 gives 4, and 3,000,000,000 gives 2929687.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 Kb"},    {1, "1 Kb"},       {1023, "1 Kb"},          {1024, "1 Kb"},
        {2047, "1 Kb"}, {2048, "2 Kb"}, {5000, "4 Kb"}, {3'000'000'000LL, "2929687 Kb"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(LinkedFileSizeText(bytes), text) << bytes;

    TTempDir dir;
    WriteFileBytes(dir / "empty.gif", "");
    WriteFileBytes(dir / "small.gif", std::string(1023, 'x'));
    WriteFileBytes(dir / "two.gif", std::string(2048, 'x'));
    // A folder and a missing path both show 0 Kb, just as an empty file does.
    fs::create_directories(dir / "folder.gif");
    EXPECT_EQ(LinkedFileSize(dir / "empty.gif"), "0 Kb");
    EXPECT_EQ(LinkedFileSize(dir / "small.gif"), "1 Kb");
    EXPECT_EQ(LinkedFileSize(dir / "two.gif"), "2 Kb");
    EXPECT_EQ(LinkedFileSize(dir / "folder.gif"), "0 Kb");
    EXPECT_EQ(LinkedFileSize(dir / "none.gif"), "0 Kb");
}

TEST(LinkedFiles, SubtreeRowsWarningAddAndRemove)
{
    TTempDir dir;
    WriteFileBytes(dir / "img/pic.gif", std::string(2048, 'x'));
    WriteFileBytes(dir / "notes.txt", "abc");
    TDocument doc(dir / "tour.pvp");
    TPageNode* top = doc.AddPage("<img src=img/pic.gif><a href=http://example.com/>w</a>");
    // The child spells the picture Pic.gif, names a missing file, and has a stray ">" that counts
    // as a scan failure.
    doc.AddPage("<img src=img/Pic.gif><embed src=gone.mid><p>a > b</p>", top);
    doc.AddPage("<img src=other.gif>"); // outside the subtree

    TDocumentScanner scanner;
    TRecordedWindow window;
    TLinkedFiles dialog(scanner, window);
    window.Controller = &dialog;
    dialog.ShowSubtreeLinks(top);

    // The window calls come in this order: the warning, edit buttons hidden, the modal show that
    // refills the rows, then buttons shown. Afterwards the scanner holds no collection.
    EXPECT_EQ(window.Calls, (std::vector<std::string>{"warning:" + std::string(LinkScanWarning), "buttons:off",
                                                        "modal", "buttons:on"}));
    EXPECT_EQ(scanner.Links(), nullptr);
    ASSERT_EQ(window.Rows.size(), 2u);
    // Children first: the child's spelling of the picture is the one kept.
    EXPECT_EQ(window.Rows[0].Name, "Pic.gif");
    EXPECT_EQ(window.Rows[0].Path, dir / "img/");
    // Path is the folder with a trailing slash. Status is "missing" because the kept spelling
    // Pic.gif is not the name written, pic.gif.
    EXPECT_EQ(window.Rows[0].Status, "missing");
    EXPECT_EQ(window.Rows[1].Name, "gone.mid");
    EXPECT_EQ(window.Rows[1].Status, "missing");
    EXPECT_EQ(window.Rows[1].Size, "");
    // A missing file has an empty Size and this text as its Type.
    EXPECT_EQ(window.Rows[1].Type, "*** file not found ***");

    // The dialog as the property of the scanner, with add and remove.
    TLinkCollection shown;
    // With a collection set on the scanner, AddExecute adds the chosen file to it and to the rows.
    // It returns false for a path already present or for no choice.
    scanner.SetLinks(&shown);
    window.Rows.clear();
    window.Calls.clear();
    window.Chosen = dir / "img/pic.gif";
    EXPECT_TRUE(dialog.AddExecute());
    EXPECT_FALSE(dialog.AddExecute()); // the same path again
    window.Chosen = dir / "notes.txt";
    EXPECT_TRUE(dialog.AddExecute());
    window.Chosen.reset();
    EXPECT_FALSE(dialog.AddExecute());
    EXPECT_EQ(window.Calls[0], "choose:All files (*.*)|*.*");
    ASSERT_EQ(shown.Count(), 2);
    // The added file's link and origin are both its full path, at position 0, with the path's
    // length.
    EXPECT_EQ(shown.Items(0).Link, dir / "img/pic.gif");
    EXPECT_EQ(shown.Items(0).SourceOrigin, dir / "img/pic.gif");
    EXPECT_EQ(shown.Items(0).LinkPosition, 0);
    EXPECT_EQ(shown.Items(0).LinkLength, static_cast<int32_t>((dir / "img/pic.gif").size()));
    ASSERT_EQ(window.Rows.size(), 2u);
    EXPECT_EQ(window.Rows[0].Status, "ok");
    EXPECT_EQ(window.Rows[0].Size, "2 Kb");
    EXPECT_EQ(window.Rows[0].Type, "GIF image");
    EXPECT_EQ(window.Rows[1].Size, "1 Kb");
    EXPECT_EQ(window.Rows[1].Type, "Unknown");

    // RemoveFile matches the path regardless of case. It returns false once the file is gone.
    EXPECT_TRUE(dialog.RemoveFile(dir / "IMG/PIC.GIF"));
    EXPECT_FALSE(dialog.RemoveFile(dir / "img/pic.gif"));
    ASSERT_EQ(shown.Count(), 1);
    EXPECT_EQ(shown.Items(0).PathName, dir / "notes.txt");
    dialog.Refill();
    ASSERT_EQ(window.Rows.size(), 1u);
    // Passes the row's full path to the window's OpenFile.
    dialog.OpenRow(window.Rows[0]);
    EXPECT_EQ(window.Calls.back(), "open:" + dir / "notes.txt");
    scanner.SetLinks(nullptr);

    // No node: nothing happens.
    window.Calls.clear();
    // With no node, not even the warning is shown.
    dialog.ShowSubtreeLinks(nullptr);
    EXPECT_TRUE(window.Calls.empty());
}

TEST(ScanDoc, LargePage)
{
    // About 50 MB of tags, text, comments, scripts and style blocks.
    std::string unit = "<img src=\"img/a.gif\" alt=x>\r\n<!-- a comment -->\r\n<script>var a = 1 < 2;</script>\r\n"
                       "<style>p { background: url(b.gif) }</style>\r\n";
    for (int i = 0; i < 40; ++i)
        unit += "<p class=c>Some text of the page &amp; more, <b>bold</b> and <i>slanted</i></p>\r\n";
    // Enough whole units to pass 50,000,000 bytes.
    const size_t units = 50'000'000 / unit.size() + 1;
    std::string html;
    html.reserve(units * unit.size());
    for (size_t i = 0; i < units; ++i)
        html += unit;
    html += "<a href=last.htm>end</a>\r\n";
    TDocument doc("/docs/tour.pvp");
    TPageNode* page = doc.AddPage(std::move(html));
    TDocumentScanner scanner;
    int failures = 0;
    scanner.ScanNodeLinks(page, failures);
    EXPECT_EQ(failures, 0);
    const TLinkCollection& links = page->Links();
    // Each unit gives two links, the img and the style block's url(), plus the final anchor. The
    // script's "<" and the comments add neither links nor failures.
    ASSERT_EQ(links.Count(), static_cast<int>(2 * units + 1));
    const std::string& text = page->Source().Text();
    // Positions near the end of the roughly 50 MB text must still match it exactly.
    EXPECT_EQ(links.Items(links.Count() - 1).LinkPosition, static_cast<int32_t>(text.rfind("last.htm")) + 1);
    EXPECT_EQ(links.Items(links.Count() - 2).LinkPosition, static_cast<int32_t>(text.rfind("b.gif")) + 1);
}

} // namespace
