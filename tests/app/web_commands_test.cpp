// pavilo-doc compose and show-order, checked by running the command.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "model/LinkResolver.h"
#include "model/stream/StrmPers.h"
#include "web/PvpMon.h"
#include "support/RunCommand.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Standard error is not part of what these commands are checked for.
pavilo::testing::TCommandRun run(const std::string& command)
{
    // The redirect follows the whole command text, so in a chain such as "cd ... && program ..."
    // it reaches only the last command; status and standard output come back from RunCommand.
    return pavilo::testing::RunCommand(command + " 2>/dev/null");
}

// Each test gets a scratch folder holding Tour.pvp, saved from an example show, and TearDown
// removes the folder again.
class PaviloDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps concurrently running copies of this test program
        // apart.
        dir = std::filesystem::temp_directory_path() / ("pavilo-doc-web-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        show = std::make_unique<TExampleShow>();
        show->A->Source().SetText(std::string_view("<html>\n<body>A</body>\n"));
        // A relative style sheet name, which compose is expected to resolve against the document's
        // folder, as the link check in ComposePrintsThePageBuffer shows.
        show->A->SetCSSFileName("look.css");
        ASSERT_TRUE(SaveDocument((dir / "Tour.pvp").string(), show->File.get()));
        // What the editor would compose for the document at its place.
        show->File->SetFileName((dir / "Tour.pvp").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::unique_ptr<TExampleShow> show;
};

} // namespace

TEST_F(PaviloDocTest, ComposePrintsThePageBuffer)
{
    const std::string doc = PAVILO_DOC;
    // The page composed in this process embeds this program's directory. Only its first occurrence
    // is swapped for the folder of the command under test, and std::string::replace throws if find
    // returns npos.
    std::string expected = ComposedPage(show->A, PageBase(show->A));
    const std::string programDir = std::filesystem::path(doc).parent_path().string() + "/";
    expected.replace(expected.find(ProgramDirectory()), ProgramDirectory().size(), programDir);

    auto r = run("cd '" + dir.string() + "' && '" + doc + "' compose Tour.pvp 1");
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, expected);
    EXPECT_NE(r.Out.find("<LINK href=\"" + dir.string() + "/look.css\""), std::string::npos);

    // Node number 12345 still succeeds with the black page, while a number with trailing text
    // gives status 2 and a missing file status 1.
    r = run("'" + doc + "' compose '" + (dir / "Tour.pvp").string() + "' 12345");
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, kBlackPage);
    EXPECT_EQ(run("'" + doc + "' compose '" + (dir / "Tour.pvp").string() + "' 1x").Status, 2);
    EXPECT_EQ(run("'" + doc + "' compose '" + (dir / "missing.pvp").string() + "' 1").Status, 1);
}

TEST_F(PaviloDocTest, ShowOrderListsEveryContentNode)
{
    const auto r = run(std::string("'") + PAVILO_DOC + "' show-order '" + (dir / "Tour.pvp").string() + "'");
    EXPECT_EQ(r.Status, 0);
    // Seven tab-separated rows, one per content node of the example show, with '-' where a row has
    // no value in that column.
    EXPECT_EQ(r.Out, "1\tA\t2\t-\t1\n"
                     "2\tA1\t3\t1\t1\n"
                     "3\tA2\t4\t2\t1\n"
                     "4\tB\t7\t3\t1\n"
                     "5\tB1\t4\t4\t1\n"
                     "6\tB2\t4\t4\t1\n"
                     "7\tC\t-\t4\t1\n");
}
