#pragma once
// TExecutionControl: the programs a show starts from its launcher nodes. At
// most a fixed number run at a time, one slot each; the same program (its
// file name, letter case ignored) is not started twice while it runs, its
// window comes to the front instead. A program whose close flag is set is
// asked to close when the show moves on or ends.
//
// Each program is watched on a thread of its own until it ends: the thread
// finds its window (a window of the process has appeared, at most ten
// seconds) and then waits for the process. The end reaches the controller
// on the user-interface thread, and never a controller that is gone.

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace pavilo {

inline constexpr const char* kTooManyApplications =
    QT_TRANSLATE_NOOP("pavilo::TExecutionControl", "Maximum number of running applications has been reached");

// The executable a launcher node's name starts: a bare name found on the
// PATH, or a path to an executable file. Empty when it is neither: the name
// then opens with the desktop's program for it.
std::string ExecutableOf(const std::string& fileName);

class TExecutionControl : public QObject {
    Q_OBJECT

public:
    explicit TExecutionControl(int slotCount, QObject* parent = nullptr);
    // Closes every flagged program; watchers still waiting are let go.
    ~TExecutionControl() override;

    // Starts the file (an executable directly, anything else through
    // xdg-open) or brings its running instance forward. Raises Exception
    // with kTooManyApplications when every slot is taken, or with the
    // reason the program could not be started.
    void Run(const std::string& fileName, bool reuse, bool closeApplication);
    // Asks the program started or brought forward last to close, when its
    // flag says so; there is no current program afterwards.
    void CloseCurrent();
    // Asks every flagged program to close; does not wait.
    void CloseAll();

    int Current() const { return m_current; }
    int Running() const;
    // The process and window of a slot, 0 when empty or not found (yet).
    uint32_t ProcessOfSlot(int slot) const;
    uint32_t WindowOfSlot(int slot) const;

signals:
    // A program ended and its slot is free again.
    void ProgramEnded(int slot);

private:
    struct TProgram;
    struct TLink;
    void ended(int slot, const std::shared_ptr<TProgram>& program);
    void close(TProgram& program);

    std::vector<std::shared_ptr<TProgram>> m_slots;
    std::shared_ptr<TLink> m_link;
    int m_current = -1;
};

} // namespace pavilo
