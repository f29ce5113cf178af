#pragma once
// Which session of the program has a document open: one small lock file per
// open document in the user's runtime folder ($XDG_RUNTIME_DIR/pavilo/locks,
// private to the user), naming the host, the display and the process. A
// second session (another display) that finds a live owner opens the
// document read-only; the lock of a process that is gone is taken over.
//
// The locks are advisory and per user and host: they keep one user's
// sessions from saving over each other, nothing more.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pavilo {

struct TLockOwner {
    std::string Host;
    std::string Display;
    long Pid = 0;
};

// A lock file's text ("host\ndisplay\npid\n"), or none when it is not one.
std::optional<TLockOwner> ParseLockOwner(std::string_view text);
std::string LockText(const TLockOwner& owner);
// This process on this host and display.
TLockOwner ThisSession(std::string display);
// $XDG_RUNTIME_DIR/pavilo/locks, or empty without a runtime folder.
std::string DefaultLockFolder();

class TDocumentLocks {
public:
    // An empty folder takes no locks (every document opens for writing).
    TDocumentLocks(std::string folder, TLockOwner self);
    TDocumentLocks(const TDocumentLocks&) = delete;
    TDocumentLocks& operator=(const TDocumentLocks&) = delete;
    // Gives back every lock still held.
    ~TDocumentLocks();

    // Takes the document's lock. When another live session holds it, nothing
    // is taken and that session is answered.
    std::optional<TLockOwner> Acquire(const std::string& document);
    void Release(const std::string& document);
    const std::string& Folder() const { return m_folder; }
    // The lock file of a document.
    std::string LockPath(const std::string& document) const;

private:
    std::string m_folder;
    TLockOwner m_self;
    std::set<std::string> m_held; // lock paths
};

} // namespace pavilo
