#pragma once
// The few file operations a safe save needs, behind one seam so that tests
// can make any single step fail. Every operation answers false on failure
// and never raises by itself.

#include <functional>
#include <string>
#include <string_view>

namespace pavilo {

enum TPathKind { pkMissing, pkFile, pkDirectory };

class TFileSystem {
public:
    virtual ~TFileSystem() = default;
    // What is at path (anything that is not a directory counts as a file).
    virtual TPathKind Kind(const std::string& path) = 0;
    bool Exists(const std::string& path) { return Kind(path) != pkMissing; }
    // One directory level; its parent must exist.
    virtual bool CreateDirectory(const std::string& path) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    // Creates or truncates the file, writes all bytes and flushes them to
    // the disk (fsync) before closing; false if any of it failed.
    virtual bool WriteFile(const std::string& path, std::string_view bytes) = 0;

    // Takes the next piece of a file being written; false when it could not.
    using TPieceSink = std::function<bool(std::string_view piece)>;
    // The bytes of a file written as they are made: produce hands every
    // piece to the sink it is given and answers false when it could not
    // make them all. Otherwise as WriteFile, which is what this one does by
    // default, with the pieces gathered first; the machine's own file system
    // writes each piece as it comes, so a large document is never held
    // whole. An exception from produce passes through, the file closed.
    virtual bool WriteFileInPieces(const std::string& path, const std::function<bool(const TPieceSink&)>& produce);
    // Replaces to when it exists; the directory entry is flushed too.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
};

// Writes all bytes to an open descriptor, going on after interruptions;
// false when a write fails.
bool WriteAll(int fd, std::string_view bytes);

// The machine's own file system.
TFileSystem& NativeFileSystem();

// Creates dir and every missing directory above it; true when dir is a
// directory afterwards.
bool ForceDirectories(TFileSystem& fs, const std::string& dir);

} // namespace pavilo
