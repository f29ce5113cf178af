/*
 * The tree widget of a structure tree view. It turns mouse, keyboard and drag-and-drop events into
 * the selection rules, the view's popup and rename timing, and drops carried out through the
 * view's dropNode. Press, move and release share m_dragCandidate, m_mouseDownPoint, m_renameArmed
 * and m_nativeSelectionAllowed. A press picks a drag candidate and moves only the selected bit. A
 * move past the drag distance starts a drag, and a left release makes the node current. While
 * something is dragged over the tree, another program's record is cached from DragEnter until
 * DragLeave or Drop. DragOver keeps the insert mark that paintEvent draws.
 */
#include "tree/ui/NodeTreeControl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <cstdlib>

#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "model/stream/ValueStream.h"
#include "tree/TreeSelection.h"
#include "gui/Colors.h"
#include "tree/ui/NodeDragObject.h"
#include "tree/ui/NodeTreeDelegate.h"
#include "tree/ui/NodeTreeModel.h"
#include "tree/ui/NodeTreeView.h"
#include "tree/ui/TreeArtwork.h"

namespace pavilo {

namespace {

// Only this program's drag object, or data that offers the node MIME format, may enter. Anything
// else is refused before any record is fetched.
bool carriesNode(const QMimeData* data)
{
    return data && (qobject_cast<const TNodeDragObject*>(data) || data->hasFormat(NodeMimeFormat()));
}

// The flags are written only when one of the bits is set, so a node without them hears no
// view-state change.
void clearBits(TNode* node, uint8_t bits)
{
    if (node && (node->ViewFlags() & bits))
        node->SetViewFlags(node->ViewFlags() & ~vfViewChange & ~bits);
}

} // namespace

TNodeTreeControl::TNodeTreeControl(TNodeTreeView* view, QWidget* parent) : QTreeView(parent), m_view(view) {}

TNodeTreeControl::~TNodeTreeControl() = default;

// The button sits in the indent step just left of the item. For an item whose rect starts at x 40
// with an indentation of 20, that is x 20 to 39.
QRect TNodeTreeControl::ButtonRect(const QModelIndex& index) const
{
    const QRect item = visualRect(index);
    if (!item.isValid())
        return {};
    return {item.left() - indentation(), item.top(), indentation(), item.height()};
}

// ForgetItems also drops the insert mark. ForgetPointerItems clears only the hover item and the
// drag candidate.
void TNodeTreeControl::ForgetItems()
{
    ForgetPointerItems();
    m_markItem = QPersistentModelIndex();
    m_mark = imNone;
}

void TNodeTreeControl::ForgetPointerItems()
{
    m_hotItem = QPersistentModelIndex();
    m_dragCandidate = QPersistentModelIndex();
}

// ---------------------------------------------------------------------------
// Mouse

bool TNodeTreeControl::onButton(const QModelIndex& index, const QPoint& pos) const
{
    // Only items with children have a button, so a press in a leaf's indent counts as a press on
    // the row.
    return index.isValid() && model()->hasChildren(index) && ButtonRect(index).contains(pos);
}

bool TNodeTreeControl::onLabel(const QModelIndex& index, const QPoint& pos) const
{
    if (!index.isValid())
        return false;
    // The hit area is the delegate's text rect for the item's own text, not the whole row.
    return TNodeTreeDelegate::TextRect(visualRect(index), fontMetrics(), index.data().toString()).contains(pos);
}

void TNodeTreeControl::setHotItem(const QModelIndex& index)
{
    // Both the old and the new hot item repaint; nothing repaints when the item stays the same.
    if (index == QModelIndex(m_hotItem))
        return;
    if (m_hotItem.isValid())
        update(m_hotItem);
    m_hotItem = index;
    if (m_hotItem.isValid())
        update(m_hotItem);
}

void TNodeTreeControl::updateCursor(const QPoint& pos)
{
    const QModelIndex index = indexAt(pos);
    if (onButton(index, pos)) {
        TNode* node = m_view->Model()->NodeOf(index);
        // The cursor shows what a press would do: the minus arrow when the press would collapse
        // the branch.
        const bool expanded = node && (node->ViewFlags() & vfExpanded);
        viewport()->setCursor(TreeCursor(expanded ? tcMinusArrow : tcPlusArrow));
    } else if (index.isValid()) {
        // Over an item's row: its label, right of it, or its indent.
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        viewport()->unsetCursor();
    }
}

void TNodeTreeControl::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Every press arms rename. The release decides whether the press was a slow second click, and
    // a double-click disarms it.
    m_renameArmed = true;
    m_view->RenameTimer().stop();
    setFocus(Qt::MouseFocusReason);
    m_view->cancelRename();
    updateCursor(pos);
    setHotItem({});
    m_dragCandidate = QPersistentModelIndex();
    m_pressOnButton = false;
    const QModelIndex index = indexAt(pos);
    TNode* node = m_view->Model()->NodeOf(index);
    if (!node)
        return;
    // A press on the button toggles the branch at once and returns before the selection or the
    // drag candidate is touched. When collapsing hides the selected node, the view adopts the
    // collapsed node as current.
    if (onButton(index, pos)) {
        m_pressOnButton = true;
        if (TNode* current = ToggleExpanded(node, m_view->selectedNode()))
            m_view->adoptCurrent(current);
        viewport()->repaint();
        return;
    }
    // While this is false, mouseMoveEvent moves the selected bit after the pointer. Release and
    // leave set it back to true.
    m_nativeSelectionAllowed = false;
    // Only a left press can start a drag.
    if (event->button() == Qt::LeftButton)
        m_dragCandidate = index;
    m_mouseDownPoint = pos;
    // The press moves only the selected bit; the current node stays until the release.
    if (node != m_view->selectedNode())
        MoveSelectedBit(m_view->selectedNode(), node);
}

