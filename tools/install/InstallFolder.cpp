/*
 * Confines every file operation to one folder, opened once as a descriptor. Each relative path is
 * split into parts, and every folder on the way is opened with openat without following links. The
 * work then happens through the descriptor of the last folder, which the caller must close. Create
 * opens a fresh temporary file beside the target and hands it, with that folder's descriptor, to a
 * TPendingFile. Commit renames the temporary over the leaf, while discard, run by the destructor,
 * unlinks it. Errors reach the user as Exception messages built by writeError and placeError.
 */
#include "tools/install/InstallFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/Translatable.h"

namespace pavilo {

namespace {

// The non-empty parts of a "/" path, "." included.
std::vector<std::string_view> allSegments(std::string_view path)
{
    std::vector<std::string_view> out;
    size_t pos = 0;
    // Using <= lets the last part be taken. For "a//b/", the loop yields "a", skips the empty
    // part, yields "b", then meets an empty tail at pos 5 and stops at pos 6.
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos)
            slash = path.size();
        std::string_view s = path.substr(pos, slash - pos);
        if (!s.empty())
            out.push_back(s);
        pos = slash + 1;
    }
    return out;
}

// The parts that name something: "." stands for the folder itself.
std::vector<std::string_view> segments(std::string_view path)
{
    std::vector<std::string_view> out = allSegments(path);
    // Only "." is dropped: ".." stays, and SafeRelativePath refuses it earlier through DotPart.
    out.erase(std::remove(out.begin(), out.end(), std::string_view(".")), out.end());
    return out;
}

std::string slashed(std::string_view name)
{
    std::string path(name);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string writeError(std::string_view name, int err)
{
    return FormatText(TranslatedText("TPackageInstaller", "Unable to write file '%1'. %2"),
                      {name, WriteErrorText(err)});
}

// Why no file can be put at the relative path, after openParent failed
// with err and named the part of the path that is not a folder.
std::string placeError(std::string_view relativePath, const std::string& failed, int err)
{
    // Only ENOTDIR with a known failing part gets the message that names the obstacle; anything
    // else falls back to the generic write error.
    if (err == ENOTDIR && !failed.empty())
        return FormatText(TranslatedText("TPackageInstaller",
                                         "Unable to write file '%1': '%2' is not a folder inside the install folder."),
                          {relativePath, failed});
    return writeError(relativePath, err);
}

std::string tempLeafName()
{
    // Seeded once per process. A name that collides is caught by O_EXCL in Create and simply
    // retried.
    static std::mt19937 random{std::random_device{}()};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".~pv";
    // Eight characters from 36, giving names like ".~pvab12cd34.tmp". The leading "." means
    // DotPart refuses every such name, so no member's path can equal a temporary file.
    for (int i = 0; i < 8; ++i)
        name += digits[random() % (sizeof digits - 1)];
    return name + ".tmp";
}

} // namespace

std::string WriteErrorText(int error)
{
    // Both a full file system and an exhausted quota read as "Disk full."
    if (error == ENOSPC || error == EDQUOT)
        return TranslatedText("TPackageInstaller", "Disk full.");
    return std::strerror(error);
}

std::optional<std::string> SafeRelativePath(std::string_view name)
{
    std::string path = slashed(name);
    // A leading "\" becomes "/" first, so "\x" is refused as absolute. DotPart catches ".", "..",
    // and hidden parts in one check.
    if (path.empty() || path[0] == '/' || path.find('\0') != std::string::npos || !DotPart(path).empty())
        return std::nullopt;
    std::string out;
    // Empty parts vanish here: "docs\\img//a.png" becomes "docs/img/a.png".
    for (std::string_view s : segments(path)) {
        if (!out.empty())
            out += '/';
        out += s;
    }
    // A drive of the original platform.
    if (out.empty() || (out.size() >= 2 && out[1] == ':'))
        return std::nullopt;
    return out;
}

std::string DotPart(std::string_view path)
{
    const std::string slashedPath = slashed(path);
    for (std::string_view part : allSegments(slashedPath))
        if (part.front() == '.')
            return std::string(part);
    return {};
}

