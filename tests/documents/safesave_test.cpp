// A save must never cost the user the document already on disk: every file
// operation of the sequence is made to fail in turn, then real faults of
// the machine (read-only and full file systems, a folder in the way).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/Files.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"
#include "documents/PVPStore.h"
#include "model/ReferencedFiles.h"
#include "model/stream/StrmPers.h"
#include "base/Paths.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// The machine's file system, with the Nth changing operation failing. A
// failing write leaves half the bytes behind, as a full disk does.
class TFaultyFileSystem : public TFileSystem {
public:
    // failAt counts changing operations from 1. Zero, or a number past the last operation, never
    // fails.
    explicit TFaultyFileSystem(int failAt) : m_failAt(failAt) {}

    // Kind changes nothing, so it goes straight to the real file system and is not recorded as a
    // step.
    TPathKind Kind(const std::string& path) override { return native().Kind(path); }
    bool CreateDirectory(const std::string& path) override
    {
        // step runs first, so the attempt is recorded even when it fails and the real call is
        // skipped.
        return step("mkdir " + name(path)) && native().CreateDirectory(path);
    }
    bool DeleteFile(const std::string& path) override
    {
        return step("delete " + name(path)) && native().DeleteFile(path);
    }
    bool WriteFile(const std::string& path, std::string_view bytes) override
    {
        // A failing write still stores the first half of the bytes (size / 2, rounded down). This
        // leaves a partial file for the save to clean up.
        if (!step("write " + name(path))) {
            native().WriteFile(path, bytes.substr(0, bytes.size() / 2));
            return false;
        }
        return native().WriteFile(path, bytes);
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        return step("rename " + name(from) + " " + name(to)) && native().Rename(from, to);
    }

    bool Failed() const { return m_failed; }
    const std::vector<std::string>& Steps() const { return m_steps; }

private:
    static TFileSystem& native() { return NativeFileSystem(); }
    // Only the last path component is recorded, so the step texts do not depend on the temporary
    // folder's path.
    static std::string name(const std::string& path) { return std::string(FileNamePart(path)); }
    // Records the operation and fails exactly when it is the failAt-th one. It sets errno to EIO,
    // so the reported reason reads "Input/output error".
    bool step(const std::string& what)
    {
        m_steps.push_back(what);
        if (static_cast<int>(m_steps.size()) == m_failAt) {
            m_failed = true;
            errno = EIO;
            return false;
        }
        return true;
    }

    int m_failAt;
    bool m_failed = false;
    std::vector<std::string> m_steps;
};

// Opens path into a fresh entry and changes it, so a save has work to do.
TFileCollectionItem* openAndChange(TFileCollection& files, const std::string& path)
{
    TFileCollectionItem* item = files.OpenFile(path, false);
    if (item->Node())
        RootOf(item->Node())->SetCustomerName("changed after opening");
    return item;
}

void expectUntouched(const std::string& path, const std::string& bytes)
{
    EXPECT_EQ(ReadFileBytes(path), bytes) << path;
    // The bytes must be unchanged, and they must still load as a document.
    EXPECT_NE(LoadDocument(path), nullptr) << path;
}

} // namespace

