/*
 * Resolves absolute document names through the file system so that two spellings of one file
 * compare equal; other names pass through unchanged.
 */
#include "documents/DocumentPath.h"

#include <filesystem>
#include <system_error>

namespace pavilo {

std::string DocumentIdentity(std::string_view fileName)
{
    if (fileName.empty() || fileName.front() != '/')
        return std::string(fileName);
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::path(fileName), error);
    if (error)
        return std::string(fileName);
    return resolved.string();
}

bool SameDocument(std::string_view a, std::string_view b)
{
    // Equal spellings skip the file system lookups.
    return a == b || DocumentIdentity(a) == DocumentIdentity(b);
}

} // namespace pavilo
