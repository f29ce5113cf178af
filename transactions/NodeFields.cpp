/*
 * Makes edits of a node's stored fields undoable. ChangeNodeFields takes each node's fields as
 * bytes, runs the edit, takes them again and, when any differ, records one transaction holding a
 * TNodeFieldsOperation per node with both byte strings. Execute and Undo read the after or before
 * bytes back into the node.
 */
#include "transactions/NodeFields.h"

#include <utility>

#include "model/Node.h"
#include "model/stream/StrmPers.h"
#include "model/stream/ValueStream.h"

namespace pavilo {

TNodeFieldsOperation::TNodeFieldsOperation(TTransaction* transaction, TNode* node, std::string before,
                                           std::string after)
    : TOperation(transaction), m_nodeLink(TLinkOwnerKind::lokTransaction, transaction), m_before(std::move(before)),
      m_after(std::move(after))
{
    // When the watched node goes, the whole transaction holding this operation is deleted, as long
    // as a manager still holds it.
    m_nodeLink.OnChange = [transaction](TNodeLink& link) {
        // A transaction never outlives a node it refers to.
        if (!link.GetNode() && transaction->Manager())
            delete transaction;
    };
    m_nodeLink.SetTarget(&node->NodeLink());
}

TNodeFieldsOperation::~TNodeFieldsOperation()
{
    // Cleared first so the link can no longer call into the transaction while this operation is
    // destroyed.
    m_nodeLink.OnChange = nullptr;
}

void TNodeFieldsOperation::Execute()
{
    apply(m_after);
}

void TNodeFieldsOperation::Undo()
{
    apply(m_before);
}

void TNodeFieldsOperation::apply(const std::string& fields)
{
    TNode* node = Node();
    if (!node)
        return;
    // Read as a document is read: the setters edit nothing until the one
    // notice after.
    TValueReader stream(fields, "undo", kCurrentVersion);
    // The flag is reset on failure as well, then the error passes on; a single Changed follows a
    // full read.
    node->SetBeingRead(true);
    try {
        node->ReadFields(stream, kCurrentVersion);
    } catch (...) {
        node->SetBeingRead(false);
        throw;
    }
    node->SetBeingRead(false);
    node->Changed();
}

std::string NodeFieldBytes(const TNode& node)
{
    TValueWriter stream;
    node.WriteFields(stream, kCurrentVersion);
    return stream.TakeBytes();
}

bool ChangeNodeFields(TNode* node, const std::function<bool(TNode&)>& edit)
{
    // A null node edits nothing and answers false.
    return node && ChangeNodeFields(std::vector<TNode*>{node}, [&] { return edit(*node); });
}

bool ChangeNodeFields(const std::vector<TNode*>& nodes, const std::function<bool()>& edit)
{
    TTransactionManager* manager = nullptr;
    for (TNode* node : nodes)
        if (node && !manager)
            manager = dynamic_cast<TTransactionManager*>(node->TransactionManager());
    // Without a manager, or inside an open transaction, the edit runs with no snapshot of its own.
    if (!manager || manager->InTransaction())
        return edit();
    std::vector<std::pair<TNode*, std::string>> before;
    for (TNode* node : nodes)
        if (node && node->TransactionManager() == manager)
            before.emplace_back(node, NodeFieldBytes(*node));
    if (!edit())
        return false;
    // An edit that stored what was there already (OK in an untouched
    // dialog) is no step to undo.
    std::vector<std::string> after;
    bool changed = false;
    for (const auto& [node, fields] : before) {
        after.push_back(NodeFieldBytes(*node));
        changed = changed || after.back() != fields;
    }
    if (!changed)
        return false;
    // Committing executes the operations, which read the after bytes the nodes already hold.
    manager->BeginTransaction();
    for (size_t i = 0; i < before.size(); ++i)
        new TNodeFieldsOperation(manager->CurrentTransaction(), before[i].first, std::move(before[i].second),
                                 std::move(after[i]));
    manager->EndTransaction(true);
    return true;
}

} // namespace pavilo
