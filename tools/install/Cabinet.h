#pragma once
// A package file opened as a cabinet archive, and extraction of its members
// into a folder through TInstallFolder.
//
// The archive is read in-process; a damaged archive gives ECabinetError, never
// a partly written member (a member is renamed into place only once it has
// been decompressed and checked whole).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"
#include "base/Translatable.h"

namespace pavilo {

class TInstallFolder;

class ECabinetError : public Exception {
public:
    using Exception::Exception;
};

// The user stopped an extraction; what it wrote so far goes with its folder.
class ECabinetCancelled : public ECabinetError {
public:
    ECabinetCancelled() : ECabinetError(TranslatedText("TPackageInstaller", "The installation was cancelled.")) {}
};

// Told the bytes written so far and the total after every piece an
// extraction writes; false stops it.
using TExtractProgress = std::function<bool(uint64_t done, uint64_t total)>;

// Refuses a package two of whose members would land on one file.
inline constexpr const char* ipDuplicateMembers =
    PAVILO_TRANSLATE_NOOP("TPackageInstaller", "The package holds more than one file named %1.");
// That message for the names, joined by ", ".
std::string DuplicateMembersMessage(const std::vector<std::string>& names);
// Refuses a member of the package file whose name makes no safe relative
// path: it leads outside the install folder, or a part of it begins with
// "." (a hidden name), which the message names.
std::string UnsafeMemberMessage(std::string_view packageName, std::string_view member);

class TCabinet {
public:
    // Raises ECabinetError when the file cannot be read as a cabinet.
    explicit TCabinet(const std::string& fileName);
    TCabinet(const TCabinet&) = delete;
    TCabinet& operator=(const TCabinet&) = delete;
    ~TCabinet();

    // Member names as stored (folders separated by "\" as a rule).
    std::vector<std::string> MemberNames() const;
    // The first member whose name, with "\" read as "/", equals name
    // ignoring case; empty when none.
    std::string FindMember(std::string_view name) const;
    // The first member whose name makes no safe relative path; empty when
    // every name is safe.
    std::string FirstUnsafeMember() const;
    // The names more than one member takes, compared as relative paths
    // ("\" read as "/") ignoring ASCII case, each as the first of them
    // spells it with "/"; empty when every member has a name of its own.
    std::vector<std::string> DuplicateMembers() const;

    // The sum of the sizes the members declare: what extracting them all
    // writes at most, whatever the archive's compressed size.
    uint64_t TotalSize() const;

    // A member read straight into memory, never more than limit bytes.
    struct TMemberText {
        bool Found = false;
        bool TooLarge = false; // its declared size is beyond the limit
        uint64_t Size = 0;     // the declared size
        std::string Text;      // the member's bytes when found and not too large
    };
    // Reads the member found by FindMember. A member larger than limit is
    // not decompressed at all. Raises ECabinetError when the member cannot
    // be decompressed.
    TMemberText ReadMember(std::string_view name, size_t limit);

    // Extracts the member found by FindMember to its own relative path in
    // the folder and returns that path; empty when there is no such member
    // or its name is unsafe. Raises ECabinetError when extraction fails.
    std::string ExtractMember(std::string_view name, TInstallFolder& folder);
    // Extracts every member to its relative path, replacing existing files.
    // Call FirstUnsafeMember and DuplicateMembers first: an unsafe or a
    // repeated name raises ECabinetError before anything is written.
    // With progress, ECabinetCancelled is raised once it answers false.
    void ExtractAll(TInstallFolder& folder, const TExtractProgress& progress = {});

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

} // namespace pavilo