void TNodeTreeControl::mouseMoveEvent(QMouseEvent* event)
{
    // While an in-place rename runs, moving the pointer changes nothing.
    if (m_view->IsRenaming())
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    setHotItem(index);
    updateCursor(pos);
    if (event->buttons() == Qt::NoButton || m_nativeSelectionAllowed || m_dragging)
        return;
    const int distance = QApplication::startDragDistance();
    const QPoint moved = pos - m_mouseDownPoint;
    // The drag starts once either axis passes the start distance, and only in an editable tree.
    // With a distance of 10, a move of 11 pixels starts it and a move of 10 does not.
    if (m_dragCandidate.isValid() && m_view->Editable() &&
        (std::abs(moved.x()) > distance || std::abs(moved.y()) > distance)) {
        runDrag();
        return;
    }
    // Short of a drag, the selected bit follows the pointer from item to item.
    if (TNode* node = m_view->Model()->NodeOf(index); node && node != m_view->selectedNode())
        MoveSelectedBit(m_view->selectedNode(), node);
}

void TNodeTreeControl::mouseReleaseEvent(QMouseEvent* event)
{
    // During a drag the release belongs to the drag.
    if (m_dragging)
        return;
    const QPoint pos = event->position().toPoint();
    updateCursor(pos);
    setHotItem({});
    m_nativeSelectionAllowed = true;
    m_dragCandidate = QPersistentModelIndex();
    // If the left button is still held, another button went up, and nothing more happens.
    if (event->buttons() & Qt::LeftButton)
        return;
    // The press on an expand button opened or closed the branch; the
    // release then selects as any release does.
    m_pressOnButton = false;
    const QModelIndex index = indexAt(pos);
    TNode* node = m_view->Model()->NodeOf(index);
    TNode* selected = m_view->selectedNode();
    TNode* focused = m_view->focusedNode();
    const bool left = event->button() == Qt::LeftButton;
    const bool renameEnabled = m_view->Editable() && CanRename(selected, m_view->RootNode());
    // node == focused means the clicked node was current before this click, because the press
    // moved only the selected bit.
    if (RenameOnMouseUp(m_renameArmed, left, onLabel(index, pos), node && node == focused, renameEnabled))
        m_view->RenameTimer().start();
    m_renameArmed = false;
    if (!left) {
        // Only the left button makes a node current. The right one shows
        // the popup for the node under the pointer, which keeps the
        // selected bit the press gave it while the popup is open.
        if (event->button() == Qt::RightButton && m_view->Editable()) {
            m_popupOpen = true;
            m_view->PopupMenu()->popup(event->globalPosition().toPoint());
        } else {
            // Any other button, or a right click in a read-only tree, returns the selected bit to
            // the current node.
            m_view->returnSelectedBit();
        }
        return;
    }
    // A release over empty space leaves the current node as it was. Either way the view's current
    // node is then set, to the root when nothing is focused.
    if (node) {
        MakeCurrent(selected, focused, node);
        m_view->adoptCurrent(node);
    }
    // focused is read again because MakeCurrent may have changed it.
    focused = m_view->focusedNode();
    m_view->setCurrentNode(focused ? focused : m_view->RootNode());
}

