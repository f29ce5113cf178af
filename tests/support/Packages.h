#pragma once
// Packages for tests, built the way a package writer builds them (files in
// a staging folder, packed with gcab), a scripted installer view, a small
// RAM disk, and the installer fixture shared by the installer's and the
// command line's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <vector>

#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "support/Files.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"
#include "tools/install/InstallPackage2.h"

namespace pavilo::testing {

namespace fs = std::filesystem;
using TDocument = TTestDocument;



// What the progress window would show, with the user's answers given in advance.
class TScriptedView : public TInstallPackageView {
public:
    std::deque<std::optional<std::string>> PackageAnswers;
    std::deque<std::optional<std::string>> FolderAnswers;
    bool ReplaceAnswer = false;
    bool ConfirmAnswer = true;
    std::function<void(const TInstallProposal&)> OnConfirm;

    std::vector<TInstallProposal> Proposals;
    std::vector<std::string> Errors, Questions, Captions, Statuses, FolderTitles, PackageTitles;
    TPackageDetails Details;
    std::optional<bool> ShownWithDetails;
    bool Closed = false;

    std::optional<std::string> SelectPackageFile(const std::string& title, const std::string& filter,
                                                 const std::string& defaultExt) override
    {
        PackageTitles.push_back(title + "|" + filter + "|" + defaultExt);
        if (PackageAnswers.empty())
            return std::nullopt;
        auto a = PackageAnswers.front();
        PackageAnswers.pop_front();
        return a;
    }
    std::optional<std::string> SelectFolder(const std::string& title) override
    {
        FolderTitles.push_back(title);
        if (FolderAnswers.empty())
            return std::nullopt;
        auto a = FolderAnswers.front();
        FolderAnswers.pop_front();
        return a;
    }
    bool ConfirmInstall(const TInstallProposal& proposal) override
    {
        Proposals.push_back(proposal);
        if (OnConfirm)
            OnConfirm(proposal);
        return ConfirmAnswer;
    }
    bool AskYesNo(const std::string& question) override
    {
        Questions.push_back(question);
        return ReplaceAnswer;
    }
    void ShowError(const std::string& message) override { Errors.push_back(message); }
    void SetCaption(const std::string& text) override { Captions.push_back(text); }
    void SetStatus(const std::string& text) override { Statuses.push_back(text); }
    void SetDetails(const TPackageDetails& details) override { Details = details; }
    void ShowProgress(bool details) override { ShownWithDetails = details; }
    void CloseProgress() override { Closed = true; }
    // Answers each progress report; none keeps going.
    std::function<bool(uint64_t done, uint64_t total)> OnProgress;
    int ProgressReports = 0;
    bool Progress(uint64_t done, uint64_t total) override
    {
        ++ProgressReports;
        return !OnProgress || OnProgress(done, total);
    }
};

// A package built the way a package writer does: files in a staging folder,
// packed with gcab.
class TPackage {
public:
    explicit TPackage(std::string name = "demo") : m_name(std::move(name)) {}

