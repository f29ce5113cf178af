#pragma once
// TPresenterConsole: what the presenter sees while the audience sees the
// show. The page shown (as the audience sees it, pictured twice a second),
// the next page (the one prepared ahead, else its title), the page's notes
// to read, where the show stands ("page n of m"), the time the talk has
// taken with pause and reset, a target duration per presentation counting
// down, and the clock. With two screens it fills the one the show is not
// on; with one it takes the show's place at a key. Its keys are the show's.
//
// A window of the player's own, so that a show that blocks the editor does
// not block it; it never shows on the audience's screen.

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

#include <functional>

class QPushButton;
class QSpinBox;

namespace pavilo {

class TFullScreenView;
class TSettingsStore;

class TPresenterConsole : public QWidget {
    Q_OBJECT

public:
    explicit TPresenterConsole(TFullScreenView& player);
    ~TPresenterConsole() override;

    // Where the target durations of presentations are kept; none keeps
    // them for the run.
    void SetSettingsStore(TSettingsStore* store);

    // Brings every part up to date with the node the show stands at.
    void Follow();

    // The talk's time: running from the show's start, paused and reset by
    // the presenter.
    void SetPaused(bool paused);
    bool Paused() const { return m_paused; }
    void ResetTime();
    qint64 ElapsedMs() const;
    // The target for this presentation in minutes, 0 for none.
    void SetTargetMinutes(int minutes);

    // The notes' text size, in steps from the default.
    void ChangeNotesSize(int steps);

    // Refreshes the clock, the times and the picture of the page shown;
    // tests fire it directly.
    QTimer ClockTimer;
    void ClockTimerFired();
    // Milliseconds of a steady clock; tests set their own.
    std::function<qint64()> Now;

    // Parts, for the tests.
    QLabel* CurrentPicture() const { return m_current; }
    QLabel* NextPicture() const { return m_next; }
    QLabel* NextTitle() const { return m_nextTitle; }
    QTextBrowser* Notes() const { return m_notes; }
    QLabel* Position() const { return m_position; }
    QLabel* Elapsed() const { return m_elapsed; }
    QLabel* Remaining() const { return m_remaining; }
    QLabel* Clock() const { return m_clock; }
    QSpinBox* Target() const { return m_target; }
    QPushButton* PauseButton() const { return m_pause; }
    QPushButton* SwapButton() const { return m_swap; }

signals:
    void SwapRequested();
    void ShowRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updateTimes();
    void updatePictures();
    QString documentKey() const;

    TFullScreenView& m_player;
    TSettingsStore* m_store = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_next = nullptr;
    QLabel* m_nextTitle = nullptr;
    QTextBrowser* m_notes = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_remaining = nullptr;
    QLabel* m_clock = nullptr;
    QSpinBox* m_target = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_swap = nullptr;
    qint64 m_startedAt = 0;
    qint64 m_pausedAt = 0;
    qint64 m_pausedFor = 0;
    bool m_paused = false;
    int m_notesPoints = 0;
};

} // namespace pavilo