void TNodeTreeControl::PopupClosed()
{
    m_popupOpen = false;
    m_view->returnSelectedBit();
}

void TNodeTreeControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_view->RenameTimer().stop();
    m_renameArmed = false;
    // Only the left button activates the node under the pointer.
    if (event->button() == Qt::LeftButton)
        m_view->activateNode(m_view->Model()->NodeOf(indexAt(event->position().toPoint())));
}

void TNodeTreeControl::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    // Leaving the tree stops the pointer from tracking the selected bit, until the next press.
    m_nativeSelectionAllowed = true;
    setHotItem({});
    // The popup of a right-click takes the pointer while its node keeps
    // the selected bit.
    if (!m_dragging && !m_popupOpen)
        m_view->returnSelectedBit();
}

// ---------------------------------------------------------------------------
// Keyboard

void TNodeTreeControl::popupAtCurrentItem()
{
    if (!m_view->Editable())
        return;
    const QRect item = visualRect(currentIndex());
    // The popup opens below the current item's bottom-left corner, shifted to where the text
    // starts. With no current item it opens at the viewport's top-left corner.
    const QPoint at = item.isValid() ? item.bottomLeft() + QPoint(kTreeTextLeft, 0) : QPoint(0, 0);
    m_view->PopupMenu()->popup(viewport()->mapToGlobal(at));
}

void TNodeTreeControl::keyPressEvent(QKeyEvent* event)
{
    // The Menu key and Shift+F10 open the popup at the current item.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        popupAtCurrentItem();
        event->accept();
        return;
    }
    // Enter is the keyboard's double-click.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Keypad Enter counts as plain Enter. With any other modifier the key goes to the base
        // class.
        m_view->activateNode(m_view->Model()->NodeOf(currentIndex()));
        event->accept();
        return;
    }
    // The flag is true only while the base class handles the key.
    m_keyboardSelecting = true;
    QTreeView::keyPressEvent(event);
    m_keyboardSelecting = false;
}

void TNodeTreeControl::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse's popup opens on the button's release; the keyboard's here.
    if (event->reason() == QContextMenuEvent::Keyboard)
        popupAtCurrentItem();
    // The event is accepted in both cases, so it goes no further.
    event->accept();
}

void TNodeTreeControl::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    // The whole viewport repaints when focus arrives or leaves.
    viewport()->update();
}

void TNodeTreeControl::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Dragging from this tree

std::unique_ptr<TNodeDragObject> TNodeTreeControl::BeginDrag()
{
    TNode* node = m_view->Model()->NodeOf(m_dragCandidate);
    // The candidate is used up here, so one press starts at most one drag.
    m_dragCandidate = QPersistentModelIndex();
    if (!node)
        return nullptr;
    // The drag object takes the node's record and trust now, at the start of the drag.
    auto drag = std::make_unique<TNodeDragObject>(node, m_view);
    QPointer<TNodeTreeControl> self(this);
    // The callback reaches the control only through a QPointer, so a control destroyed during the
    // drag is never called.
    drag->OnEndDrag = [self](TNodeDragObject& object, bool) {
        if (self)
            self->endDrag(object);
    };
    // The dragged node gets this view's transaction manager before the drag begins.
    node->SetTransactionManager(&m_view->ViewTransactions());
    return drag;
}

