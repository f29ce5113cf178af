/*
 * Holds a window-owned node link that reports changes to NodeLinkChanged. The destructor removes
 * the handler before it untargets the link, so the teardown never calls into a form that is being
 * destroyed.
 */
#include "shell/ui/NodeLinkForm.h"

#include "documents/PVPStore.h"

namespace pavilo {

TNodeLinkForm::TNodeLinkForm()
    : m_nodeLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this))
{
    m_nodeLink->OnChange = [this](TNodeLink&) { NodeLinkChanged(); };
}

TNodeLinkForm::~TNodeLinkForm()
{
    m_nodeLink->OnChange = nullptr;
    m_nodeLink->SetTarget(nullptr);
}

TTransactionManager* TNodeLinkForm::TransactionManager() const
{
    return m_fileItem ? &m_fileItem->TransactionManager() : nullptr;
}

} // namespace pavilo
