/*
 * Implements the file system seam on POSIX calls and gives the optional operations of the base
 * class their default bodies. For the machine's own file system, a write opens its file as its
 * mode asks, hands each produced piece straight to WriteAll, and runs fsync before closing. A read
 * goes through openRegularFile, so pipes and devices are refused. Rename also flushes the parent
 * directory. The base defaults either fail with ENOSYS or gather every piece into one string for
 * WriteFile. NativeFileSystem hands out one static instance, and ForceDirectories works through
 * any TFileSystem, climbing to the first existing ancestor.
 */
#include "base/FileSystem.h"
#include "base/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pavilo {

namespace {

// A folder of one character is kept whole, and a longer one loses its last character, so a folder
// "a/b/" becomes "a/b". An empty folder means the current directory.
std::string parentOf(const std::string& path)
{
    std::string_view folder = FolderOf(path);
    if (folder.empty())
        return ".";
    return std::string(folder.size() == 1 ? folder : folder.substr(0, folder.size() - 1));
}

// Makes a rename durable; a file system that cannot sync directories is
// no reason to call the save failed.
void syncDirectory(const std::string& dir)
{
    // O_DIRECTORY makes the open fail on anything that is not a directory. Every failure here,
    // fsync's result included, is ignored and leaves errno as the failing call set it.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Closes the descriptor it holds, keeping errno: the reason of a failure
// outlives the cleanup after it.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : m_fd(fd) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    // Restoring errno after close means a caller that checks errno after a failed step sees that
    // step's reason, not one from this cleanup.
    ~TDescriptor()
    {
        if (m_fd >= 0) {
            int error = errno;
            ::close(m_fd);
            errno = error;
        }
    }
    // False when closing reported an error (a write the disk refused late).
    bool Close()
    {
        // The descriptor is cleared before closing, so the destructor does not close it a second
        // time.
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A pipe or a device under a name that should hold a document is never
// waited on, read or written: it is opened without blocking and refused.
int openRegularFile(const std::string& path, int access)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling terminal. Both flags are harmless on a regular file.
    int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    // A failed fstat keeps its own errno, a regular file gives 0, and a directory gives EISDIR.
    // Anything else, such as a pipe, a device or a socket, gives EINVAL.
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int openForWriting(const std::string& path, TWriteMode mode)
{
    switch (mode) {
    case wmNew:
    case wmNewPrivate:
        // O_EXCL with O_NOFOLLOW makes any existing name fail with EEXIST, even a dangling link.
        // The mode 0600 or 0666 is still reduced by the umask.
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      mode == wmNewPrivate ? 0600 : 0666);
    case wmExisting: {
        // There is no O_CREAT here, so a missing file fails with ENOENT. Truncation happens only
        // after openRegularFile has confirmed a regular file. If ftruncate fails, the descriptor
        // is closed and ftruncate's errno is kept.
        int fd = openRegularFile(path, O_WRONLY);
        if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
            int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        return fd;
    }
    case wmReplace:
        // wmReplace leaves the switch for the open below, which creates the file or truncates it
        // and follows a link.
        break;
    }
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// The process's umask, read without changing it (umask() would, for a
// moment, for every thread); the usual 022 where the kernel does not say.
mode_t currentUmask()
{
    // The kernel gives the mask as an octal "Umask:" line. If the file cannot be opened or has no
    // such line, 022 stands. The "e" in the fopen mode requests close-on-exec.
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        std::fclose(status);
    }
    return mask;
}

class TNativeFileSystem : public TFileSystem {
public:
    TPathKind Kind(const std::string& path) override
    {
        struct stat st;
        // stat follows links, so a link that leads nowhere counts as pkMissing. Devices and pipes
        // count as pkFile.
        if (::stat(path.c_str(), &st) != 0)
            return pkMissing;
        return S_ISDIR(st.st_mode) ? pkDirectory : pkFile;
    }

    TPathKind EntryKind(const std::string& path) override
    {
        struct stat st;
        // lstat looks at the name itself, so a link is reported as pkLink before its target is
        // considered.
        if (::lstat(path.c_str(), &st) != 0)
            return pkMissing;
        return S_ISLNK(st.st_mode) ? pkLink : S_ISDIR(st.st_mode) ? pkDirectory : pkFile;
    }

    bool CreateDirectory(const std::string& path) override
    {
        // The mode 0777 is reduced by the umask. EEXIST counts as success only when a directory
        // stands there, so an existing file fails.
        return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && Kind(path) == pkDirectory);
    }

    bool DeleteFile(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

    bool WriteFile(const std::string& path, std::string_view bytes) override
    {
        // The bytes are handed to the writer as a single piece.
        return WriteFileInPieces(path, [bytes](const TPieceSink& sink) { return sink(bytes); });
    }

    bool WriteFileInPieces(const std::string& path, const std::function<bool(const TPieceSink&)>& produce) override
    {
        return WriteFileInMode(path, wmReplace, produce);
    }

    bool WriteFileInMode(const std::string& path, TWriteMode mode,
                         const std::function<bool(const TPieceSink&)>& produce) override
    {
        // If produce returns false, the fsync is skipped. If produce throws, TDescriptor closes
        // the descriptor as the exception passes and keeps errno.
        int fd = openForWriting(path, mode);
        if (fd < 0)
            return false;
        TDescriptor file(fd);
        bool ok = produce([fd](std::string_view piece) { return WriteAll(fd, piece); });
        if (ok && ::fsync(fd) != 0)
            ok = false;
        // Close is placed first so that it runs even when an earlier step failed. A late write
        // error that close reports then still turns the result false.
        return file.Close() && ok;
    }

    bool ReadFileInPieces(const std::string& path, const TPieceSink& sink) override
    {
        int fd = openRegularFile(path, O_RDONLY);
        if (fd < 0)
            return false;
        TDescriptor file(fd);
        // A 256 KiB buffer on the heap is reused for every read.
        std::vector<char> buffer(256 * 1024);
        for (;;) {
            // An interrupted read is retried, and a read of 0 bytes is end of file. If the sink
            // returns false, reading stops and the result is false.
            ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!sink(std::string_view(buffer.data(), static_cast<size_t>(n))))
                return false;
        }
    }

    std::string CreateTemporaryDirectory(const std::string& parent, std::string_view prefix) override
    {
        std::string pattern = parent + "/" + std::string(prefix) + "XXXXXX";
        // mkdtemp replaces the six X characters in place and creates the directory with mode 0700.
        // On failure the result is empty and errno comes from mkdtemp.
        return ::mkdtemp(pattern.data()) ? pattern : std::string();
    }

    bool RemoveDirectory(const std::string& path) override { return ::rmdir(path.c_str()) == 0; }

    std::string CreateTemporaryFile(const std::string& folder, std::string_view prefix) override
    {
        std::string pattern = folder + "/" + std::string(prefix) + "XXXXXX";
        // mkostemp creates with O_EXCL and mode 0600.
        int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return {};
        ::close(fd);
        return pattern;
    }

    bool IsRegularFile(const std::string& path) override
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    bool SetNewFilePermissions(const std::string& path) override
    {
        // For example, a umask of 022 gives 0644. A temporary file created with 0600 then ends
        // with the permissions an ordinary new file gets.
        return ::chmod(path.c_str(), 0666 & ~currentUmask()) == 0;
    }

    bool Rename(const std::string& from, const std::string& to) override
    {
        // rename replaces an existing destination in one step. The directory is synced only after
        // a successful rename, and the sync's outcome never changes the result.
        if (::rename(from.c_str(), to.c_str()) != 0)
            return false;
        syncDirectory(parentOf(to));
        return true;
    }
};

} // namespace

