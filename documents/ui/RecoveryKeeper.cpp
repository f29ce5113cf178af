/*
 * Keeps recovery copies of modified documents. Update gives each changed document a due time, plan
 * arms the single-shot RecoveryTimer for the earliest one, and the timer turns each due document
 * into bytes that a one-thread pool writes into the recovery store. Text that views hold but have
 * not yet put into their nodes counts as a change and is put into the tree for as long as a copy
 * is taken. Forget and ForgetAll drop a document's state and queue removal of its copy. Without a
 * store that began, Update plans nothing.
 */
#include "documents/ui/RecoveryKeeper.h"

#include "documents/PVPStore.h"
#include "model/DocumentNodes.h"
#include "model/StringList.h"
#include "model/stream/StrmPers.h"

namespace pavilo {

TRecoveryKeeper::TRecoveryKeeper(TFileCollection& files, const std::string& folder, QObject* parent)
    : QObject(parent), m_files(files)
{
    RecoveryTimer.setObjectName(QStringLiteral("RecoveryTimer"));
    RecoveryTimer.setSingleShot(true);
    RecoveryTimer.setTimerType(Qt::PreciseTimer);
    connect(&RecoveryTimer, &QTimer::timeout, this, &TRecoveryKeeper::RecoveryTimerTimer);
    // One writer: copies and removals of a document reach the disk in order.
    m_disk.setMaxThreadCount(1);
    // An empty folder, or a store whose Begin fails, leaves m_store null; Orphaned and Discard
    // then return nothing or do nothing.
    if (!folder.empty()) {
        m_store = std::make_shared<TRecoveryStore>(folder);
        if (!m_store->Begin())
            m_store.reset();
    }
}

TRecoveryKeeper::~TRecoveryKeeper()
{
    // The timer stops first so no copy is queued, then queued writes and removals finish before
    // the members go.
    RecoveryTimer.stop();
    m_disk.waitForDone();
}

std::vector<TRecoveryEntry> TRecoveryKeeper::Orphaned() const
{
    return m_store ? m_store->Orphaned() : std::vector<TRecoveryEntry>{};
}

void TRecoveryKeeper::Discard(const TRecoveryEntry& entry)
{
    if (m_store)
        m_store->Discard(entry);
}

void TRecoveryKeeper::Update()
{
    if (!m_store)
        return;
    const TClock::time_point now = TClock::now();
    bool planned = false;
    for (int i = 0; i < m_files.Count(); ++i) {
        TFileCollectionItem* item = m_files.Items(i);
        auto* document = dynamic_cast<TFileNode*>(item->Node());
        if (!document)
            continue;
        uint64_t pending = 0;
        const bool editing = !pendingOf(document, &pending).empty();
        // try_emplace reports whether this item's ID is met for the first time.
        auto [it, first] = m_states.try_emplace(item->ID());
        TState& state = it->second;
        if (first) {
            // Met for the first time: as opened, unless it is changed already.
            state.CopiedGeneration = document->EditGeneration();
            state.CopiedPending = pending;
            if (!item->Modified() && !editing)
                continue;
            // The inverted generation cannot equal the current one, so the test below plans a
            // first copy: for generation 5, ~5 differs from 5.
            state.CopiedGeneration = ~document->EditGeneration();
        }
        // A planned document keeps its due time; one whose generation and pending edit count match
        // the last copy is skipped.
        if (state.Planned || (document->EditGeneration() == state.CopiedGeneration && pending == state.CopiedPending))
            continue;
        state.Planned = true;
        // A first copy waits kFirstCopyDelay; later copies come kRefreshInterval after the last
        // one, or now if that time has passed.
        state.Due = state.HasCopy ? std::max(now, state.LastCopy + kRefreshInterval) : now + kFirstCopyDelay;
        planned = true;
    }
    if (planned)
        plan();
}

void TRecoveryKeeper::plan()
{
    TClock::time_point next = TClock::time_point::max();
    for (const auto& [id, state] : m_states)
        if (state.Planned)
            next = std::min(next, state.Due);
    // No planned state leaves next at max, and the timer stops.
    if (next == TClock::time_point::max()) {
        RecoveryTimer.stop();
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - TClock::now());
    // An overdue time gives a negative wait, clamped to 0 so the timer fires at once.
    RecoveryTimer.start(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
}

void TRecoveryKeeper::RecoveryTimerTimer()
{
    const TClock::time_point now = TClock::now();
    for (auto& [id, state] : m_states) {
        if (!state.Planned || state.Due > now)
            continue;
        // The flag is cleared before writing, so a later Update can plan again. A state whose item
        // has gone or has no node is only unplanned.
        state.Planned = false;
        if (TFileCollectionItem* item = m_files.FindItemID(id); item && item->Node())
            writeCopy(item, state);
    }
    plan();
}

void TRecoveryKeeper::writeCopy(TFileCollectionItem* item, TState& state)
{
    auto* document = dynamic_cast<TFileNode*>(item->Node());
    uint64_t pending = 0;
    const std::vector<const TPendingEdit*> edits = document ? pendingOf(document, &pending) : std::vector<const TPendingEdit*>{};
    // Saved meanwhile: nothing to recover.
    if (!document || (!item->Modified() && edits.empty()))
        return;
    // An editor's text stands in its node's place for the copy; the node's
    // own comes back after, and nobody is told of either.
    struct TStandIn {
        TStringList* Field;
        std::string Kept;
        TCallback<void()> OnChange;
    };
    std::vector<TStandIn> standIns;
    for (const TPendingEdit* edit : edits) {
        // The field's text and OnChange are kept, and OnChange is cleared so the text put in tells
        // nobody.
        TStandIn& standIn = standIns.emplace_back(TStandIn{edit->Field, edit->Field->Text(), std::move(edit->Field->OnChange)});
        standIn.Field->OnChange = nullptr;
        standIn.Field->SetText(TStringList::Normalize(edit->Text()));
    }
    // The tree is read here, between edits; the disk is the worker's.
    auto bytes = std::make_shared<std::string>();
    const bool written = WriteDocumentPieces(
        [&bytes](std::string_view piece) {
            bytes->append(piece);
            return true;
        },
        document);
    // Restoring in reverse order brings the original text back last when two edits share a field.
    for (auto it = standIns.rbegin(); it != standIns.rend(); ++it) {
        it->Field->SetText(std::move(it->Kept));
        it->Field->OnChange = std::move(it->OnChange);
    }
    // After a failed serialization the copied generation stays old, so the next Update plans
    // again.
    if (!written)
        return;
    state.CopiedGeneration = document->EditGeneration();
    state.CopiedPending = pending;
    state.HasCopy = true;
    state.LastCopy = TClock::now();
    // The worker gets the store and value copies of ID, name, trust and bytes, never the item or
    // its tree.
    m_disk.start([store = m_store, key = item->ID(), name = item->FileName(), trusted = item->Trusted(), bytes] {
        store->Write(key, name, trusted, *bytes);
    });
}

void TRecoveryKeeper::Forget(const TFileCollectionItem* item)
{
    // A null item or an ID without state does nothing.
    auto it = item ? m_states.find(item->ID()) : m_states.end();
    if (it == m_states.end())
        return;
    const bool hadCopy = it->second.HasCopy;
    // The next change starts from what is on disk now.
    const auto* document = dynamic_cast<const TFileNode*>(item->Node());
    // The current generation and pending count count as copied, so the document looks unchanged
    // until its next edit; an item without a node loses its state.
    it->second = TState{};
    if (document) {
        it->second.CopiedGeneration = document->EditGeneration();
        pendingOf(document, &it->second.CopiedPending);
    }
    else
        m_states.erase(it);
    // Removal is queued only when a copy was written.
    if (hadCopy && m_store)
        m_disk.start([store = m_store, key = item->ID()] { store->Remove(key); });
    plan();
}

void TRecoveryKeeper::ForgetAll()
{
    RecoveryTimer.stop();
    for (auto& [id, state] : m_states)
        if (state.HasCopy && m_store)
            m_disk.start([store = m_store, key = id] { store->Remove(key); });
    m_states.clear();
    // Waiting here means every removal has finished on return.
    m_disk.waitForDone();
}

void TRecoveryKeeper::AddPendingEdits(QObject* owner, std::function<const TPendingEdit*()> pending)
{
    m_pending.emplace_back(owner, std::move(pending));
}

std::vector<const TPendingEdit*> TRecoveryKeeper::pendingOf(const TNode* document, uint64_t* edits)
{
    // Entries whose owner has been destroyed are dropped before asking the others.
    std::erase_if(m_pending, [](const auto& entry) { return entry.first.isNull(); });
    std::vector<const TPendingEdit*> found;
    uint64_t count = 0;
    for (const auto& [owner, pending] : m_pending) {
        const TPendingEdit* edit = pending();
        // Edits without a node or field, whose node is being destroyed, or of another document are
        // skipped.
        if (!edit || !edit->Node || !edit->Field || edit->Node->Destroying() || DocumentOf(edit->Node) != document)
            continue;
        found.push_back(edit);
        // The summed Edits are what Update compares with CopiedPending.
        count += edit->Edits;
    }
    if (edits)
        *edits = count;
    return found;
}

void TRecoveryKeeper::WaitForDisk()
{
    m_disk.waitForDone();
}

void TRecoveryKeeper::MakeDueNow()
{
    // Only due times change; the timer is not re-armed here.
    for (auto& [id, state] : m_states)
        if (state.Planned)
            state.Due = TClock::now();
}

} // namespace pavilo
