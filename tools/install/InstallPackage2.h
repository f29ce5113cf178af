#pragma once
// Package installation: a package is a cabinet archive holding a
// presentation or toolbox, the files its pages refer to and an information
// file. Installing extracts everything into one folder, points the
// document's references at the extracted files, saves the document there
// and hands its path back.
//
// The installer is core logic; the progress window implements
// TInstallPackageView and owns one TPackageInstaller for the whole run.
// Nothing is ever written outside the install folder: member names and link
// targets that would leave it are refused, and the information and message
// files are read into memory within their limits. No name or folder from a
// package may have a part that begins with "." (a hidden file or folder),
// and a relative ImportLocation lies below the user's documents folder,
// never below the current folder. Before anything is written the members'
// declared sizes are held against a limit and the free space, repeated
// member names are refused, and the view confirms the folder and the files
// it replaces. A refused install leaves the folder as
// it was: the package is unpacked and its document finished in a private
// folder below it, whose files move into place only once all has passed.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Translatable.h"
#include "model/LinkResolver.h"
#include "tools/install/PackageInfo.h"

namespace pavilo {

// The texts the installer shows, translated where it shows them.
inline constexpr const char* ipSelectPackageTitle =
    PAVILO_TRANSLATE_NOOP("TPackageInstaller", "Select Pavilo package file");
inline constexpr const char* ipPackageFilter =
    PAVILO_TRANSLATE_NOOP("TPackageInstaller", "Cabinet files (*.cab)|*.cab");
inline constexpr const char* ipPackageDefaultExt = "*.cab";
inline constexpr const char* ipSelectLocationTitle =
    PAVILO_TRANSLATE_NOOP("TPackageInstaller", "Select install location");
inline constexpr const char* ipNoPackage = PAVILO_TRANSLATE_NOOP("TPackageInstaller", "No package file to install");
inline constexpr const char* ipNotAPackage =
    PAVILO_TRANSLATE_NOOP("TPackageInstaller", "File %1 does not appear to be a Pavilo package file.");
inline constexpr const char* ipCannotCreateDirectory =
    PAVILO_TRANSLATE_NOOP("TPackageInstaller", "Unable to create directory");
inline constexpr const char* ipNoLocation = PAVILO_TRANSLATE_NOOP("TPackageInstaller", "No install location selected.");
// Shown by the caller after InstallPackage returned false.
inline constexpr const char* ipInstallFailed = "Install package failed.";

// "File x.cab does not appear to be a Pavilo package file." for a file name.
std::string NotAPackageMessage(const std::string& packageFileName);
// The question asked before an existing document is replaced (two lines).
std::string ReplaceQuestion(const std::string& documentFileName);

// The largest install allowed unless the caller sets another: 4 GB.
inline constexpr uint64_t kDefaultMaxInstallSize = uint64_t(4) << 30;
// Room left free on the install folder's file system beyond the members'
// sizes, for the saved document and everything else that runs.
inline constexpr uint64_t kFreeSpaceMargin = uint64_t(16) << 20;

// Two sizes for one message, in MB or GB, with as many decimals as it takes
// to tell them apart ("43.0 GB", "4.0 GB").
std::pair<std::string, std::string> SizeTexts(uint64_t a, uint64_t b);

// The user's own folders, handed down by the window: the core asks no
// desktop. Each is absolute, or empty when unknown.
struct TUserFolders {
    std::string Home;
    std::string Documents; // a relative ImportLocation is placed below it
    std::string Downloads;
    std::string Desktop;
    // Where a package that installs into the program's folder goes when
    // that folder is not writable ($XDG_DATA_HOME/pavilo).
    std::string ProgramData;
};

// Whether folder is the documents, downloads or desktop folder or lies
// below one of them, links on the way followed as far as they exist. A
// folder that is the home folder or holds it counts for nothing: below it
// are the shell's own folders (~/bin).
bool InUserFolders(const std::string& folder, const TUserFolders& user);

// Where an install would put its files, shown for confirmation once the
// folder is known and before anything is written.
struct TInstallProposal {
    std::string Folder;             // absolute, with its trailing "/"
    bool ChosenByPackage = false;   // ImportType 1 or 3 picked it, not the user
    bool InUserFolders = false;     // below the documents, downloads or desktop folder
    bool FolderIsNew = false;       // it does not exist yet and will be created
    std::vector<std::string> Replaced; // existing files the install replaces, relative to Folder
    uint64_t Size = 0;              // the bytes the members declare, all together
};

struct TPackageDetails {
    std::string PackageName;
    std::string BuildDate;
    std::string Publisher;
    std::string Message; // the text of the package's message file, or empty
};

// The progress window and its questions. Every call comes from
// InstallPackage, on the calling thread.
class TInstallPackageView {
public:
    virtual ~TInstallPackageView() = default;
    // The file dialog for a package; nothing when cancelled.
    virtual std::optional<std::string> SelectPackageFile(const std::string& title, const std::string& filter,
                                                         const std::string& defaultExt) = 0;
    // The folder browser; nothing when cancelled.
    virtual std::optional<std::string> SelectFolder(const std::string& title) = 0;
    // The proposal, before anything is written; false ends the install
    // without a further message (the view has said why, or the user chose).
    virtual bool ConfirmInstall(const TInstallProposal& proposal) = 0;
    // A warning with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(const std::string& question) = 0;
    // An error with an OK button.
    virtual void ShowError(const std::string& message) = 0;
    virtual void SetCaption(const std::string& text) = 0; // the top label
    virtual void SetStatus(const std::string& text) = 0;  // the status label
    virtual void SetDetails(const TPackageDetails& details) = 0;
    // Shows the window, not modal, with its details open or collapsed, and
    // lets pending window events run once.
    virtual void ShowProgress(bool details) = 0;
    virtual void CloseProgress() = 0;
    // The bytes extracted so far of total, while the files are extracted;
    // false cancels the install, which then leaves the folder as it was.
    virtual bool Progress(uint64_t /*done*/, uint64_t /*total*/) { return true; }
};

class TPackageInstaller {
public:
    // The view must outlive the installer.
    explicit TPackageInstaller(TInstallPackageView& view) : m_view(view) {}

