#include "tools/install/InstallPackage2.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "model/DocumentNodes.h"
#include "model/LinkResolver.h"
#include "model/Node.h"
#include "model/stream/StrmPers.h"
#include "tools/install/Cabinet.h"
#include "tools/install/InstallFolder.h"
#include "tools/install/LinkRewriter.h"
#include "tools/install/StagingFolder.h"
#include "tools/links/ScanDoc.h"
#include "base/Paths.h"
#include "base/Translatable.h"

namespace pavilo {

namespace {

// An information file is a few hundred lines; this is far beyond any real
// one and keeps a hostile archive from filling memory.
constexpr size_t kMaxInfoFileSize = 256 * 1024 * 1024;
// A message is a few paragraphs shown in the window.
constexpr size_t kMaxMessageSize = 1024 * 1024;

std::string withExtension(std::string_view fileName, std::string_view ext)
{
    size_t dot = fileName.rfind('.');
    return std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, dot)) + std::string(ext);
}

std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The bytes free to the user on the file system that holds path, or on
// that of its nearest existing parent; nothing when that cannot be told.
std::optional<uint64_t> freeSpace(std::string path)
{
    for (;;) {
        struct statvfs st {};
        if (::statvfs(path.empty() ? "." : path.c_str(), &st) == 0)
            return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
        if (errno != ENOENT && errno != ENOTDIR)
            return std::nullopt;
        std::string parent = std::filesystem::path(path).parent_path().string();
        if (parent == path || parent.empty())
            return std::nullopt;
        path = parent;
    }
}

std::string sizeText(uint64_t bytes, int decimals)
{
    const bool gb = bytes >= (uint64_t(1) << 30);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", decimals,
                  static_cast<double>(bytes) / static_cast<double>(gb ? 1u << 30 : 1u << 20), gb ? "GB" : "MB");
    return text;
}

// Shows each link the scan adds in the status label, for as long as it lives.
class TScanStatus {
public:
    TScanStatus(TDocumentScanner& scanner, TInstallPackageView& view)
        : m_scanner(scanner), m_saved(std::move(scanner.OnAddLink))
    {
        scanner.OnAddLink = [&view](TDocumentScanner&, TLinkInfo& link) { view.SetStatus(link.Link); };
    }
    ~TScanStatus() { m_scanner.OnAddLink = std::move(m_saved); }

private:
    TDocumentScanner& m_scanner;
    TAddLinkEvent m_saved;
};

std::string slashed(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool writableFolder(const std::string& path)
{
    return isFolder(path) && ::access(path.c_str(), W_OK) == 0;
}

// Raises "Unable to create directory" for a folder that cannot be made here.
void checkCreatable(const std::string& location)
{
    // A drive of the original platform cannot be made here.
    if (location.empty() || IsDrivePath(location) || IsNetworkPath(location))
        throw Exception(TranslatedText("TPackageInstaller", ipCannotCreateDirectory));
}

void createFolders(const std::string& location)
{
    checkCreatable(location);
    const std::string path = slashed(location);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || !isFolder(path))
        throw Exception(TranslatedText("TPackageInstaller", ipCannotCreateDirectory));
}

// The path with links followed as far as it exists, without a trailing "/".
std::filesystem::path resolvedFolder(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        resolved = std::filesystem::path(path).lexically_normal();
    if (!resolved.has_filename() && resolved.has_relative_path())
        resolved = resolved.parent_path();
    return resolved;
}

// Whether path is base or lies below it.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& base)
{
    return std::mismatch(base.begin(), base.end(), path.begin(), path.end()).first == base.end();
}

// "Package file demo.cab names the install folder '.config/x', whose part ...
// Nothing was installed.": pattern names the package (%1), the name (%2)
// and why it is refused (%3).
std::string dotPartMessage(const std::string& pattern, const std::string& packageName, const std::string& name,
                           const std::string& part)
{
    return FormatText(pattern, {packageName, name, DotPartReason(part)});
}

} // namespace

bool InUserFolders(const std::string& folder, const TUserFolders& user)
{
    if (folder.empty() || folder.front() != '/')
        return false;
    const std::filesystem::path target = resolvedFolder(folder);
    const std::optional<std::filesystem::path> home =
        user.Home.empty() ? std::nullopt : std::optional(resolvedFolder(user.Home));
    for (const std::string* base : {&user.Documents, &user.Downloads, &user.Desktop}) {
        if (base->empty() || base->front() != '/')
            continue;
        const std::filesystem::path resolved = resolvedFolder(*base);
        if (home && isWithin(*home, resolved))
            continue;
        if (isWithin(target, resolved))
            return true;
    }
    return false;
}

