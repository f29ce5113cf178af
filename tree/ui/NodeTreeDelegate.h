#pragma once
// TNodeTreeDelegate: draws the structure tree's items after the document's
// root (its background, font and selection colours), with each content
// node's icon or the tree's own image by kind, a read-only mark where the
// node or the root may not change, a focus frame on the current item and a
// thin edge around the others, raised under the mouse. It also provides
// the in-place rename box.

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;

namespace pavilo {

class TNodeTreeView;

// The item layout inside an item's rectangle.
inline constexpr int kTreeItemHeight = 24;
inline constexpr int kTreeIconLeft = 2;  // the 16 x 16 icon, from the item's left
inline constexpr int kTreeIconTop = 4;
inline constexpr int kTreeTextLeft = 22; // the caption, from the item's left
inline constexpr int kTreeTextTop = 5;

class TNodeTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TNodeTreeDelegate(TNodeTreeView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The rename box while a rename runs, else none.
    QLineEdit* Editor() const;
    QModelIndex EditedItem() const { return m_edited; }

    // The caption's rectangle in an item's rectangle.
    static QRect TextRect(const QRect& itemRect, const QFontMetrics& metrics, const QString& caption);

private:
    TNodeTreeView* m_view;
    mutable QPointer<QLineEdit> m_editor;
    mutable QPersistentModelIndex m_edited;
};

} // namespace pavilo
