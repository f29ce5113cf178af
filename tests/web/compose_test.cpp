/*
 * Tests the page composition. ComposePage takes a node, or null, and writes the page into the
 * shared page buffer. It also records the current page node and base, which CurrentPageNode and
 * CurrentBase report. For a page with an exact html tag, it adds a base tag after that tag, then a
 * stylesheet link or inline style, then a script block holding docpath and apppath. The tests
 * check escaping, line-break evening, which node kinds compose, and how long the current page node
 * lives. Moniker names and pages composed ahead are covered too.
 */
#include <gtest/gtest.h>

#include "model/LinkResolver.h"
#include "model/PresentationStyle.h"
#include "web/PvpMon.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Starting the protocol before each test creates the page buffer, and stopping it after lets each
// test begin from a started state.
class ComposeTest : public ::testing::Test {
protected:
    void SetUp() override { StartDocumentProtocol(); }
    void TearDown() override { StopDocumentProtocol(); }

    // Returns a copy of the buffer's bytes, so a check sees the buffer as it was when the call
    // ran.
    static std::string buffer() { return PageBuffer()->Bytes; }
    // Builds the expected script block, whose leading CRLF ends the base tag's line and whose
    // second CRLF adds a blank line. The docpath text goes in as given, so callers pass it already
    // in its escaped literal form.
    static std::string scriptBlock(const std::string& docpath)
    {
        return "\r\n\r\n<script>\r\nvar docpath=\"" + docpath + "\";\r\nvar apppath=\"" + ProgramDirectory() +
               "\";\r\n</script>\r\n";
    }
};

} // namespace

// Traced line count: the base line, the blank line, "<script>", docpath, apppath, "</script>" and
// the body line make seven CRLF endings.
TEST_F(ComposeTest, WorkedExampleHasSevenLines)
{
    TExampleShow show;
    show.A->Source().SetText(std::string_view("<html>\r\n<body>Hello</body>\r\n"));
    ComposePage(show.A);
    // The default example lives in /docs/, so the base is that folder plus index.htm.
    EXPECT_EQ(buffer(), "<html><base href=\"/docs/index.htm\">" + scriptBlock("/docs/") + "<body>Hello</body>\r\n");
    // The composed text is already in normal form, so normalizing it again changes nothing.
    EXPECT_EQ(TStringList::Normalize(buffer()), buffer());
    int lines = 0;
    for (char c : buffer())
        lines += c == '\n';
    EXPECT_EQ(lines, 7);
    // The read position is reset to zero, so a reader starts at the first byte.
    EXPECT_EQ(PageBuffer()->Position, 0u);
    EXPECT_EQ(CurrentPageNode(), show.A);
    EXPECT_EQ(CurrentBase(), "/docs/");
}

// A relative stylesheet name is resolved against the document folder: css/look.css becomes
// /docs/css/look.css. The source's bare "\n" still comes out as CRLF.
TEST_F(ComposeTest, StyleSheetLinkIsTheSecondLine)
{
    TExampleShow show;
    show.A->Source().SetText(std::string_view("<html>\n<body>x</body>\n"));
    show.A->SetCSSFileName("css/look.css");
    ComposePage(show.A);
    EXPECT_EQ(buffer(), "<html><base href=\"/docs/index.htm\">\r\n"
                        "<LINK href=\"/docs/css/look.css\" rel=\"STYLESHEET\" type=\"text/css\">" +
                            scriptBlock("/docs/") + "<body>x</body>\r\n");
}

