#pragma once
// A file the program writes for the user: an export, a printed PDF. Its
// bytes go into a fresh file beside the destination, made exclusively and
// private to this user while it is written, which is renamed over the
// destination once it is complete. Whatever stood under the destination's
// name is replaced, never written through: a symbolic link planted there
// goes, and what it led to stays untouched. A folder, a device or a pipe
// under the name (or at the end of a link there) is refused. A failure
// leaves the destination as it was and no file of the write behind.

#include <functional>
#include <string>

#include "base/FileSystem.h"

namespace pavilo {

class TOutputFile {
public:
    // Nothing touches the disk before Create.
    TOutputFile(TFileSystem& fs, std::string destination);
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    // Removes a temporary file that was never committed.
    ~TOutputFile();

    // Makes the temporary file beside the destination; false, errno saying
    // why, when the destination may not be replaced (EISDIR for a folder,
    // EINVAL for a device or a pipe) or its folder takes no new file.
    bool Create();
    // Where the bytes go until Commit: a writer that wants a file name (a
    // printer) is given this one. Empty before Create and after Commit or
    // Discard.
    const std::string& TemporaryPath() const { return m_temporary; }
    // Writes the bytes into the temporary file; false when not all of them
    // reached it.
    bool Write(const std::function<bool(const TFileSystem::TPieceSink&)>& produce);
    // Renames the finished file over the destination, with the permissions
    // of a new file; false, errno saying why, when it could not, the
    // temporary file then removed and the destination as it was.
    bool Commit();
    // Removes the temporary file; the destination stays as it was.
    void Discard();

private:
    TFileSystem& m_fs;
    std::string m_destination;
    std::string m_temporary;
};

// Create, Write and Commit in one; false, errno saying why, with the
// destination as it was.
bool WriteOutputFile(TFileSystem& fs, const std::string& path,
                     const std::function<bool(const TFileSystem::TPieceSink&)>& produce);

} // namespace pavilo
