/*
 * A QTreeView that hands its mouse, key and context-menu events to its TNodeTreeView, and draws
 * the drag insertion mark and the root's branch glyphs. For drags, carriesNode screens the data,
 * the view's DragEnter, DragOver and Drop decide and act, and the control only keeps Qt's drag
 * state, its auto-scroll and the move-or-copy action. Every paint asks the view for the root node,
 * the model and the current mark.
 */
#include "shell/ui/NodeTreeControl.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include "model/PVPObjModel.h"
#include "shell/ui/Colors.h"
#include "shell/ui/NodeDragObject.h"
#include "shell/ui/NodeTreeDelegate.h"
#include "shell/ui/NodeTreeModel.h"
#include "shell/ui/NodeTreeView.h"
#include "shell/ui/TreeArtwork.h"

namespace pavilo {

namespace {

// True for this program's drag object, recognised by its type, and for any mime data that offers
// the node format.
bool carriesNode(const QMimeData* data)
{
    return data && (qobject_cast<const TNodeDragObject*>(data) || data->hasFormat(QString::fromLatin1(kNodeMimeFormat)));
}

} // namespace

TNodeTreeControl::TNodeTreeControl(TNodeTreeView* view, QWidget* parent) : QTreeView(parent), m_view(view) {}

QRect TNodeTreeControl::ButtonRect(const QModelIndex& index) const
{
    const QRect item = visualRect(index);
    if (!item.isValid())
        return {};
    // The rect is one indentation wide and ends at the item's left edge. With indentation 19 and
    // an item starting at x 57, the button spans x 38 to 56.
    return {item.left() - indentation(), item.top(), indentation(), item.height()};
}

void TNodeTreeControl::mousePressEvent(QMouseEvent* event)
{
    // QTreeView's own mouse handling never runs, so selection by mouse and drag starts come only
    // from the view's handlers.
    m_view->treeMousePress(event);
}

void TNodeTreeControl::mouseMoveEvent(QMouseEvent* event)
{
    m_view->treeMouseMove(event);
}

void TNodeTreeControl::mouseReleaseEvent(QMouseEvent* event)
{
    m_view->treeMouseRelease(event);
}

void TNodeTreeControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_view->treeDoubleClick(event);
}

void TNodeTreeControl::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    m_view->treeMouseLeave();
}

void TNodeTreeControl::keyPressEvent(QKeyEvent* event)
{
    m_view->treeKeyPress(event);
}

void TNodeTreeControl::contextMenuEvent(QContextMenuEvent* event)
{
    m_view->treeContextMenu(event);
}

void TNodeTreeControl::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    // The viewport is repainted whole on every focus change, as the view's focusChanged handler
    // also does.
    viewport()->update();
}

void TNodeTreeControl::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void TNodeTreeControl::dragEnterEvent(QDragEnterEvent* event)
{
    // Objects of any other kind end the drag here.
    if (!carriesNode(event->mimeData())) {
        event->ignore();
        return;
    }
    // DraggingState lets QTreeView scroll during the drag. DragEnter must run before
    // dragMoveEvent, because it resets and fetches the foreign record that DragOver reads. Calling
    // dragMoveEvent here sets the action and the mark for the entry point at once.
    setState(DraggingState);
    event->acceptProposedAction();
    m_view->DragEnter(event->mimeData());
    dragMoveEvent(event);
}

void TNodeTreeControl::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (hasAutoScroll()) {
        const int margin = autoScrollMargin();
        // With a margin of 16 and a 300 px viewport, a y below 16 or above 284 starts the scroll.
        if (pos.y() < margin || pos.y() > viewport()->height() - margin)
            startAutoScroll();
    }
    if (!m_view->DragOver(event->mimeData(), pos)) {
        event->ignore();
        return;
    }
    const auto* drag = qobject_cast<const TNodeDragObject*>(event->mimeData());
    // A move is possible only for this program's own drag of a node, and only when DropIsMove says
    // so for the tree's state. Data from elsewhere is always copied.
    const bool move = drag && drag->Node() && DropIsMove(m_view->State(), drag->Node());
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void TNodeTreeControl::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Qt's drag state and auto-scroll stop before the view drops its mark and its foreign record.
    setState(NoState);
    stopAutoScroll();
    m_view->DragLeave();
    event->accept();
}

void TNodeTreeControl::dropEvent(QDropEvent* event)
{
    setState(NoState);
    stopAutoScroll();
    const auto* drag = qobject_cast<const TNodeDragObject*>(event->mimeData());
    // The action is decided before Drop, because Drop clears the view's drag state and may move
    // the node, which would change what DropIsMove answers.
    const bool move = drag && drag->Node() && DropIsMove(m_view->State(), drag->Node());
    if (m_view->Drop(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TNodeTreeControl::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    const QModelIndex marked = m_view->InsertMarkItem();
    // The mark is drawn after the base paint, so it lies over the rows. It needs both a mark kind
    // and a row that is still valid.
    if (m_view->InsertMark() == imNone || !marked.isValid())
        return;
    const QRect item = visualRect(marked);
    if (!item.isValid())
        return;
    const auto* root = dynamic_cast<const TRootNode*>(m_view->RootNode());
    // imBefore draws on the item's top edge and any other kind on its bottom edge. The line runs
    // from 2 px right of the button column to 3 px short of the viewport's right edge, with ticks
    // 3 px up and down at both ends, in a 2 px pen of the root's font colour or black.
    const int y = m_view->InsertMark() == imBefore ? item.top() : item.bottom();
    const int left = item.left() - indentation() + 2;
    const int right = viewport()->width() - 3;
    QPainter painter(viewport());
    painter.setPen(QPen(ToQColor(root ? root->FontColor() : clBlack, &palette()), 2));
    painter.drawLine(left, y, right, y);
    painter.drawLine(left, y - 3, left, y + 3);
    painter.drawLine(right, y - 3, right, y + 3);
}

void TNodeTreeControl::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const auto* root = dynamic_cast<const TRootNode*>(m_view->RootNode());
    // The whole branch area gets the root's background, or button face without a TRootNode, before
    // any glyph is drawn.
    painter->fillRect(rect, ToQColor(root ? root->BgColor() : clBtnFace, &palette()));
    TNode* node = m_view->Model()->NodeOf(index);
    if (!node || !node->HasChildren())
        return;
    // The glyph follows the node's expanded bit, not the control's own expansion state.
    const bool expanded = node->ViewFlags() & vfExpanded;
    QPixmap glyph;
    if (root)
        glyph = PicturePixmap(expanded ? root->ExpandedGlyph() : root->CollapsedGlyph());
    // The built-in tree image is used when there is no TRootNode or when its picture gives no
    // pixmap.
    if (glyph.isNull())
        glyph = TreeImage(expanded ? tiExpanded : tiCollapsed);
    // The square left of the icon, in the item's own indent step.
    painter->drawPixmap(QRect(rect.right() - 16, rect.top() + kTreeIconTop, 16, 16), glyph);
}

} // namespace pavilo