// A page in its presentation's style carries the style itself, built in or
// as the root holds it; a root's older extra text is no style, and a style
// cannot close its element early.
TEST_F(ComposeTest, PresentationStyleComesInsideThePage)
{
    TExampleShow show;
    show.A->Source().SetText(std::string_view("<html>\n<body>x</body>\n"));
    // This special stylesheet name asks for the style inline, in a style element.
    show.A->SetCSSFileName("<Presentation-Style>");
    struct {
        const char* extraText;
        std::string style;
    } cases[] = {
        {"", DefaultPresentationStyle()},
        {"notes an older program kept\r\n", DefaultPresentationStyle()},
        {"/* Pavilo presentation style */\r\nh1 { color: red; }\r\n", "h1 { color: red; }\r\n"},
        {"/* Pavilo presentation style */\r\np::after { content: \"</style><script>x()</script>\"; }\r\n",
         "p::after { content: \"\\3C /style><script>x()\\3C /script>\"; }\r\n"},
    };
    for (const auto& c : cases) {
        show.Root->ExtraText().SetText(c.extraText);
        ComposePage(show.A);
        // The expected text has a lone CR after the base tag; normalizing it yields the CRLF that
        // the composition writes.
        EXPECT_EQ(buffer(), TStringList::Normalize("<html><base href=\"/docs/index.htm\">\r<style>" + c.style + "</style>" +
                                                   scriptBlock("/docs/") + "<body>x</body>\r\n"))
            << c.extraText;
    }
    // A lowercase form of the special name resolves to itself, since no file has that name.
    EXPECT_EQ(ResolveReference(show.A, "<presentation-style>"), "<presentation-style>") << "no file of that name";
}

// The built-in style is never stored. Setting it leaves the older extra text in place, with a CRLF
// added. A custom style is stored with a CRLF appended, and a newly added page inherits it.
// Setting an empty style clears all of the root's extra text, the older text included.
TEST(PresentationStyle, StoredInTheRootAndClearedByTheBuiltInOne)
{
    TTestDocument show("/docs/Tour.pvp");
    show.Root->ExtraText().SetText("kept by an older program");
    SetPresentationStyle(*show.Root, DefaultPresentationStyle());
    EXPECT_EQ(show.Root->ExtraText().Text(), "kept by an older program\r\n") << "the built-in style is not stored";
    SetPresentationStyle(*show.Root, "body { margin: 0 }");
    EXPECT_EQ(StoredPresentationStyle(*show.Root), "body { margin: 0 }\r\n");
    EXPECT_EQ(PresentationStyleOf(show.AddPage("<p>x</p>")), "body { margin: 0 }\r\n");
    SetPresentationStyle(*show.Root, "");
    EXPECT_TRUE(show.Root->ExtraText().Empty());
    EXPECT_EQ(PresentationStyleOf(show.Root), DefaultPresentationStyle());
}

// The first tag matching "<html>" exactly, in any case, gets the insertion and keeps its own case.
// Here that is "<HtMl>"; "<HTML lang=en>" does not match because of its attribute.
TEST_F(ComposeTest, TagIsFoundInAnyCaseAndKeepsItsCase)
{
    TExampleShow show;
    show.A->Source().SetText(std::string_view("<!DOCTYPE x><HTML lang=en><HtMl>\r\n<BODY></BODY></HTML>\r\n"));
    ComposePage(show.A);
    // Only the exact tag counts; "<HTML lang=en>" is not it.
    EXPECT_EQ(buffer(), "<!DOCTYPE x><HTML lang=en><HtMl><base href=\"/docs/index.htm\">" + scriptBlock("/docs/") +
                            "<BODY></BODY></HTML>\r\n");
}

// Trace: "\r" alone, "\n" alone and "\r\n" each become CRLF, so "\r\r" gives two line breaks, and
// a final CRLF is added after "c". Nothing is inserted.
TEST_F(ComposeTest, PageWithoutHtmlTagOnlyGetsItsLineBreaksEvened)
{
    TExampleShow show;
    show.A->Source().SetText(std::string_view("<body>\ra\nb\r\n\r\rc"));
    ComposePage(show.A);
    EXPECT_EQ(buffer(), "<body>\r\na\r\nb\r\n\r\n\r\nc\r\n");
}

