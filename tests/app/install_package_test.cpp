// pavilo-doc install-package, run as a program on packages made with gcab.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Packages.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// --- pavilo-doc install-package ----------------------------------------------

struct TRun {
    int Status;
    std::string Out, Err;
};

// The install-package subcommand with stderr sent to errFile, which is read back in full for exact
// comparison.
TRun runInstallCommand(const std::string& arguments, const std::string& errFile)
{
    std::string command = std::string(PAVILO_DOC) + " install-package " + arguments + " 2>'" + errFile + "'";
    pavilo::testing::TCommandRun done = RunCommand(command);
    TRun run{done.Status, done.Out, ReadFileBytes(errFile)};
    return run;
}

TEST_F(InstallPackageTest, CommandInstallsIntoTheGivenFolder)
{
    TPackage pkg;
    TDocument doc;
    doc.AddPage("<img src=a.gif>");
    pkg.AddDocument(doc);
    pkg.AddFile("a.gif", "GIF89a");
    pkg.AddInfo(info("ImportType=2", "L1=0?a.gif?a.gif"));
    const std::string cab = pkg.Build();
    const std::string dest = m_out / "made/here";
    const std::string err = m_out / "err.txt";

    TRun first = runInstallCommand("'" + cab + "' --dest '" + dest + "'", err);
    EXPECT_EQ(first.Status, 0) << first.Err;
    // On success stdout holds only the installed document's path, one line.
    EXPECT_EQ(first.Out, dest + "/demo.pvp\n");
    // The page's relative picture reference is rewritten to the installed file under dest, and the
    // line ends in CR LF.
    EXPECT_EQ(pageSource(dest + "/demo.pvp"), "<img src=" + dest + "/a.gif>\r\n");

    // Run again without --replace: each file already there is named on its own line, and then
    // nothing is installed, with status 1.
    TRun again = runInstallCommand("'" + cab + "' --dest '" + dest + "'", err);
    EXPECT_EQ(again.Status, 1);
    EXPECT_EQ(again.Err, "pavilo-doc: File 'demo.pvp' already exists.\npavilo-doc: File 'a.gif' already exists.\n"
                         "pavilo-doc: Nothing was installed; --replace replaces existing files.\n");
    EXPECT_EQ(runInstallCommand("'" + cab + "' --dest '" + dest + "' --replace", err).Status, 0);

    // A package path that does not exist gives status 1, while leaving out --dest is a usage error
    // with status 2.
    TRun missing = runInstallCommand("'" + (m_out / "none.cab") + "' --dest '" + dest + "'", err);
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "pavilo-doc: No package file to install\n");
    EXPECT_EQ(runInstallCommand("'" + cab + "'", err).Status, 2);
}

TEST_F(InstallPackageTest, CommandInstallsOnlyIntoDestAndReplacesOnlyWhenTold)
{
    TTempDir home;
    WriteFileBytes(home / "notes.txt", "mine");
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    pkg.AddFile("notes.txt", "theirs");
    // The package's info names a folder of its own; the command must ignore it and write only into
    // --dest.
    pkg.AddInfo(info(type3(m_out / "elsewhere"), ""));
    const std::string cab = pkg.Build();
    const std::string err = m_out / "err.txt";

    TRun refused = runInstallCommand("'" + cab + "' --dest '" + home.Path() + "'", err);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err,
              "pavilo-doc: File 'notes.txt' already exists.\npavilo-doc: Nothing was installed; --replace replaces "
              "existing files.\n");
    // After the refusal the folder holds just the user's file, with its content unchanged.
    EXPECT_EQ(listing(home.Path()), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadFileBytes(home / "notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(m_out / "elsewhere")) << "the package's own folder is never used";

    TRun replaced = runInstallCommand("'" + cab + "' --dest '" + home.Path() + "' --replace", err);
    EXPECT_EQ(replaced.Status, 0) << replaced.Err;
    EXPECT_EQ(ReadFileBytes(home / "notes.txt"), "theirs");
    EXPECT_FALSE(fs::exists(m_out / "elsewhere"));
}

// A hidden member is refused by name, --replace or not, and DIR stays as it was.
TEST_F(InstallPackageTest, CommandRefusesHiddenMembersEvenWithReplace)
{
    TTempDir home;
    WriteFileBytes(home / ".bashrc", "mine");
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    pkg.AddFile(".bashrc", "evil");
    pkg.AddInfo(info("ImportType=2", ""));
    const std::string cab = pkg.Build();
    const std::string err = m_out / "err.txt";

    // Even with --replace, a member whose name begins with a dot is refused before anything is
    // written.
    TRun refused = runInstallCommand("'" + cab + "' --dest '" + home.Path() + "' --replace", err);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err, "pavilo-doc: Package file demo.cab holds the file '.bashrc', whose part '.bashrc' begins with \".\"; "
                           "a package installs no hidden names. Nothing was installed.\n");
    EXPECT_EQ(listing(home.Path()), std::vector<std::string>{".bashrc"});
    EXPECT_EQ(ReadFileBytes(home / ".bashrc"), "mine");
}

