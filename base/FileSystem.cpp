#include "base/FileSystem.h"
#include "base/Paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pavilo {

namespace {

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
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

class TNativeFileSystem : public TFileSystem {
public:
    TPathKind Kind(const std::string& path) override
    {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            return pkMissing;
        return S_ISDIR(st.st_mode) ? pkDirectory : pkFile;
    }

    bool CreateDirectory(const std::string& path) override
    {
        return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && Kind(path) == pkDirectory);
    }

    bool DeleteFile(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

    bool WriteFile(const std::string& path, std::string_view bytes) override
    {
        return WriteFileInPieces(path, [bytes](const TPieceSink& sink) { return sink(bytes); });
    }

    bool WriteFileInPieces(const std::string& path, const std::function<bool(const TPieceSink&)>& produce) override
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        struct Closer {
            int fd;
            bool closed = false;
            ~Closer()
            {
                if (!closed)
                    ::close(fd);
            }
        } closer{fd};
        bool ok = produce([fd](std::string_view piece) { return WriteAll(fd, piece); });
        if (ok && ::fsync(fd) != 0)
            ok = false;
        closer.closed = true;
        if (::close(fd) != 0)
            ok = false;
        return ok;
    }

    bool Rename(const std::string& from, const std::string& to) override
    {
        if (::rename(from.c_str(), to.c_str()) != 0)
            return false;
        syncDirectory(parentOf(to));
        return true;
    }
};

} // namespace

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

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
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
    static TNativeFileSystem fs;
    return fs;
}

bool ForceDirectories(TFileSystem& fs, const std::string& dir)
{
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    if (d.empty())
        return false;
    TPathKind kind = fs.Kind(d);
    if (kind != pkMissing)
        return kind == pkDirectory;
    size_t slash = d.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(fs, d.substr(0, slash)))
        return false;
    fs.CreateDirectory(d);
    return fs.Kind(d) == pkDirectory;
}

} // namespace pavilo
