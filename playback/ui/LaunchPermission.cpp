#include "playback/ui/LaunchPermission.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include <QCoreApplication>
#include <QStringList>

#include "base/Sha256.h"
#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"
#include "model/DocumentNodes.h"
#include "playback/ui/Launcher.h"
#include "gui/Dialogs.h"
#include "gui/ShownText.h"

namespace pavilo {

namespace {

// How much of a program its identity hashes: enough to tell another
// program of the same size, cheap for a large one.
constexpr size_t kHashedPrefix = 1 << 20;

// The most programs one question before a show names.
constexpr size_t kProgramsAskedBeforeShow = 20;

std::string AllowedKeyPath()
{
    return registry::BaseKey() + "\\Launch";
}

// The program file as this user's system finds it now: its real path,
// size, modification time and the hash of its first megabyte. An address or
// a missing file is its name alone.
std::string ProgramIdentity(const std::string& program)
{
    std::string file = ExecutableOf(program);
    if (file.empty())
        file = program;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(file.c_str(), nullptr), &std::free);
    if (!real)
        return file;
    // Not blocking: a fifo put in its place must not stall the show.
    const int fd = ::open(real.get(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return real.get();
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return real.get();
    TSha256 hash;
    std::string buffer(1 << 16, '\0');
    for (size_t left = kHashedPrefix; left > 0;) {
        const ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        hash.Update(std::string_view(buffer.data(), static_cast<size_t>(n)));
        left -= static_cast<size_t>(n);
    }
    return std::string(real.get()) + '\n' + std::to_string(st.st_size) + '\n' + std::to_string(st.st_mtim.tv_sec) +
           '.' + std::to_string(st.st_mtim.tv_nsec) + '\n' + hash.HexDigest();
}

// The program's name as the question shows it: on one line, and with no
// character that turns text around or hides, so that what the user reads
// is the name the show starts.
QString ShownProgram(const std::string& program)
{
    QString shown = ShownText(program);
    for (QChar& c : shown)
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            c = QChar::ReplacementCharacter;
            break;
        default:
            break;
        }
    return shown;
}

// One value per document and program; its name says nothing of either.
std::string AllowanceName(const std::string& documentPath, const std::string& documentHash, const std::string& program)
{
    return Sha256Hex(documentPath + '\n' + documentHash + '\n' + ProgramIdentity(program));
}

} // namespace

TLaunchPermission::TLaunchPermission(TSettingsStore* store) : m_store(store) {}

bool TLaunchPermission::allowed(const std::string& name, const std::string& program, bool rememberable) const
{
    if (m_allowedThisRun.count(name))
        return true;
    if (rememberable)
        if (std::unique_ptr<TSettingsKey> key = m_store->OpenKey(AllowedKeyPath(), false))
            if (key->ReadString(name).value_or("") == program)
                return true;
    return false;
}

bool TLaunchPermission::ask(const QString& question, const std::vector<std::pair<std::string, std::string>>& programs,
                            bool rememberable, bool beforeShow)
{
    switch (MessageDlg(question, mtConfirmation, mbStart | (rememberable ? mbAlways : 0) | mbDontStart)) {
    case mrAlways:
        if (rememberable)
            if (std::unique_ptr<TSettingsKey> key = m_store->OpenKey(AllowedKeyPath(), true))
                for (const auto& [name, program] : programs)
                    key->WriteString(name, program);
        [[fallthrough]];
    case mrStart:
        for (const auto& [name, program] : programs)
            m_allowedThisRun.insert(name);
        return true;
    default:
        // Refused before the show: the show does not ask again. A question
        // in the show itself is asked again the next time.
        if (beforeShow)
            for (const auto& [name, program] : programs)
                m_refusedThisRun.insert(name);
        return false;
    }
}

bool TLaunchPermission::MayStart(const TFileNode* document, const std::string& program)
{
    const std::string documentHash = document ? document->BytesHash() : std::string();
    const std::string name = AllowanceName(document ? document->FileName() : std::string(), documentHash, program);
    const bool rememberable = m_store && !documentHash.empty();
    if (allowed(name, program, rememberable))
        return true;
    // Refused before the show: not asked again in front of the audience.
    if (m_refusedThisRun.count(name))
        return false;
    const QString question = QCoreApplication::translate("TFullScreenView", "This presentation wants to start %1. Start it?")
                                 .arg(ShownProgram(program));
    return ask(question, {{name, program}}, rememberable, false);
}

void TLaunchPermission::AskBeforeShow(const TFileNode* document, const std::vector<std::string>& programs)
{
    const std::string documentHash = document ? document->BytesHash() : std::string();
    const bool rememberable = m_store && !documentHash.empty();
    std::vector<std::pair<std::string, std::string>> asked;
    QStringList shown;
    // Each program once; a document naming more than a question can list
    // (each name costs a look at its program file) has the rest asked
    // about when the show reaches them.
    std::set<std::string> seen;
    for (const std::string& program : programs) {
        if (seen.size() >= kProgramsAskedBeforeShow)
            break;
        if (!seen.insert(program).second)
            continue;
        const std::string name = AllowanceName(document ? document->FileName() : std::string(), documentHash, program);
        if (allowed(name, program, rememberable) || m_refusedThisRun.count(name))
            continue;
        asked.emplace_back(name, program);
        shown << ShownProgram(program);
    }
    if (asked.empty())
        return;
    ask(QCoreApplication::translate("TFullScreenView", "This presentation starts these programs: %1. Start them?")
            .arg(shown.join(QStringLiteral(", "))),
        asked, rememberable, true);
}

} // namespace pavilo
