#pragma once
// Undoable changes of a node's own fields: its title, a page's source, what
// the property dialog sets. The node's children, its place and its view
// state are no part of such a change.

#include <functional>
#include <string>
#include <vector>

#include "model/NodeLink.h"
#include "transactions/TM.h"

namespace pavilo {

class TNode;

// The fields before and after one change, as the document stores them;
// undo puts the earlier ones back.
class TNodeFieldsOperation : public TOperation {
public:
    TNodeFieldsOperation(TTransaction* transaction, TNode* node, std::string before, std::string after);
    ~TNodeFieldsOperation() override;
    void Execute() override;
    void Undo() override;
    TNode* Node() const { return m_nodeLink.GetNode(); }

private:
    void apply(const std::string& fields);

    TNodeLink m_nodeLink;
    std::string m_before;
    std::string m_after;
};

// The node's own fields as the document stores them.
std::string NodeFieldBytes(const TNode& node);

// Runs edit on node; when it changed something, the change becomes one
// transaction of the node's transaction manager (none: the change stands,
// not undoable). Answers whether anything changed.
bool ChangeNodeFields(TNode* node, const std::function<bool(TNode&)>& edit);
// The same for an edit of several nodes of one document (a page and its
// presentation's root), undone as one.
bool ChangeNodeFields(const std::vector<TNode*>& nodes, const std::function<bool()>& edit);

} // namespace pavilo
