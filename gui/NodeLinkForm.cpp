/*
 * Ties each view's TNodeLink to its NodeLinkChanged handler and unhooks it at destruction. It also
 * decides from the current node's view flags how much a tree-following view must update, and
 * reaches the document's transaction manager through the file item.
 */
#include "gui/NodeLinkForm.h"

#include "documents/PVPStore.h"
#include "model/Node.h"

namespace pavilo {

TNodeLinkForm::TNodeLinkForm()
    : m_nodeLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this))
{
    m_nodeLink->OnChange = [this](TNodeLink&) { NodeLinkChanged(); };
}

TNodeLinkForm::~TNodeLinkForm()
{
    // The handler is cleared before the target is dropped, so SetTarget(nullptr) cannot call back
    // into a view already being destroyed.
    m_nodeLink->OnChange = nullptr;
    m_nodeLink->SetTarget(nullptr);
}

bool TNodeLinkForm::NoteCurrentNodeChange()
{
    TNode* node = Node();
    if (!node || node->Destroying() || !node->Parent() || node->Parent()->Destroying()) {
        RaisePending(ukCaptions);
        return true;
    }
    const uint8_t flags = node->ViewFlags();
    if (!(flags & vfSelected) || !(flags & vfFocused))
        return false;
    if (flags & vfViewChange)
        PendingUpdate = ukAll;
    else
        RaisePending(ukCaptions);
    return true;
}

TTransactionManager* TNodeLinkForm::TransactionManager() const
{
    return m_fileItem ? &m_fileItem->TransactionManager() : nullptr;
}

} // namespace pavilo
