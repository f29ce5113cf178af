/*
 * Keeps crash-recovery copies of open documents in a per-run session folder inside a shared
 * recovery folder, and finds the copies that ended runs left behind. Begin creates the session
 * folder and holds an flock on its lock file for the whole run. Write stores a document as a
 * numbered copy plus a sidecar that names it, replacing the previous pair, and Remove drops one
 * key's pair. Orphaned scans other sessions, taking each one's lock without waiting as a claim so
 * that only sessions no live run holds are offered, and Discard deletes an offered copy. Claims
 * stay held until Abandon or destruction.
 */
#include "documents/RecoveryStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <tuple>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PaviloVersion.h"
#include "base/FileSystem.h"
#include "base/ParseInteger.h"
#include "base/Paths.h"

namespace pavilo {

namespace {

// The layout of the folder:
//   session-XXXXXX/          one per run, 0700
//     lock                   held (flock) for as long as the run lasts
//     doc-<key>.info         the sidecar of one document
//     doc-<key>-<gen>.pvp    the copy that sidecar names (.pvt for templates)
//     .tmp-<n>               a file being written
constexpr std::string_view kSessionPrefix = "session-";
constexpr const char* kLockName = "lock";
// The name the lock file is created under; Begin renames it to kLockName only after flock
// succeeds, and claim opens only kLockName, so a session that is still starting cannot be claimed.
constexpr const char* kNewLockName = ".lock-new";
constexpr std::string_view kDocPrefix = "doc-";
constexpr std::string_view kSidecarSuffix = ".info";
// The first line of every sidecar; parseSidecar refuses any other header, so a sidecar of another
// layout is skipped rather than misread.
constexpr std::string_view kSidecarHeader = "Pavilo recovery 1";
// Far beyond any sidecar written here; a larger one is not read at all.
constexpr off_t kMaxSidecarSize = 1 << 20;

// The fields of one sidecar. Generation and Template select which copy file it names, Size must
// equal that copy's size on disk for Orphaned to offer it, and FileName is stored hex-encoded.
struct TSidecar {
    uint64_t Generation = 0;
    bool Template = false;
    uint64_t Size = 0;
    bool Trusted = false;
    std::string FileName;
};

// The key is printed as unsigned, so a negative key gets a name without a minus sign; for example,
// -1 becomes 4294967295.
std::string keyText(int key)
{
    return std::to_string(static_cast<uint32_t>(key));
}

std::string sidecarName(const std::string& key)
{
    return std::string(kDocPrefix) + key + std::string(kSidecarSuffix);
}

// For example, key "7", generation 12 and no template give doc-7-12.pvp.
std::string copyName(const std::string& key, uint64_t generation, bool isTemplate)
{
    return std::string(kDocPrefix) + key + "-" + std::to_string(generation) + (isTemplate ? ".pvt" : ".pvp");
}

// The key of a sidecar's name, in the one spelling this store writes.
bool sidecarKey(std::string_view name, std::string& key)
{
    if (!name.starts_with(kDocPrefix) || !name.ends_with(kSidecarSuffix))
        return false;
    // The digits between "doc-" and ".info" must parse as a uint32 and print back identically, so
    // "doc-007.info" is refused and each key has exactly one name.
    std::string_view digits = name.substr(kDocPrefix.size(), name.size() - kDocPrefix.size() - kSidecarSuffix.size());
    uint32_t value = 0;
    if (!ParseInteger(digits, value) || std::to_string(value) != digits)
        return false;
    key = std::string(digits);
    return true;
}

// The file name is stored as lowercase hex, so a name holding a newline or any other byte cannot
// break the one-field-per-line layout; for example, "a/" becomes "612f".
std::string hexEncode(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Accepts only lowercase digit pairs, as hexEncode writes them; an odd length or any other
// character fails and leaves bytes unchanged.
bool hexDecode(std::string_view hex, std::string& bytes)
{
    if (hex.size() % 2 != 0)
        return false;
    std::string decoded;
    decoded.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        decoded += static_cast<char>(high << 4 | low);
    }
    bytes = std::move(decoded);
    return true;
}

// Six lines, each ending in a newline, in the fixed order parseSidecar reads them.
std::string sidecarText(const TSidecar& s)
{
    return std::string(kSidecarHeader) + "\ngeneration " + std::to_string(s.Generation) + "\ntemplate " +
           (s.Template ? "1" : "0") + "\nsize " + std::to_string(s.Size) + "\ntrusted " + (s.Trusted ? "1" : "0") +
           "\nname " + hexEncode(s.FileName) + "\n";
}

// Takes the line "<field> <value>\n" off the front of text.
bool takeLine(std::string_view& text, std::string_view field, std::string_view& value)
{
    size_t end = text.find('\n');
    // A final line without a newline is refused, so the text must end in one.
    if (end == std::string_view::npos)
        return false;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // An empty field takes the whole line; this is how the header is read.
    if (field.empty()) {
        value = line;
        return true;
    }
    // The field must be followed by a space, so a line of "size" alone or "sizes 3" fails.
    if (line.size() <= field.size() || !line.starts_with(field) || line[field.size()] != ' ')
        return false;
    value = line.substr(field.size() + 1);
    return true;
}

bool parseFlag(std::string_view text, bool& flag)
{
    if (text != "0" && text != "1")
        return false;
    flag = text == "1";
    return true;
}

// Anything but the exact text sidecarText writes is refused.
bool parseSidecar(std::string_view text, TSidecar& s)
{
    std::string_view header, generation, isTemplate, size, trusted, name;
    // Generation 0 is refused because Write uses 0 to mean no earlier copy; the closing
    // text.empty() refuses any trailing lines.
    return takeLine(text, "", header) && header == kSidecarHeader && takeLine(text, "generation", generation) &&
           ParseInteger(generation, s.Generation) && s.Generation > 0 && takeLine(text, "template", isTemplate) &&
           parseFlag(isTemplate, s.Template) && takeLine(text, "size", size) && ParseInteger(size, s.Size) &&
           takeLine(text, "trusted", trusted) && parseFlag(trusted, s.Trusted) && takeLine(text, "name", name) &&
           hexDecode(name, s.FileName) && text.empty();
}

// A regular file of the folder, never through a link; false when it is none
// or larger than maxSize.
bool readSmallFile(int dirFd, const std::string& name, off_t maxSize, std::string& bytes)
{
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting on a FIFO
    // under that name; fstat then admits only a regular file no larger than maxSize.
    int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxSize;
    std::string read;
    char buffer[4096];
    while (ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        read.append(buffer, static_cast<size_t>(n));
        // The limit is checked again while reading, since the file can grow after the fstat.
        ok = read.size() <= static_cast<size_t>(maxSize);
    }
    ::close(fd);
    if (ok)
        bytes = std::move(read);
    return ok;
}

bool readSidecar(int dirFd, const std::string& name, TSidecar& s)
{
    std::string text;
    return readSmallFile(dirFd, name, kMaxSidecarSize, text) && parseSidecar(text, s);
}

// The names in an open folder, "." and ".." left out.
std::vector<std::string> folderNames(int dirFd)
{
    std::vector<std::string> names;
    // fdopendir takes over the descriptor it is given, so a duplicate is passed and the caller's
    // dirFd stays open. The duplicate shares the file offset, which is why rewinddir starts from
    // the first entry.
    int fd = ::dup(dirFd);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

int openFolder(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int openFolderAt(int dirFd, const std::string& name)
{
    return ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Makes a rename in the folder durable; a file system that cannot sync
// folders is no reason to call the copy failed.
void syncFolder(int dirFd)
{
    ::fsync(dirFd);
}

// Creates every missing folder of path, 0700 as per-user state wants.
bool makeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    // Each prefix that ends before a slash is created in turn, starting past the first character
    // so a leading "/" is skipped: "/s/p/r" makes "/s", then "/s/p", then "/s/p/r". Folders that
    // already exist are accepted, and the final stat confirms that the whole path is a folder.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name that starts with "session-", has something after it and holds no slash; Orphaned and
// Discard touch no other entry of the folder.
bool isSessionName(std::string_view name)
{
    return name.size() > kSessionPrefix.size() && name.starts_with(kSessionPrefix) &&
           name.find('/') == std::string_view::npos;
}

std::string withoutTrailingSlashes(std::string path)
{
    // A lone "/" is kept, so the root does not become empty; "/a/b//" becomes "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

TRecoveryStore::TRecoveryStore(std::string folder) : m_folder(withoutTrailingSlashes(std::move(folder))) {}

TRecoveryStore::~TRecoveryStore()
{
    releaseClaims();
    if (m_sessionFd < 0)
        return;
    // Copies that remain are left for a later run's Orphaned. Only a session with no copies is
    // deleted, every file first and then the folder; closing m_lockFd then releases the flock.
    if (m_copies.empty()) {
        for (const std::string& name : folderNames(m_sessionFd))
            ::unlinkat(m_sessionFd, name.c_str(), 0);
        ::rmdir(m_session.c_str());
    }
    ::close(m_lockFd);
    ::close(m_sessionFd);
}

std::string TRecoveryStore::DefaultFolder()
{
    std::string state;
    const char* xdg = std::getenv("XDG_STATE_HOME");
    // Only an absolute XDG_STATE_HOME is used. Otherwise HOME's .local/state is used, and with
    // HOME unset or empty the result is the empty string.
    if (xdg && xdg[0] == '/') {
        state = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            return "";
        state = WithTrailingSeparator(home) + ".local/state";
    }
    return WithTrailingSeparator(withoutTrailingSlashes(state)) + version::ProductName + "/recovery";
}

bool TRecoveryStore::Begin()
{
    // Calling this again after a success does nothing; mkdtemp replaces the six X's with a unique
    // name and creates the folder with mode 0700.
    if (m_sessionFd >= 0)
        return true;
    if (!makeFolders(m_folder))
        return false;
    std::string session = m_folder + "/" + std::string(kSessionPrefix) + "XXXXXX";
    if (!::mkdtemp(session.data()))
        return false;
    int sessionFd = openFolder(session);
    if (sessionFd < 0) {
        ::rmdir(session.c_str());
        return false;
    }
    // The lock gets its name only once it is held, so another run never
    // takes a starting run's folder for a crashed one.
    int lockFd = ::openat(sessionFd, kNewLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // O_EXCL ensures the lock file is new. Any failing step undoes the steps before it, so no
    // half-made session folder stays behind.
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0 ||
        ::renameat(sessionFd, kNewLockName, sessionFd, kLockName) != 0) {
        if (lockFd >= 0)
            ::close(lockFd);
        ::unlinkat(sessionFd, kNewLockName, 0);
        ::close(sessionFd);
        ::rmdir(session.c_str());
        return false;
    }
    m_session = std::move(session);
    m_sessionFd = sessionFd;
    m_lockFd = lockFd;
    return true;
}

std::string TRecoveryStore::writeTemporary(std::string_view bytes)
{
    std::string name;
    int fd = -1;
    // Names are drawn from m_counter, which Write's generations share. A name that already exists
    // moves on to the next number, any other open error gives up, and the empty string means
    // failure.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = ".tmp-" + std::to_string(++m_counter);
        fd = ::openat(m_sessionFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return "";
    }
    if (fd < 0)
        return "";
    // The data is fsynced before the name is returned, so a later rename never exposes a copy
    // whose bytes are not on disk; a failed write or close deletes the partial file.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        ::unlinkat(m_sessionFd, name.c_str(), 0);
        return "";
    }
    return name;
}

bool TRecoveryStore::renameInto(const std::string& temporary, const std::string& name)
{
    // On failure the temporary is deleted, so callers have nothing left to clean up.
    if (::renameat(m_sessionFd, temporary.c_str(), m_sessionFd, name.c_str()) == 0)
        return true;
    ::unlinkat(m_sessionFd, temporary.c_str(), 0);
    return false;
}

bool TRecoveryStore::Write(int key, const std::string& fileName, bool trusted, std::string_view documentBytes)
{
    if (m_sessionFd < 0)
        return false;
    const std::string keyName = keyText(key);
    TSidecar sidecar;
    // The generation is a fresh counter value, so the new copy's name differs from the one the
    // current sidecar names and both can exist at once.
    sidecar.Generation = ++m_counter;
    sidecar.Template = HasExtension(fileName, ".pvt");
    sidecar.Size = documentBytes.size();
    sidecar.Trusted = trusted;
    sidecar.FileName = fileName;
    const std::string copy = copyName(keyName, sidecar.Generation, sidecar.Template);

    // The copy is in place and durable before any sidecar names it; until
    // the sidecar's rename, the previous copy stays the one offered.
    std::string temporary = writeTemporary(documentBytes);
    if (temporary.empty() || !renameInto(temporary, copy))
        return false;
    syncFolder(m_sessionFd);
    temporary = writeTemporary(sidecarText(sidecar));
    // If the sidecar cannot be written, the new copy is deleted and the earlier sidecar and copy
    // stay as they were.
    if (temporary.empty()) {
        ::unlinkat(m_sessionFd, copy.c_str(), 0);
        return false;
    }
    TCopy previous;
    {
        // The sidecar rename and the m_copies update happen together under m_mutex, so Remove
        // never pairs a sidecar with a stale generation.
        std::lock_guard lock(m_mutex);
        if (!renameInto(temporary, sidecarName(keyName))) {
            ::unlinkat(m_sessionFd, copy.c_str(), 0);
            return false;
        }
        TCopy& current = m_copies[key];
        previous = current;
        current = {sidecar.Generation, sidecar.Template};
    }
    syncFolder(m_sessionFd);
    // The superseded copy is deleted only after the new sidecar's rename is synced; generation 0
    // means the key had no copy yet. For example, writes with generations 3 and then 5 leave
    // doc-<key>-5 and delete doc-<key>-3.
    if (previous.Generation != 0)
        ::unlinkat(m_sessionFd, copyName(keyName, previous.Generation, previous.Template).c_str(), 0);
    return true;
}

void TRecoveryStore::Remove(int key)
{
    std::lock_guard lock(m_mutex);
    // A key that was never written, or was already removed, does nothing. Otherwise the sidecar is
    // deleted before the copy it names.
    auto it = m_copies.find(key);
    if (it == m_copies.end())
        return;
    const std::string keyName = keyText(key);
    ::unlinkat(m_sessionFd, sidecarName(keyName).c_str(), 0);
    ::unlinkat(m_sessionFd, copyName(keyName, it->second.Generation, it->second.Template).c_str(), 0);
    m_copies.erase(it);
}

void TRecoveryStore::releaseClaims() const
{
    // Closing each claim's descriptor drops its flock, so another run can claim those sessions
    // again.
    std::lock_guard lock(m_claimMutex);
    for (auto& [session, fd] : m_claims)
        ::close(fd);
    m_claims.clear();
}

void TRecoveryStore::Abandon()
{
    // Closes the lock without deleting anything, so this run's copies stay on disk for a later run
    // to find as orphans. With m_sessionFd at -1, Write refuses and the destructor skips its
    // cleanup.
    releaseClaims();
    if (m_sessionFd < 0)
        return;
    ::close(m_lockFd);
    ::close(m_sessionFd);
    m_lockFd = m_sessionFd = -1;
    std::lock_guard lock(m_mutex);
    m_copies.clear();
}

int TRecoveryStore::claim(const std::string& session) const
{
    std::lock_guard lock(m_claimMutex);
    // A session claimed earlier returns the descriptor already held. Otherwise the lock is opened
    // by name without being created and flocked without waiting, so a session whose run is alive,
    // or whose lock has not yet been renamed into place, gives -1.
    if (auto it = m_claims.find(session); it != m_claims.end())
        return it->second;
    int sessionFd = openFolder(m_folder + "/" + session);
    if (sessionFd < 0)
        return -1;
    int fd = ::openat(sessionFd, kLockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    ::close(sessionFd);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    // The descriptor stays open in m_claims and keeps the lock until unclaim or releaseClaims.
    m_claims.emplace(session, fd);
    return fd;
}

void TRecoveryStore::unclaim(const std::string& session) const
{
    std::lock_guard lock(m_claimMutex);
    if (auto it = m_claims.find(session); it != m_claims.end()) {
        ::close(it->second);
        m_claims.erase(it);
    }
}

// Removes a claimed session folder with every file in it, the lock last
// (another run that opened it meanwhile then finds no folder to scan).
void TRecoveryStore::removeSession(const std::string& session) const
{
    std::string path = m_folder + "/" + session;
    int fd = openFolder(path);
    if (fd >= 0) {
        for (const std::string& name : folderNames(fd))
            if (name != kLockName)
                ::unlinkat(fd, name.c_str(), 0);
        ::unlinkat(fd, kLockName, 0);
        ::close(fd);
        ::rmdir(path.c_str());
    }
    unclaim(session);
}

std::vector<TRecoveryEntry> TRecoveryStore::Orphaned() const
{
    int folderFd = openFolder(m_folder);
    if (folderFd < 0)
        return {};
    std::vector<std::string> sessions = folderNames(folderFd);
    // Sessions are visited in sorted name order; this run's own session and any session that claim
    // refuses are skipped.
    std::sort(sessions.begin(), sessions.end());
    const std::string own(FileNamePart(m_session));

    std::vector<std::tuple<timespec, std::string, TRecoveryEntry>> found;
    for (const std::string& session : sessions) {
        if (!isSessionName(session) || session == own || claim(session) < 0)
            continue;
        int sessionFd = openFolderAt(folderFd, session);
        if (sessionFd < 0) {
            unclaim(session);
            continue;
        }
        size_t offered = 0;
        for (const std::string& name : folderNames(sessionFd)) {
            std::string key;
            TSidecar sidecar;
            // Names that are not sidecars in the exact spelling, and sidecars that do not parse,
            // are passed over.
            if (!sidecarKey(name, key) || !readSidecar(sessionFd, name, sidecar))
                continue;
            std::string copy = copyName(key, sidecar.Generation, sidecar.Template);
            struct stat st {};
            // A copy is offered only when it is a regular file (stat does not follow a link) of
            // exactly the size the sidecar records.
            if (::fstatat(sessionFd, copy.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
                static_cast<uint64_t>(st.st_size) != sidecar.Size)
                continue;
            std::string copyPath = m_folder + "/" + session + "/" + copy;
            found.emplace_back(st.st_mtim, copyPath,
                               TRecoveryEntry{copyPath, std::move(sidecar.FileName), sidecar.Trusted});
            ++offered;
        }
        ::close(sessionFd);
        // A claimed session with nothing to offer is deleted whole, which clears folders that hold
        // only a lock or temporary files.
        if (offered == 0)
            removeSession(session);
    }
    ::close(folderFd);

    // Entries come oldest copy first by modification time, with ties broken by path so the order
    // is stable.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        const timespec &ta = std::get<0>(a), &tb = std::get<0>(b);
        return std::tie(ta.tv_sec, ta.tv_nsec, std::get<1>(a)) < std::tie(tb.tv_sec, tb.tv_nsec, std::get<1>(b));
    });
    std::vector<TRecoveryEntry> entries;
    entries.reserve(found.size());
    for (auto& f : found)
        entries.push_back(std::move(std::get<2>(f)));
    return entries;
}

void TRecoveryStore::Discard(const TRecoveryEntry& entry)
{
    // Only a copy of the shape Orphaned hands out: <folder>/session-X/doc-<key>-<gen>.pvp
    std::string_view path = entry.CopyPath;
    std::string prefix = m_folder + "/";
    if (!path.starts_with(prefix))
        return;
    path.remove_prefix(prefix.size());
    size_t slash = path.find('/');
    if (slash == std::string_view::npos)
        return;
    std::string session(path.substr(0, slash));
    std::string copy(path.substr(slash + 1));
    // The path must lie directly inside a well-formed session other than this run's own, and that
    // session must be claimable; anything else is ignored.
    if (!isSessionName(session) || session == FileNamePart(m_session) || copy.find('/') != std::string::npos)
        return;
    if (claim(session) < 0)
        return;
    int sessionFd = openFolder(m_folder + "/" + session);
    if (sessionFd < 0) {
        unclaim(session);
        return;
    }
    // The key comes from cutting the copy name at its last dash: "doc-7-12.pvp" gives "doc-7" and
    // so the sidecar doc-7.info. Both files are deleted only when that sidecar still names exactly
    // this copy.
    size_t dash = copy.rfind('-');
    std::string key;
    TSidecar sidecar;
    if (dash != std::string::npos && sidecarKey(copy.substr(0, dash) + std::string(kSidecarSuffix), key) &&
        readSidecar(sessionFd, sidecarName(key), sidecar) &&
        copy == copyName(key, sidecar.Generation, sidecar.Template)) {
        ::unlinkat(sessionFd, sidecarName(key).c_str(), 0);
        ::unlinkat(sessionFd, copy.c_str(), 0);
    }
    // The session is deleted once no sidecar is left in it; otherwise the claim stays held until
    // releaseClaims.
    bool anyLeft = false;
    for (const std::string& name : folderNames(sessionFd))
        anyLeft = anyLeft || sidecarKey(name, key);
    ::close(sessionFd);
    if (!anyLeft)
        removeSession(session);
}

} // namespace pavilo
