/*
 * Keeps a linear undo history of transactions, each a list of operations that join their
 * transaction on construction and leave it on destruction. m_current is the next transaction to
 * redo and the one before it the next to undo. BeginTransaction drops redoable entries and the
 * oldest past kHistoryLimit and opens a new transaction; operations recorded into it run when
 * EndTransaction commits, and a first commit that fails is taken back and dropped. Node links in
 * operations delete their whole transaction when a watched node goes, and the transaction's
 * destructor repairs the history and m_current.
 */
#include "transactions/TM.h"

#include <algorithm>

#include "model/Node.h"

namespace pavilo {

// Hooks shared by all managers; empty means none. BusyCursor gets true then false around each
// commit or rollback.
std::function<void(bool)> TTransactionManager::BusyCursor;
std::function<void()> TTransactionManager::BeforeEdit;

namespace {
// The destructor also runs when an operation throws, so the busy state is always ended.
struct BusyScope {
    BusyScope()
    {
        if (TTransactionManager::BusyCursor)
            TTransactionManager::BusyCursor(true);
    }
    ~BusyScope()
    {
        if (TTransactionManager::BusyCursor)
            TTransactionManager::BusyCursor(false);
    }
};
} // namespace

// ---- operations

TOperation::TOperation(TTransaction* transaction) : m_transaction(transaction)
{
    // The transaction's destructor deletes the operations listed here.
    m_transaction->m_operations.push_back(this);
}

TOperation::~TOperation()
{
    // Leaving the list lets the transaction's delete-front loop advance.
    auto& ops = m_transaction->m_operations;
    auto it = std::find(ops.begin(), ops.end(), this);
    if (it != ops.end())
        ops.erase(it);
}

TNodeOperation::TNodeOperation(TTransaction* transaction, TNode* node)
    : TOperation(transaction), m_nodeLink(TLinkOwnerKind::lokTransaction, transaction)
{
    watch(m_nodeLink, node);
}

void TNodeOperation::watch(TNodeLink& link, TNode* node)
{
    TTransaction* transaction = Transaction();
    // When the node goes, the transaction is deleted while a manager still holds it.
    link.OnChange = [transaction](TNodeLink& l) {
        // A transaction never outlives a node it refers to.
        if (!l.GetNode() && transaction->Manager())
            delete transaction;
    };
    if (node)
        link.SetTarget(&node->NodeLink());
}

TNodeOperation::~TNodeOperation()
{
    m_nodeLink.OnChange = nullptr;
    TNode* node = m_nodeLink.GetNode();
    // A node left parentless, and not already being destroyed, is deleted with the operation
    // unless the transaction was discarded.
    if (node && !node->Parent() && !node->Destroying() && !Transaction()->m_discarded)
        delete node;
}

TSetParentOperation::TSetParentOperation(TTransaction* transaction, TNode* node, TNode* oldParent,
                                         TNode* newParent)
    : TNodeOperation(transaction, node), m_newParent(TLinkOwnerKind::lokTransaction, transaction),
      m_oldParent(TLinkOwnerKind::lokTransaction, transaction)
{
    watch(m_newParent, newParent);
    watch(m_oldParent, oldParent);
}

void TSetParentOperation::Execute()
{
    if (TNode* node = Node())
        node->SetParent(NewParent());
}

void TSetParentOperation::Undo()
{
    if (TNode* node = Node())
        node->SetParent(OldParent());
}

TSetIndexOperation::TSetIndexOperation(TTransaction* transaction, TNode* node, int oldIndex, int newIndex)
    : TNodeOperation(transaction, node), m_oldIndex(oldIndex), m_newIndex(newIndex)
{
}

void TSetIndexOperation::Execute()
{
    if (TNode* node = Node())
        node->SetIndex(m_newIndex);
}

void TSetIndexOperation::Undo()
{
    if (TNode* node = Node())
        node->SetIndex(m_oldIndex);
}

// ---- transaction

TTransaction::~TTransaction()
{
    // Tells a running run() that an operation destroyed this transaction.
    if (m_destroyed)
        *m_destroyed = true;
    if (m_manager) {
        auto& history = m_manager->m_history;
        auto it = std::find(history.begin(), history.end(), this);
        if (it != history.end()) {
            // A transaction that vanishes before Current takes its place
            // along, so undo and redo keep pointing at the same neighbours.
            if (it - history.begin() < m_manager->m_current)
                --m_manager->m_current;
            // Example: history A, B, C with m_current 2; A vanishing leaves B, C with m_current 1,
            // still at C.
            history.erase(it);
        }
        m_manager = nullptr;
    }
    // Each operation's destructor erases itself, so the list shrinks.
    while (!m_operations.empty())
        delete m_operations.front();
}

bool TTransaction::MovesParentOf(const TNode* node) const
{
    for (TOperation* op : m_operations) {
        auto* step = dynamic_cast<TSetParentOperation*>(op);
        if (step && step->Node() == node)
            return true;
    }
    return false;
}

// ---- manager

TTransactionManager::~TTransactionManager()
{
    // Each transaction's destructor removes itself from m_history.
    while (!m_history.empty())
        delete m_history.front();
}

bool TTransactionManager::beforeEdit()
{
    // The edits it writes begin transactions of their own.
    static bool running = false;
    if (!BeforeEdit || running)
        return false;
    // A change in size or position after the hook means it recorded an edit.
    const size_t size = m_history.size();
    const int current = m_current;
    running = true;
    try {
        BeforeEdit();
    } catch (...) {
        running = false;
        throw;
    }
    running = false;
    return m_history.size() != size || m_current != current;
}

void TTransactionManager::BeginTransaction()
{
    if (m_inTransaction)
        throw ETransactionException("Nested transactions is not allowed");
    beforeEdit();
    // Checked again because the hook may leave a transaction open.
    if (m_inTransaction)
        throw ETransactionException("Nested transactions is not allowed");
    // A new edit discards everything that could still be redone.
    while (!m_history.empty() && static_cast<int>(m_history.size()) > m_current)
        delete m_history.back();
    // After this the history holds at most kHistoryLimit entries before the new one is added.
    while (static_cast<int>(m_history.size()) > kHistoryLimit)
        delete m_history.front();
    m_history.push_back(new TTransaction(this));
    m_current = static_cast<int>(m_history.size()) - 1;
    m_inTransaction = true;
}

void TTransactionManager::EndTransaction(bool commit)
{
    // An edit written first takes the place of whatever could be redone.
    if (!m_inTransaction && beforeEdit() && commit && !CanRedo())
        return;
    BusyScope busy;
    // Only committing a transaction just begun is atomic; a redo that fails stays in history.
    const bool fresh = m_inTransaction;
    m_inTransaction = false;
    if (commit) {
        TTransaction* t = CurrentTransaction();
        if (!t)
            throw ETransactionException("No transaction to commit");
        // A transaction destroyed meanwhile has already left, and Current
        // points past it.
        if (run(t, false, fresh))
            ++m_current;
    } else {
        // Rollback undoes the transaction before m_current and leaves m_current on it; with none,
        // m_current is restored before the error.
        --m_current;
        TTransaction* t = CurrentTransaction();
        if (!t) {
            ++m_current;
            throw ETransactionException("No transaction to rollback");
        }
        run(t, true);
    }
}

void TTransactionManager::AbortTransaction()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    // Gone already when a node it named was destroyed meanwhile.
    if (TTransaction* t = CurrentTransaction()) {
        // Marked so its node operations delete no parentless node.
        t->m_discarded = true;
        delete t;
    }
}