// The folder holds two backslashes and a quote. In the literal, each backslash is doubled and the
// quote is prefixed with a backslash.
TEST_F(ComposeTest, BackslashesAndQuotesInTheDocumentFolderAreEscaped)
{
    TExampleShow show("/srv/two\\\\back\"q/Tour.pvp");
    show.A->Source().SetText(std::string_view("<html>\r\n"));
    ComposePage(show.A);
    EXPECT_NE(buffer().find("var docpath=\"/srv/two\\\\\\\\back\\\"q/\";"), std::string::npos) << buffer();
}

TEST_F(ComposeTest, UnsavedDocumentHasEmptyDocpath)
{
    // A path that starts with "?" gives an empty docpath, and the base falls back to the program
    // directory.
    TExampleShow show("?Untitled.pvp");
    show.A->Source().SetText(std::string_view("<html>\r\n"));
    ComposePage(show.A);
    EXPECT_EQ(buffer(), "<html><base href=\"" + ProgramDirectory() + "index.htm\">" + scriptBlock(""));
}

TEST_F(ComposeTest, BaseHrefEscapesWhatWouldEndThePath)
{
    // In the base href, "%" becomes %25, "#" becomes %23 and "?" becomes %3F, while the space is
    // kept.
    TExampleShow show("/srv/50% #1?/Tour.pvp");
    show.A->Source().SetText(std::string_view("<html>\r\n"));
    ComposePage(show.A);
    EXPECT_NE(buffer().find("<base href=\"/srv/50%25 %231%3F/index.htm\">"), std::string::npos) << buffer();
}

TEST_F(ComposeTest, BaseAddressStaysAsWritten)
{
    TExampleShow show;
    show.A->Source().SetText(std::string_view("<html>\r\n"));
    // An explicit base address is used without re-escaping, so "%20" stays as written and
    // index.htm is appended.
    show.A->SetBaseUrl("http://server.invalid/a%20b/");
    ComposePage(show.A);
    EXPECT_EQ(CurrentBase(), "http://server.invalid/a%20b/");
    EXPECT_NE(buffer().find("<base href=\"http://server.invalid/a%20b/index.htm\">"), std::string::npos) << buffer();
}

TEST_F(ComposeTest, HostileFolderNamesStayInsideTheirLiteral)
{
    // Folder name -> what the docpath literal holds between its quotes.
    struct Case {
        std::string Folder;
        std::string Literal;
    } cases[] = {
        {"/docs/plain/", "/docs/plain/"},
        {"/x/</script><script>alert(1)//", "/x/\\x3C/script>\\x3Cscript>alert(1)//"},
        {"/x/a\rb\nc/", "/x/a\\rb\\nc/"},
        {"/x/q\"s'/", "/x/q\\\"s\\'/"},
        {"/x/ls\xE2\x80\xA8ps\xE2\x80\xA9/", "/x/ls\\u2028ps\\u2029/"},
        {"/x/back\\slash/", "/x/back\\\\slash/"},
        {"/x/\xC3\xA9t\xC3\xA9/", "/x/\xC3\xA9t\xC3\xA9/"},
    };
    for (const Case& c : cases) {
        TExampleShow show(c.Folder + "Tour.pvp");
        show.A->Source().SetText(std::string_view("<html>\r\n<body>x</body>\r\n"));
        ComposePage(show.A);
        const std::string text = buffer();
        EXPECT_NE(text.find("\r\nvar docpath=\"" + c.Literal + "\";\r\n"), std::string::npos) << text;
        // The script block ends only where the composition ends it.
        EXPECT_EQ(text.find("</script>"), text.rfind("</script>")) << text;
        int lines = 0;
        for (char ch : text)
            lines += ch == '\n';
        // Because escaping removes the raw CR and LF, the line count stays at seven, as in the
        // worked example.
        EXPECT_EQ(lines, 7) << text;
    }
}