std::string DotPartReason(std::string_view part)
{
    return FormatText(
        TranslatedText("TPackageInstaller", "whose part '%1' begins with \".\"; a package installs no hidden names"),
        {part});
}

TInstallFolder::TInstallFolder(const std::string& folder) : m_path(folder)
{
    // There is no O_NOFOLLOW here, so the install folder itself may be reached through a link;
    // only the folders inside it may not.
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        const std::string reason = std::strerror(errno);
        throw Exception(
            FormatText(TranslatedText("TPackageInstaller", "Unable to open folder '%1'. %2"), {folder, reason}));
    }
}

TInstallFolder::~TInstallFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int TInstallFolder::openParent(std::string_view relativePath, std::string* leaf, bool create,
                               std::string* failed) const
{
    std::vector<std::string_view> parts = segments(relativePath);
    if (parts.empty()) {
        // A path with no parts names nothing to put a file in.
        errno = EINVAL;
        return -1;
    }
    *leaf = std::string(parts.back());
    // A duplicate of m_fd, so the loop can close each folder as it descends without losing the
    // folder's own descriptor.
    int dir = ::dup(m_fd);
    if (dir < 0)
        return -1;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::string part(parts[i]);
        // EEXIST is tolerated because the openat below checks whatever already stands there.
        if (create && ::mkdirat(dir, part.c_str(), 0777) != 0 && errno != EEXIST) {
            int err = errno;
            ::close(dir);
            errno = err;
            return -1;
        }
        int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved before close, which may change errno.
        int err = errno;
        ::close(dir);
        if (next < 0) {
            // A link where a folder should be is never entered.
            if (failed)
                *failed = std::string(relativePath.substr(0, parts[i].data() + parts[i].size() - relativePath.data()));
            // O_NOFOLLOW fails on a link with ELOOP; mapping it to ENOTDIR lets placeError name
            // the link as not being a folder.
            errno = (err == ELOOP || err == ENOTDIR) ? ENOTDIR : err;
            return -1;
        }
        dir = next;
    }
    return dir;
}

TInstallFolder::TPendingFile TInstallFolder::Create(std::string_view relativePath)
{
    std::string leaf, failed;
    int dir = openParent(relativePath, &leaf, true, &failed);
    if (dir < 0)
        throw Exception(placeError(relativePath, failed, errno));
    // After 100 name collisions the call gives up with EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = tempLeafName();
        // O_EXCL with O_NOFOLLOW means nothing already standing under the name, link or file, is
        // ever opened.
        int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return TPendingFile(dir, std::move(temp), std::move(leaf), std::string(relativePath), fd);
        if (errno != EEXIST) {
            int err = errno;
            ::close(dir);
            throw Exception(writeError(relativePath, err));
        }
    }
    ::close(dir);
    throw Exception(writeError(relativePath, EEXIST));
}

void TInstallFolder::WriteFile(std::string_view relativePath, std::string_view bytes)
{
    // If Write fails, Commit raises the kept error. Unwinding then runs discard, which removes the
    // temporary file.
    TPendingFile file = Create(relativePath);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

bool TInstallFolder::Exists(std::string_view relativePath) const
{
    std::string leaf;
    int dir = openParent(relativePath, &leaf, false);
    if (dir < 0)
        return false;
    struct stat st {};
    // Nothing is followed, so a dangling link still counts as existing.
    bool found = ::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dir);
    return found;
}

bool TInstallFolder::IsSymbolicLink(std::string_view relativePath) const
{
    std::string leaf;
    int dir = openParent(relativePath, &leaf, false);
    if (dir < 0)
        return false;
    struct stat st {};
    bool link = ::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    ::close(dir);
    return link;
}

bool TInstallFolder::RemoveFile(std::string_view relativePath)
{
    std::string leaf;
    int dir = openParent(relativePath, &leaf, false);
    if (dir < 0)
        return false;
    // A flag of 0 makes unlinkat fail on a folder. A link is removed itself, never its target.
    bool removed = ::unlinkat(dir, leaf.c_str(), 0) == 0;
    ::close(dir);
    return removed;
}

