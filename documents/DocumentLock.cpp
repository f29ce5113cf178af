/*
 * Lock files record which process holds an open document. ThisSession describes the current
 * process, LockText writes it as three lines and ParseLockOwner reads it back. TDocumentLocks
 * names each lock by a hash of the document's resolved identity. Acquire publishes a fully written
 * temporary file by hard link, so a reader never sees a half-written lock. A taken lock stays in
 * m_held until Release or destruction unlinks it.
 */
#include "documents/DocumentLock.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Sha256.h"
#include "documents/DocumentPath.h"

namespace pavilo {

namespace {

// Both the file reader and the parser refuse any lock text longer than this.
constexpr std::size_t kMaxLockText = 1024;

bool readSmallFile(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // One spare byte lets a single read tell an oversized file from one that fits exactly: 1025
    // bytes read means refusal.
    char buffer[kMaxLockText + 1];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n < 0 || static_cast<std::size_t>(n) > kMaxLockText)
        return false;
    text.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

bool writeNewFile(const std::string& path, const std::string& text)
{
    // O_EXCL with O_NOFOLLOW fails if anything, a symbolic link included, already stands under the
    // name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    // A short write leaves no partial file behind.
    if (!written)
        ::unlink(path.c_str());
    return written;
}

// A process of this host that is gone no longer holds anything; one of
// another host cannot be asked and counts as alive.
bool alive(const TLockOwner& owner, const TLockOwner& self)
{
    if (owner.Host != self.Host)
        return true;
    // Signal 0 only probes for existence; EPERM means the process exists but belongs to another
    // user.
    return ::kill(static_cast<pid_t>(owner.Pid), 0) == 0 || errno == EPERM;
}

} // namespace

std::optional<TLockOwner> ParseLockOwner(std::string_view text)
{
    if (text.size() > kMaxLockText)
        return std::nullopt;
    TLockOwner owner;
    // Host and Display each end at a newline and the pid runs to the next newline or the end, so
    // "box\n:0\n4121\n" gives Host "box", Display ":0", Pid 4121.
    std::string* fields[] = {&owner.Host, &owner.Display};
    std::size_t start = 0;
    for (std::string* field : fields) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            return std::nullopt;
        field->assign(text.substr(start, end - start));
        start = end + 1;
    }
    const std::size_t end = text.find('\n', start);
    const std::string_view pid = text.substr(start, end == std::string_view::npos ? end : end - start);
    // Nine digits at most keep the value below one billion, so the accumulation below cannot
    // overflow a long.
    if (owner.Host.empty() || pid.empty() || pid.size() > 9)
        return std::nullopt;
    for (char c : pid) {
        if (c < '0' || c > '9')
            return std::nullopt;
        owner.Pid = owner.Pid * 10 + (c - '0');
    }
    // A pid of all zeros, such as "000", comes out as 0 and is refused.
    if (owner.Pid <= 0)
        return std::nullopt;
    return owner;
}

std::string LockText(const TLockOwner& owner)
{
    return owner.Host + "\n" + owner.Display + "\n" + std::to_string(owner.Pid) + "\n";
}

TLockOwner ThisSession(std::string display)
{
    TLockOwner self;
    char host[256] = {};
    // The buffer is zeroed and its last byte never written, so a truncated name stays terminated.
    if (::gethostname(host, sizeof host - 1) == 0)
        self.Host = host;
    if (self.Host.empty())
        self.Host = "localhost";
    // A newline in the display would split it into an extra field of the lock text.
    for (char& c : display)
        if (c == '\n')
            c = ' ';
    self.Display = std::move(display);
    self.Pid = static_cast<long>(::getpid());
    return self;
}

std::string DefaultLockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A missing or relative runtime folder gives an empty folder, which turns locking off.
    if (!runtime || runtime[0] != '/')
        return {};
    return std::string(runtime) + "/pavilo/locks";
}

TDocumentLocks::TDocumentLocks(std::string folder, TLockOwner self) : m_folder(std::move(folder)), m_self(std::move(self))
{
    if (m_folder.empty())
        return;
    // Private to the user: the folder and the one above it.
    const std::string parent = m_folder.substr(0, m_folder.rfind('/'));
    ::mkdir(parent.c_str(), 0700);
    ::mkdir(m_folder.c_str(), 0700);
    struct stat st {};
    // Anything but a real directory owned by this user with no group or other bits clears the
    // folder and so disables locking.
    if (::lstat(m_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        m_folder.clear();
}

TDocumentLocks::~TDocumentLocks()
{
    // Removes every lock file this object still holds.
    for (const std::string& path : m_held)
        ::unlink(path.c_str());
}

std::string TDocumentLocks::LockPath(const std::string& document) const
{
    TSha256 hash;
    hash.Update(DocumentIdentity(document));
    // Two spellings of one file share one lock, named by the first 32 hex digits of the hash.
    return m_folder + "/" + hash.HexDigest().substr(0, 32) + ".lock";
}

std::optional<TLockOwner> TDocumentLocks::Acquire(const std::string& document)
{
    // Untitled and relative names take no lock and report no owner.
    if (m_folder.empty() || document.empty() || document.front() != '/')
        return std::nullopt;
    const std::string path = LockPath(document);
    // Asking again for a lock already held changes nothing.
    if (m_held.count(path))
        return std::nullopt;
    // The pid in the name keeps concurrent sessions out of each other's temporary file.
    const std::string temporary = path + "." + std::to_string(m_self.Pid) + ".new";
    ::unlink(temporary.c_str());
    if (!writeNewFile(temporary, LockText(m_self)))
        return std::nullopt;
    // link() refuses to replace: only one session takes a free lock.
    if (::link(temporary.c_str(), path.c_str()) != 0) {
        std::string text;
        std::optional<TLockOwner> owner = readSmallFile(path, text) ? ParseLockOwner(text) : std::nullopt;
        const bool ours = owner && owner->Host == m_self.Host && owner->Pid == m_self.Pid;
        // Only a parsed, foreign, live owner blocks; it is answered and the temporary file
        // removed.
        if (owner && !ours && alive(*owner, m_self)) {
            ::unlink(temporary.c_str());
            return owner;
        }
        // Stale, unreadable or our own: taken over.
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return std::nullopt;
        }
    } else {
        ::unlink(temporary.c_str());
    }
    // Whether linked or renamed into place, the lock is now this session's.
    m_held.insert(path);
    return std::nullopt;
}

void TDocumentLocks::Release(const std::string& document)
{
    if (m_folder.empty())
        return;
    const std::string path = LockPath(document);
    // Only a lock this object holds is unlinked, so another session's lock file survives.
    if (m_held.erase(path))
        ::unlink(path.c_str());
}

} // namespace pavilo
