// pavilo-doc links, run as a program.

#include <gtest/gtest.h>

#include <string>

#include "model/stream/StrmPers.h"
#include "support/Files.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"
#include "tools/links/ScanDoc.h"

using namespace pavilo;
using namespace pavilo::testing;

// Page 7 holds child page 8 and names a style sheet that refers to b.gif, which is never written.
TEST(PaviloDocLinks, PrintsEveryLinkInVisitingOrder)
{
    TTempDir dir;
    WriteFileBytes(dir / "pic.gif", "GIF89a");
    WriteFileBytes(dir / "site.css", "p{background:url(b.gif)}");
    TTestDocument doc(dir / "tour.pvp");
    TPageNode* page = doc.AddPage("<img src=pic.gif>");
    page->SetID(7);
    page->SetCSSFileName("site.css");
    auto* child = doc.AddPage("<p>a > b</p><a href=\"http://example.com/\">x</a>", page);
    child->SetID(8);
    ASSERT_TRUE(SaveDocument(dir / "tour.pvp", doc.File.get()));

    std::string out = pavilo::testing::RunCommand(std::string(PAVILO_DOC) + " links '" + dir / "tour.pvp" + "' 2>'" +
                                 dir / "err.txt" + "'").Out;
    // Builds one expected JSON object; LinkLength is the length of the link text.
    auto object = [](int node, const std::string& link, int position, const std::string& path, int status,
                     const std::string& origin, int offset) {
        return "{\"Node\":" + std::to_string(node) + ",\"Link\":\"" + link + "\",\"LinkPosition\":" +
               std::to_string(position) + ",\"LinkLength\":" + std::to_string(link.size()) + ",\"PathName\":\"" +
               path + "\",\"LinkStatus\":" + std::to_string(status) + ",\"SourceOrigin\":\"" + origin +
               "\",\"SourceOffset\":" + std::to_string(offset) + "}";
    };
    // Child 8's link comes first, then page 7's source, its style sheet field and the link found
    // inside that sheet, whose origin is the sheet's path. Positions count from 1: "<img src=" is
    // 9 characters, so pic.gif sits at 10. The style sheet field's link is at 0.
    std::string expected = "[" + object(8, "http://example.com/", 22, "http://example.com/", 2, "TPageNode.Source", 0) +
                           "," + object(7, "pic.gif", 10, dir / "pic.gif", 0, "TPageNode.Source", 0) + "," +
                           object(7, "site.css", 0, dir / "site.css", 0, "TPageNode.CSSFileName", 0) + "," +
                           object(7, "b.gif", 18, dir / "b.gif", 1, dir / "site.css", 0) + "]\n";
    EXPECT_EQ(out, expected);
    // stderr carries exactly one line, the scan warning.
    EXPECT_EQ(ReadFileBytes(dir / "err.txt"), std::string(LinkScanWarning) + "\n");
}
