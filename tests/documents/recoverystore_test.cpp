// Recovery copies in real scratch folders. Each TRecoveryStore stands for
// one run of the editor; a run that crashed is one abandoned (its lock let
// go, its files left as they were) or destroyed with copies still in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>

#include "support/Files.h"
#include "support/TempDir.h"
#include "documents/RecoveryStore.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Returns only the permission bits (07777 keeps setuid, setgid, sticky and rwx), or -1 when lstat
// fails. lstat judges a link itself, not what it points to.
int modeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The copies' names in a session folder (the lock and sidecars left out).
std::set<std::string> copiesIn(const std::string& session)
{
    // Keeps only the names ending in .pvp or .pvt. DirEntries gives a sorted set, so the result is
    // ordered by name, with doc-1-… before doc-2-….
    std::set<std::string> copies;
    for (const std::string& name : DirEntries(session))
        if (name.ends_with(".pvp") || name.ends_with(".pvt"))
            copies.insert(name);
    return copies;
}

// Dates a copy, so that "oldest first" does not hang on the clock's grain.
void setModified(const std::string& path, time_t seconds)
{
    // Access and modification times both get the given seconds and zero nanoseconds. AT_FDCWD with
    // flags 0 resolves relative paths from the working directory and follows links.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Records an environment variable's value on construction and puts it back on destruction, or
// unsets it if it was absent. The cases can then set and unset it freely without affecting later
// tests. m_name keeps the pointer it was given, so that string must outlive the object; here it is
// a literal.
class TEnvironmentVariable {
public:
    explicit TEnvironmentVariable(const char* name) : m_name(name)
    {
        if (const char* value = std::getenv(name))
            m_saved = value;
    }
    ~TEnvironmentVariable()
    {
        if (m_saved)
            ::setenv(m_name, m_saved->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    void Set(const char* value)
    {
        // A null value unsets the variable. That is how the cases express an absent variable, as
        // distinct from an empty one.
        if (value)
            ::setenv(m_name, value, 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    // Empty when the variable did not exist at construction. This tells absence apart from an
    // empty value, so the destructor can choose between setenv and unsetenv.
    std::optional<std::string> m_saved;
};

} // namespace

TEST(RecoveryStore, DefaultFolderFollowsTheStateHome)
{
    struct TCase {
        const char* StateHome;
        const char* Home;
        const char* Expected;
    };
    // A trailing slash on the state home is dropped. An empty or relative XDG_STATE_HOME falls
    // back to HOME plus .local/state, including when HOME itself ends in a slash. With neither
    // variable set, the result is an empty string.
    const TCase cases[] = {
        {"/x/state", "/home/ann", "/x/state/Pavilo/recovery"},
        {"/x/state/", "/home/ann", "/x/state/Pavilo/recovery"},
        {nullptr, "/home/ann", "/home/ann/.local/state/Pavilo/recovery"},
        {"", "/home/ann/", "/home/ann/.local/state/Pavilo/recovery"},
        // A relative state home is no state home.
        {"state", "/home/ann", "/home/ann/.local/state/Pavilo/recovery"},
        {nullptr, nullptr, ""},
    };
    TEnvironmentVariable stateHome("XDG_STATE_HOME"), home("HOME");
    for (const TCase& c : cases) {
        // SCOPED_TRACE labels any failure with the expected folder of that case.
        SCOPED_TRACE(c.Expected);
        stateHome.Set(c.StateHome);
        home.Set(c.Home);
        EXPECT_EQ(TRecoveryStore::DefaultFolder(), c.Expected);
    }
}

TEST(RecoveryStore, WriteReplacesAndRemoveDeletesTheCopy)
{
    TTempDir dir;
    const std::string folder = dir / "state/Pavilo/recovery";
    std::string session;
    {
        TRecoveryStore store(folder);
        // Write before Begin fails, since there is no session folder to write into yet.
        EXPECT_FALSE(store.Write(1, "/docs/Tour.pvp", true, "early"));
        ASSERT_TRUE(store.Begin());
        // A second Begin still succeeds, so calling it again is harmless.
        ASSERT_TRUE(store.Begin());
        session = store.SessionFolder();
        // rfind(x, 0) == 0 is a starts-with test: the session folder lies under the given folder.
        EXPECT_EQ(session.rfind(folder + "/", 0), 0u);
        // Every folder Begin created, including the intermediate state and Pavilo folders, must be
        // mode 0700.
        for (const std::string& made : {dir / "state", dir / "state/Pavilo", folder, session})
            EXPECT_EQ(modeOf(made), 0700) << made;

        ASSERT_TRUE(store.Write(1, "/docs/Tour.pvp", true, "first bytes"));
        // A second write under key 1 replaces the first copy, so only two copies exist afterwards.
        ASSERT_TRUE(store.Write(1, "/docs/Tour.pvp", true, "second bytes"));
        ASSERT_TRUE(store.Write(2, "?Untitled.pvt", false, "template"));
        std::set<std::string> copies = copiesIn(session);
        ASSERT_EQ(copies.size(), 2u);
        for (const std::string& copy : copies)
            EXPECT_EQ(modeOf(session + "/" + copy), 0600) << copy;
        // The first copy by name belongs to key 1, and it must hold the latest bytes.
        EXPECT_EQ(ReadFileBytes(session + "/" + *copies.begin()), "second bytes");
        // No name in the folder comes from the document's.
        for (const std::string& name : DirEntries(session))
            EXPECT_EQ(name.find("Tour"), std::string::npos) << name;

        store.Remove(1);
        store.Remove(2);
        // Removing key 3, which was never written, must do nothing harmful.
        store.Remove(3);
        EXPECT_TRUE(copiesIn(session).empty());
        // Once every copy is removed, its sidecar is gone too, and only the lock remains.
        EXPECT_EQ(DirEntries(session), std::set<std::string>{"lock"});
    }
    // A run that removed all its copies leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(session));
    EXPECT_TRUE(DirEntries(folder).empty());
}

TEST(RecoveryStore, BeginFailsWhereNoFolderCanBe)
{
    TTempDir dir;
    WriteFileBytes(dir / "file", "in the way");
    // Three folders Begin cannot make: a path that is a file, a path under a file, and an empty
    // path.
    for (const std::string& folder : {dir / "file", dir / "file/recovery", std::string()}) {
        SCOPED_TRACE(folder);
        TRecoveryStore store(folder);
        EXPECT_FALSE(store.Begin());
        EXPECT_FALSE(store.Write(1, "/docs/Tour.pvp", false, "bytes"));
        // Orphaned on a store that never began returns an empty list rather than failing.
        EXPECT_TRUE(store.Orphaned().empty());
    }
    EXPECT_EQ(ReadFileBytes(dir / "file"), "in the way");
}

TEST(RecoveryStore, CopiesOfARunAreOfferedOnlyOnceItEnded)
{
    TTempDir dir;
    const std::string folder = dir.Path();
    // The explicit length 24 keeps the embedded NUL and the literal's terminating NUL as well. The
    // name also holds a newline and a high byte, so it must round-trip through the sidecar byte
    // for byte.
    const std::string oddName = std::string("/docs/line\nbreak \xE9\0.pvp", 24);
    auto first = std::make_unique<TRecoveryStore>(folder);
    ASSERT_TRUE(first->Begin());
    const std::string firstSession = first->SessionFolder();
    ASSERT_TRUE(first->Write(7, "/docs/Tour.pvp", true, "tour bytes"));
    // A negative key is allowed. Its copy's name starts doc-4294967293, which is 2^32 − 3, the key
    // taken as an unsigned 32-bit value.
    ASSERT_TRUE(first->Write(-3, oddName, false, "odd bytes"));
    ASSERT_TRUE(first->Write(4, "?Untitled.pvt", false, std::string(100000, 'x')));
    ASSERT_TRUE(first->Write(5, "/docs/Closed.pvp", false, "closed"));
    // A removed key is never offered later, which leaves three copies.
    first->Remove(5);

    auto second = std::make_unique<TRecoveryStore>(folder);
    ASSERT_TRUE(second->Begin());
    // The first run still holds its lock, so its copies are not offered to the second run.
    EXPECT_TRUE(second->Orphaned().empty());

    // The run ends with copies still there, as when it crashed.
    first.reset();
    std::set<std::string> copies = copiesIn(firstSession);
    ASSERT_EQ(copies.size(), 3u);
    // Dates count down in the listed order: -3's copy gets the base value, 4's one second less,
    // and 7's two less. Oldest first therefore means key 7, then 4, then -3.
    time_t date = 1700000000;
    // "doc-4-" keeps its dash so that it cannot also match doc-4294967293.
    for (std::string_view name : {"doc-4294967293", "doc-4-", "doc-7-"})
        for (const std::string& copy : copies)
            if (copy.starts_with(name))
                setModified(firstSession + "/" + copy, date--);

    // Orphaned lists the copies oldest first, by modification time, with each document's name and
    // its Trusted flag restored from the sidecar.
    std::vector<TRecoveryEntry> entries = second->Orphaned();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].FileName, "/docs/Tour.pvp");
    EXPECT_TRUE(entries[0].Trusted);
    EXPECT_EQ(ReadFileBytes(entries[0].CopyPath), "tour bytes");
    EXPECT_EQ(entries[1].FileName, "?Untitled.pvt");
    EXPECT_FALSE(entries[1].Trusted);
    EXPECT_TRUE(entries[1].CopyPath.ends_with(".pvt"));
    EXPECT_EQ(ReadFileBytes(entries[1].CopyPath), std::string(100000, 'x'));
    EXPECT_EQ(entries[2].FileName, oddName);
    EXPECT_EQ(ReadFileBytes(entries[2].CopyPath), "odd bytes");
    // Asking again offers the same.
    EXPECT_EQ(second->Orphaned().size(), 3u);

    // Another editor starting meanwhile is not offered what this one offers.
    {
        // The second run, still alive, has taken the ended run's copies, so a third run starting
        // meanwhile sees none of them.
        TRecoveryStore third(folder);
        ASSERT_TRUE(third.Begin());
        EXPECT_TRUE(third.Orphaned().empty());
    }
    second.reset();
    TRecoveryStore fourth(folder);
    // Once the second run ends, a store that never called Begin can still list all three copies.
    EXPECT_EQ(fourth.Orphaned().size(), 3u);
}

TEST(RecoveryStore, DiscardRemovesTheCopyAndFinallyTheRunsFolder)
{
    TTempDir dir;
    std::string crashedSession;
    {
        TRecoveryStore crashed(dir.Path());
        ASSERT_TRUE(crashed.Begin());
        crashedSession = crashed.SessionFolder();
        ASSERT_TRUE(crashed.Write(1, "/docs/A.pvp", false, "a"));
        ASSERT_TRUE(crashed.Write(2, "/docs/B.pvp", false, "b"));
        // Abandon releases the lock and leaves the files as they are, which is how this test fakes
        // a crash.
        crashed.Abandon();
    }
    TRecoveryStore store(dir.Path());
    ASSERT_TRUE(store.Begin());
    ASSERT_TRUE(store.Write(9, "/docs/Mine.pvp", false, "mine"));
    // The name of this run's own folder is used to build a path that climbs out of the crashed
    // run's folder into its own.
    const std::string ownSession = std::filesystem::path(store.SessionFolder()).filename();
    const std::string ownCopyName = *copiesIn(store.SessionFolder()).begin();
    const std::string ownCopy = store.SessionFolder() + "/" + ownCopyName;
    std::vector<TRecoveryEntry> entries = store.Orphaned();
    ASSERT_EQ(entries.size(), 2u);

    // What is not an orphaned copy of this folder is left alone.
    WriteFileBytes(dir / "elsewhere.pvp", "keep");
    // Discard must refuse each of these: this run's own live copy, a file outside any run, the
    // crashed run's lock, a ../ path that reaches its own copy, and an empty path.
    for (const std::string& path : {ownCopy, dir / "elsewhere.pvp", crashedSession + "/lock",
                                    crashedSession + "/../" + ownSession + "/" + ownCopyName, std::string()})
        store.Discard({path, "/docs/A.pvp", false});
    EXPECT_EQ(ReadFileBytes(ownCopy), "mine");
    EXPECT_EQ(ReadFileBytes(dir / "elsewhere.pvp"), "keep");
    EXPECT_TRUE(std::filesystem::exists(crashedSession + "/lock"));
    // Nothing was removed, so both orphans are still offered.
    EXPECT_EQ(store.Orphaned().size(), 2u);

    store.Discard(entries[0]);
    EXPECT_FALSE(std::filesystem::exists(entries[0].CopyPath));
    ASSERT_EQ(store.Orphaned().size(), 1u);
    EXPECT_EQ(store.Orphaned()[0].CopyPath, entries[1].CopyPath);
    // Discarding an entry that is already gone is harmless.
    store.Discard(entries[0]);
    store.Discard(entries[1]);
    // Discarding a run's last copy removes its folder as well, lock included.
    EXPECT_FALSE(std::filesystem::exists(crashedSession));
    EXPECT_TRUE(store.Orphaned().empty());
    EXPECT_EQ(ReadFileBytes(ownCopy), "mine");
}

TEST(RecoveryStore, HalfWrittenAndDamagedFilesOfACrashedRunAreNotOffered)
{
    TTempDir dir;
    std::string session, emptySession;
    {
        TRecoveryStore crashed(dir.Path());
        ASSERT_TRUE(crashed.Begin());
        session = crashed.SessionFolder();
        ASSERT_TRUE(crashed.Write(1, "/docs/Good.pvp", true, "good bytes"));
        ASSERT_TRUE(crashed.Write(2, "/docs/Template.pvp", false, "0123456789"));
        // A copy's sidecar is named doc-<key>.info.
        const std::string sidecar = ReadFileBytes(session + "/doc-2.info");
        ASSERT_FALSE(sidecar.empty());
        // rbegin takes the last copy by name, which is key 2's copy (doc-2-…).
        const std::string copy = *copiesIn(session).rbegin();
        ASSERT_TRUE(copy.starts_with("doc-2-"));

        // The crash came while writing: a copy half written under its
        // temporary name, one renamed but never named by a sidecar.
        WriteFileBytes(session + "/.tmp-99", "half a cop");
        WriteFileBytes(session + "/doc-3-50.pvp", "no sidecar names me");
        // Damaged sidecars next to a sound copy of theirs.
        const std::string damaged[] = {
            sidecar.substr(0, sidecar.size() / 2),
            sidecar.substr(0, sidecar.size() - 1),
            sidecar + "extra\n",
            "garbage",
            "",
            std::string(2 << 20, 'x'),
            "Pavilo recovery 2" + sidecar.substr(sidecar.find('\n')),
            sidecar.substr(0, sidecar.rfind("name ")) + "name 2f6\n",
            sidecar.substr(0, sidecar.rfind("name ")) + "name 2F64\n",
            sidecar.substr(0, sidecar.find("size ")) + "size 11" + sidecar.substr(sidecar.find("\ntrusted")),
            sidecar.substr(0, sidecar.find("generation ")) + "generation 0" + sidecar.substr(sidecar.find("\ntemplate")),
        };
        // The damaged sidecars get keys 10 to 20. Each gets a copy of the same ten bytes, named
        // with key 2's suffix: the part from the dash after its key. Among the damages are a 2 MiB
        // (2 << 20 bytes) text, a size of 11 against a ten-byte copy, and altered header, name and
        // generation fields.
        int key = 10;
        for (const std::string& text : damaged) {
            std::string name = std::to_string(key++);
            WriteFileBytes(session + "/doc-" + name + ".info", text);
            // Its copy, under the name a sound sidecar would give.
            WriteFileBytes(session + "/doc-" + name + copy.substr(copy.find('-', 4)), "0123456789");
        }
        // A sidecar that is a link to a sound one.
        std::filesystem::create_symlink(session + "/doc-2.info", session + "/doc-30.info");
        WriteFileBytes(session + "/doc-30" + copy.substr(copy.find('-', 4)), "0123456789");
        // Its copy lost its tail.
        ::truncate((session + "/" + copy).c_str(), 4);
        crashed.Abandon();
    }
    {
        TRecoveryStore crashed(dir.Path());
        ASSERT_TRUE(crashed.Begin());
        emptySession = crashed.SessionFolder();
        WriteFileBytes(emptySession + "/.tmp-1", "half");
        // A sidecar cut off partway through its second line.
        WriteFileBytes(emptySession + "/doc-1.info", "Pavilo recovery 1\ngener");
        crashed.Abandon();
    }

    TRecoveryStore store(dir.Path());
    // Orphaned is called without Begin, and it is what checks and clears the runs' folders.
    std::vector<TRecoveryEntry> entries = store.Orphaned();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].FileName, "/docs/Good.pvp");
    EXPECT_TRUE(entries[0].Trusted);
    EXPECT_EQ(ReadFileBytes(entries[0].CopyPath), "good bytes");
    // A run's folder that offers nothing is cleared away.
    EXPECT_FALSE(std::filesystem::exists(emptySession));
    EXPECT_TRUE(std::filesystem::exists(session));
}