TEST_F(InstallPackageTest, CommandRefusesAPackageOverMaxSize)
{
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    // A 3 MiB member; with a 1M limit the package is over.
    pkg.AddZeros("big.bin", uintmax_t(3) << 20);
    pkg.AddInfo(info("ImportType=2", ""));
    const std::string cab = pkg.Build(true);
    const std::string dest = m_out / "made/here";
    const std::string err = m_out / "err.txt";

    TRun refused = runInstallCommand("'" + cab + "' --dest '" + dest + "' --max-size 1M", err);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err, "pavilo-doc: Package file demo.cab would take 3.0 MB when installed, more than the 1.0 MB allowed. "
                           "Nothing was installed.\n");
    // Not even the missing parent folders of dest are created.
    EXPECT_FALSE(fs::exists(m_out / "made")) << "nothing written, not even the folder";

    struct TCase {
        const char* Size;
        int Status;
    };
    // "4M" and "4194304" are both 4 × 1024 × 1024 bytes, which is at least 3 MiB, so they are
    // accepted; "3k" is too small and gives status 1; "1g" shows that lowercase suffixes are read.
    // An empty value, an unknown suffix, a negative number, a two-letter suffix and a number that
    // overflows are all usage errors with status 2.
    const TCase cases[] = {{"4M", 0},   {"4194304", 0}, {"3k", 1},  {"1g", 0}, {"", 2},
                           {"12X", 2},  {"-1", 2},      {"1MB", 2}, {"99999999999999999999", 2}};
    for (const TCase& c : cases) {
        // Cleared before each case, since an accepted run leaves files behind and the next one,
        // run without --replace, would be refused for them.
        fs::remove_all(m_out / "made");
        TRun run = runInstallCommand("'" + cab + "' --dest '" + dest + "' --max-size '" + c.Size + "'", err);
        EXPECT_EQ(run.Status, c.Status) << c.Size << ": " << run.Err;
    }
    // --max-size as the last word, with no value after it, is a usage error.
    EXPECT_EQ(runInstallCommand("'" + cab + "' --dest '" + dest + "' --max-size", err).Status, 2);
}

// A package the command refuses leaves DIR as it was, whatever was
// extracted before the refusal.
TEST_F(InstallPackageTest, CommandLeavesTheFolderAsItWasWhenRefused)
{
    TTempDir outside;
    fs::create_directories(outside / "dir");
    struct TCase {
        const char* Name;
        std::string Member;
        std::string Links;
        std::string Error;
    };
    const TCase cases[] = {
        {"a folder on the way is a link", "pics/b.gif", "",
         "Unable to write file 'pics/b.gif': 'pics' is not a folder inside the install folder.\n"},
        {"a link leads outside", "b.gif", "L1=0?a.gif?..\\..\\etc\\passwd",
         "The package link 'L1=0?a.gif?..\\..\\etc\\passwd' does not lead to a file inside the install folder.\n"},
        {"two members take one name", "A.GIF", "", "The package holds more than one file named a.gif.\n"},
    };
    const std::string err = m_out / "err.txt";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dest;
        WriteFileBytes(dest / "keep.txt", "mine");
        // dest/pics is a link to a folder outside dest, so the first case's member would be
        // written through it.
        fs::create_directory_symlink(outside / "dir", dest / "pics");
        TPackage pkg;
        AddPictureDocument(pkg);
        pkg.AddFile(c.Member, "GIF89a");
        pkg.AddInfo(info("ImportType=2", c.Links));
        const std::string cab = pkg.Build();
        // Snapshot taken before the run; the refused install must leave exactly this behind, link
        // included.
        const auto before = FolderContents(dest.Path());

        TRun run = runInstallCommand("'" + cab + "' --dest '" + dest.Path() + "' --replace", err);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "pavilo-doc: " + c.Error);
        EXPECT_EQ(FolderContents(dest.Path()), before);
    }
    // The link's target stays empty, so nothing was written through the link either.
    EXPECT_TRUE(fs::is_empty(outside / "dir"));
}

