/*
 * Builds the full key paths of the registry layout by joining its names with backslashes below
 * BaseKey; for example FileKeyPath(2) gives \Software\<company>\<product>\Files\File_2.
 */
#include "documents/RegistryLayout.h"

#include "PaviloVersion.h"

namespace pavilo::registry {

std::string BaseKey()
{
    return std::string("\\Software\\") + version::CompanyName + "\\" + version::ProductName;
}

std::string FilesKeyPath()
{
    return BaseKey() + "\\" + FilesKey;
}

std::string FileKeyPath(int n)
{
    return FilesKeyPath() + "\\" + FileKeyPrefix + std::to_string(n);
}

std::string ObjectKeyPath(const std::string& path, int n)
{
    return path + "\\" + ObjectKeyPrefix + std::to_string(n);
}

std::string PageSetupKeyPath()
{
    return BaseKey() + "\\" + PageSetupKey;
}

std::string ToolbarsKeyPath()
{
    return BaseKey() + "\\" + ToolbarsKey;
}

// The Show key's name is written here as a literal, with no constant of its own in the layout.
std::string ShowKeyPath()
{
    return BaseKey() + "\\Show";
}

std::string TypedUrlsKeyPath()
{
    return BaseKey() + "\\" + TypedUrlsKey;
}

std::string ToolbarKeyPath(const std::string& toolbarName)
{
    return BaseKey() + "\\" + ToolbarsKey + "\\" + toolbarName;
}

} // namespace pavilo::registry