TEST(SafeSave, EveryFailingStepLeavesTheDocumentOnDiskAsItWas)
{
    // The order of the changing operations in a save: delete the stale temporary file, write the
    // temporary file, delete the old backup, move the document to the backup, then move the
    // temporary file into place.
    const std::vector<std::string> sequence = {
        "delete Tour.tmp", "write Tour.tmp", "delete Tour.bak", "rename Tour.pvp Tour.bak", "rename Tour.tmp Tour.pvp",
    };
    // failAt rises until a run passes every step. Runs 1 to 5 each fail one step; the sixth run
    // succeeds and breaks out of the loop.
    for (int failAt = 1;; ++failAt) {
        TTempDir dir;
        auto doc = MakePresentation("Original");
        ASSERT_TRUE(SaveDocument(dir / "Tour.pvp", doc.get()));
        const std::string original = ReadFileBytes(dir / "Tour.pvp");
        // A stale temporary file and an older backup are planted so that both delete steps have
        // something to act on.
        WriteFileBytes(dir / "Tour.tmp", "stale temporary file");
        WriteFileBytes(dir / "Tour.bak", "older backup");

        TFaultyFileSystem fs(failAt);
        TFileCollection files(nullptr, fs);
        TFileCollectionItem* item = openAndChange(files, dir / "Tour.pvp");
        files.Save(item);
        // done is how many steps of the sequence must appear in order. It is the failing step's
        // number, capped at five for the run where nothing fails.
        size_t done = std::min<size_t>(failAt, sequence.size());
        ASSERT_GE(fs.Steps().size(), done);
        EXPECT_EQ(std::vector<std::string>(fs.Steps().begin(), fs.Steps().begin() + done),
                  std::vector<std::string>(sequence.begin(), sequence.begin() + done));
        if (!fs.Failed()) {
            EXPECT_TRUE(item->Saved());
            EXPECT_EQ(ReadFileBytes(dir / "Tour.bak"), original);
            // A complete save leaves only the document and a backup that holds the previous bytes.
            EXPECT_EQ(DirEntries(dir.Path()), (std::set<std::string>{"Tour.pvp", "Tour.bak"}));
            EXPECT_GT(failAt, static_cast<int>(sequence.size()));
            break;
        }
        SCOPED_TRACE("failing: " + sequence[done - 1]);
        // What the failed save undid after the failing step.
        std::vector<std::string> cleanup(fs.Steps().begin() + done, fs.Steps().end());
        // At step 5 the document already sits in Tour.bak, so it is renamed back before the
        // temporary file goes. At steps 2 to 4 only the temporary file has to go. At step 1
        // nothing has been written yet.
        if (failAt == 5)
            EXPECT_EQ(cleanup, (std::vector<std::string>{"rename Tour.bak Tour.pvp", "delete Tour.tmp"}));
        else if (failAt >= 2)
            EXPECT_EQ(cleanup, std::vector<std::string>{"delete Tour.tmp"});
        else
            EXPECT_TRUE(cleanup.empty());
        EXPECT_FALSE(item->Saved());
        EXPECT_TRUE(item->Modified()) << "a failed save leaves the changes unsaved";
        expectUntouched(dir / "Tour.pvp", original);
        std::set<std::string> left = DirEntries(dir.Path());
        // The stale temporary file stays only when it was the one that could not go.
        EXPECT_EQ(left.count("Tour.tmp"), failAt == 1 ? 1u : 0u);
        if (failAt == 1)
            EXPECT_EQ(ReadFileBytes(dir / "Tour.tmp"), "stale temporary file");
        // The older backup goes only once the new document is written.
        EXPECT_EQ(left.count("Tour.bak"), failAt <= 3 ? 1u : 0u);
        left.erase("Tour.tmp");
        left.erase("Tour.bak");
        EXPECT_EQ(left, std::set<std::string>{"Tour.pvp"});
    }
}

namespace {

// The machine's file system, with the Nth piece of a file written in pieces
// failing (none when failAt is 0); it notes how the pieces came.
class TPieceFaultFileSystem : public TFileSystem {
public:
    // Pieces is incremented before it is compared, so failAt 0 never matches.
    explicit TPieceFaultFileSystem(int failAt) : m_failAt(failAt) {}

    TPathKind Kind(const std::string& path) override { return native().Kind(path); }
    bool CreateDirectory(const std::string& path) override { return native().CreateDirectory(path); }
    bool DeleteFile(const std::string& path) override { return native().DeleteFile(path); }
    bool WriteFile(const std::string& path, std::string_view bytes) override { return native().WriteFile(path, bytes); }
    bool Rename(const std::string& from, const std::string& to) override { return native().Rename(from, to); }
    // Wraps the producer's sink: each piece is counted and sized, then passed to the real sink.
    // The failAt-th piece is not passed on, and the producer gets false instead.
    bool WriteFileInPieces(const std::string& path, const std::function<bool(const TPieceSink&)>& produce) override
    {
        return native().WriteFileInPieces(path, [&](const TPieceSink& sink) {
            return produce([&](std::string_view piece) {
                ++Pieces;
                LargestPiece = std::max(LargestPiece, piece.size());
                if (Pieces == m_failAt) {
                    // What reached the disk before the failing piece.
                    OnDiskAtFailure = std::filesystem::file_size(path);
                    return false;
                }
                return sink(piece);
            });
        });
    }

