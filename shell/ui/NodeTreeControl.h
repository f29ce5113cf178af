#pragma once
// TNodeTreeControl: the tree control inside a structure tree. A QTreeView
// that hands its mouse, keyboard, drag and drop events to its
// TNodeTreeView, which keeps the selection in the nodes, and draws what a
// plain tree view does not: the branch glyphs of the document's root, and
// the insertion mark of a drag.

#include <QTreeView>

namespace pavilo {

class TNodeTreeView;

class TNodeTreeControl : public QTreeView {
    Q_OBJECT

public:
    TNodeTreeControl(TNodeTreeView* view, QWidget* parent);

    // The column of an item's expand button: the last indent step left of
    // the item.
    QRect ButtonRect(const QModelIndex& index) const;

    // The tree view's own keys (arrows, paging, type-ahead).
    void BaseKeyPress(QKeyEvent* event) { QTreeView::keyPressEvent(event); }

    using QTreeView::startAutoScroll;
    using QTreeView::setState;
    using QTreeView::state;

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
    TNodeTreeView* m_view;
};

} // namespace pavilo