void TNodeTreeControl::runDrag()
{
    std::unique_ptr<TNodeDragObject> object = BeginDrag();
    if (!object)
        return;
    // While m_dragging is set, the release and leave handlers leave the selection alone.
    m_dragging = true;
    // The drag's own event loop may close the tree's host (its root went,
    // its tool tab was removed): nothing the tree owns is used after it
    // unless the tree is still there.
    QPointer<TNodeTreeControl> self(this);
    QPointer<TNodeDragObject> dragObject = object.get();
    // The QDrag is parented to the application, so it outlives a control closed during exec.
    // deleteLater frees it afterwards.
    auto* drag = new QDrag(qApp);
    // Only a node that inherits the PV node class shows a pixmap under the pointer.
    if (TNode* node = dragObject->Node(); node && node->InheritsFrom(TNodeClass::ncPVNode))
        drag->setPixmap(TreeImage(TreeImageOf(node)));
    // The QDrag takes the mime data. dragObject is a QPointer and becomes null if the object is
    // deleted.
    drag->setMimeData(object.release());
    // exec runs its own event loop until the drop or the cancel. Move is the default action.
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    drag->deleteLater();
    if (!self)
        return;
    // Any action other than IgnoreAction counts as accepted. EndDrag may itself remove the
    // control, hence the second check that follows.
    if (dragObject)
        dragObject->EndDrag(done != Qt::IgnoreAction);
    if (!self)
        return;
    self->m_dragging = false;
    // Mouse tracking returns to its idle state.
    self->m_nativeSelectionAllowed = true;
    self->m_dragCandidate = QPersistentModelIndex();
}

void TNodeTreeControl::endDrag(TNodeDragObject& drag)
{
    // The selected bit goes back from the dragged node to the current one.
    TNode* focused = m_view->focusedNode();
    TNode* dragged = drag.Node();
    // With a current node, the selected bit goes back to it from the dragged node, or from the
    // selected node when the dragged node is gone or is itself current. Without a current node,
    // the dragged node only loses the bit.
    if (focused)
        MoveSelectedBit(dragged && dragged != focused ? dragged : m_view->selectedNode(), focused);
    else
        clearBits(dragged, vfSelected);
    m_view->UpdateActions();
}

// ---------------------------------------------------------------------------
// Dragging over this tree

// The dragged node: the node itself for a drag of this program, else a copy
// read from the record (none when it cannot be read). Another program's
// block is fetched and read once per drag.
TNode* TNodeTreeControl::draggedNodeOf(const QMimeData* data)
{
    if (const auto* drag = qobject_cast<const TNodeDragObject*>(data); drag && drag->Node())
        return drag->Node();
    // For anything else, the cached copy is used. It is none when the record is missing or cannot
    // be read.
    fetchForeign(data);
    return m_foreignNode.get();
}

void TNodeTreeControl::fetchForeign(const QMimeData* data)
{
    // For the same data the cache is reused, even when the read failed and left no copy.
    if (m_foreignFetched && data == m_foreignData)
        return;
    m_foreignFetched = true;
    m_foreignData = data;
    m_foreignNode.reset();
    m_foreignRecord = NodeRecordOf(data);
    // With no record there is nothing to read, and the copy stays none.
    if (m_foreignRecord.Record.empty())
        return;
    // A record that cannot be read leaves no copy, but the record itself is kept, and takesBlock
    // still lets it through.
    try {
        TValueReader reader(m_foreignRecord.Record, "drop", kCurrentVersion);
        m_foreignNode = ReadNodeFromStream(reader);
    } catch (const std::exception&) {
        m_foreignNode.reset();
    }
}

void TNodeTreeControl::forgetForeign()
{
    m_foreignFetched = false;
    m_foreignData = nullptr;
    m_foreignNode.reset();
    m_foreignRecord = {};
}

