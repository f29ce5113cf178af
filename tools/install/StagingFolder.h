#pragma once
// The private folder below the install folder where a package is unpacked
// and its document finished. Its files move into the install folder only
// once everything has passed, so a refused install leaves the install
// folder as it was; the staging folder itself goes whatever happens.

#include <memory>
#include <string>
#include <vector>

#include "tools/install/InstallFolder.h"

namespace pavilo {

class TStagingFolder {
public:
    // Creates a new folder ".pavilo-install-XXXXXX" in the install folder,
    // one that no one else can have made or be using (mkdtemp); raises
    // Exception when it cannot. The install folder must outlive it.
    explicit TStagingFolder(TInstallFolder& installFolder);
    TStagingFolder(const TStagingFolder&) = delete;
    TStagingFolder& operator=(const TStagingFolder&) = delete;
    // Removes the staging folder with whatever is left in it.
    ~TStagingFolder();

    TInstallFolder& Files() { return *m_files; }
    // With its trailing "/".
    const std::string& Path() const { return m_path; }

    // Moves the files at these relative paths into the install folder, each
    // replacing what stands under its name there. Every place is checked
    // first (TInstallFolder::CheckPlace): when one cannot take its file,
    // that raises before any file has moved.
    void MoveIntoPlace(const std::vector<std::string>& relativePaths);

private:
    TInstallFolder& m_installFolder;
    std::string m_path;
    std::unique_ptr<TInstallFolder> m_files;
};

} // namespace pavilo
