#include "tools/links/RelativeLinks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "model/PVPObjModel.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"
#include "transactions/TM.h"

using namespace pavilo;
namespace fs = std::filesystem;

namespace {

using pavilo::testing::TTempDir;
using pavilo::testing::WriteFileBytes;
using TDocument = pavilo::testing::TTestDocument;

// A source as a node holds it: each line ends in CR LF.
std::string held(const std::string& lines)
{
    return lines + "\r\n";
}

} // namespace

// A file address or absolute path below the folder becomes a relative
// reference, written as a picked file is; anything else is left alone.
TEST(RelativeLinks, AnAbsoluteReferenceBelowTheFolderBecomesRelative)
{
    struct TCase {
        const char* Reference;
        const char* Folder;
        std::optional<std::string> Relative;
    } cases[] = {
        {"file:///docs/show/pics/a.png", "/docs/show", "pics/a.png"},
        {"file:///docs/show/a.png", "/docs/show/", "a.png"},
        {"FILE://localhost/docs/show/a.png", "/docs/show", "a.png"},
        {"/docs/show/a.png", "/docs/show", "a.png"},
        {"file:///docs/show/my%20pic%C3%A9.png", "/docs/show", "my%20pic%C3%A9.png"},
        {"/docs/show/two words.png", "/docs/show", "two%20words.png"},
        {"file:///docs/show/a&amp;b.png", "/docs/show", "a%26b.png"},
        {"file:///docs/show/page.htm#part", "/docs/show", "page.htm#part"},
        {"file:///docs/show/x.png?v=1&amp;w=2", "/docs/show", "x.png?v=1&amp;w=2"},
        {"file:///docs/show/sub/../a.png", "/docs/show", "a.png"},
        // Elsewhere, or no local file.
        {"file:///docs/other/a.png", "/docs/show", std::nullopt},
        {"file:///docs/showcase/a.png", "/docs/show", std::nullopt},
        {"file:///docs/show/../other/a.png", "/docs/show", std::nullopt},
        {"file:///docs/show/", "/docs/show", std::nullopt},
        {"file:///docs/show", "/docs/show", std::nullopt},
        {"file://server/docs/show/a.png", "/docs/show", std::nullopt},
        {"//docs/show/a.png", "/docs/show", std::nullopt},
        {"pics/a.png", "/docs/show", std::nullopt},
        {"http://example.org/docs/show/a.png", "/docs/show", std::nullopt},
        {"C:\\docs\\show\\a.png", "/docs/show", std::nullopt},
        {"<docpath>a.png", "/docs/show", std::nullopt},
        // A character reference that may stand for anything.
        {"file:///docs/show/a&#46;png", "/docs/show", std::nullopt},
        {"file:///docs/show/a&copy;.png", "/docs/show", std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RelativeReference(c.Reference, c.Folder), c.Relative) << c.Reference;
}

// The tree's pages and elements: each reference below the folder becomes
// relative at its place (attributes, a style element's url() with its
// quotes kept), those elsewhere and a page with its own base stay, and a
// page with nothing to change is not listed. A file reached by its real
// path below a folder named through a link counts as below it.
TEST(RelativeLinks, TheTreesSourcesChangeOnlyWhereTheyReferBelowTheFolder)
{
    TTempDir dir;
    fs::create_directories(dir / "real/show/pics");
    fs::create_directories(dir / "outside");
    fs::create_symlink(dir / "real/show", dir / "show");
    const std::string show = dir / "show";
    const std::string real = fs::canonical(dir / "real/show").string();
    const std::string outside = dir / "outside";
    WriteFileBytes(real + "/pics/a b.png", "a");
    WriteFileBytes(real + "/bg.png", "b");
    WriteFileBytes(outside + "/c.png", "c");

    TDocument doc;
    TPageNode* mixed = doc.AddPage("<html><head><style>body { background: url( 'file://" + show +
                                   "/bg.png' ) }</style></head>\r\n<body><img src=\"file://" + show +
                                   "/pics/a%20b.png\"><img src=\"file://" + outside +
                                   "/c.png\"><a href=\"http://example.org/\">x</a>"
                                   "<img src=" + real + "/bg.png></body></html>");
    TPageNode* based = doc.AddPage("<img src=\"file://" + show + "/bg.png\">");
    based->SetBaseUrl("http://example.org/");
    doc.AddPage("<img src=\"pics/a%20b.png\"><img src=\"file://" + outside + "/c.png\">");
    auto* element = doc.Add<TElementNode>();
    element->Source().SetText("<img src=\"" + show + "/pics/a%20b.png\">");

    const std::vector<TRelativeSource> changed = RelativeSources(doc.File.get(), show);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].Node, mixed);
    EXPECT_EQ(changed[0].Source, held("<html><head><style>body { background: url( 'bg.png' ) }</style></head>\r\n"
                                      "<body><img src=\"pics/a%20b.png\"><img src=\"file://" + outside +
                                      "/c.png\"><a href=\"http://example.org/\">x</a>"
                                      "<img src=bg.png></body></html>"));
    EXPECT_EQ(changed[1].Node, element);
    EXPECT_EQ(changed[1].Source, held("<img src=\"pics/a%20b.png\">"));
    EXPECT_NE(mixed->Source().Text().find("file://" + show), std::string::npos) << "nothing changed yet";
}

// Made at once as one step of the pages' history: Undo and Redo take it
// back and bring it again; taken back after a failed save, the sources are
// as they were and no step is left to redo.
TEST(RelativeLinks, TheStepIsAnEditAndATakenBackStepLeavesNoTrace)
{
    TDocument doc;
    TTransactionManager history;
    const std::string before = held("<img src=\"file:///docs/show/a.png\"><img src=\"file:///elsewhere/b.png\">");
    const std::string after = held("<img src=\"a.png\"><img src=\"file:///elsewhere/b.png\">");
    TPageNode* page = doc.AddPage(before);
    page->SetTransactionManager(&history);
    auto* element = doc.Add<TElementNode>();
    element->Source().SetText("<img src=\"/docs/show/e.png\">");

    TRelativeLinksStep step(doc.File.get(), "/docs/show");
    EXPECT_TRUE(step.Changed());
    EXPECT_EQ(page->Source().Text(), after);
    EXPECT_EQ(element->Source().Text(), held("<img src=\"e.png\">"));
    EXPECT_EQ(element->TransactionManager(), &history) << "joins the history the page is edited in";
    ASSERT_TRUE(history.CanUndo());
    history.EndTransaction(false);
    EXPECT_EQ(page->Source().Text(), before);
    EXPECT_EQ(element->Source().Text(), held("<img src=\"/docs/show/e.png\">"));
    history.EndTransaction(true);
    EXPECT_EQ(page->Source().Text(), after);

    // A save into another folder that fails.
    page->Source().SetText(before);
    const size_t steps = history.History().size();
    TRelativeLinksStep failed(doc.File.get(), "/elsewhere");
    ASSERT_TRUE(failed.Changed());
    EXPECT_EQ(page->Source().Text(), held("<img src=\"file:///docs/show/a.png\"><img src=\"b.png\">"));
    failed.TakeBack();
    EXPECT_EQ(page->Source().Text(), before);
    EXPECT_EQ(history.History().size(), steps) << "no step left behind";
    EXPECT_FALSE(history.CanRedo());

    TRelativeLinksStep nothing(doc.File.get(), "/nowhere");
    EXPECT_FALSE(nothing.Changed());
}