std::string NotAPackageMessage(const std::string& packageFileName)
{
    return FormatText(TranslatedText("TPackageInstaller", ipNotAPackage), {packageFileName});
}

std::pair<std::string, std::string> SizeTexts(uint64_t a, uint64_t b)
{
    for (int decimals = 1;; ++decimals) {
        std::string x = sizeText(a, decimals), y = sizeText(b, decimals);
        if (x != y || a == b || decimals >= 9)
            return {x, y};
    }
}

std::string ReplaceQuestion(const std::string& documentFileName)
{
    return FormatText(TranslatedText("TPackageInstaller", "File '%1' already exists.\nDo you want to replace it?"),
                      {documentFileName});
}

bool TPackageInstaller::InstallPackage()
{
    m_rewritten = m_unreadable = m_mismatched = 0;
    m_paviloFile.clear();
    bool ok = false;
    try {
        ok = install();
    } catch (...) {
        m_paviloFile.clear();
        throw;
    }
    if (!ok)
        m_paviloFile.clear(); // only an installed document is handed out
    return ok;
}

bool TPackageInstaller::install()
{
    // 1. The package.
    while (!isRegularFile(m_packageFile)) {
        std::optional<std::string> chosen =
            m_view.SelectPackageFile(TranslatedText("TPackageInstaller", ipSelectPackageTitle),
                                     TranslatedText("TPackageInstaller", ipPackageFilter), ipPackageDefaultExt);
        if (!chosen) {
            m_view.ShowError(TranslatedText("TPackageInstaller", ipNoPackage));
            return false;
        }
        m_packageFile = *chosen;
    }
    const std::string packageName(FileNamePart(m_packageFile));
    const std::string infoName = withExtension(packageName, ".inf");

    // 2, 3. The information file, read from the archive into memory and
    // never beyond its limit.
    std::unique_ptr<TCabinet> cabinet;
    TCabinet::TMemberText infoText;
    try {
        cabinet = std::make_unique<TCabinet>(m_packageFile);
        infoText = cabinet->ReadMember(infoName, kMaxInfoFileSize);
    } catch (const ECabinetError&) {
        infoText = {}; // a damaged archive yields no information file
    }
    if (infoText.TooLarge) {
        auto [size, limit] = SizeTexts(infoText.Size, kMaxInfoFileSize);
        m_view.ShowError(FormatText(
            TranslatedText("TPackageInstaller",
                           "The information file of package file %1 is too large: %2, more than the %3 allowed."),
            {packageName, size, limit}));
        return false;
    }
    if (!infoText.Found) {
        m_view.ShowError(NotAPackageMessage(packageName));
        return false;
    }

    // 4, 5. What the package says about itself.
    m_view.SetCaption(FormatText(TranslatedText("TPackageInstaller", "Installing package file %1"), {packageName}));
    // The statuses go out as written: the window knows them and shows them translated.
    m_view.SetStatus("Status:");
    const TPackageInfo info = TPackageInfo::FromText(infoText.Text);
    infoText = {};
    TPackageDetails details{info.PackageName, info.BuildDate, info.Publisher, {}};
    const std::string messageName(FileNamePart(info.MessageFile));
    if (!messageName.empty()) {
        try {
            TCabinet::TMemberText message = cabinet->ReadMember(messageName, kMaxMessageSize);
            if (message.TooLarge) {
                auto [size, limit] = SizeTexts(message.Size, kMaxMessageSize);
                details.Message = FormatText(
                    TranslatedText("TPackageInstaller", "(The message is too large to show: %1, more than %2.)"),
                    {size, limit});
            } else {
                details.Message = std::move(message.Text);
            }
        } catch (const Exception&) {
            // A message that cannot be read is simply not shown.
        }
    }
    m_view.SetDetails(details);

    // 6.
    m_view.ShowProgress(info.Display == 1);

    // Every member goes into the install folder, or none when a name is
    // unsafe or two members would land on one file: refused before a
    // folder is even asked for.
    const std::string unsafe = cabinet->FirstUnsafeMember();
    if (!unsafe.empty()) {
        m_view.ShowError(FormatText(TranslatedText("TPackageInstaller", "%1 Nothing was installed."),
                                    {UnsafeMemberMessage(packageName, unsafe)}));
        return false;
    }
    if (std::vector<std::string> repeated = cabinet->DuplicateMembers(); !repeated.empty()) {
        m_view.ShowError(DuplicateMembersMessage(repeated));
        return false;
    }

    // 7, 8. The install folder. One the package names is only made once
    // the proposal is confirmed.
    bool create = false;
    bool chosenByPackage = false;
    if (!m_fixedFolder.empty()) {
        checkCreatable(m_fixedFolder);
        m_importLocation = slashed(m_fixedFolder);
        create = true;
    } else if (info.ImportType == 1) {
        // An installed program's folder belongs to the system: the user's
        // own data folder stands in for it.
        m_importLocation = slashed(m_programFolder);
        if (!writableFolder(m_importLocation) && !m_userFolders.ProgramData.empty()) {
            checkCreatable(m_userFolders.ProgramData);
            m_importLocation = slashed(m_userFolders.ProgramData);
            create = true;
        }
        chosenByPackage = true;
    } else if (info.ImportType == 2) {
        m_importLocation.clear();
    } else if (info.ImportType == 3) {
        checkCreatable(info.ImportLocation);
        std::string location = slashed(info.ImportLocation);
        if (const std::string part = DotPart(location); !part.empty()) {
            m_view.ShowError(dotPartMessage(
                TranslatedText("TPackageInstaller",
                               "Package file %1 names the install folder '%2', %3. Nothing was installed."),
                packageName, info.ImportLocation, part));
            return false;
        }
        // Relative to the user's documents, never to wherever the program
        // happened to be started (the home folder, from a desktop).
        if (location.front() != '/') {
            const std::string& documents = m_userFolders.Documents;
            if (documents.empty() || documents.front() != '/') {
                m_view.ShowError(FormatText(
                    TranslatedText("TPackageInstaller",
                                   "Package file %1 names the relative install folder '%2', and no documents folder "
                                   "is known to place it in. Nothing was installed."),
                    {packageName, info.ImportLocation}));
                return false;
            }
            location = withTrailingSlash(documents) + location;
        }
        m_importLocation = location;
        create = true;
        chosenByPackage = true;
    }
    while (!(create || isFolder(m_importLocation))) {
        m_importLocation.clear();
        std::optional<std::string> chosen =
            m_view.SelectFolder(TranslatedText("TPackageInstaller", ipSelectLocationTitle));
        if (!chosen) {
            m_view.ShowError(TranslatedText("TPackageInstaller", ipNoLocation));
            return false;
        }
        m_importLocation = *chosen;
    }

    // 9. The document's place.
    // The rewritten references are absolute paths into the folder.
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(m_importLocation, ec).lexically_normal().string();
    const std::string folder = withTrailingSlash(ec ? m_importLocation : absolute);
    m_importLocation = folder;
    m_view.SetCaption(
        FormatText(TranslatedText("TPackageInstaller", "Installing package file %1 to %2."), {packageName, folder}));
    m_view.SetStatus("Status: Extracting files...");
    std::string documentName(FileNamePart(info.PaviloFile));
    // Packages were written where names ignore case: the member's own
    // spelling is the file that extraction makes.
    const std::string member = cabinet->FindMember(documentName);
    if (!member.empty() && member.find_first_of("\\/") == std::string::npos)
        documentName = member;
    if (const std::string part = DotPart(documentName); !part.empty()) {
        m_view.ShowError(dotPartMessage(
            TranslatedText("TPackageInstaller", "Package file %1 names the document '%2', %3. Nothing was installed."),
            packageName, documentName, part));
        return false;
    }
    if (!SafeRelativePath(documentName)) {
        m_view.ShowError(
            FormatText(TranslatedText("TPackageInstaller", "Package file %1 names no document to install."),
                       {packageName}));
        return false;
    }
    m_paviloFile = folder + documentName;
    // What the install puts into the folder: every member but the
    // information file, and the document.
    std::vector<std::string> installed;
    const std::optional<std::string> infoPath = SafeRelativePath(cabinet->FindMember(infoName));
    for (const std::string& name : cabinet->MemberNames())
        if (std::optional<std::string> path = SafeRelativePath(name); path && path != infoPath)
            installed.push_back(*path);
    const std::string documentPath = *SafeRelativePath(documentName);
    if (std::find(installed.begin(), installed.end(), documentPath) == installed.end())
        installed.push_back(documentPath);

    // The members' declared sizes bound what extraction writes: a package
    // that cannot fit is refused before a byte is written.
    TInstallProposal proposal;
    proposal.Folder = folder;
    proposal.ChosenByPackage = chosenByPackage;
    proposal.InUserFolders = InUserFolders(folder, m_userFolders);
    proposal.FolderIsNew = !isFolder(folder);
    proposal.Size = cabinet->TotalSize();
    if (proposal.Size > m_maxSize) {
        auto [size, limit] = SizeTexts(proposal.Size, m_maxSize);
        m_view.ShowError(FormatText(TranslatedText("TPackageInstaller",
                                                   "Package file %1 would take %2 when installed, more than the %3 "
                                                   "allowed. Nothing was installed."),
                                    {packageName, size, limit}));
        return false;
    }
    const std::optional<uint64_t> free = freeSpace(folder);
    if (free && proposal.Size > (*free > kFreeSpaceMargin ? *free - kFreeSpaceMargin : 0)) {
        auto [size, room] = SizeTexts(proposal.Size, *free);
        m_view.ShowError(FormatText(TranslatedText("TPackageInstaller",
                                                   "Package file %1 would take %2 when installed, more than the %3 "
                                                   "free in %4. Nothing was installed."),
                                    {packageName, size, room, folder}));
        return false;
    }

    // The files already there that the install would replace.
    if (!proposal.FolderIsNew) {
        TInstallFolder existing(folder);
        for (const std::string& path : installed)
            if (existing.Exists(path))
                proposal.Replaced.push_back(path);
    }
    if (!m_view.ConfirmInstall(proposal))
        return false;
    if (proposal.FolderIsNew)
        createFolders(folder);

    TInstallFolder target(folder);
    if (target.Exists(documentName) && !m_view.AskYesNo(ReplaceQuestion(documentName)))
        return false;

    // 10. Unpacked and finished in a private folder first: the files move
    // into the install folder only once everything has passed, so a refused
    // install leaves it as it was.
    std::optional<TStagingFolder> staging;
    try {
        staging.emplace(target);
        cabinet->ExtractAll(staging->Files(),
                            [this](uint64_t done, uint64_t total) { return m_view.Progress(done, total); });
    } catch (const ECabinetCancelled&) {
        // The user's own choice: nothing to tell, nothing left behind.
        m_view.SetStatus("Status: Cancelled");
        return false;
    } catch (const Exception& e) {
        m_view.ShowError(e.Message());
        return false;
    }

    // 11. The loader's own errors reach the caller as raised.
    if (!staging->Files().Exists(documentPath))
        throw Exception(FormatText(TranslatedText("TPackageInstaller", "Package file %1 holds no document %2."),
                                   {packageName, documentName}));
    std::unique_ptr<TNode> top = LoadDocument(staging->Path() + documentPath);
    if (!top)
        return false;

    // 12.
    m_view.SetStatus("Status: Ready");
    {
        TDocumentScanner& scanner = DocumentScanner();
        TScanStatus status(scanner, m_view);
        scanner.ScanTreeLinks(top.get());
    }

    // 13.
    m_view.SetStatus("Status: Sorting links...");
    m_view.SetStatus("Status: Updating links...");
    TLinkRewriter rewriter(info.Links, folder);
    try {
        rewriter.Run(top.get());
    } catch (const EUnsafeLink& e) {
        m_view.ShowError(e.Message());
        return false;
    }
    m_rewritten = rewriter.Rewritten();
    m_unreadable = rewriter.Unreadable();
    m_mismatched = rewriter.Mismatched();

    // 14. Saved through a fresh file renamed into place: a link planted
    // under the document's name is replaced, not written through.
    m_view.SetStatus("Complete");
    if (auto* file = dynamic_cast<TFileNode*>(top.get()))
        file->StampProvenance();
    bool written = false;
    std::string bytes = DocumentBytes(top.get(), &written);
    if (!written) {
        m_view.ShowError(FormatText(TranslatedText("TPackageInstaller", "Cannot write file \"%1\"."), {m_paviloFile}));
        return false;
    }
    try {
        staging->Files().WriteFile(documentPath, bytes);
        staging->MoveIntoPlace(installed);
    } catch (const Exception& e) {
        m_view.ShowError(e.Message());
        return false;
    }
    top->ForEachNode([](TNode* n) { n->SetModified(false); });
    top.reset();
    m_view.CloseProgress();
    return true;
}

} // namespace pavilo
