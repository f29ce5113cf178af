#pragma once
// Recovery copies of modified documents, so that edits survive a crash.
//
// Every run keeps its copies in a session folder of its own below the given
// folder and holds a lock (flock) on a file in it for as long as the run
// lasts; a crashed run's lock is free, and its copies are the ones offered
// at the next start. Each copy is a normal document file beside a small
// sidecar naming the document; both are written to a fresh temporary name,
// flushed to the disk and renamed into place, so a crash mid-write never
// leaves a half copy that is offered. Nothing is written outside the
// folder, and no name in it comes from a document's file name.
//
// Failures are answers (false, nothing offered), never exceptions.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pavilo {

struct TRecoveryEntry {
    std::string CopyPath; // the recovery copy: a normal document file
    std::string FileName; // the document's own file name ("?Untitled.pvp" style names for untitled ones)
    bool Trusted = false; // whether the original was trusted
};

class TRecoveryStore {
public:
    explicit TRecoveryStore(std::string folder);
    TRecoveryStore(const TRecoveryStore&) = delete;
    TRecoveryStore& operator=(const TRecoveryStore&) = delete;
    // Removes this run's session folder when it holds no copies; otherwise
    // the copies stay and are offered at the next start, as after a crash.
    ~TRecoveryStore();

    // $XDG_STATE_HOME/Pavilo/recovery, $XDG_STATE_HOME being $HOME/.local/state
    // when unset or not absolute; "" when there is no home either.
    static std::string DefaultFolder();

    // Creates this run's session folder (and the folders above it, 0700) and
    // takes its lock; false when impossible (then Write fails too). Once
    // begun, a further call does nothing.
    bool Begin();
    // Writes (replaces) the copy of one open document, identified by a key
    // stable for the run. Safe to call from a worker thread for different
    // keys concurrently with the user-interface thread calling Remove for
    // other keys. False when the copy could not be written; the previous
    // copy of that key, if any, is then still the one offered.
    bool Write(int key, const std::string& fileName, bool trusted, std::string_view documentBytes);
    void Remove(int key);

    // The copies left by runs that ended without removing them (their lock
    // is free), oldest first. This store holds those runs' locks from then on
    // until their copies are discarded or the store is destroyed, so two
    // editors starting together never both offer one copy. A run's folder
    // that offers nothing (only half-written or unreadable files) is removed.
    std::vector<TRecoveryEntry> Orphaned() const;
    // Removes an orphaned copy (after it was recovered or discarded), and its
    // session folder when no copy is left in it. Copies of running editors
    // and anything outside the folder are left alone.
    void Discard(const TRecoveryEntry& entry);

    // This run's session folder ("" before Begin).
    const std::string& SessionFolder() const { return m_session; }
    // Lets go of this run as a crash would: the locks are released and every
    // file stays, half-written ones included; Write fails from then on. For tests.
    void Abandon();

private:
    // The copy of one key that its sidecar names.
    struct TCopy {
        uint64_t Generation = 0;
        bool Template = false;
    };

    std::string writeTemporary(std::string_view bytes);
    bool renameInto(const std::string& temporary, const std::string& name);
    int claim(const std::string& session) const;
    void unclaim(const std::string& session) const;
    void releaseClaims() const;
    void removeSession(const std::string& session) const;

    std::string m_folder;
    std::string m_session;
    int m_sessionFd = -1;
    int m_lockFd = -1;
    std::atomic<uint64_t> m_counter{0};
    std::mutex m_mutex; // guards m_copies and the sidecar names in the session folder
    std::map<int, TCopy> m_copies;
    // Locks of other runs' session folders taken by Orphaned, by folder name.
    mutable std::mutex m_claimMutex;
    mutable std::map<std::string, int> m_claims;
};

} // namespace pavilo
