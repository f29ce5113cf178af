/*
 * Finds the running program's folder through the kernel's link to its executable and derives the
 * data folder from it. If the installed data folder is not a directory, the program folder itself
 * is used as the data folder.
 */
#include "base/ProgramFolder.h"

#include <climits>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "PaviloInstall.h"

namespace fs = std::filesystem;

namespace pavilo {

namespace {

std::string withoutTrailingSlash(std::string_view folder)
{
    // A lone "/" is kept so that the root stays the root: "/opt/x//" becomes "/opt/x", and "/"
    // stays "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return std::string(folder);
}

} // namespace

const std::string& ExecutableDirectory()
{
    // Worked out once, on the first call. readlink writes no terminating NUL, so only the n bytes
    // it reports are used.
    static const std::string dir = [] {
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
        if (n <= 0)
            return std::string("/");
        const std::string exe(buf.data(), static_cast<size_t>(n));
        // The +1 keeps the trailing "/" that callers expect.
        return exe.substr(0, exe.find_last_of('/') + 1);
    }();
    return dir;
}

std::string InstalledDataDirectoryFrom(std::string_view programFolder)
{
    const fs::path installed = fs::path(withoutTrailingSlash(programFolder)) / install::DataFolderFromPrograms;
    return withoutTrailingSlash(installed.lexically_normal().string());
}

std::string ProgramDataDirectoryFrom(std::string_view programFolder)
{
    const std::string installed = InstalledDataDirectoryFrom(programFolder);
    std::error_code ec;
    // The error_code overload turns any failure to inspect the path into "not a directory" instead
    // of throwing.
    return fs::is_directory(installed, ec) ? installed : withoutTrailingSlash(programFolder);
}

} // namespace pavilo
