/*
 * Decides which local files a page may read, names the extra hosts that serve files a document
 * refers to, and opens served files and picks their types. LocalFileAccess checks a path against
 * the program folder, then the page's document folder, then the document's referenced-file list,
 * and refuses hidden names along the way. ReferencedFileHost and ReferencedFileOfHost share one
 * run-wide table that maps real paths to hex host indexes, so a host name maps back to the same
 * path for the rest of the run. OpenServedFile opens the resolved path read-only, and
 * ServedFileType chooses its content type.
 */
#include "web/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "base/AsciiCase.h"
#include "model/LinkResolver.h"
#include "model/PVPObjModel.h"
#include "web/ComposePage.h"
#include "web/MonikerName.h"

namespace pavilo {

namespace fs = std::filesystem;

namespace {

bool hasHiddenPart(const fs::path& relative)
{
    for (const fs::path& part : relative)
        if (!part.empty() && part.native().front() == '.')
            return true;
    return false;
}

// Whether path lies below folder, with no hidden name on the way.
bool isBelow(const std::string& folder, const std::string& path)
{
    // With folder /app, the path /app/x/img.png is below it and /app/x/.cfg has a hidden part.
    // /apple/x misses the /app/ prefix, and /app itself is too short.
    if (folder.empty() || path.size() <= folder.size())
        return false;
    std::string prefix = folder;
    if (prefix.back() != '/')
        prefix += '/';
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    return !hasHiddenPart(fs::path(path.substr(prefix.size())));
}

// Tests the prefix on whole path components: /proc matches /proc and /proc/1 but not /procx.
bool isUnder(std::string_view path, std::string_view folder)
{
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// The referenced files of the run, each with the host that serves it.
struct TReferencedHosts {
    // Both directions of one numbering: a path's index is its position in PathOfIndex, and that
    // index never changes once given.
    std::map<std::string, size_t> IndexOfPath;
    std::vector<std::string> PathOfIndex;
};

TReferencedHosts& referencedHosts()
{
    static TReferencedHosts hosts;
    return hosts;
}

constexpr std::string_view kReferencedHostPrefix = "pvpref-";

// The per-run part of a protocol's name, shared by every host of its trust.
std::string runSuffix(bool sealed)
{
    // Keeps what follows the first dash of the moniker name, or the whole name when it has no
    // dash.
    const std::string& name = sealed ? SealedMonikerName() : MonikerName();
    const size_t dash = name.find('-');
    return dash == std::string::npos ? name : name.substr(dash + 1);
}

} // namespace

TLocalFileAccess LocalFileAccess(TNode* page, const std::string& path)
{
    // Relative paths, and paths that do not resolve, are refused before any folder test.
    if (path.empty() || path.front() != '/')
        return TLocalFileAccess::lfRefused;
    const std::string real = RealLocalPath(path);
    if (real.empty())
        return TLocalFileAccess::lfRefused;
    // The path as asked must not name a hidden file either.
    const std::string program = RealLocalPath(ProgramDirectory());
    // Both the resolved path and the path as asked must lie below the program folder. A link from
    // outside that resolves inside does not count, and neither does a hidden name in the asked
    // path.
    if (isBelow(program, real) && isBelow(program, fs::path(path).lexically_normal().string()))
        return TLocalFileAccess::lfSameOrigin;
    TFileNode* document = DocumentOf(page);
    if (!document)
        return TLocalFileAccess::lfRefused;
    const std::string folder = DocumentDirectory(page);
    if (!folder.empty()) {
        const std::string realFolder = RealLocalPath(folder);
        const fs::path asked = fs::path(path).lexically_normal().lexically_relative(fs::path(folder).parent_path());
        if (isBelow(realFolder, real) && !hasHiddenPart(asked))
            return TLocalFileAccess::lfSameOrigin;
    }
    // A hidden name is never served, whatever the document refers to.
    if (hasHiddenPart(fs::path(real)) || hasHiddenPart(fs::path(path).lexically_normal()))
        return TLocalFileAccess::lfRefused;
    // binary_search needs ReferencedFiles to be sorted, and it matches against the resolved path.
    const std::vector<std::string>& referenced = document->ReferencedFiles();
    return std::binary_search(referenced.begin(), referenced.end(), real) ? TLocalFileAccess::lfReferenced
                                                                           : TLocalFileAccess::lfRefused;
}

bool MayServeLocalFile(TNode* page, const std::string& path)
{
    return LocalFileAccess(page, path) != TLocalFileAccess::lfRefused;
}

std::string ReferencedFileHost(const std::string& realPath, bool sealed)
{
    TReferencedHosts& hosts = referencedHosts();
    // emplace keeps the existing index for a known path, so asking twice for the same file gives
    // the same host. The first path gets index 0 and the host pvpref-0- followed by the run
    // suffix; the 27th path gets index 1a.
    auto [it, added] = hosts.IndexOfPath.emplace(realPath, hosts.PathOfIndex.size());
    if (added)
        hosts.PathOfIndex.push_back(realPath);
    char index[24];
    std::snprintf(index, sizeof index, "%zx", it->second);
    return std::string(kReferencedHostPrefix) + index + "-" + runSuffix(sealed);
}

std::string ReferencedFileOfHost(std::string_view host, bool* sealed)
{
    if (host.substr(0, kReferencedHostPrefix.size()) != kReferencedHostPrefix)
        return {};
    host.remove_prefix(kReferencedHostPrefix.size());
    const size_t dash = host.find('-');
    // A host needs at least one index digit before a dash, and a suffix equal to either the sealed
    // or the plain run suffix; anything else maps to no file.
    if (dash == 0 || dash == std::string_view::npos)
        return {};
    const std::string_view suffix = host.substr(dash + 1);
    const bool isSealed = suffix == runSuffix(true);
    if (!isSealed && suffix != runSuffix(false))
        return {};
    size_t index = 0;
    for (char c : host.substr(0, dash)) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        // Only lowercase hex digits are accepted, as ReferencedFileHost writes them, and the index
        // is refused before index * 16 could overflow size_t.
        if (digit < 0 || index > (SIZE_MAX >> 4))
            return {};
        index = index * 16 + static_cast<size_t>(digit);
    }
    const TReferencedHosts& hosts = referencedHosts();
    if (index >= hosts.PathOfIndex.size())
        return {};
    // sealed is written only on success and may be null.
    if (sealed)
        *sealed = isSealed;
    return hosts.PathOfIndex[index];
}

bool IsSealedHost(std::string_view host)
{
    // The sealed moniker host itself counts as sealed, as does a referenced-file host built with
    // the sealed suffix.
    if (host == SealedMonikerName())
        return true;
    bool sealed = false;
    return !ReferencedFileOfHost(host, &sealed).empty() && sealed;
}

int OpenServedFile(const std::string& realPath)
{
    // The kernel's own files look like regular files and hold the process's
    // environment, memory maps and the like.
    for (std::string_view system : {"/proc", "/sys", "/dev"})
        if (isUnder(realPath, system))
            return -1;
    // O_NOFOLLOW refuses a path whose last part is a symbolic link, and O_NONBLOCK keeps the open
    // from waiting on a FIFO.
    const int fd = ::open(realPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    struct statfs sfs;
    constexpr long kProcMagic = 0x9fa0;
    constexpr long kSysfsMagic = 0x62656572;
    // The checks run on the open descriptor, so the file tested is the file read. It must be a
    // regular file on neither of the two listed file system types, and the descriptor is closed on
    // refusal.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fstatfs(fd, &sfs) != 0 ||
        static_cast<long>(sfs.f_type) == kProcMagic || static_cast<long>(sfs.f_type) == kSysfsMagic) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string ServedFileType(const std::string& path)
{
    static const std::pair<const char*, const char*> types[] = {
        {".htm", "text/html"},         {".html", "text/html"},        {".css", "text/css"},
        {".js", "text/javascript"},    {".gif", "image/gif"},         {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},       {".png", "image/png"},         {".bmp", "image/bmp"},
        {".svg", "image/svg+xml"},     {".ico", "image/x-icon"},      {".webp", "image/webp"},
        {".txt", "text/plain"},        {".xml", "text/xml"},          {".json", "application/json"},
        {".mp3", "audio/mpeg"},        {".wav", "audio/wav"},         {".ogg", "audio/ogg"},
        {".mp4", "video/mp4"},         {".webm", "video/webm"},       {".pdf", "application/pdf"},
        {".woff", "font/woff"},        {".woff2", "font/woff2"},      {".ttf", "font/ttf"},
    };
    // Matches the lowered last extension, so PAGE.HTM is served as text/html. a.tar.gz, whose
    // extension is .gz, falls to application/octet-stream.
    const std::string ext = LowerAscii(fs::path(path).extension().string());
    for (const auto& [e, type] : types)
        if (ext == e)
            return type;
    return "application/octet-stream";
}

} // namespace pavilo
