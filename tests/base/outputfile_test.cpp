// An output file replaces what is under its name and never writes through
// it: a link planted there goes and what it led to stays; folders, pipes
// and devices are refused; a failing step leaves the name as it was and no
// file of the write behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "base/OutputFile.h"
#include "support/Files.h"
#include "support/TempDir.h"

using namespace pavilo;
using namespace pavilo::testing;
namespace fs = std::filesystem;

namespace {

// Hands WriteOutputFile a writer that gives all bytes to the sink in one piece and returns the
// sink's answer; callers read a failure from the false result and errno.
bool writeBytes(TFileSystem& files, const std::string& path, const std::string& bytes)
{
    return WriteOutputFile(files, path, [&bytes](const TFileSystem::TPieceSink& sink) { return sink(bytes); });
}

// The umask the expected permissions are computed with, for one test.
class TUmask {
public:
    // Sets the process-wide umask and keeps the previous one for the destructor to put back, so
    // the mask is restored even when an ASSERT leaves the test early.
    explicit TUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~TUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

// Each case plants something different at out.pdf in a fresh folder. Afterwards out.pdf must be a
// plain file with the new bytes and precious.txt must be unchanged. Nothing else may be present,
// so neither a temporary file nor the link's target "created-through-link" remains.
TEST(OutputFile, ReplacesWhatIsUnderTheNameAndNeverWritesThroughALink)
{
    struct TCase {
        const char* Name;
        std::function<void(const TTempDir&)> Plant;
    };
    const TCase cases[] = {
        {"nothing", [](const TTempDir&) {}},
        {"an earlier file", [](const TTempDir& dir) { WriteFileBytes(dir / "out.pdf", "earlier"); }},
        {"a link to the user's file",
         [](const TTempDir& dir) { fs::create_symlink(dir / "precious.txt", dir / "out.pdf"); }},
        {"a link leading nowhere",
         [](const TTempDir& dir) { fs::create_symlink(dir / "created-through-link", dir / "out.pdf"); }},
    };
    // The expected 0644 is tied to this mask, so the test does not depend on the umask it was
    // started with.
    TUmask mask(022);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        WriteFileBytes(dir / "precious.txt", "precious");
        c.Plant(dir);
        ASSERT_TRUE(writeBytes(NativeFileSystem(), dir / "out.pdf", "%PDF new")) << std::strerror(errno);
        EXPECT_FALSE(fs::is_symlink(dir / "out.pdf"));
        EXPECT_EQ(FolderContents(dir.Path()),
                  (std::map<std::string, std::string>{{"out.pdf", "%PDF new"}, {"precious.txt", "precious"}}));
        struct stat st {};
        ASSERT_EQ(::stat((dir / "out.pdf").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u) << "the finished file is like any other the user makes";
    }
}

// Between Create and Commit the bytes go to a temporary file in the destination's own folder, a
// regular file open only to its owner; Commit puts it under the name and clears TemporaryPath.
TEST(OutputFile, IsPrivateWhileItIsWritten)
{
    TTempDir dir;
    TOutputFile file(NativeFileSystem(), dir / "out.xml");
    ASSERT_TRUE(file.Create());
    EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), fs::path(dir.Path()));
    ASSERT_TRUE(file.Write([&](const TFileSystem::TPieceSink& sink) {
        struct stat st {};
        // lstat rather than stat, so a link at the temporary path would show up as a link instead
        // of as its target.
        EXPECT_EQ(::lstat(file.TemporaryPath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        return sink("<a/>");
    }));
    EXPECT_FALSE(fs::exists(dir / "out.xml")) << "nothing under the name before the commit";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFileBytes(dir / "out.xml"), "<a/>");
    EXPECT_TRUE(file.TemporaryPath().empty());
}

// Each destination must be refused with the given errno and leave the folder exactly as the
// snapshot taken before the loop; a trailing separator counts as a folder even though new/ does
// not exist.
TEST(OutputFile, RefusesFoldersPipesAndMissingFoldersAndChangesNothing)
{
    struct TCase {
        const char* Name;
        std::string Destination;
        int Error;
    };
    TTempDir dir;
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink(dir / "folder", dir / "link-to-folder");
    fs::create_symlink(dir / "pipe", dir / "link-to-pipe");
    const TCase cases[] = {
        {"a folder", dir / "folder", EISDIR},
        {"a name ending in a separator", dir / "new/", EISDIR},
        {"a link to a folder", dir / "link-to-folder", EISDIR},
        {"a pipe", dir / "pipe", EINVAL},
        {"a link to a pipe", dir / "link-to-pipe", EINVAL},
        {"a missing folder", dir / "missing/out.pdf", ENOENT},
        {"no name", "", ENOENT},
    };
    const auto before = FolderContents(dir.Path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared first so a value left by an earlier call cannot satisfy the check.
        errno = 0;
        EXPECT_FALSE(writeBytes(NativeFileSystem(), c.Destination, "bytes"));
        EXPECT_EQ(errno, c.Error) << std::strerror(errno);
        EXPECT_EQ(FolderContents(dir.Path()), before);
    }
}

namespace {

// The machine's file system with one step failing: the write (after half
// the bytes, as a full disk does) or the rename.
class TFailingFileSystem : public TFileSystem {
public:
    enum TStep { fsWrite, fsRename };
    explicit TFailingFileSystem(TStep failing) : m_failing(failing) {}

