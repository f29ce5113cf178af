/*
 * Creates a uniquely named folder inside the install folder, wraps it as its own TInstallFolder
 * for unpacking, and moves finished files across by checking every place before moving any. The
 * destructor releases that TInstallFolder, then deletes the folder tree.
 */
#include "tools/install/StagingFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/Exception.h"
#include "base/Translatable.h"

namespace pavilo {

namespace {

void removeFolder(const std::string& path)
{
    // Links inside are removed themselves, never followed.
    std::error_code ec;
    // The error_code overload reports failure instead of throwing, which the destructor relies on.
    std::filesystem::remove_all(path, ec);
}

} // namespace

TStagingFolder::TStagingFolder(TInstallFolder& installFolder) : m_installFolder(installFolder)
{
    std::string pattern = installFolder.Path();
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += ".pavilo-install-XXXXXX";
    // mkdtemp rewrites the X's in place, so pattern then holds the real folder name.
    if (!::mkdtemp(pattern.data())) {
        const std::string reason = std::strerror(errno);
        throw Exception(
            FormatText(TranslatedText("TPackageInstaller", "Unable to create folder '%1'. %2"), {pattern, reason}));
    }
    m_path = pattern + "/";
    try {
        m_files = std::make_unique<TInstallFolder>(m_path);
    } catch (...) {
        // A throwing constructor runs no destructor, so the folder just made is removed here.
        removeFolder(pattern);
        throw;
    }
}

TStagingFolder::~TStagingFolder()
{
    m_files.reset();
    removeFolder(m_path);
}

void TStagingFolder::MoveIntoPlace(const std::vector<std::string>& relativePaths)
{
    for (const std::string& path : relativePaths)
        m_installFolder.CheckPlace(path);
    for (const std::string& path : relativePaths)
        m_files->MoveTo(path, m_installFolder);
}

} // namespace pavilo
