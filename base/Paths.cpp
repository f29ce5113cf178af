#include "base/Paths.h"

#include "base/AsciiCase.h"

namespace pavilo {

namespace {

size_t lastSeparator(std::string_view path)
{
    return path.find_last_of("/\\");
}

} // namespace

std::string_view FolderOf(std::string_view path)
{
    size_t slash = lastSeparator(path);
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view FileNamePart(std::string_view path)
{
    size_t slash = lastSeparator(path);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ExtensionOf(std::string_view path)
{
    std::string_view name = FileNamePart(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool HasExtension(std::string_view path, std::string_view ext)
{
    return EqualsIgnoringCase(ExtensionOf(path), ext);
}

std::string_view WithoutExtension(std::string_view path)
{
    return path.substr(0, path.size() - ExtensionOf(path).size());
}

std::string WithTrailingSeparator(std::string path, char sep)
{
    if (!path.empty() && !IsPathSeparator(path.back()))
        path += sep;
    return path;
}

} // namespace pavilo
