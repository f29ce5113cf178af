#include "base/OutputFile.h"

#include <cerrno>
#include <utility>

namespace pavilo {

namespace {

// Hidden, so that a file manager showing the folder does not list a file
// that is about to become the destination.
constexpr char kTemporaryPrefix[] = ".pavilo-out-";

// The destination's folder. Only "/" separates here: a "\" is part of a
// name on this system.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

TOutputFile::TOutputFile(TFileSystem& fs, std::string destination) : m_fs(fs), m_destination(std::move(destination)) {}

TOutputFile::~TOutputFile()
{
    Discard();
}

bool TOutputFile::Create()
{
    Discard();
    if (m_destination.empty()) {
        errno = ENOENT;
        return false;
    }
    if (m_destination.back() == '/') {
        errno = EISDIR;
        return false;
    }
    const TPathKind entry = m_fs.EntryKind(m_destination);
    const TPathKind kind = entry == pkLink ? m_fs.Kind(m_destination) : entry;
    if (kind == pkDirectory) {
        errno = EISDIR;
        return false;
    }
    // A device or a pipe is neither written through nor replaced by a file.
    if (kind == pkFile && !m_fs.IsRegularFile(m_destination)) {
        errno = EINVAL;
        return false;
    }
    m_temporary = m_fs.CreateTemporaryFile(folderOf(m_destination), kTemporaryPrefix);
    return !m_temporary.empty();
}

bool TOutputFile::Write(const std::function<bool(const TFileSystem::TPieceSink&)>& produce)
{
    if (m_temporary.empty()) {
        errno = EBADF;
        return false;
    }
    return m_fs.WriteFileInMode(m_temporary, wmExisting, produce);
}

bool TOutputFile::Commit()
{
    if (m_temporary.empty()) {
        errno = EBADF;
        return false;
    }
    // Private while it was written; the finished file is like any other
    // the user makes.
    m_fs.SetNewFilePermissions(m_temporary);
    if (!m_fs.Rename(m_temporary, m_destination)) {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    m_temporary.clear();
    return true;
}

void TOutputFile::Discard()
{
    if (m_temporary.empty())
        return;
    const int error = errno;
    m_fs.DeleteFile(m_temporary);
    m_temporary.clear();
    errno = error;
}

bool WriteOutputFile(TFileSystem& fs, const std::string& path,
                     const std::function<bool(const TFileSystem::TPieceSink&)>& produce)
{
    // A write that fails leaves with the file, which takes its temporary
    // file along and keeps errno.
    TOutputFile file(fs, path);
    return file.Create() && file.Write(produce) && file.Commit();
}

} // namespace pavilo
