#pragma once
// The few file operations a safe save needs, behind one seam so that tests
// can make any single step fail. Every operation answers false on failure
// and never raises by itself; errno then tells why, or is left as it was
// when the file system has no reason to give (a caller that wants the
// reason clears errno first).

#include <functional>
#include <string>
#include <string_view>

namespace pavilo {

// pkLink only from EntryKind: a symbolic link, whatever it leads to.
enum TPathKind { pkMissing, pkFile, pkDirectory, pkLink };

// What a write does with what already stands under the file's name.
enum TWriteMode {
    // Creates the file, or truncates the one there (a link is followed).
    wmReplace,
    // Creates a new file; anything under the name, a link (even one that
    // leads nowhere) included, fails the write with EEXIST and is never
    // opened.
    wmNew,
    // As wmNew, the file readable and writable by this user only.
    wmNewPrivate,
    // Rewrites the regular file there, a link followed: it keeps its owner,
    // permissions and other names. Nothing is created; a missing file fails
    // with ENOENT, one that is not a regular file with EINVAL.
    wmExisting,
};

class TFileSystem {
public:
    virtual ~TFileSystem() = default;
    // What is at path (anything that is not a directory counts as a file),
    // links followed.
    virtual TPathKind Kind(const std::string& path) = 0;
    // What the name itself is: pkLink for a symbolic link, else as Kind,
    // which is all a file system without links needs (the default).
    virtual TPathKind EntryKind(const std::string& path) { return Kind(path); }
    bool Exists(const std::string& path) { return Kind(path) != pkMissing; }
    // One directory level; its parent must exist.
    virtual bool CreateDirectory(const std::string& path) = 0;
    // Removes the name itself: a link goes, never what it leads to.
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
    // As WriteFileInPieces, which is wmReplace, with the mode's treatment of
    // what stands under the name. By default the mode is not looked at:
    // enough for a test file system standing in front of the real one.
    virtual bool WriteFileInMode(const std::string& path, TWriteMode mode,
                                 const std::function<bool(const TPieceSink&)>& produce);
    // Hands the bytes of the regular file at path (a link followed) to the
    // sink, a piece at a time; false when it could not read them all or the
    // sink answered false. By default nothing can be read.
    virtual bool ReadFileInPieces(const std::string& path, const TPieceSink& sink);
    // A new directory below parent, named prefix and six random
    // characters, open to this user only; its path, or empty when it could
    // not be made. By default none can.
    virtual std::string CreateTemporaryDirectory(const std::string& parent, std::string_view prefix);
    // Removes an empty directory; by default none can be.
    virtual bool RemoveDirectory(const std::string& path);
    // A new empty file in folder, named prefix and six random characters,
    // readable and writable by this user only and created exclusively
    // (nothing already under the name, a link included, is ever opened);
    // its path, or empty when it could not be made. By default none can.
    virtual std::string CreateTemporaryFile(const std::string& folder, std::string_view prefix);
    // Whether path, links followed, is a regular file (no directory, device,
    // pipe or socket); by default whatever Kind calls a file.
    virtual bool IsRegularFile(const std::string& path) { return Kind(path) == pkFile; }
    // Gives the file the permissions a file created now gets (0666 less the
    // umask); by default it keeps its own, which is no failure.
    virtual bool SetNewFilePermissions(const std::string& path) { return true; }
    // Renames the entry itself (a link stays a link) and replaces to when
    // it exists; the directory entry is flushed too.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
};

// Writes all bytes to an open descriptor, going on after interruptions;
// false when a write fails.
bool WriteAll(int fd, std::string_view bytes);

// The machine's own file system.
TFileSystem& NativeFileSystem();

// Creates dir and every missing directory above it; true when dir is a
// directory afterwards. A file in the way fails with errno ENOTDIR.
bool ForceDirectories(TFileSystem& fs, const std::string& dir);

} // namespace pavilo