    // Public counters the test reads after Save.
    int Pieces = 0;
    size_t LargestPiece = 0;
    uintmax_t OnDiskAtFailure = 0;

private:
    static TFileSystem& native() { return NativeFileSystem(); }
    int m_failAt;
};

} // namespace

TEST(SafeSave, ALargeDocumentGoesToDiskInPiecesAndAFailingPieceKeepsTheOriginal)
{
    TTempDir dir;
    auto doc = MakePresentation("Original");
    ASSERT_TRUE(SaveDocument(dir / "Tour.pvp", doc.get()));
    const std::string original = ReadFileBytes(dir / "Tour.pvp");
    // Failing the first, a middle and the last piece; then none.
    for (int failAt : {1, 2, 4, 0}) {
        SCOPED_TRACE("failing piece " + std::to_string(failAt));
        TPieceFaultFileSystem fs(failAt);
        TFileCollection files(nullptr, fs);
        TFileCollectionItem* item = openAndChange(files, dir / "Tour.pvp");
        // Three pages of more than a piece each: four pieces with the end.
        for (char c : {'a', 'b', 'c'}) {
            auto* page = new TPageNode;
            page->Source().SetText(std::string(1200 * 1024, c));
            page->SetParent(RootOf(item->Node()));
        }
        files.Save(item);
        // No piece may reach 2 MiB (2 << 20 = 2097152 bytes), so the document never goes to disk
        // as one buffer.
        EXPECT_LT(fs.LargestPiece, 2u << 20);
        if (failAt == 0) {
            EXPECT_TRUE(item->Saved());
            EXPECT_FALSE(item->Modified());
            EXPECT_EQ(fs.Pieces, 4);
            EXPECT_EQ(ReadFileBytes(dir / "Tour.pvp"), DocumentBytes(item->Node()));
            EXPECT_EQ(ReadFileBytes(dir / "Tour.bak"), original);
            EXPECT_EQ(DirEntries(dir.Path()), (std::set<std::string>{"Tour.pvp", "Tour.bak"}));
            break;
        }
        EXPECT_EQ(fs.Pieces, failAt);
        // The pieces before the failing one were on the disk already.
        EXPECT_EQ(fs.OnDiskAtFailure > 0, failAt > 1);
        EXPECT_FALSE(item->Saved());
        EXPECT_TRUE(item->Modified());
        expectUntouched(dir / "Tour.pvp", original);
        EXPECT_EQ(DirEntries(dir.Path()), std::set<std::string>{"Tour.pvp"});
    }
}

TEST(SafeSave, FailingToCreateTheFolderWritesNothing)
{
    // The new folders, the temporary write and the rename each fail in turn.
    for (int failAt = 1; failAt <= 4; ++failAt) {
        TTempDir dir;
        TFaultyFileSystem fs(failAt);
        TFileCollection files(nullptr, fs);
        // A name starting with '?' marks an untitled document with no file yet.
        TFileCollectionItem* item = files.AddNew("?Untitled.pvp");
        (new TRootNode)->SetParent(item->Node());
        files.SaveAs(item, dir / "New/Sub/Talk.pvp");
        if (!fs.Failed()) {
            EXPECT_TRUE(item->Saved());
            EXPECT_EQ(fs.Steps(), (std::vector<std::string>{"mkdir New", "mkdir Sub", "write Talk.tmp",
                                                           "rename Talk.tmp Talk.pvp"}));
            break;
        }
        SCOPED_TRACE("failing: " + fs.Steps().back());
        EXPECT_FALSE(item->Saved());
        // The item keeps its untitled name, because SaveAs renames it only when the save
        // completes.
        EXPECT_EQ(item->FileName(), "?Untitled.pvp");
        EXPECT_FALSE(std::filesystem::exists(dir / "New/Sub/Talk.pvp"));
        EXPECT_FALSE(std::filesystem::exists(dir / "New/Sub/Talk.tmp"));
    }
}