TEST_F(ComposeTest, InsertedAttributesAreEscaped)
{
    // Base address or style sheet -> the href attribute's text.
    struct Case {
        std::string BaseUrl;
        std::string Css;
        std::string Base;
        std::string Link;
    } cases[] = {
        {"http://h.invalid/\"><script>alert(1)</script>/", "",
         "http://h.invalid/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;/index.htm", ""},
        {"", "http://h.invalid/a.css?x=1&y=\"><b>", "/docs/index.htm",
         "http://h.invalid/a.css?x=1&amp;y=&quot;&gt;&lt;b&gt;"},
        {"", "/srv/<i>&\"/a.css", "/docs/index.htm", "/srv/&lt;i&gt;&amp;%22/a.css"},
        {"", "/srv/line\r\nend/a.css", "/docs/index.htm", "/srv/line%0D%0Aend/a.css"},
    };
    for (const Case& c : cases) {
        TExampleShow show;
        show.A->Source().SetText(std::string_view("<html>\r\n"));
        show.A->SetBaseUrl(c.BaseUrl);
        show.A->SetCSSFileName(c.Css);
        ComposePage(show.A);
        const std::string text = buffer();
        const std::string base = "<base href=\"" + c.Base + "\">\r\n";
        // Offset 6 is the length of "<html>", so the base tag must follow it directly.
        EXPECT_EQ(text.substr(6, base.size()), base) << text;
        if (!c.Link.empty())
            EXPECT_NE(text.find("<LINK href=\"" + c.Link + "\" rel=\"STYLESHEET\""), std::string::npos) << text;
        // Exactly one opening script tag shows that no injected tag survived.
        EXPECT_EQ(text.find("<script>"), text.rfind("<script>")) << text;
    }
}

TEST_F(ComposeTest, KindsOfNodes)
{
    TExampleShow show;
    auto* app = AddNode<TApplicationNode>(show.Root, "App", 20);
    app->Source().SetText(std::string_view("<html>\r\n"));
    auto* wizard = AddNode<TPageWizardNode>(show.Root, "Wizard", 21);
    wizard->Source().SetText(std::string_view("<html>\r\n"));
    auto* url = AddNode<TURLNode>(show.Root, "Url", 22);
    url->SetUrl("http://example.invalid/");
    auto* element = AddNode<TElementNode>(show.Root, "Element", 23);
    element->Source().SetText(std::string_view("<html>\r\n"));

    struct Case {
        TNode* Node;
        bool Composes;
    } cases[] = {{app, true}, {wizard, true}, {url, false}, {element, false}, {show.Root, false}, {show.File.get(), false}};
    for (const Case& c : cases) {
        PageBuffer()->Bytes = "stale";
        ComposePage(c.Node);
        EXPECT_EQ(!buffer().empty(), c.Composes) << c.Node->ClassName();
        EXPECT_EQ(CurrentPageNode(), c.Node);
    }
}

TEST_F(ComposeTest, NoNodeGivesTheBlackPage)
{
    ComposePage(nullptr);
    // With no node, the black page is written and the base reverts to the program directory.
    EXPECT_EQ(buffer(), "<HTML> <BODY BGCOLOR=\"BLACK\" SCROLL=NO>  </BODY> </HTML>");
    EXPECT_EQ(CurrentPageNode(), nullptr);
    EXPECT_EQ(CurrentBase(), ProgramDirectory());
}

TEST_F(ComposeTest, CurrentPageNodeNeverOutlivesItsNode)
{
    TExampleShow show;
    ComposePage(show.C);
    ASSERT_EQ(CurrentPageNode(), show.C);
    delete show.C;
    EXPECT_EQ(CurrentPageNode(), nullptr);

    // The top of a subtree that leaves the tree lets go at once, though it
    // lives on (in the undo history, say); a node inside it goes with the
    // subtree's destruction.
    ComposePage(show.A);
    // Detaching the top of a subtree clears the current page node at once, even though the node
    // still exists.
    show.A->SetParent(nullptr);
    EXPECT_EQ(CurrentPageNode(), nullptr);
    // A node inside a detached subtree can still become current, and it stays so until its subtree
    // is deleted.
    ComposePage(show.A1);
    EXPECT_EQ(CurrentPageNode(), show.A1);
    delete show.A;
    EXPECT_EQ(CurrentPageNode(), nullptr);

    // A move keeps it.
    ComposePage(show.B1);
    // Reparenting within the tree keeps the current page node.
    show.B1->SetParent(show.Root);
    EXPECT_EQ(CurrentPageNode(), show.B1);
}

