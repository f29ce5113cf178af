// Where the program's own files are, in real folders laid out as a build
// tree and as installed prefixes.

#include "base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/TempDir.h"

using namespace pavilo;
namespace fs = std::filesystem;

// ProgramDataDirectoryFrom takes the program's folder and returns share/pavilo beside its parent
// when that is a real folder, else the program's folder itself. A file in that place, an unrelated
// share folder or a trailing slash do not change this.
TEST(ProgramFolder, TheInstalledDataFolderElseBesideTheProgram)
{
    struct TCase {
        const char* What;
        std::vector<std::string> Files; // relative to a scratch folder; "x/" is a folder
        std::string Program;            // the program's folder
        std::string Data;               // where its own files are
    };
    // For example "usr/local/bin" yields "usr/local/share/pavilo", while a build tree with the
    // .qhc file beside the program yields the program's own folder.
    const TCase cases[] = {
        {"installed in /usr", {"usr/bin/pavedit", "usr/share/pavilo/pavedit.qhc"}, "usr/bin", "usr/share/pavilo"},
        {"installed in /usr/local", {"usr/local/bin/pavedit", "usr/local/share/pavilo/"}, "usr/local/bin",
         "usr/local/share/pavilo"},
        {"the program's folder given with a trailing slash", {"opt/p/bin/pavedit", "opt/p/share/pavilo/"},
         "opt/p/bin/", "opt/p/share/pavilo"},
        {"the editor of a build tree", {"build/app/pavedit/pavedit", "build/app/pavedit/pavedit.qhc"},
         "build/app/pavedit", "build/app/pavedit"},
        {"a build tree beside an unrelated share folder", {"build/app/pavedit/pavedit", "build/share/other/"},
         "build/app/pavedit", "build/app/pavedit"},
        {"a file where the data folder would be", {"usr/bin/pavedit", "usr/share/pavilo"}, "usr/bin", "usr/bin"},
        {"the program's folder alone", {"usr/bin/pavedit"}, "usr/bin", "usr/bin"},
    };
    for (const TCase& c : cases) {
        pavilo::testing::TTempDir root;
        for (const std::string& file : c.Files) {
            const fs::path path = fs::path(root.Path()) / file;
            // A trailing '/' marks a folder to create; anything else becomes a one-byte file, its
            // parent folders created first.
            if (file.back() == '/') {
                fs::create_directories(path);
            } else {
                fs::create_directories(path.parent_path());
                std::ofstream(path) << "x";
            }
        }
        EXPECT_EQ(ProgramDataDirectoryFrom(root / c.Program), root / c.Data) << c.What;
    }
}

TEST(ProgramFolder, InstalledDataFolderIsShareBesideBin)
{
    // Drops the last folder of the given path, trailing slash or not, and appends share/pavilo.
    EXPECT_EQ(InstalledDataDirectoryFrom("/usr/bin"), "/usr/share/pavilo");
    EXPECT_EQ(InstalledDataDirectoryFrom("/usr/bin/"), "/usr/share/pavilo");
    EXPECT_EQ(InstalledDataDirectoryFrom("/opt/pavilo/bin"), "/opt/pavilo/share/pavilo");
}

TEST(ProgramFolder, ExecutableDirectoryHoldsThisProgram)
{
    const std::string& dir = ExecutableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // Compared with the folder of /proc/self/exe by fs::equivalent, which matches the same folder
    // even when it is spelled differently.
    EXPECT_TRUE(fs::equivalent(fs::path(dir), fs::read_symlink("/proc/self/exe").parent_path()));
}