void TInstallFolder::CheckPlace(std::string_view relativePath) const
{
    std::string leaf, failed;
    int dir = openParent(relativePath, &leaf, false, &failed);
    if (dir < 0) {
        // A missing folder is made when the file moves in.
        if (errno != ENOENT)
            throw Exception(placeError(relativePath, failed, errno));
        return;
    }
    struct stat st {};
    bool folder = ::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    ::close(dir);
    if (folder)
        throw Exception(writeError(relativePath, EISDIR));
}

void TInstallFolder::MoveTo(std::string_view relativePath, TInstallFolder& target)
{
    std::string leaf, targetLeaf, failed;
    // The source must already exist; only the target side creates folders.
    int from = openParent(relativePath, &leaf, false);
    if (from < 0)
        throw Exception(writeError(relativePath, errno));
    int to = target.openParent(relativePath, &targetLeaf, true, &failed);
    if (to < 0) {
        int err = errno;
        ::close(from);
        throw Exception(placeError(relativePath, failed, err));
    }
    // renameat replaces a link under the name without following it.
    int rc = ::renameat(from, leaf.c_str(), to, targetLeaf.c_str());
    // Kept before the two closes can overwrite errno.
    int err = errno;
    ::close(from);
    ::close(to);
    if (rc != 0)
        throw Exception(writeError(relativePath, err));
}

TInstallFolder::TPendingFile::TPendingFile(int dirFd, std::string tempName, std::string leafName,
                                           std::string name, int fd)
    : m_dirFd(dirFd), m_fd(fd), m_tempName(std::move(tempName)), m_leafName(std::move(leafName)),
      m_name(std::move(name))
{
}

TInstallFolder::TPendingFile::TPendingFile(TPendingFile&& other) noexcept
    : m_dirFd(other.m_dirFd), m_fd(other.m_fd), m_tempName(std::move(other.m_tempName)),
      m_leafName(std::move(other.m_leafName)), m_name(std::move(other.m_name)), m_error(other.m_error)
{
    // The moved-from object is left with -1 so its destructor does nothing.
    other.m_dirFd = -1;
    other.m_fd = -1;
}

TInstallFolder::TPendingFile::~TPendingFile()
{
    discard();
}

void TInstallFolder::TPendingFile::discard()
{
    // The temporary is unlinked only while still open. After Commit, m_fd is -1, so the renamed
    // file is left alone.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlinkat(m_dirFd, m_tempName.c_str(), 0);
    }
    if (m_dirFd >= 0) {
        ::close(m_dirFd);
        m_dirFd = -1;
    }
}

bool TInstallFolder::TPendingFile::Write(const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    // After the first error every later Write does nothing and returns false. A short write
    // continues from where it stopped.
    while (size > 0 && m_error == 0 && m_fd >= 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero-byte write is treated as EIO so the loop cannot spin.
            m_error = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return m_error == 0 && m_fd >= 0;
}

void TInstallFolder::TPendingFile::Commit()
{
    // A second Commit, or one after a move, meets m_fd at -1.
    if (m_fd < 0)
        throw Exception(writeError(m_name, EBADF));
    int err = m_error;
    // A failure reported only at close counts, unless an earlier write error is already kept.
    if (::close(m_fd) != 0 && err == 0)
        err = errno;
    m_fd = -1;
    // rename replaces whatever stands under the name, a link included, without following it.
    if (err == 0 && ::renameat(m_dirFd, m_tempName.c_str(), m_dirFd, m_leafName.c_str()) != 0)
        err = errno;
    // On failure both the temporary and the folder descriptor are released before raising, so the
    // destructor finds nothing left.
    if (err != 0) {
        ::unlinkat(m_dirFd, m_tempName.c_str(), 0);
        ::close(m_dirFd);
        m_dirFd = -1;
        throw Exception(writeError(m_name, err));
    }
    ::close(m_dirFd);
    m_dirFd = -1;
}

} // namespace pavilo