TEST_F(ComposeTest, ComposingWithoutStartUpStartsTheState)
{
    StopDocumentProtocol();
    // After stopping, there is no buffer, and composing creates one.
    EXPECT_EQ(PageBuffer(), nullptr);
    ComposePage(nullptr);
    ASSERT_NE(PageBuffer(), nullptr);
    EXPECT_FALSE(buffer().empty());
}

TEST(MonikerName, FreshGuidForm)
{
    const std::string a = NewMonikerName();
    const std::string b = NewMonikerName();
    EXPECT_NE(a, b);
    // The name is the 7-character "pvpmon-" prefix plus a 36-character GUID of lowercase hex, with
    // dashes at offsets 8, 13, 18 and 23.
    ASSERT_EQ(a.size(), 7u + 36u);
    EXPECT_EQ(a.substr(0, 7), "pvpmon-");
    for (size_t i = 7; i < a.size(); ++i) {
        const size_t k = i - 7;
        if (k == 8 || k == 13 || k == 18 || k == 23)
            EXPECT_EQ(a[i], '-');
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(a[i])) && !std::isupper(static_cast<unsigned char>(a[i])))
                << a;
    }
    // MonikerName stays the same across calls, unlike NewMonikerName, and the root URL is built
    // from it.
    EXPECT_EQ(RootUrl(), "pvp://" + MonikerName() + "/");
    EXPECT_EQ(MonikerName(), MonikerName());
}

// Pages the show composed ahead: each served once, on the root of its own
// trust, beside the page buffer; only the newest few are kept.
TEST_F(ComposeTest, PagesComposedAheadAreServedOnceOnTheirOwnTrust)
{
    ComposePage(nullptr);
    // The second argument chooses the sealed root, and a page is served only on the root it was
    // added for.
    const uint64_t trusted = AddAheadPage("<p>next</p>", false);
    const uint64_t sealed = AddAheadPage("<p>sealed</p>", true);
    std::string bytes;
    EXPECT_FALSE(TakeAheadPage(std::to_string(trusted), true, bytes)) << "not on the sealed root";
    EXPECT_FALSE(TakeAheadPage(std::to_string(sealed), false, bytes)) << "not on the trusted root";
    // These are rejected: empty, negative, a sign alone, trailing characters, a value too large
    // for uint64 and a leading space.
    for (const char* number : {"", "-1", "+", "1x", "99999999999999999999999", " 1"})
        EXPECT_FALSE(TakeAheadPage(number, false, bytes)) << number;
    ASSERT_TRUE(TakeAheadPage(std::to_string(trusted), false, bytes));
    EXPECT_EQ(bytes, "<p>next</p>");
    EXPECT_FALSE(TakeAheadPage(std::to_string(trusted), false, bytes)) << "served once";
    // Composing null at the start left the black page in the buffer, and serving ahead pages does
    // not change it.
    EXPECT_EQ(buffer(), kBlackPage) << "the page buffer is not touched";

    std::vector<uint64_t> numbers;
    // Adding kMaxAheadPages + 2 pages evicts the oldest. The newest holds "page kMaxAheadPages+1"
    // and can still be taken.
    for (size_t i = 0; i < kMaxAheadPages + 2; ++i)
        numbers.push_back(AddAheadPage("page " + std::to_string(i), false));
    EXPECT_FALSE(TakeAheadPage(std::to_string(numbers[0]), false, bytes)) << "the oldest went";
    ASSERT_TRUE(TakeAheadPage(std::to_string(numbers.back()), false, bytes));
    EXPECT_EQ(bytes, "page " + std::to_string(kMaxAheadPages + 1));
}
