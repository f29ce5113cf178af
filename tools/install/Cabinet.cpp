/*
 * Reads cabinet archives through libmspack and extracts their members into an install folder or
 * into memory. The library does all of its file access through the callbacks in TCabSystem. Reads
 * go to plain descriptors. Writes go to the target that TCabinet::TState sets just before calling
 * the decompressor's extract and clears right after, capped at the member's declared length.
 * TCabinet opens the archive in its constructor and closes it in its destructor. Its member
 * queries walk the library's linked list of files and match names ignoring ASCII case, with
 * backslash equal to slash. ExtractAll refuses unsafe or colliding names before anything is
 * written.
 */
#include "tools/install/Cabinet.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mspack.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "tools/install/InstallFolder.h"
#include "tools/install/PackageInfo.h"
#include "base/Paths.h"
#include "base/Translatable.h"

namespace pavilo {

namespace {

// The output of an extraction is either a pending file of the install
// folder or a bounded memory buffer; the archive itself is read through
// plain descriptors.
struct TCabSystem {
    mspack_system Base; // first, so the library's pointer is ours
    TInstallFolder::TPendingFile* Output = nullptr;
    std::string* Memory = nullptr;
    size_t Capacity = 0; // of Memory
    bool Full = false;   // Memory reached Capacity
    uint64_t Remaining = 0; // bytes the member being extracted may still write
    const TExtractProgress* Progress = nullptr;
    uint64_t Done = 0, Total = 0;
    bool Cancelled = false;
};

struct TCabFile {
    int Fd = -1;
    TCabSystem* Writer = nullptr; // set for the output
};

mspack_file* sysOpen(mspack_system* self, const char* filename, int mode)
{
    // The library hands back the address of Base, which is the first member, so it converts back
    // to the whole TCabSystem.
    auto* sys = reinterpret_cast<TCabSystem*>(self);
    auto* file = new TCabFile;
    // A read opens the named file. A write ignores the name and returns a handle without a
    // descriptor that routes to the current target. Any other mode, or a write while no target is
    // set, gets a null handle.
    if (mode == MSPACK_SYS_OPEN_READ) {
        file->Fd = ::open(filename, O_RDONLY | O_CLOEXEC);
        if (file->Fd < 0) {
            delete file;
            return nullptr;
        }
    } else if (mode == MSPACK_SYS_OPEN_WRITE && (sys->Output || sys->Memory)) {
        file->Writer = sys;
    } else {
        delete file;
        return nullptr;
    }
    return reinterpret_cast<mspack_file*>(file);
}

// A damaged archive can make the library use a file it never opened: every
// call on a missing file fails.
void sysClose(mspack_file* f)
{
    auto* file = reinterpret_cast<TCabFile*>(f);
    if (!file)
        return;
    if (file->Fd >= 0)
        ::close(file->Fd);
    delete file;
}

int sysRead(mspack_file* f, void* buffer, int bytes)
{
    auto* file = reinterpret_cast<TCabFile*>(f);
    if (!file || file->Fd < 0 || bytes < 0)
        return -1;
    size_t done = 0;
    auto* p = static_cast<char*>(buffer);
    // Interrupted reads are retried and reading goes on until the request is filled, so a short
    // count means end of file. A read error returns -1 even after partial data.
    while (done < static_cast<size_t>(bytes)) {
        ssize_t n = ::read(file->Fd, p + done, static_cast<size_t>(bytes) - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int>(done);
}

int sysWrite(mspack_file* f, void* buffer, int bytes)
{
    auto* file = reinterpret_cast<TCabFile*>(f);
    TCabSystem* sys = file ? file->Writer : nullptr;
    if (!sys || bytes < 0)
        return -1;
    const size_t size = static_cast<size_t>(bytes);
    // A member never writes more than it declared: the declared sizes are
    // what the install was measured by.
    if (size > sys->Remaining)
        return -1;
    sys->Remaining -= size;
    if (sys->Memory) {
        // In memory mode, a write appends only what still fits under Capacity and then fails,
        // setting Full. With 8 of 10 bytes held, a 5-byte write appends 2 and returns -1.
        const size_t room = sys->Capacity - sys->Memory->size();
        sys->Memory->append(static_cast<const char*>(buffer), std::min(size, room));
        if (size > room) {
            sys->Full = true;
            return -1;
        }
        return bytes;
    }
    // A failed write leaves its reason in the pending file, and extract reads it back through
    // Error.
    if (!sys->Output->Write(buffer, size))
        return -1;
    sys->Done += size;
    // The progress callback runs after each successful write to a file. A false result marks the
    // extraction cancelled and fails the write, which stops the library.
    if (sys->Progress && *sys->Progress && !(*sys->Progress)(sys->Done, sys->Total)) {
        sys->Cancelled = true;
        return -1;
    }
    return bytes;
}

int sysSeek(mspack_file* f, off_t offset, int mode)
{
    auto* file = reinterpret_cast<TCabFile*>(f);
    if (!file || file->Fd < 0)
        return -1;
    // Maps the library's three seek modes onto lseek's; success returns 0, not the new offset.
    int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return ::lseek(file->Fd, offset, whence) < 0 ? -1 : 0;
}

off_t sysTell(mspack_file* f)
{
    auto* file = reinterpret_cast<TCabFile*>(f);
    return !file || file->Fd < 0 ? -1 : ::lseek(file->Fd, 0, SEEK_CUR);
}

void sysMessage(mspack_file*, const char*, ...)
{
    // The library's remarks about damaged archives surface as error codes.
}

void* sysAlloc(mspack_system*, size_t bytes)
{
    return std::malloc(bytes);
}

void sysFree(void* p)
{
    std::free(p);
}

void sysCopy(void* src, void* dest, size_t bytes)
{
    // memmove copies overlapping ranges correctly; the library passes the source first.
    std::memmove(dest, src, bytes);
}

// Turns library error codes into user-facing text; any code not listed reads as a damaged cabinet.
std::string errorText(int code)
{
    switch (code) {
    case MSPACK_ERR_OPEN:
    case MSPACK_ERR_READ:
    case MSPACK_ERR_SEEK:
        return TranslatedText("TPackageInstaller", "The file cannot be read.");
    case MSPACK_ERR_WRITE:
        return TranslatedText("TPackageInstaller", "The file cannot be written.");
    case MSPACK_ERR_NOMEMORY:
        return TranslatedText("TPackageInstaller", "Out of memory.");
    case MSPACK_ERR_SIGNATURE:
        return TranslatedText("TPackageInstaller", "It is not a cabinet file.");
    case MSPACK_ERR_CHECKSUM:
        return TranslatedText("TPackageInstaller", "A checksum does not match.");
    default:
        return TranslatedText("TPackageInstaller", "The cabinet file is damaged.");
    }
}

// Only ASCII letters change case, so "Doc\A.TXT" and "doc/a.txt" both become "doc/a.txt".
std::string lowerSlashed(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The file a member lands on: members with the same key would share it.
std::string placeKey(std::string_view name)
{
    // A name that SafeRelativePath rejects keeps its raw spelling, still lowered and with its
    // slashes turned.
    return lowerSlashed(SafeRelativePath(name).value_or(std::string(name)));
}

} // namespace

std::string DuplicateMembersMessage(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return FormatText(TranslatedText("TPackageInstaller", ipDuplicateMembers), {joined});
}

std::string UnsafeMemberMessage(std::string_view packageName, std::string_view member)
{
    // An absolute name or one that climbs leads out, whatever else it holds.
    const std::string part = DotPart(member);
    // Framing with "/" on both sides lets one search find ".." as a whole part anywhere, so "..\x"
    // becomes "/../x/". A framed name that starts with "//" came from a name that starts with a
    // slash or a backslash.
    const std::string framed = "/" + lowerSlashed(member) + "/";
    const bool outside = part.empty() || framed.find("/../") != std::string::npos || framed.rfind("//", 0) == 0;
    if (outside)
        return FormatText(
            TranslatedText("TPackageInstaller",
                           "Package file %1 holds the file '%2', whose name leads outside the install folder."),
            {packageName, member});
    return FormatText(TranslatedText("TPackageInstaller", "Package file %1 holds the file '%2', %3."),
                      {packageName, member, DotPartReason(part)});
}

struct TCabinet::TState {
    TCabSystem System{};
    mscab_decompressor* Decompressor = nullptr;
    mscabd_cabinet* Cabinet = nullptr;
    std::string FileName;

    [[noreturn]] void fail(mscabd_file* member, const std::string& reason) const
    {
        throw ECabinetError(
            FormatText(TranslatedText("TPackageInstaller", "Unable to extract '%1' from package file %2. %3"),
                       {member->filename, FileNamePart(FileName), reason}));
    }

    void extract(mscabd_file* member, const std::string& relativePath, TInstallFolder& folder)
    {
        // The pending file receives data only through System.Output while the library runs. Commit
        // is reached only after a successful extraction, because fail always throws.
        TInstallFolder::TPendingFile output = folder.Create(relativePath);
        System.Output = &output;
        System.Remaining = member->length;
        int rc = Decompressor->extract(Decompressor, member, "output");
        System.Output = nullptr;
        // Cancellation is checked before the return code because a cancelled write also makes the
        // library report an error.
        if (System.Cancelled)
            throw ECabinetCancelled();
        if (rc != MSPACK_ERR_OK)
            fail(member, output.Error() != 0 ? WriteErrorText(output.Error()) : errorText(rc));
        output.Commit();
    }

    // The member into text, which never grows beyond limit bytes.
    void read(mscabd_file* member, size_t limit, std::string& text)
    {
        text.clear();
        // Reserves no more than limit, even when the member declares more.
        text.reserve(std::min<uint64_t>(member->length, limit));
        System.Memory = &text;
        System.Capacity = limit;
        System.Full = false;
        System.Remaining = member->length;
        int rc = Decompressor->extract(Decompressor, member, "output");
        System.Memory = nullptr;
        if (rc != MSPACK_ERR_OK)
            fail(member,
                 System.Full ? TranslatedText("TPackageInstaller", "It is larger than it says.") : errorText(rc));
    }
};

TCabinet::TCabinet(const std::string& fileName) : m_state(std::make_unique<TState>())
{
    TState& s = *m_state;
    s.FileName = fileName;
    s.System.Base = mspack_system{sysOpen, sysClose, sysRead, sysWrite, sysSeek, sysTell,
                                  sysMessage, sysAlloc, sysFree, sysCopy, nullptr};
    int selfTest = 0;
    MSPACK_SYS_SELFTEST(selfTest);
    // The library's self-test has to pass before a decompressor is created.
    if (selfTest != MSPACK_ERR_OK)
        throw ECabinetError(TranslatedText("TPackageInstaller", "The cabinet reader cannot be used."));
    s.Decompressor = mspack_create_cab_decompressor(&s.System.Base);
    if (!s.Decompressor)
        throw ECabinetError(TranslatedText("TPackageInstaller", "The cabinet reader cannot be used."));
    s.Cabinet = s.Decompressor->open(s.Decompressor, fileName.c_str());
    if (!s.Cabinet) {
        // The error code is read before the decompressor is destroyed. It is destroyed here
        // because the destructor never runs when a constructor throws.
        int rc = s.Decompressor->last_error(s.Decompressor);
        mspack_destroy_cab_decompressor(s.Decompressor);
        s.Decompressor = nullptr;
        throw ECabinetError(FormatText(TranslatedText("TPackageInstaller", "Unable to read package file %1. %2"),
                                       {FileNamePart(fileName), errorText(rc)}));
    }
}

TCabinet::~TCabinet()
{
    // The cabinet is closed through its decompressor, so it has to go before the decompressor is
    // destroyed.
    if (m_state->Cabinet)
        m_state->Decompressor->close(m_state->Decompressor, m_state->Cabinet);
    if (m_state->Decompressor)
        mspack_destroy_cab_decompressor(m_state->Decompressor);
}

std::vector<std::string> TCabinet::MemberNames() const
{
    std::vector<std::string> names;
    // Names come in archive order, spelled as stored, with duplicates included.
    for (mscabd_file* f = m_state->Cabinet->files; f; f = f->next)
        names.emplace_back(f->filename);
    return names;
}

std::string TCabinet::FindMember(std::string_view name) const
{
    // Returns the archive's own spelling of the first matching member, or an empty string when
    // none matches.
    std::string wanted = lowerSlashed(name);
    for (mscabd_file* f = m_state->Cabinet->files; f; f = f->next)
        if (lowerSlashed(f->filename) == wanted)
            return f->filename;
    return std::string();
}

uint64_t TCabinet::TotalSize() const
{
    uint64_t total = 0;
    // The sum of the declared lengths, used as the progress total; nothing is decompressed.
    for (mscabd_file* f = m_state->Cabinet->files; f; f = f->next)
        total += f->length;
    return total;
}

TCabinet::TMemberText TCabinet::ReadMember(std::string_view name, size_t limit)
{
    TMemberText out;
    std::string wanted = lowerSlashed(name);
    for (mscabd_file* f = m_state->Cabinet->files; f; f = f->next) {
        if (lowerSlashed(f->filename) != wanted)
            continue;
        out.Found = true;
        out.Size = f->length;
        // A member over the limit is reported with Found, Size and TooLarge set, and it is never
        // read, so Text stays empty.
        out.TooLarge = f->length > limit;
        if (!out.TooLarge)
            m_state->read(f, limit, out.Text);
        return out;
    }
    // No match leaves Found false and every other field at its default.
    return out;
}

std::string TCabinet::FirstUnsafeMember() const
{
    for (mscabd_file* f = m_state->Cabinet->files; f; f = f->next)
        if (!SafeRelativePath(f->filename))
            return f->filename;
    return std::string();
}

std::vector<std::string> TCabinet::DuplicateMembers() const
{
    struct TName {
        std::string Spelling; // the first member's
        int Members = 0;
    };
    std::vector<TName> names;
    std::unordered_map<std::string, size_t> byPlace;
    for (mscabd_file* f = m_state->Cabinet->files; f; f = f->next) {
        // try_emplace keeps the index of the first member with a given key, and later members with
        // that key only raise its count. "A\b.txt" and "a/B.TXT" are reported once, spelled as the
        // first.
        auto [at, added] = byPlace.try_emplace(placeKey(f->filename), names.size());
        if (added)
            names.push_back({SafeRelativePath(f->filename).value_or(f->filename)});
        ++names[at->second].Members;
    }
    std::vector<std::string> repeated;
    for (const TName& name : names)
        if (name.Members > 1)
            repeated.push_back(name.Spelling);
    return repeated;
}

std::string TCabinet::ExtractMember(std::string_view name, TInstallFolder& folder)
{
    std::string wanted = lowerSlashed(name);
    for (mscabd_file* f = m_state->Cabinet->files; f; f = f->next) {
        if (lowerSlashed(f->filename) != wanted)
            continue;
        std::optional<std::string> path = SafeRelativePath(f->filename);
        // A match whose name SafeRelativePath rejects is not extracted, and it returns an empty
        // string just like no match.
        if (!path)
            return std::string();
        m_state->extract(f, *path, folder);
        return *path;
    }
    return std::string();
}

void TCabinet::ExtractAll(TInstallFolder& folder, const TExtractProgress& progress)
{
    // Every name is checked before any member is created in the folder.
    for (mscabd_file* f = m_state->Cabinet->files; f; f = f->next)
        if (!SafeRelativePath(f->filename))
            throw ECabinetError(UnsafeMemberMessage(FileNamePart(m_state->FileName), f->filename));
    if (std::vector<std::string> repeated = DuplicateMembers(); !repeated.empty())
        throw ECabinetError(DuplicateMembersMessage(repeated));
    TCabSystem& sys = m_state->System;
    sys.Progress = &progress;
    sys.Done = 0;
    // sysWrite refuses bytes past each member's length, so Done never exceeds this Total.
    sys.Total = TotalSize();
    sys.Cancelled = false;
    try {
        for (mscabd_file* f = m_state->Cabinet->files; f; f = f->next)
            m_state->extract(f, *SafeRelativePath(f->filename), folder);
    } catch (...) {
        // Progress points at the caller's callback, so it is cleared on every exit, including a
        // throw.
        sys.Progress = nullptr;
        throw;
    }
    sys.Progress = nullptr;
}

} // namespace pavilo