    std::string Name() const { return m_name; }
    std::string Staging() const { return m_dir / "staging"; }
    void AddFile(const std::string& relative, const std::string& bytes)
    {
        WriteFileBytes(Staging() + "/" + relative, bytes);
        m_members.push_back(relative);
    }
    void AddInfo(const std::string& text) { AddFile(m_name + ".inf", text); }
    // A member of zeros, made sparse: it costs no disk in the staging
    // folder and compresses to almost nothing.
    void AddZeros(const std::string& relative, uintmax_t size)
    {
        WriteFileBytes(Staging() + "/" + relative, "");
        fs::resize_file(Staging() + "/" + relative, size);
        m_members.push_back(relative);
    }
    void AddDocument(TDocument& doc, const std::string& fileName = "demo.pvp")
    {
        fs::create_directories(Staging());
        doc.Save(Staging() + "/" + fileName);
        m_members.push_back(fileName);
    }
    // Packs the members; returns the cabinet's path.
    std::string Build(bool compress = false)
    {
        std::string cab = m_dir / (m_name + ".cab");
        std::string command = "cd '" + Staging() + "' && gcab -c " + (compress ? "-z " : "") + "'" + cab + "'";
        for (const std::string& m : m_members)
            command += " '" + m + "'";
        command += " > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return cab;
    }

private:
    std::string m_name;
    TTempDir m_dir;
    std::vector<std::string> m_members;
};

// The usual content of a test package: a document of one page showing
// a.gif ("<img src=a.gif>") and the picture itself.
inline void AddPictureDocument(TPackage& pkg)
{
    TTestDocument doc;
    doc.AddPage("<img src=a.gif>");
    pkg.AddDocument(doc);
    pkg.AddFile("a.gif", "GIF89a");
}

// A small RAM file system mounted for one test, so that nothing a failing
// build writes can reach the real disk. Mounted() is false where mounting
// is not allowed; the test then skips.
class TSmallDisk {
public:
    explicit TSmallDisk(const std::string& size)
    {
        const std::string options = "size=" + size;
        m_mounted = ::mount("tmpfs", m_dir.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    ~TSmallDisk()
    {
        if (m_mounted && ::umount(m_dir.Path().c_str()) != 0)
            ::umount2(m_dir.Path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    const std::string& Path() const { return m_dir.Path(); }
    std::string operator/(const std::string& name) const { return m_dir / name; }
    uint64_t Used() const
    {
        struct statvfs st {};
        ::statvfs(Path().c_str(), &st);
        return static_cast<uint64_t>(st.f_blocks - st.f_bfree) * st.f_frsize;
    }

private:
    TTempDir m_dir;
    bool m_mounted = false;
};

#define SKIP_UNLESS_MOUNTED(disk) \
    if (!(disk).Mounted()) \
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno)

// The names of what a folder holds, sorted.
inline std::vector<std::string> listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string info(const std::string& import, const std::string& links, const std::string& information = "")
{
    return "[Information]\r\nPackageName=Demo\r\n" + information + "\r\n[Import]\r\n" + import +
           "\r\nPaviloFile=demo.pvp\r\n\r\n[Links]\r\n" + links;
}

inline std::string type3(const std::string& folder)
{
    return "ImportType=3\r\nImportLocation=" + folder;
}

// The source text of the n-th page (post-order) of an installed document.
inline std::string pageSource(const std::string& document, int n = 0)
{
    std::unique_ptr<TNode> top = LoadDocument(document);
    std::vector<TPageNode*> pages;
    top->ForEachNode([&](TNode* node) {
        if (node->InheritsFrom(TNodeClass::ncPageNode))
            pages.push_back(static_cast<TPageNode*>(node));
    });
    return n < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(n)]->Source().Text() : std::string("?");
}

class InstallPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        m_savedTmp = tmp ? std::optional<std::string>(tmp) : std::nullopt;
        ::setenv("TMPDIR", m_tmp.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_savedTmp)
            ::setenv("TMPDIR", m_savedTmp->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    bool Install(const std::string& cab)
    {
        m_installer.SetPackageFile(cab);
        return m_installer.InstallPackage();
    }
    // The private temporary folder is gone after every install.
    bool TempIsEmpty() const
    {
        for (const auto& entry : fs::directory_iterator(m_tmp.Path()))
            if (entry.path().filename().string().rfind("pvp", 0) == 0)
                return false;
        return true;
    }

    TTempDir m_tmp;
    TTempDir m_out;
    TScriptedView m_view;
    TPackageInstaller m_installer{m_view};
    std::optional<std::string> m_savedTmp;
};

// Rewrites a cabinet member name in place: cabinets keep names as plain
// bytes without a checksum, so one of equal length can be swapped in.
inline std::string patchMemberName(const std::string& cab, const std::string& from, const std::string& to)
{
    std::string bytes = ReadFileBytes(cab);
    size_t at = bytes.find(from + std::string(1, '\0'));
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(from.size(), to.size());
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

} // namespace pavilo::testing