bool TTransactionManager::run(TTransaction* t, bool undo, bool atomic)
{
    bool destroyed = false;
    // Points at a local flag the transaction's destructor sets.
    t->m_destroyed = &destroyed;
    size_t i = 0;
    try {
        for (; !destroyed && i < t->Operations().size(); ++i) {
            if (undo)
                t->Operations()[i]->Undo();
            else
                t->Operations()[i]->Execute();
        }
    } catch (...) {
        if (destroyed)
            throw;
        if (atomic) {
            // A new edit that fails half-way takes back the steps it made,
            // last first, and leaves no trace in the history.
            while (i > 0 && !destroyed) {
                --i;
                try {
                    // Errors while taking back are swallowed so every earlier step still gets
                    // undone.
                    t->Operations()[i]->Undo();
                } catch (...) {
                }
            }
            if (!destroyed) {
                t->m_discarded = true;
                delete t;
            }
        } else {
            // The transaction stays; only the pointer to the local flag is cleared.
            t->m_destroyed = nullptr;
        }
        throw;
    }
    // false tells EndTransaction not to advance, since the destructor already moved m_current.
    if (destroyed)
        return false;
    t->m_destroyed = nullptr;
    return true;
}

TTransaction* TTransactionManager::CurrentTransaction() const
{
    if (m_current < 0 || m_current >= static_cast<int>(m_history.size()))
        return nullptr;
    return m_history[static_cast<size_t>(m_current)];
}

bool TTransactionManager::CanUndo() const
{
    return m_current - 1 >= 0 && m_current - 1 < static_cast<int>(m_history.size());
}

bool TTransactionManager::CanRedo() const
{
    return m_current >= 0 && m_current < static_cast<int>(m_history.size());
}

void TTransactionManager::RecordSetParent(TNode* node, TNode* newParent)
{
    // The old parent is read now, so this must be called before the parent changes; with no
    // transaction at m_current nothing is recorded.
    if (TTransaction* t = CurrentTransaction())
        new TSetParentOperation(t, node, node->Parent(), newParent);
}

void TTransactionManager::RecordSetIndex(TNode* node, int newIndex)
{
    TTransaction* t = CurrentTransaction();
    // An unchanged index is skipped unless this transaction also records a parent change for the
    // node.
    if (!t || (newIndex == node->Index() && !t->MovesParentOf(node)))
        return;
    new TSetIndexOperation(t, node, node->Index(), newIndex);
}

} // namespace pavilo