TEST(SafeSave, AFolderInTheWayOfTheDocumentIsLeftAlone)
{
    TTempDir dir;
    // A folder with a file inside stands where the document should go.
    std::filesystem::create_directory(dir / "Tour.pvp");
    WriteFileBytes(dir / "Tour.pvp/inside.txt", "keep me");
    TFileCollection files;
    TFileCollectionItem* item = files.AddNew("?Untitled.pvp");
    files.SaveAs(item, dir / "Tour.pvp");
    EXPECT_FALSE(item->Saved());
    EXPECT_EQ(ReadFileBytes(dir / "Tour.pvp/inside.txt"), "keep me");
    // No temporary or backup file is left beside the folder.
    EXPECT_EQ(DirEntries(dir.Path()), std::set<std::string>{"Tour.pvp"});
}

TEST(SafeSave, ATemporaryFileThatCannotBeDeletedStopsTheSave)
{
    TTempDir dir;
    auto doc = MakePresentation("Original");
    ASSERT_TRUE(SaveDocument(dir / "Tour.pvp", doc.get()));
    const std::string original = ReadFileBytes(dir / "Tour.pvp");
    // A non-empty folder named like the temporary file cannot be unlinked.
    std::filesystem::create_directory(dir / "Tour.tmp");
    WriteFileBytes(dir / "Tour.tmp/x", "x");
    TFileCollection files;
    TFileCollectionItem* item = openAndChange(files, dir / "Tour.pvp");
    files.Save(item);
    EXPECT_FALSE(item->Saved());
    expectUntouched(dir / "Tour.pvp", original);
    EXPECT_EQ(DirEntries(dir.Path()), (std::set<std::string>{"Tour.pvp", "Tour.tmp"}));
}

TEST(SafeSave, AFileWhereTheFolderShouldBeStopsTheSave)
{
    TTempDir dir;
    WriteFileBytes(dir / "New", "a file, not a folder");
    TFileCollection files;
    TFileCollectionItem* item = files.AddNew("?Untitled.pvp");
    files.SaveAs(item, dir / "New/Talk.pvp");
    EXPECT_FALSE(item->Saved());
    EXPECT_EQ(ReadFileBytes(dir / "New"), "a file, not a folder");
}

// Real file systems mounted for one test; they need the right to mount.
class SafeSaveOnMount : public ::testing::Test {
protected:
    // Detaches the mount lazily, so that TTempDir's destructor, which runs after TearDown, can
    // remove the folder even if the mount is still busy.
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(m_dir.Path().c_str(), MNT_DETACH);
    }
    // Mounts a tmpfs over m_dir with the given options. On failure it keeps the strerror text for
    // the skip message.
    bool mountTmpfs(const std::string& options)
    {
        if (::mount("tmpfs", m_dir.Path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
            m_error = std::strerror(errno);
            return false;
        }
        m_mounted = true;
        return true;
    }
    // Remounts m_dir read-only. Passing MS_BIND makes only this bind mount read-only, not the
    // source file system.
    bool remountReadOnly(unsigned long extra = 0)
    {
        if (::mount(nullptr, m_dir.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY | extra, nullptr) != 0) {
            m_error = std::strerror(errno);
            return false;
        }
        return true;
    }
    // Binds source onto m_dir, so paths under m_dir reach the source folder's files.
    bool bindOnto(const std::string& source)
    {
        if (::mount(source.c_str(), m_dir.Path().c_str(), nullptr, MS_BIND, nullptr) != 0) {
            m_error = std::strerror(errno);
            return false;
        }
        m_mounted = true;
        return true;
    }

    TTempDir m_dir;
    bool m_mounted = false;
    std::string m_error;
};

