#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/ui/PageInserts.h"

#include <QUrl>
#include "support/Files.h"
#include "support/TempDir.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

struct TFolders {
    TTempDir Root;
    std::string Document = Root / "show";
    std::string Outside = Root / "pictures";
    TFolders()
    {
        std::filesystem::create_directories(Document + "/pics");
        std::filesystem::create_directories(Outside);
        WriteFileBytes(Document + "/pics/in side.png", "in");
        WriteFileBytes(Outside + "/pic.png", "out");
    }
};

} // namespace

// A picked file as a page refers to it: inside the document's folder
// relatively, outside it where it is or copied beside the document under a
// free name, and an untitled document where it is.
TEST(PageInserts, APickedFileIsReferredToFromTheDocumentsFolder)
{
    TFolders f;
    const std::string folder = f.Document + "/";
    const QString outside = QString::fromStdString(f.Outside + "/pic.png");
    struct TCase {
        const char* What;
        QString Picked;
        std::string Folder;
        bool Copy;
        QString Reference;
    } cases[] = {
        {"inside", QString::fromStdString(f.Document + "/pics/in side.png"), folder, true, "pics/in%20side.png"},
        {"outside, kept where it is", outside, folder, false, QUrl::fromLocalFile(outside).toString(QUrl::FullyEncoded)},
        {"outside, copied", outside, folder, true, "pic.png"},
        {"outside, copied again under a free name", outside, folder, true, "pic-2.png"},
        {"untitled", outside, "", true, QUrl::fromLocalFile(outside).toString(QUrl::FullyEncoded)},
    };
    for (const TCase& c : cases) {
        const TPlacedFile placed = PlaceFileForPage(c.Picked, c.Folder, c.Copy);
        EXPECT_EQ(placed.Reference, c.Reference) << c.What;
        EXPECT_TRUE(placed.Error.isEmpty()) << c.What;
    }
    EXPECT_EQ(ReadFileBytes(f.Document + "/pic-2.png"), "out");

    const TPlacedFile missing = PlaceFileForPage(QString::fromStdString(f.Outside + "/none.png"), folder, true);
    EXPECT_TRUE(missing.Reference.isEmpty());
    EXPECT_FALSE(missing.Error.isEmpty());
}

// The inserted markup escapes what the author typed and bounds a table.
TEST(PageInserts, InsertedMarkupEscapesWhatWasTyped)
{
    EXPECT_EQ(HyperlinkHtml("http://a.org/?x=1&y=\"2\"", {}),
              "<a href=\"http://a.org/?x=1&amp;y=&quot;2&quot;\">http://a.org/?x=1&amp;y=&quot;2&quot;</a>");
    EXPECT_TRUE(TextboxHtml("<script>x</script>").contains("&lt;script&gt;"));
    EXPECT_EQ(TableHtml(2, 3).count("<td>"), 6);
    EXPECT_EQ(TableHtml(100000, 100000).count("<tr>"), 100);
    EXPECT_EQ(MovieHtml("clips/a \"b\".webm"), "<video src=\"clips/a &quot;b&quot;.webm\" controls></video>");
    // A jump names its node by id, as the page script interface reads it.
    EXPECT_EQ(JumpHtml(26, "Next <page>"),
              "<a href=\"javascript:window.external.jumpTo('id=1a')\">Next &lt;page&gt;</a>");
}
