/*
 * Window-free helpers of the insert-link dialog: a fixed protocol list, swapping the prefix of a
 * picked name, and a wildcard test.
 */
#include "tools/links/InsertLink.h"

namespace pavilo {

const std::vector<std::string>& LinkProtocols()
{
    static const std::vector<std::string> protocols = {
        std::string(kOtherProtocol), "file://", "ftp://", "gopher://", "http://", "https://",
        "mailto:", "news://", "telnet:", "wais:"};
    return protocols;
}

std::string WithProtocol(std::string_view fileName, std::string_view lastPrefix, std::string_view protocol)
{
    if (protocol == kOtherProtocol)
        return std::string(fileName);
    std::string_view rest = fileName;
    if (!lastPrefix.empty()) {
        if (const size_t at = rest.find(lastPrefix); at != std::string_view::npos)
            rest.remove_prefix(at + lastPrefix.size());
    }
    return std::string(protocol) + std::string(rest);
}

bool IsFileMask(std::string_view fileName)
{
    // Names are UTF-8: no byte of a multi-byte character is '*' or '?'.
    return fileName.find_first_of("*?") != std::string_view::npos;
}

} // namespace pavilo
