#pragma once
// TNodeTreeControl: the tree control inside a structure tree. A QTreeView
// that runs the tree's mouse, keyboard, drag and drop, keeping the
// selection in the nodes through its TNodeTreeView, and draws what a plain
// tree view does not: the branch glyphs of the document's root, and the
// insertion mark of a drag.

#include <QPersistentModelIndex>
#include <QPoint>
#include <QTreeView>

#include <memory>
#include <string>

#include "tree/TreeDrop.h"
#include "tree/ui/NodeDragObject.h"

class QMimeData;

namespace pavilo {

class TNode;
class TNodeDragObject;
class TNodeTreeView;

class TNodeTreeControl : public QTreeView {
    Q_OBJECT

public:
    TNodeTreeControl(TNodeTreeView* view, QWidget* parent);
    ~TNodeTreeControl() override;

    // The column of an item's expand button: the last indent step left of
    // the item.
    QRect ButtonRect(const QModelIndex& index) const;

    // The item under the mouse, drawn raised.
    QModelIndex HotItem() const { return m_hotItem; }
    // The press and release are the tree's own (false from mouse-down to
    // mouse-up); the tree control's own selection change waits meanwhile.
    bool NativeSelectionAllowed() const { return m_nativeSelectionAllowed; }
    // A key press is moving the tree control's selection.
    bool KeyboardSelecting() const { return m_keyboardSelecting; }
    // The popup menu closed, its command (if one was picked) carried out:
    // the selected bit goes back to the current node.
    void PopupClosed();
    // The items of the model went (reset): none is hot, pressed or marked.
    void ForgetItems();
    // The rows were built anew: none is hot or pressed.
    void ForgetPointerItems();

    // Whether a drop there would be taken; shows or removes the insertion
    // mark. pos is in the viewport.
    bool DragOver(const QMimeData* data, const QPoint& pos);
    // A drag entered: another program's block is fetched here, once per
    // drag (its transfer is synchronous), and kept until leave or drop.
    // Answers whether the tree could take the block anywhere at all.
    bool DragEnter(const QMimeData* data);
    void DragLeave();
    // Carries the drop out: the placed node, or none when refused or when
    // the wizard was cancelled. A record that cannot be read places nothing
    // and is reported as "Invalid node class".
    TNode* Drop(const QMimeData* data, const QPoint& pos);
    // The insertion mark shown, and the item it is drawn before or after.
    TInsertMark InsertMark() const { return m_mark; }
    QModelIndex InsertMarkItem() const { return m_markItem; }
    // Starts a drag from the pressed item (DragCandidate): the drag object,
    // or none without a candidate. The tree's own drags run it through a
    // QDrag; its EndDrag gives the selected bit back to the current node.
    std::unique_ptr<TNodeDragObject> BeginDrag();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    void setHotItem(const QModelIndex& index);
    void updateCursor(const QPoint& pos);
    bool onButton(const QModelIndex& index, const QPoint& pos) const;
    bool onLabel(const QModelIndex& index, const QPoint& pos) const;
    // The popup menu under the current item, for the keyboard.
    void popupAtCurrentItem();
    void runDrag();
    void endDrag(TNodeDragObject& drag);
    // The block is one this tree could take somewhere: a content node it
    // may hold, or another program's block that cannot be read (the drop
    // says why nothing arrives).
    bool takesBlock(const QMimeData* data);
    TDropQuery queryAt(TNode* dragged, const QPoint& pos, QModelIndex* item) const;
    TNode* draggedNodeOf(const QMimeData* data);
    void fetchForeign(const QMimeData* data);
    void forgetForeign();

    TNodeTreeView* m_view;

    // Mouse state.
    QPersistentModelIndex m_hotItem;
    QPersistentModelIndex m_dragCandidate;
    QPoint m_mouseDownPoint;
    bool m_nativeSelectionAllowed = true;
    bool m_renameArmed = false;
    bool m_pressOnButton = false;
    bool m_dragging = false;
    bool m_keyboardSelecting = false;
    bool m_popupOpen = false; // the popup of a right-click is open

    // Drag over this tree.
    QPersistentModelIndex m_markItem;
    TInsertMark m_mark = imNone;
    // Another program's block, fetched once per drag; an unreadable one is
    // kept with no node, so it is not read again.
    bool m_foreignFetched = false;
    const QMimeData* m_foreignData = nullptr; // compared only
    TDropRecord m_foreignRecord;
    std::unique_ptr<TNode> m_foreignNode;
};

} // namespace pavilo
