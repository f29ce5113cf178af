#include "playback/ui/Launcher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <QStandardPaths>

#include "base/AsciiCase.h"
#include "base/Exception.h"
#include "platform/qt/DesktopWindows.h"

extern char** environ;

namespace pavilo {

namespace {

constexpr auto kWindowWait = std::chrono::seconds(10);
constexpr auto kWindowPoll = std::chrono::milliseconds(100);

bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Whether the process has ended, without reaping it.
bool HasEnded(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

} // namespace

std::string ExecutableOf(const std::string& fileName)
{
    std::string executable = fileName;
    if (fileName.find('/') == std::string::npos)
        executable = QStandardPaths::findExecutable(QString::fromStdString(fileName)).toStdString();
    return !executable.empty() && IsExecutableFile(executable) ? executable : std::string();
}

struct TExecutionControl::TProgram {
    std::string Key; // the file name, lower-cased: letter case is ignored
    std::atomic<bool> CloseApplication{false};
    pid_t ProcessId = 0;
    std::atomic<uint32_t> MainWindow{0};
};

// What a watcher reaches the controller through: cut when the controller
// goes, so that a program ending later calls into nothing.
struct TExecutionControl::TLink {
    std::mutex Lock;
    TExecutionControl* Control = nullptr;
};

TExecutionControl::TExecutionControl(int slotCount, QObject* parent)
    : QObject(parent), m_slots(static_cast<size_t>(slotCount)), m_link(std::make_shared<TLink>())
{
    m_link->Control = this;
}

TExecutionControl::~TExecutionControl()
{
    CloseAll();
    std::lock_guard<std::mutex> guard(m_link->Lock);
    m_link->Control = nullptr;
}

int TExecutionControl::Running() const
{
    int n = 0;
    for (const auto& program : m_slots)
        n += program != nullptr;
    return n;
}

uint32_t TExecutionControl::ProcessOfSlot(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_slots.size()) && m_slots[slot]
               ? static_cast<uint32_t>(m_slots[slot]->ProcessId)
               : 0;
}

uint32_t TExecutionControl::WindowOfSlot(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_slots.size()) && m_slots[slot] ? m_slots[slot]->MainWindow.load()
                                                                                  : 0;
}

void TExecutionControl::Run(const std::string& fileName, bool reuse, bool closeApplication)
{
    const std::string key = LowerAscii(fileName);
    if (reuse) {
        for (size_t i = 0; i < m_slots.size(); ++i) {
            TProgram* running = m_slots[i].get();
            if (!running || running->Key != key)
                continue;
            // The flag of the node reached last decides.
            running->CloseApplication = closeApplication;
            desktop::BringToFront(running->MainWindow);
            m_current = static_cast<int>(i);
            return;
        }
    }
    size_t slot = 0;
    while (slot < m_slots.size() && m_slots[slot])
        ++slot;
    if (slot == m_slots.size())
        throw Exception(tr(kTooManyApplications).toStdString());

    // An executable starts itself (a bare name is looked up on the PATH); a
    // document or address opens with the desktop's program for it.
    const std::string executable = ExecutableOf(fileName);
    std::vector<std::string> args;
    if (!executable.empty())
        args = {executable};
    else
        // A name starting with "-" is a file, never an option.
        args = {"xdg-open", fileName.rfind('-', 0) == 0 ? "./" + fileName : fileName};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = args.size() == 1 ? ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                                       : ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        throw Exception(tr("Cannot start \"%1\": %2")
                            .arg(QString::fromStdString(fileName), QString::fromLocal8Bit(std::strerror(error)))
                            .toStdString());

    auto program = std::make_shared<TProgram>();
    program->Key = key;
    program->CloseApplication = closeApplication;
    program->ProcessId = pid;
    m_slots[slot] = program;
    m_current = static_cast<int>(slot);

    std::thread([program, link = m_link, slot = static_cast<int>(slot)] {
        // The program's window: the last one of its process the desktop lists.
        const auto until = std::chrono::steady_clock::now() + kWindowWait;
        while (std::chrono::steady_clock::now() < until && !HasEnded(program->ProcessId)) {
            const std::vector<desktop::TWindowId> windows = desktop::WindowsOfProcess(program->ProcessId);
            if (!windows.empty()) {
                program->MainWindow = windows.back();
                // Started from a show, it comes above the show.
                desktop::BringToFront(program->MainWindow);
                break;
            }
            std::this_thread::sleep_for(kWindowPoll);
        }
        int status = 0;
        while (::waitpid(program->ProcessId, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard<std::mutex> guard(link->Lock);
        if (TExecutionControl* control = link->Control)
            QMetaObject::invokeMethod(control, [control, slot, program] { control->ended(slot, program); },
                                      Qt::QueuedConnection);
    }).detach();
}

void TExecutionControl::ended(int slot, const std::shared_ptr<TProgram>& program)
{
    if (slot < 0 || slot >= static_cast<int>(m_slots.size()) || m_slots[slot] != program)
        return;
    m_slots[slot].reset();
    emit ProgramEnded(slot);
}

void TExecutionControl::close(TProgram& program)
{
    // The program may refuse or ask its user; its slot stays taken until it ends.
    if (program.CloseApplication)
        desktop::AskToClose(program.MainWindow);
}

void TExecutionControl::CloseCurrent()
{
    if (m_current < 0 || m_current >= static_cast<int>(m_slots.size()) || !m_slots[m_current]) {
        m_current = -1;
        return;
    }
    TProgram& program = *m_slots[m_current];
    m_current = -1;
    close(program);
}

void TExecutionControl::CloseAll()
{
    for (const auto& program : m_slots)
        if (program)
            close(*program);
}

} // namespace pavilo

// The watcher classes' meta-objects travel with this file, so that a
// program built with its own instrumented copy of it takes them from there.
#include "moc_Launcher.cpp"
