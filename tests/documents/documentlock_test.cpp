// Which session has a document open: a live owner elsewhere keeps it, a
// gone one does not, and our own locks go when we let go.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "documents/DocumentLock.h"
#include "support/TempDir.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// A process id that was used and is free now.
long deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST(DocumentLocks, ALiveOtherSessionKeepsTheDocumentAndAGoneOneDoesNot)
{
    TTempDir dir;
    const std::string folder = dir / "locks";
    const TLockOwner self = ThisSession(":1");
    TDocumentLocks ours(folder, self);
    ASSERT_FALSE(ours.Folder().empty());
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    const struct {
        const char* What;
        TLockOwner Owner;
        bool Kept;
    } cases[] = {
        {"a live process of this host", {self.Host, ":0", static_cast<long>(::getppid())}, true},
        {"a process of another host", {"elsewhere", ":0", 12345}, true},
        {"a process that is gone", {self.Host, ":0", deadPid()}, false},
    };
    for (const auto& c : cases) {
        const std::string document = dir / "Tour.pvp";
        std::ofstream(ours.LockPath(document)) << LockText(c.Owner);
        const std::optional<TLockOwner> owner = ours.Acquire(document);
        EXPECT_EQ(owner.has_value(), c.Kept) << c.What;
        if (owner) {
            EXPECT_EQ(owner->Display, ":0");
            EXPECT_EQ(owner->Pid, c.Owner.Pid);
        } else {
            // Taken over: the file names this session now.
            std::ifstream in(ours.LockPath(document));
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text, LockText(self)) << c.What;
            ours.Release(document);
            EXPECT_FALSE(std::filesystem::exists(ours.LockPath(document))) << c.What;
        }
        std::filesystem::remove(ours.LockPath(document));
    }
}

TEST(DocumentLocks, LocksOfTheSameFileMeetAndGoWithTheirSession)
{
    TTempDir dir;
    std::ofstream(dir / "Tour.pvp") << "x";
    std::filesystem::create_symlink(dir / "Tour.pvp", dir / "link.pvp");
    TLockOwner other = ThisSession(":0");
    other.Pid = ::getppid();
    TDocumentLocks ours(dir / "locks", ThisSession(":1"));
    {
        TDocumentLocks theirs(dir / "locks", other);
        EXPECT_FALSE(theirs.Acquire(dir / "Tour.pvp"));
        const std::optional<TLockOwner> owner = ours.Acquire(dir / "link.pvp");
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->Display, ":0");
        // A name differing in case is another file.
        EXPECT_FALSE(ours.Acquire(dir / "TOUR.pvp"));
    }
    // Gone with the session that held it.
    EXPECT_FALSE(ours.Acquire(dir / "Tour.pvp"));
}

TEST(DocumentLocks, LockTextIsReadStrictly)
{
    EXPECT_TRUE(ParseLockOwner("host\n:0\n42\n"));
    for (const char* text : {"", "host\n:0\n", "host\n:0\nabc\n", "\n:0\n42\n", "host\n:0\n0\n", "host\n:0\n99999999999\n"})
        EXPECT_FALSE(ParseLockOwner(text)) << text;
}