    TPathKind Kind(const std::string& path) override { return native().Kind(path); }
    TPathKind EntryKind(const std::string& path) override { return native().EntryKind(path); }
    bool IsRegularFile(const std::string& path) override { return native().IsRegularFile(path); }
    bool CreateDirectory(const std::string& path) override { return native().CreateDirectory(path); }
    bool DeleteFile(const std::string& path) override { return native().DeleteFile(path); }
    // Writes only the first half, as a full disk would, then reports ENOSPC; for "%PDF new" that
    // leaves the four bytes "%PDF" in the temporary file, which the test expects to be gone
    // afterwards.
    bool WriteFile(const std::string& path, std::string_view bytes) override
    {
        if (m_failing != fsWrite)
            return native().WriteFile(path, bytes);
        native().WriteFile(path, bytes.substr(0, bytes.size() / 2));
        errno = ENOSPC;
        return false;
    }
    std::string CreateTemporaryFile(const std::string& folder, std::string_view prefix) override
    {
        return native().CreateTemporaryFile(folder, prefix);
    }
    // Fails with EIO before touching either name.
    bool Rename(const std::string& from, const std::string& to) override
    {
        if (m_failing != fsRename)
            return native().Rename(from, to);
        errno = EIO;
        return false;
    }

private:
    static TFileSystem& native() { return NativeFileSystem(); }
    TStep m_failing;
};

} // namespace

// out.pdf is a link to precious.txt. Whichever step fails, the injected errno must reach the
// caller, and the folder, link included, must match the snapshot.
TEST(OutputFile, AFailingStepLeavesTheNameAsItWasAndNoTemporaryFile)
{
    for (auto [failing, error] : {std::pair{TFailingFileSystem::fsWrite, ENOSPC}, {TFailingFileSystem::fsRename, EIO}}) {
        SCOPED_TRACE(failing == TFailingFileSystem::fsWrite ? "write" : "rename");
        TTempDir dir;
        WriteFileBytes(dir / "precious.txt", "precious");
        fs::create_symlink(dir / "precious.txt", dir / "out.pdf");
        const auto before = FolderContents(dir.Path());
        TFailingFileSystem files(failing);
        errno = 0;
        EXPECT_FALSE(writeBytes(files, dir / "out.pdf", "%PDF new"));
        EXPECT_EQ(errno, error);
        EXPECT_EQ(FolderContents(dir.Path()), before);
    }
}