bool TNodeTreeControl::DragEnter(const QMimeData* data)
{
    // Each enter starts with an empty cache. A read-only tree fetches nothing.
    forgetForeign();
    if (m_view->Editable() && data)
        fetchForeign(data);
    return takesBlock(data);
}

bool TNodeTreeControl::takesBlock(const QMimeData* data)
{
    TNode* root = m_view->RootNode();
    if (!m_view->Editable() || !data || !root)
        return false;
    // A readable node is judged by the drop rules. Otherwise only two things count: whether the
    // root may change and whether a record was fetched.
    if (TNode* dragged = draggedNodeOf(data))
        return DropPossible(m_view->State(), dragged);
    // A block that cannot be read is let through, for the drop to say why
    // nothing arrives.
    return root->AllowChange() && !m_foreignRecord.Record.empty();
}

TDropQuery TNodeTreeControl::queryAt(TNode* dragged, const QPoint& pos, QModelIndex* item) const
{
    TDropQuery query;
    query.Dragged = dragged;
    const QModelIndex index = indexAt(pos);
    query.Target = m_view->Model()->NodeOf(index);
    if (query.Target) {
        const QRect rect = visualRect(index);
        // The band is worked out from the pointer's y against the row's top and height.
        query.Band = DropBandAt(pos.y(), rect.top(), rect.height());
        *item = index;
    }
    return query;
}

bool TNodeTreeControl::DragOver(const QMimeData* data, const QPoint& pos)
{
    // The mark is rebuilt on every move. The viewport repaints only when the marked item or the
    // kind of mark changed.
    const QModelIndex oldMark = m_markItem;
    const TInsertMark oldKind = m_mark;
    m_markItem = QPersistentModelIndex();
    m_mark = imNone;
    bool accepted = takesBlock(data);
    if (TNode* dragged = accepted ? draggedNodeOf(data) : nullptr) {
        QModelIndex item;
        const TDropQuery query = queryAt(dragged, pos, &item);
        // The drop is accepted only when the drop rules take this target and band.
        accepted = DropAccepted(m_view->State(), query);
        if (accepted && query.Target) {
            // An accepted drop over empty space has no target, so no mark is drawn.
            m_mark = InsertMarkFor(query.Band);
            if (m_mark != imNone)
                m_markItem = item;
        }
    }
    if (oldMark != QModelIndex(m_markItem) || oldKind != m_mark)
        viewport()->update();
    return accepted;
}

void TNodeTreeControl::DragLeave()
{
    if (m_mark != imNone)
        viewport()->update();
    m_markItem = QPersistentModelIndex();
    m_mark = imNone;
    forgetForeign();
}

TNode* TNodeTreeControl::Drop(const QMimeData* data, const QPoint& pos)
{
    const bool editable = m_view->Editable();
    // The dragged node is read before DragLeave clears the cache.
    TNode* dragged = editable ? draggedNodeOf(data) : nullptr;
    // A copy read from another program's record stands in for the dragged
    // node until the drop is done.
    std::unique_ptr<TNode> foreign = std::move(m_foreignNode);
    // The record comes from the own drag object's stream through NodeRecordOf, or else from the
    // fetched foreign record. It is taken before DragLeave empties the cache.
    TDropRecord record;
    if (const auto* drag = qobject_cast<const TNodeDragObject*>(data))
        record = NodeRecordOf(drag);
    else if (editable)
        record = std::move(m_foreignRecord);
    // DragLeave clears the mark and the cache. foreign still owns the copy that dragged points at.
    DragLeave();
    if (!editable || !m_view->RootNode())
        return nullptr;
    // A record that could not be read still goes to dropNode, with an empty query.
    if (!dragged)
        return m_view->dropNode(TDropQuery{}, record);
    QModelIndex item;
    return m_view->dropNode(queryAt(dragged, pos, &item), record);
}