TEST(RecoveryStore, WritesOnAWorkerWhileTheUserInterfaceRemovesOthers)
{
    TTempDir dir;
    TRecoveryStore store(dir.Path());
    ASSERT_TRUE(store.Begin());
    constexpr int kRounds = 40;
    bool allWritten = true;
    // The worker writes key 1 forty times while the main thread writes keys 2 to 4 in turn and
    // removes the key the next round will write.
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i)
            allWritten = store.Write(1, "/docs/Worker.pvp", false, "round " + std::to_string(i)) && allWritten;
    });
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_TRUE(store.Write(2 + i % 3, "/docs/Ui.pvp", false, "ui"));
        store.Remove(2 + (i + 1) % 3);
    }
    worker.join();
    EXPECT_TRUE(allWritten);
    // Removing keys 2 to 4 leaves only the worker's key 1.
    for (int key = 2; key < 5; ++key)
        store.Remove(key);

    std::set<std::string> names = DirEntries(store.SessionFolder());
    // The lock, one sidecar and one copy: rewriting key 1 forty times leaves no extra copies.
    EXPECT_EQ(names.size(), 3u) << "the lock, one sidecar and one copy";
    store.Abandon();
    // After Abandon releases the lock, a fresh store offers the run's single copy.
    std::vector<TRecoveryEntry> entries = TRecoveryStore(dir.Path()).Orphaned();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].FileName, "/docs/Worker.pvp");
    // The last write wins, so the copy holds round 39's bytes.
    EXPECT_EQ(ReadFileBytes(entries[0].CopyPath), "round " + std::to_string(kRounds - 1));
}