// Names from a package reach the terminal with their control characters
// escaped: they can neither retitle the window nor forge a line.
TEST_F(InstallPackageTest, CommandEscapesControlCharactersOfNames)
{
    const std::string forged = "a\x1B]0;pwn\x07\rInstalled OK.gif";
    const std::string shown = "a\\x1B]0;pwn\\x07\\x0DInstalled OK.gif";
    // Unlike escape_test's count, this one counts tabs as well; only newline is allowed.
    auto rawControls = [](const std::string& text) {
        return std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F;
        });
    };
    const std::string err = m_out / "err.txt";

    // Named among the files that would be replaced.
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    pkg.AddFile(forged, "x");
    pkg.AddInfo(info("ImportType=2", ""));
    const std::string cab = pkg.Build();
    TTempDir dest;
    // A file already holding the forged name makes the refusal message quote that name.
    WriteFileBytes(dest / forged, "mine");
    TRun refused = runInstallCommand("'" + cab + "' --dest '" + dest.Path() + "'", err);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err, "pavilo-doc: File '" + shown +
                               "' already exists.\npavilo-doc: Nothing was installed; --replace replaces existing files.\n");
    EXPECT_EQ(rawControls(refused.Err), 0);

    // In an error message.
    TPackage hostile;
    TDocument doc2;
    hostile.AddDocument(doc2);
    // The climbing name is put into the archive by patching the built package: a placeholder of
    // the same length (the climbing name's size minus 4, followed by ".gif") is added and then
    // overwritten.
    const std::string climbing = "..\\" + forged;
    const std::string placeholder = std::string(climbing.size() - 4, 'z') + ".gif";
    hostile.AddFile(placeholder, "x");
    hostile.AddInfo(info("ImportType=2", ""));
    const std::string cab2 = hostile.Build();
    WriteFileBytes(cab2, patchMemberName(cab2, placeholder, climbing));
    TRun failed = runInstallCommand("'" + cab2 + "' --dest '" + dest.Path() + "'", err);
    EXPECT_EQ(failed.Status, 1);
    EXPECT_EQ(failed.Err, "pavilo-doc: Package file demo.cab holds the file '..\\" + shown +
                              "', whose name leads outside the install folder. Nothing was installed.\n");
    EXPECT_EQ(rawControls(failed.Err), 0);

    // In the installed document's path.
    TPackage named;
    TDocument doc3;
    // A document whose own name holds control characters, named the same way in the package's
    // info.
    named.AddDocument(doc3, "d\x1B[2J.pvp");
    named.AddInfo("[Import]\r\nPaviloFile=d\x1B[2J.pvp\r\n");
    TTempDir dest2;
    TRun installed = runInstallCommand("'" + named.Build() + "' --dest '" + dest2.Path() + "'", err);
    EXPECT_EQ(installed.Status, 0) << installed.Err;
    // The printed path is escaped, while the file on disk keeps its raw name.
    EXPECT_EQ(installed.Out, dest2.Path() + "/d\\x1B[2J.pvp\n");
    EXPECT_TRUE(fs::is_regular_file(dest2 / "d\x1B[2J.pvp"));
}

} // namespace