void TNodeTreeControl::dragEnterEvent(QDragEnterEvent* event)
{
    // Objects of any other kind end the drag here, as does a block this
    // tree could take nowhere.
    if (!carriesNode(event->mimeData()) || !DragEnter(event->mimeData())) {
        event->ignore();
        return;
    }
    // The control is put into its dragging state, which the leave and drop handlers set back to
    // NoState.
    setState(DraggingState);
    // The enter comes where the pointer is: for a drag that starts in this
    // tree, over the dragged item, where nothing drops. A refused enter
    // would leave the tree without any further drag event, so the drag is
    // taken in and its place judged as on every move.
    dragMoveEvent(event);
    event->accept();
}

void TNodeTreeControl::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Auto-scroll starts when the pointer is within the margin of the viewport's top or bottom
    // edge.
    if (hasAutoScroll()) {
        const int margin = autoScrollMargin();
        if (pos.y() < margin || pos.y() > viewport()->height() - margin)
            startAutoScroll();
    }
    if (!DragOver(event->mimeData(), pos)) {
        // A refused place gets IgnoreAction, so the source sees no drop here.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    const auto* drag = qobject_cast<const TNodeDragObject*>(event->mimeData());
    // The drop is a move only for this program's drag whose node still exists and that DropIsMove
    // accepts. A drag from another program always copies.
    const bool move = drag && drag->Node() && DropIsMove(m_view->State(), drag->Node());
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void TNodeTreeControl::dragLeaveEvent(QDragLeaveEvent* event)
{
    setState(NoState);
    stopAutoScroll();
    DragLeave();
    event->accept();
}

void TNodeTreeControl::dropEvent(QDropEvent* event)
{
    setState(NoState);
    stopAutoScroll();
    const auto* drag = qobject_cast<const TNodeDragObject*>(event->mimeData());
    // This is judged before Drop changes the tree.
    const bool move = drag && drag->Node() && DropIsMove(m_view->State(), drag->Node());
    // A null result ignores the event, so the source's exec sees IgnoreAction.
    if (Drop(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------------------
// Drawing

void TNodeTreeControl::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // The insert mark is drawn over what the base class painted.
    const QModelIndex marked = m_markItem;
    if (m_mark == imNone || !marked.isValid())
        return;
    const QRect item = visualRect(marked);
    if (!item.isValid())
        return;
    const auto* root = dynamic_cast<const TRootNode*>(m_view->RootNode());
    // A before mark runs along the item's top edge; any other mark runs along its bottom edge.
    const int y = m_mark == imBefore ? item.top() : item.bottom();
    // The line runs from 2 pixels into the button column to 3 pixels short of the viewport's right
    // edge. Each end has a tick from y-3 to y+3.
    const int left = item.left() - indentation() + 2;
    const int right = viewport()->width() - 3;
    QPainter painter(viewport());
    // The mark uses the root's font colour, or black when the root is not a TRootNode.
    painter.setPen(QPen(ToQColor(root ? root->FontColor() : clBlack, &palette()), 2));
    painter.drawLine(left, y, right, y);
    painter.drawLine(left, y - 3, left, y + 3);
    painter.drawLine(right, y - 3, right, y + 3);
}

void TNodeTreeControl::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const auto* root = dynamic_cast<const TRootNode*>(m_view->RootNode());
    // The branch area is filled with the root's background colour, or the button face colour
    // without a TRootNode.
    painter->fillRect(rect, ToQColor(root ? root->BgColor() : clBtnFace, &palette()));
    TNode* node = m_view->Model()->NodeOf(index);
    if (!node || !node->HasChildren())
        return;
    const bool expanded = node->ViewFlags() & vfExpanded;
    QPixmap glyph;
    // The root's own glyphs are tried first. The built-in images are used when there is no
    // TRootNode or its glyph gives an empty pixmap.
    if (root)
        glyph = GlyphPixmap(expanded ? root->ExpandedGlyph() : root->CollapsedGlyph());
    if (glyph.isNull())
        glyph = TreeImage(expanded ? tiExpanded : tiCollapsed);
    // The square left of the icon, in the item's own indent step.
    painter->drawPixmap(QRect(rect.right() - 16, rect.top() + kTreeIconTop, 16, 16), glyph);
}

} // namespace pavilo
