#pragma once
// Keeps a recovery copy of every modified open document, so that edits
// survive a crash: written within 5 s of the first change after a save and
// refreshed at most every 30 s while changes go on; removed when the
// document is saved, closed or the program ends as it should. The copy is
// made in memory on the user-interface thread between edits and written to
// the disk by a worker of its own, in order.

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/RecoveryStore.h"

namespace pavilo {

class TFileCollection;
class TFileCollectionItem;
class TNode;
class TStringList;

// What an editor holds and has not written into its node yet: the copies
// carry it in the node's place. Edits counts the editor's changes, so
// that a new one is told without taking the text.
struct TPendingEdit {
    TNode* Node = nullptr; // none: nothing is pending
    TStringList* Field = nullptr;
    uint64_t Edits = 0;
    std::function<std::string()> Text;
};

class TRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFirstCopyDelay{5000};
    static constexpr std::chrono::milliseconds kRefreshInterval{30000};

    // Copies go below folder (none: no copies are kept).
    TRecoveryKeeper(TFileCollection& files, const std::string& folder, QObject* parent = nullptr);
    // Waits for the copies being written; the copies stay, as after a crash,
    // unless ForgetAll ran.
    ~TRecoveryKeeper() override;

    // The copies a run that ended badly left, oldest first.
    std::vector<TRecoveryEntry> Orphaned() const;
    void Discard(const TRecoveryEntry& entry);

    // Looks for documents changed since their last copy and plans copies;
    // cheap: no document is visited. Runs with the update pass.
    void Update();
    // The document is on disk as it is, or gone: its copy goes.
    void Forget(const TFileCollectionItem* item);
    // The program ends as it should: every copy goes.
    void ForgetAll();
    // An editor whose pending edit the copies include, for as long as
    // owner lives.
    void AddPendingEdits(QObject* owner, std::function<const TPendingEdit*()> pending);

    // Writes the copies that are due now; RecoveryTimer's handler. Tests
    // call it directly, and WaitForDisk to see the result.
    void RecoveryTimerTimer();
    void WaitForDisk();
    // Makes every planned copy due now (tests).
    void MakeDueNow();
    QTimer RecoveryTimer;

private:
    using TClock = std::chrono::steady_clock;
    struct TState {
        uint64_t CopiedGeneration = 0; // the edits the copy (or the disk) holds
        uint64_t CopiedPending = 0;    // and the editors' edits it held
        bool HasCopy = false;
        bool Planned = false;
        TClock::time_point Due;
        TClock::time_point LastCopy;
    };
    void writeCopy(TFileCollectionItem* item, TState& state);
    void plan();
    // The editors' pending edits of one document, and their count of edits.
    std::vector<const TPendingEdit*> pendingOf(const TNode* document, uint64_t* edits = nullptr);

    TFileCollection& m_files;
    std::shared_ptr<TRecoveryStore> m_store;
    std::map<int, TState> m_states;
    std::vector<std::pair<QPointer<QObject>, std::function<const TPendingEdit*()>>> m_pending;
    QThreadPool m_disk;
};

} // namespace pavilo