TEST_F(SafeSaveOnMount, AReadOnlyFolderFailsTheSaveAndKeepsTheDocument)
{
    TTempDir source;
    auto doc = MakePresentation("Original");
    ASSERT_TRUE(SaveDocument(source / "Tour.pvp", doc.get()));
    const std::string original = ReadFileBytes(source / "Tour.pvp");
    // Both mounts need the right to mount; without it the test is skipped, not failed.
    if (!bindOnto(source.Path()) || !remountReadOnly(MS_BIND))
        GTEST_SKIP() << "this machine does not allow a read-only bind mount: " << m_error;

    TFileCollection files;
    TFileCollectionItem* item = openAndChange(files, m_dir / "Tour.pvp");
    ASSERT_FALSE(item->Closed());
    files.Save(item);
    EXPECT_FALSE(item->Saved());
    // The reason is the EROFS text, attached to the first write step.
    EXPECT_EQ(item->LastError(), "Could not write Tour.tmp: Read-only file system");
    EXPECT_TRUE(item->Modified());
    expectUntouched(m_dir / "Tour.pvp", original);
    EXPECT_EQ(DirEntries(m_dir.Path()), std::set<std::string>{"Tour.pvp"});

    // A new folder cannot be made there either.
    files.SaveAs(item, m_dir / "New/Tour.pvp");
    EXPECT_FALSE(item->Saved());
    EXPECT_EQ(item->FileName(), m_dir / "Tour.pvp");
}

TEST_F(SafeSaveOnMount, AReadOnlyFileSystemFailsTheSave)
{
    // 256 KiB is enough for the small document before the file system becomes read-only.
    if (!mountTmpfs("size=256k"))
        GTEST_SKIP() << "this machine does not allow mounting a tmpfs: " << m_error;
    auto doc = MakePresentation("Original");
    ASSERT_TRUE(SaveDocument(m_dir / "Tour.pvp", doc.get()));
    const std::string original = ReadFileBytes(m_dir / "Tour.pvp");
    if (!remountReadOnly())
        GTEST_SKIP() << "this machine does not allow a read-only remount: " << m_error;

    TFileCollection files;
    TFileCollectionItem* item = openAndChange(files, m_dir / "Tour.pvp");
    files.Save(item);
    EXPECT_FALSE(item->Saved());
    EXPECT_EQ(item->LastError(), "Could not write Tour.tmp: Read-only file system");
    expectUntouched(m_dir / "Tour.pvp", original);
    EXPECT_EQ(DirEntries(m_dir.Path()), std::set<std::string>{"Tour.pvp"});
}

TEST_F(SafeSaveOnMount, AFullFileSystemFailsTheSaveAndFreesWhatItWrote)
{
    if (!mountTmpfs("size=64k"))
        GTEST_SKIP() << "this machine does not allow mounting a tmpfs: " << m_error;
    auto small = MakePresentation("Original");
    ASSERT_TRUE(SaveDocument(m_dir / "Tour.pvp", small.get()));
    const std::string original = ReadFileBytes(m_dir / "Tour.pvp");

    TFileCollection files;
    TFileCollectionItem* item = openAndChange(files, m_dir / "Tour.pvp");
    // Far more page text than the file system holds.
    auto* page = new TPageNode;
    // 200 KiB of text cannot fit in a 64 KiB tmpfs, so writing the temporary file runs out of
    // space.
    page->Source().SetText(std::string(200 * 1024, 'x'));
    page->SetParent(RootOf(item->Node()));
    files.Save(item);
    EXPECT_FALSE(item->Saved());
    EXPECT_EQ(item->LastError(), "Could not write Tour.tmp: No space left on device");
    EXPECT_TRUE(item->Modified());
    expectUntouched(m_dir / "Tour.pvp", original);
    // The partial temporary file is removed, freeing the space it took.
    EXPECT_EQ(DirEntries(m_dir.Path()), std::set<std::string>{"Tour.pvp"});

    // With the page gone the document fits again, and saves.
    delete page;
    files.Save(item);
    EXPECT_TRUE(item->Saved());
    EXPECT_EQ(ReadFileBytes(m_dir / "Tour.bak"), original);
}

