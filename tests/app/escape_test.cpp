// pavilo-doc writes names and titles from files with their control
// characters escaped, whatever the command: run as a process, its output
// bytes checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"

namespace {

using pavilo::testing::RunCommand;
using pavilo::testing::TTempDir;

// Reads in binary so the bytes are compared exactly as written; a file that cannot be opened
// yields an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

size_t rawControls(const std::string& text)
{
    // Counts bytes below 0x20, plus 0x7F, except newline and tab, which separate the output's
    // lines and fields. Bytes from 0x80 up are not counted. For example, "a\x1Bb\n" counts 1.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\n' && c != '\t') || u == 0x7F;
    }));
}

struct TRun {
    int Status;
    std::string Out, Err;
};

// stderr is redirected to a file in dir so that it can be checked apart from stdout; both paths
// are wrapped in single quotes for the shell.
TRun run(const TTempDir& dir, const std::string& arguments)
{
    const std::string err = dir / "err.txt";
    pavilo::testing::TCommandRun done = RunCommand(std::string(PAVILO_DOC) + " " + arguments + " 2>'" + err + "'");
    return TRun{done.Status, done.Out, readFile(err)};
}

TEST(PaviloDocEscape, ShowOrderTitlesCannotForgeLines)
{
    TTempDir dir;
    pavilo::testing::TTestDocument doc;
    pavilo::TPageNode* page = doc.AddPage("<p>x</p>");
    // The title carries a newline and tabs that, written raw, would start an extra line with extra
    // fields, followed by other control bytes.
    page->SetTitle("Intro\n2\tForged\t-\t-\t-\x1B]0;t\x07\xC2\x9B" "31m");
    doc.AddPage("<p>y</p>")->SetTitle("Plain");
    doc.Save(dir / "show.pvp");

    TRun r = run(dir, "show-order '" + dir / "show.pvp" + "'");
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(rawControls(r.Out), 0u);
    // The escaped title sits between two tabs, so the whole title stays inside one field.
    EXPECT_NE(r.Out.find("\tIntro\\x0A2\\x09Forged\\x09-\\x09-\\x09-\\x1B]0;t\\x07\\xC2\\x9B31m\t"), std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("\tPlain\t"), std::string::npos);
    // Two pages give two lines; the title's newline adds none.
    EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 2) << "a line for each page";
}

TEST(PaviloDocEscape, MessagesAndLinesOfEveryCommand)
{
    TTempDir dir;
    // The file's name itself holds control characters, and its content is not a document, so both
    // commands must print the name in an error.
    const std::string name = "x\x1B[2J\rOK\x07.pvp";
    std::ofstream(dir / name, std::ios::binary) << "not a document";
    pavilo::testing::TTestDocument doc;
    doc.Save(dir / "good.pvp");

    struct TCase {
        std::string Arguments;
        int Status;
        std::string Out, Err;
    };
    const TCase cases[] = {
        {"dump '" + dir / name + "'", 1, "", "pavilo-doc: 'x\\x1B[2J\\x0DOK\\x07.pvp' is not a Pavilo document\n"},
        {"show-order '" + dir / name + "'", 1, "", "pavilo-doc: 'x\\x1B[2J\\x0DOK\\x07.pvp' is not a Pavilo document\n"},
        // The reference resolved against the working folder.
        {"resolve '" + dir / "good.pvp" + "' 0 'a\x1B]0;t\x07.gif'", 0, "/a\\x1B]0;t\\x07.gif\n", ""},
    };
    for (const TCase& c : cases) {
        TRun r = run(dir, c.Arguments);
        EXPECT_EQ(r.Status, c.Status) << c.Arguments;
        EXPECT_EQ(r.Err, c.Err) << c.Arguments;
        EXPECT_NE(r.Out.find(c.Out), std::string::npos) << c.Arguments << ": " << r.Out;
        // Both streams are checked together, so no control byte may appear in either one.
        EXPECT_EQ(rawControls(r.Out + r.Err), 0u) << c.Arguments;
    }
}

} // namespace
