/*
 * The bar shows a read-only tree of the document's nodes under a caption and keeps its selection
 * in step with the shared current node in both directions. When the user picks a row, the current
 * node moves to that node. When the node link changes, a zero-interval single-shot timer puts off
 * the update, so several moves in one event-loop pass produce a single selection. While UpdateView
 * sets the selection, m_following is on, so rowChosen does not send that change back to the
 * current node.
 */
#include "app/pvview/DocumentTreeBar.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/ShownText.h"
#include "model/PVPObjModel.h"
#include "tree/CurrentNode.h"
#include "tree/ui/NodeTreeModel.h"

namespace pavilo {

TDocumentTreeBar::TDocumentTreeBar(TNode* root, TCurrentNode& current, QWidget* parent)
    : TDocumentBarBase(parent), m_current(current)
{
    setObjectName(QStringLiteral("DocumentTreeBar"));
    setAutoFillBackground(true);
    resize(240, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // As the editor's bar: the presentation's name, pin and hide.
    const bool titled = root && root->ClassId() == TNodeClass::ncRootNode;
    // The caption shows a title only when root is a TRootNode; any other root gets an empty
    // caption.
    m_pin = addCaption(layout, titled ? ShownText(static_cast<const TRootNode*>(root)->Title()) : QString());

    m_model = new TNodeTreeModel(this);
    m_model->SetRootNode(root);
    m_tree = new QTreeView(this);
    m_tree->setAccessibleName(tr("Nodes"));
    m_tree->header()->hide();
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setModel(m_model);
    layout->addWidget(m_tree, 1);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { rowChosen(); });

    // With interval 0 the timer fires once control returns to the event loop. Starting it again
    // while it is still pending leaves one firing.
    FollowTimer.setSingleShot(true);
    FollowTimer.setInterval(0);
    connect(&FollowTimer, &QTimer::timeout, this, &TDocumentTreeBar::FollowTimerFired);
    // The bar's node link targets the current node's link, the same link the player targets.
    NodeLink().SetTarget(&current.Link());
}

void TDocumentTreeBar::UpdateView(int kind)
{
    if (kind == ukNone)
        return;
    // Every row open the first time: a presentation is read whole.
    if (!m_opened) {
        m_tree->expandAll();
        m_opened = true;
    }
    // If the node is not among the model's rows, the index is invalid and the selection is cleared
    // instead.
    const QModelIndex at = m_model->IndexOf(Node());
    m_following = true;
    if (at.isValid()) {
        m_tree->setCurrentIndex(at);
        m_tree->scrollTo(at);
    } else {
        m_tree->clearSelection();
    }
    m_following = false;
}

void TDocumentTreeBar::NodeLinkChanged()
{
    if (NoteCurrentNodeChange())
        FollowTimer.start();
}

void TDocumentTreeBar::FollowTimerFired()
{
    FollowTimer.stop();
    RunPendingUpdate(isVisible());
}

void TDocumentTreeBar::rowChosen()
{
    if (m_following)
        return;
    // A row with no node, or the node the show is already on, does not call MoveTo.
    TNode* node = m_model->NodeOf(m_tree->currentIndex());
    if (node && node != m_current.Node())
        m_current.MoveTo(node);
}

} // namespace pavilo