TEST(SafeSave, AFailedSaveTellsWhy)
{
    // Each step of the sequence failing, with the reason the file system gave.
    const std::vector<std::string> reasons = {
        "Could not remove Tour.tmp: Input/output error",
        "Could not write Tour.tmp: Input/output error",
        "Could not remove Tour.bak: Input/output error",
        "Could not rename Tour.pvp to Tour.bak: Input/output error",
        "Could not rename Tour.tmp to Tour.pvp: Input/output error",
        "",
    };
    // Reason i belongs to failing step i. The sixth run fails nothing, so it expects an empty
    // reason and a completed save.
    for (size_t failAt = 1; failAt <= reasons.size(); ++failAt) {
        TTempDir dir;
        auto doc = MakePresentation("Original");
        ASSERT_TRUE(SaveDocument(dir / "Tour.pvp", doc.get()));
        WriteFileBytes(dir / "Tour.tmp", "stale temporary file");
        WriteFileBytes(dir / "Tour.bak", "older backup");
        TFaultyFileSystem fs(static_cast<int>(failAt));
        TFileCollection files(nullptr, fs);
        TFileCollectionItem* item = openAndChange(files, dir / "Tour.pvp");
        files.Save(item);
        EXPECT_EQ(item->LastError(), reasons[failAt - 1]) << "failing step " << failAt;
        EXPECT_EQ(item->Saved(), reasons[failAt - 1].empty());
    }

    // Faults of the machine itself, in its own words.
    TTempDir dir;
    WriteFileBytes(dir / "file.pvp", "a file, not a folder");
    std::filesystem::create_directory(dir / "Folder.pvp");
    struct TCase {
        std::string FileName;
        std::string Reason;
    };
    // Creating folders reports the first component that cannot be made: file.pvp for both the
    // shallow and the deeper path. A folder named like the document cannot be replaced. A name
    // made only of the extension is refused before anything is written.
    const std::vector<TCase> cases = {
        {dir / "file.pvp/sub.pvp", "Could not create the folder " + (dir / "file.pvp") + ": Not a directory"},
        {dir / "file.pvp/deeper/sub.pvp",
         "Could not create the folder " + (dir / "file.pvp/deeper") + ": Not a directory"},
        {dir / "Folder.pvp", "Could not replace Folder.pvp: Is a directory"},
        {dir / ".pvp", "'.pvp' has no name before its extension"},
    };
    // One item goes through every case, so each failed SaveAs leaves it able to save again.
    TFileCollection files;
    TFileCollectionItem* item = files.AddNew("?Untitled.pvp");
    (new TRootNode)->SetParent(item->Node());
    for (const TCase& c : cases) {
        files.SaveAs(item, c.FileName);
        EXPECT_FALSE(item->Saved()) << c.FileName;
        EXPECT_EQ(item->LastError(), c.Reason);
    }
    files.SaveAs(item, dir / "Fine.pvp");
    EXPECT_TRUE(item->Saved());
    // A save that succeeds clears the reason left by the previous failure.
    EXPECT_EQ(item->LastError(), "") << "a save that succeeds leaves no reason behind";
    EXPECT_EQ(ReadFileBytes(dir / "file.pvp"), "a file, not a folder");
}