    // The install folder: set by each install, kept for the next one.
    const std::string& ImportLocation() const { return m_importLocation; }
    void SetImportLocation(const std::string& folder) { m_importLocation = folder; }
    const std::string& PackageFile() const { return m_packageFile; }
    void SetPackageFile(const std::string& fileName) { m_packageFile = fileName; }
    // The full path of the installed document after a successful install.
    const std::string& PaviloFile() const { return m_paviloFile; }

    // Where a relative ImportLocation goes, and which folders are the
    // user's own; without a documents folder such a package is refused.
    const TUserFolders& UserFolders() const { return m_userFolders; }
    void SetUserFolders(const TUserFolders& folders) { m_userFolders = folders; }

    // The program's own files folder, where ImportType 1 installs while it
    // is writable; ProgramDirectory() unless set.
    const std::string& ProgramFolder() const { return m_programFolder; }
    void SetProgramFolder(const std::string& folder) { m_programFolder = folder; }

    // For installs without a user: this folder (created with its parents)
    // replaces the choice of the package's ImportType. Empty: no override.
    const std::string& FixedInstallFolder() const { return m_fixedFolder; }
    void SetFixedInstallFolder(const std::string& folder) { m_fixedFolder = folder; }

    // The largest total of the members' declared sizes that is installed;
    // a larger package is refused before anything is written.
    uint64_t MaxInstallSize() const { return m_maxSize; }
    void SetMaxInstallSize(uint64_t bytes) { m_maxSize = bytes; }

    // Installs PackageFile, asking for one if it names no existing file.
    // True on success with PaviloFile set. A failure shows its message
    // through the view and returns false; "Unable to create directory" and
    // the document loader's errors are raised as Exception.
    bool InstallPackage();

    // Figures of the last install's rewrite, for reports.
    int LinksRewritten() const { return m_rewritten; }
    int LinkLinesUnreadable() const { return m_unreadable; }
    int LinksMismatched() const { return m_mismatched; }

private:
    bool install();

    TInstallPackageView& m_view;
    std::string m_importLocation;
    std::string m_packageFile;
    std::string m_paviloFile;
    std::string m_fixedFolder;
    std::string m_programFolder = ProgramDirectory();
    TUserFolders m_userFolders;
    uint64_t m_maxSize = kDefaultMaxInstallSize;
    int m_rewritten = 0;
    int m_unreadable = 0;
    int m_mismatched = 0;
};

} // namespace pavilo