// Every piece is collected first. If produce returns false, WriteFile is never called and nothing
// is written.
bool TFileSystem::WriteFileInPieces(const std::string& path, const std::function<bool(const TPieceSink&)>& produce)
{
    std::string bytes;
    if (!produce([&bytes](std::string_view piece) {
            bytes.append(piece);
            return true;
        }))
        return false;
    return WriteFile(path, bytes);
}

bool TFileSystem::WriteFileInMode(const std::string& path, TWriteMode,
                                  const std::function<bool(const TPieceSink&)>& produce)
{
    // The mode is dropped, so every mode acts as wmReplace here.
    return WriteFileInPieces(path, produce);
}

std::string TFileSystem::CreateTemporaryDirectory(const std::string&, std::string_view)
{
    // ENOSYS gives a caller that reads errno a reason even though no call was made.
    errno = ENOSYS;
    return {};
}

std::string TFileSystem::CreateTemporaryFile(const std::string&, std::string_view)
{
    errno = ENOSYS;
    return {};
}

bool TFileSystem::RemoveDirectory(const std::string&)
{
    errno = ENOSYS;
    return false;
}

bool TFileSystem::ReadFileInPieces(const std::string&, const TPieceSink&)
{
    errno = ENOSYS;
    return false;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // A short write advances past the bytes taken and tries again with the rest. A result of 0
        // is treated as failure, so the loop cannot spin forever.
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

TFileSystem& NativeFileSystem()
{
    // A function-local static is built once, on the first call. Every caller shares this one
    // instance.
    static TNativeFileSystem fs;
    return fs;
}

bool ForceDirectories(TFileSystem& fs, const std::string& dir)
{
    std::string d = dir;
    // Trailing slashes are trimmed but a lone "/" is kept, so "a/b/" becomes "a/b". An empty dir
    // fails without touching errno.
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    if (d.empty())
        return false;
    TPathKind kind = fs.Kind(d);
    if (kind == pkFile)
        errno = ENOTDIR;
    // An existing directory succeeds at once. A file in the way fails with errno ENOTDIR.
    if (kind != pkMissing)
        return kind == pkDirectory;
    size_t slash = d.find_last_of('/');
    // This climbs until it finds an existing ancestor, then creates the levels on the way back.
    // For "a/b/c" with nothing existing, it creates "a", then "a/b", then "a/b/c". A slash at
    // index 0 stops the climb at the root.
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(fs, d.substr(0, slash)))
        return false;
    // Made by someone else meanwhile is as good; the reason of a failed
    // creation outlives the look that follows it.
    fs.CreateDirectory(d);
    int error = errno;
    if (fs.Kind(d) == pkDirectory)
        return true;
    errno = error;
    return false;
}

} // namespace pavilo
