// Fuzz entry for reading a package's cabinet: its member list, declared
// sizes and the bounded reading of a member into memory that the
// information and message files go through. Checks that a member is never
// read beyond its limit or its declared size, that any bytes end in
// members or an ECabinetError, and that a member name leading out of the
// install folder or hidden is found and named.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "tools/install/Cabinet.h"
#include "tools/install/InstallFolder.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

constexpr size_t kLimit = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pavilo;
    // The cabinet is read by name; an in-memory file gives it one.
    int fd = ::memfd_create("cabinet", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    try {
        TCabinet cabinet(name);
        const uint64_t total = cabinet.TotalSize();
        for (const std::string& member : cabinet.MemberNames()) {
            check(!cabinet.FindMember(member).empty());
            TCabinet::TMemberText text;
            try {
                text = cabinet.ReadMember(member, kLimit);
            } catch (const ECabinetError&) {
                continue;
            }
            check(text.Found);
            check(text.Text.size() <= kLimit);
            check(text.TooLarge == (text.Size > kLimit));
            // The first member of that name was read; its size is what it declared.
            if (!text.TooLarge)
                check(text.Text.size() == text.Size);
            else
                check(text.Text.empty());
            check(total >= text.Size);
        }
        // Any name that makes no safe path (one that leads out or is
        // hidden) is found, and its refusal names it.
        const std::string unsafe = cabinet.FirstUnsafeMember();
        for (const std::string& member : cabinet.MemberNames())
            check(SafeRelativePath(member) || !unsafe.empty());
        if (!unsafe.empty())
            check(UnsafeMemberMessage("p.cab", unsafe).find("'" + unsafe + "'") != std::string::npos);
    } catch (const ECabinetError&) {
    }
    ::close(fd);
    return 0;
}
