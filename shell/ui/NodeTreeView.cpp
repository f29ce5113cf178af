// Placeholder until the structure tree lands.
#include "shell/ui/NodeTreeView.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "model/Node.h"
#include "shell/ui/NodeTreeModel.h"

namespace pavilo {

namespace {
ITreeViewOwner* g_owner = nullptr;
}

ITreeViewOwner* TreeViewOwner() { return g_owner; }
void SetTreeViewOwner(ITreeViewOwner* owner) { g_owner = owner; }

TNodeTreeView::TNodeTreeView(QWidget* parent)
    : QWidget(parent), m_viewTransactions(std::make_unique<TTransactionManager>()),
      m_rootLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this)),
      m_currentNodeLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this))
{
    m_model = new TNodeTreeModel(this);
    m_tree = new QTreeView(this);
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    createActions();
}

TNodeTreeView::~TNodeTreeView() = default;

void TNodeTreeView::createActions()
{
    for (int a = 0; a <= taCSSEditor; ++a)
        m_actions[a] = new QAction(QString::fromUtf8(TreeActionInfo(TTreeAction(a)).Caption.data(),
                                                     TreeActionInfo(TTreeAction(a)).Caption.size()),
                                   this);
}

void TNodeTreeView::SetRootNode(TNode* root)
{
    m_rootLink->SetTarget(root ? &root->NodeLink() : nullptr);
    m_model->SetRootNode(root);
}

TNode* TNodeTreeView::RootNode() const { return m_rootLink->GetNode(); }
void TNodeTreeView::SetEditable(bool editable) { m_editable = editable; }
bool TNodeTreeView::HasModifiedNodes() const { return false; }
TTreeState TNodeTreeView::State() const
{
    TTreeState s;
    s.Root = RootNode();
    s.ViewTransactions = m_viewTransactions.get();
    s.IsToolTab = m_isToolTab;
    s.Current = m_currentNodeLink->GetNode();
    return s;
}
void TNodeTreeView::UpdateActions() {}
bool TNodeTreeView::IsRenaming() const { return false; }
QLineEdit* TNodeTreeView::RenameEdit() const { return nullptr; }
void TNodeTreeView::EnsureBuilt() {}
void TNodeTreeView::MakeNodeCurrent(TNode* node)
{
    m_currentNodeLink->SetTarget(node ? &node->NodeLink() : nullptr);
    emit CurrentNodeChanged();
}
void TNodeTreeView::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

TNodeTreeView2::TNodeTreeView2(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_captionLabel = new QLabel(this);
    m_captionStrip = m_captionLabel;
    layout->addWidget(m_captionLabel);
    m_innerTree = new TNodeTreeView(this);
    layout->addWidget(m_innerTree);
}
TNodeTreeView2::~TNodeTreeView2() = default;
void TNodeTreeView2::SetCaptionVisible(bool visible) { m_captionStrip->setVisible(visible); }
void TNodeTreeView2::SetCloseButtonVisible(bool) {}
QString TNodeTreeView2::Caption() const { return m_captionLabel->text(); }
void TNodeTreeView2::UpdateView(int) {}
void TNodeTreeView2::NodeLinkChanged() {}

} // namespace pavilo
