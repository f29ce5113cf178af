// pavilo-doc install-package CAB --dest DIR [--replace] [--max-size SIZE]:
// installs a package into DIR without asking anyone and prints the installed
// document's path. Files already in DIR are replaced only with --replace;
// without it each one is named and nothing is installed.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "Command.h"
#include "Escape.h"
#include "tools/install/InstallPackage2.h"

namespace pavilo::doc {

namespace {

// Answers every question of the installer from the command line.
class TCommandLineView : public TInstallPackageView {
public:
    explicit TCommandLineView(bool replace) : m_replace(replace) {}

    std::string Failure;               // the first message the installer gave
    std::vector<std::string> Refused;  // files that only --replace would replace

    std::optional<std::string> SelectPackageFile(const std::string&, const std::string&,
                                                 const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> SelectFolder(const std::string&) override { return std::nullopt; }
    bool ConfirmInstall(const TInstallProposal& proposal) override
    {
        if (m_replace || proposal.Replaced.empty())
            return true;
        Refused = proposal.Replaced;
        return false;
    }
    bool AskYesNo(const std::string& question) override
    {
        if (!m_replace && Failure.empty())
            Failure = question.substr(0, question.find('\n')); // "File '...' already exists."
        return m_replace;
    }
    void ShowError(const std::string& message) override
    {
        if (Failure.empty())
            Failure = message;
    }
    void SetCaption(const std::string&) override {}
    void SetStatus(const std::string&) override {}
    void SetDetails(const TPackageDetails&) override {}
    void ShowProgress(bool) override {}
    void CloseProgress() override {}

private:
    bool m_replace;
};

// Bytes, or with a K, M or G suffix (powers of 1024).
uint64_t parseSize(const std::string& text)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        throw TUsageError();
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    std::string suffix(end);
    int shift = suffix.empty() ? 0 : suffix == "K" || suffix == "k" ? 10 : suffix == "M" || suffix == "m" ? 20
                                 : suffix == "G" || suffix == "g" ? 30 : -1;
    if (errno != 0 || shift < 0 || value > (UINT64_MAX >> shift))
        throw TUsageError();
    return static_cast<uint64_t>(value) << shift;
}

int runInstallPackage(const TDocArgs& args)
{
    const std::string* destination = args.Value("dest");
    if (args.size() != 1 || !destination || destination->empty())
        throw TUsageError();
    const std::string& cab = args[0];
    const std::string& dest = *destination;
    const bool replace = args.Has("replace");
    std::optional<uint64_t> maxSize;
    if (const std::string* size = args.Value("max-size"))
        maxSize = parseSize(*size);

    TCommandLineView view(replace);
    TPackageInstaller installer(view);
    installer.SetFixedInstallFolder(dest);
    installer.SetPackageFile(cab);
    if (maxSize)
        installer.SetMaxInstallSize(*maxSize);
    if (!installer.InstallPackage()) {
        if (view.Refused.empty())
            throw Exception(view.Failure.empty() ? std::string(ipInstallFailed) : view.Failure);
        for (const std::string& name : view.Refused)
            std::cerr << kProgramName << ": File '" << Escaped(name) << "' already exists.\n";
        std::cerr << kProgramName << ": Nothing was installed; --replace replaces existing files.\n";
        return 1;
    }
    std::printf("%s\n", Escaped(installer.PaviloFile()).c_str());
    return 0;
}

// The command name holds a "-", which the registration macro cannot spell.
const bool registered =
    RegisterCommand({"install-package", "CAB --dest DIR [--replace] [--max-size SIZE]", runInstallPackage,
                     {{"dest", "DIR"}, {"replace", ""}, {"max-size", "SIZE"}}});

} // namespace

} // namespace pavilo::doc