// A link planted under the name of the temporary or backup file is removed,
// never written through: nothing outside the document's folder changes.
TEST(SafeSave, LinksPlantedBesideTheDocumentAreNeverFollowed)
{
    struct TCase {
        const char* Name;
        const char* Planted; // the name in the document's folder
        const char* Target;  // where it leads, in the outside folder
    };
    // A dangling link and a link to an existing file, planted as the temporary file and as the
    // backup.
    const TCase cases[] = {
        {"dangling temporary file", "Tour.tmp", "planted.sh"},
        {"temporary file leading to a file", "Tour.tmp", "victim.txt"},
        {"dangling backup", "Tour.bak", "planted.sh"},
        {"backup leading to a file", "Tour.bak", "victim.txt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir, elsewhere;
        WriteFileBytes(elsewhere / "victim.txt", "precious");
        auto doc = MakePresentation("Original");
        ASSERT_TRUE(SaveDocument(dir / "Tour.pvp", doc.get()));
        const std::string original = ReadFileBytes(dir / "Tour.pvp");
        std::filesystem::create_symlink(elsewhere / c.Target, dir / c.Planted);
        // A snapshot of the outside folder, to show afterwards that nothing there changed.
        const auto outside = FolderContents(elsewhere.Path());

        TFileCollection files;
        TFileCollectionItem* item = openAndChange(files, dir / "Tour.pvp");
        files.Save(item);
        EXPECT_TRUE(item->Saved()) << item->LastError();
        // The outside folder is unchanged, so neither the delete nor the write went through a
        // planted link.
        EXPECT_EQ(FolderContents(elsewhere.Path()), outside);
        // The planted temporary link is gone, and the planted backup link has become a real file.
        EXPECT_EQ(DirEntries(dir.Path()), (std::set<std::string>{"Tour.pvp", "Tour.bak"}));
        EXPECT_FALSE(std::filesystem::is_symlink(dir / "Tour.pvp"));
        EXPECT_FALSE(std::filesystem::is_symlink(dir / "Tour.bak"));
        EXPECT_EQ(ReadFileBytes(dir / "Tour.pvp"), DocumentBytes(item->Node()));
        EXPECT_EQ(ReadFileBytes(dir / "Tour.bak"), original);
    }
}

// A document that is a link stays that link; the file it leads to takes
// the new bytes, and the previous ones are kept beside the link.
TEST(SafeSave, ADocumentThatIsALinkStaysThatLink)
{
    TTempDir dir, elsewhere;
    auto doc = MakePresentation("Original");
    ASSERT_TRUE(SaveDocument(elsewhere / "Real.pvp", doc.get()));
    const std::string original = ReadFileBytes(elsewhere / "Real.pvp");
    // A file beside the link's target under the target's temporary name; the save must leave it
    // alone.
    WriteFileBytes(elsewhere / "Real.tmp", "not ours");
    std::filesystem::create_symlink(elsewhere / "Real.pvp", dir / "Tour.pvp");
    // Planted links beside it are still removed, never followed.
    std::filesystem::create_symlink(elsewhere / "Real.tmp", dir / "Tour.tmp");
    std::filesystem::create_symlink(elsewhere / "planted.sh", dir / "Tour.bak");
    // The target's inode is recorded to check that the target is written in place.
    struct stat before {};
    ASSERT_EQ(::stat((elsewhere / "Real.pvp").c_str(), &before), 0);

    TFileCollection files;
    TFileCollectionItem* item = openAndChange(files, dir / "Tour.pvp");
    files.Save(item);
    EXPECT_TRUE(item->Saved()) << item->LastError();
    EXPECT_EQ(item->LastError(), "");
    ASSERT_TRUE(std::filesystem::is_symlink(dir / "Tour.pvp"));
    EXPECT_EQ(std::filesystem::read_symlink(dir / "Tour.pvp").string(), elsewhere / "Real.pvp");
    const std::string saved = DocumentBytes(item->Node());
    // The target holds the new bytes, and Real.tmp is unchanged. No temporary or backup file
    // appears beside the target.
    EXPECT_EQ(FolderContents(elsewhere.Path()),
              (std::map<std::string, std::string>{{"Real.pvp", saved}, {"Real.tmp", "not ours"}}));
    struct stat after {};
    ASSERT_EQ(::stat((elsewhere / "Real.pvp").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the linked file is written in place, not replaced";
    // The backup sits beside the link as a regular file holding the original bytes.
    EXPECT_EQ(DirEntries(dir.Path()), (std::set<std::string>{"Tour.pvp", "Tour.bak"}));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "Tour.bak"));
    EXPECT_EQ(ReadFileBytes(dir / "Tour.bak"), original);
    EXPECT_FALSE(item->Modified());

    // Saved again, the backup holds the bytes of the first save.
    RootOf(item->Node())->SetCustomerName("changed again");
    files.Save(item);
    EXPECT_TRUE(item->Saved()) << item->LastError();
    // After a second save, the backup holds the first save's bytes.
    EXPECT_EQ(ReadFileBytes(dir / "Tour.bak"), saved);
    EXPECT_EQ(ReadFileBytes(elsewhere / "Real.pvp"), DocumentBytes(item->Node()));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Tour.pvp"));
}

// A document name that is a link leading nowhere is no file to write
// through: the new document takes its place and the link becomes the backup.
TEST(SafeSave, ADocumentLinkLeadingNowhereIsReplacedInTheFolder)
{
    TTempDir dir, elsewhere;
    // A dangling link stands under the document's name.
    std::filesystem::create_symlink(elsewhere / "gone.pvp", dir / "Talk.pvp");
    TFileCollection files;
    TFileCollectionItem* item = files.AddNew("?Untitled.pvp");
    (new TRootNode)->SetParent(item->Node());
    const std::string written = DocumentBytes(item->Node());
    files.SaveAs(item, dir / "Talk.pvp");
    EXPECT_TRUE(item->Saved()) << item->LastError();
    EXPECT_TRUE(FolderContents(elsewhere.Path()).empty());
    // Talk.bak is the former link itself, listed by FolderContents through its target. Nothing is
    // created where it pointed.
    EXPECT_EQ(FolderContents(dir.Path()),
              (std::map<std::string, std::string>{{"Talk.pvp", written},
                                                  {"Talk.bak", "link to " + elsewhere / "gone.pvp"}}));
}

// A link to something that is not a regular file is never read or written
// through, so a device or a pipe cannot hang or take the save.
TEST(SafeSave, ADocumentLinkToSomethingElseThanAFileFailsTheSave)
{
    TTempDir dir, elsewhere;
    // A FIFO as the link's target.
    ASSERT_EQ(::mkfifo((elsewhere / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(elsewhere / "pipe", dir / "Talk.pvp");
    TFileCollection files;
    TFileCollectionItem* item = files.AddNew("?Untitled.pvp");
    (new TRootNode)->SetParent(item->Node());
    files.SaveAs(item, dir / "Talk.pvp");
    EXPECT_FALSE(item->Saved());
    // The save fails when reading through the link, with the EINVAL text.
    EXPECT_EQ(item->LastError(), "Could not read Talk.pvp: Invalid argument");
    // Neither folder gains a temporary or backup file.
    EXPECT_EQ(DirEntries(dir.Path()), std::set<std::string>{"Talk.pvp"});
    EXPECT_EQ(DirEntries(elsewhere.Path()), std::set<std::string>{"pipe"});
}

TEST(SaveLoadedDocumentAs, WritesTheTreeAsItIsAndReportsFailure)
{
    TTempDir dir;
    auto doc = MakePresentation("Kept title");
    doc->SetProvenance(3, "Some older program");
    // The expected bytes are taken before the tree is moved into the call.
    std::string expected = DocumentBytes(doc.get());
    // The missing "out" folder is created on the way.
    SaveLoadedDocumentAs(std::move(doc), dir / "out/Copy.pvp");
    EXPECT_EQ(ReadFileBytes(dir / "out/Copy.pvp"), expected);

    // A relative name lands in the working directory.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    // The relative name resolves against the working directory, which is changed for this one call
    // and then restored.
    SaveLoadedDocumentAs(MakePresentation("Relative"), "Relative.pvp");
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_NE(LoadDocument(dir / "Relative.pvp"), nullptr);

    std::filesystem::create_directory(dir / "Busy.pvp");
    try {
        SaveLoadedDocumentAs(MakePresentation("x"), dir / "Busy.pvp");
        FAIL() << "saving onto a folder must fail";
    } catch (const Exception& e) {
        // The message is the fixed "Failed to save file." prefix followed by the same reason a
        // failed Save reports.
        EXPECT_EQ(e.Message(), "Failed to save file. Could not replace Busy.pvp: Is a directory");
    }
}

// The tree goes once written: none of what an open document keeps of its
// save is taken for it (the bytes' hash, its trust, the scan of its pages
// for the files they refer to), so a convert costs the write alone.
TEST(SaveLoadedDocumentAs, TakesNothingAnOpenDocumentKeeps)
{
    TTempDir dir;
    int scans = 0;
    // The lister counts its calls and returns no files, so any scan made during the convert shows
    // up in scans.
    SetReferencedFilesLister([&scans](TNode*) {
        ++scans;
        return std::vector<std::string>();
    });
    // Resets the global lister at the end of the test, so later tests get the default.
    struct TListerReset {
        ~TListerReset() { SetReferencedFilesLister(nullptr); }
    } reset;
    SaveLoadedDocumentAs(MakePresentation("Converted"), dir / "Converted.pvp");
    EXPECT_NE(LoadDocument(dir / "Converted.pvp"), nullptr);
    EXPECT_EQ(scans, 0);
}
