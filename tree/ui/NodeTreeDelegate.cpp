/*
 * Paints each structure tree row by hand from the node behind its index, found through the view's
 * model, and gives the view its in-place rename box. Colours come from the document's root node
 * when there is one, else from fixed defaults converted through the palette. createEditor records
 * the edited index so paint leaves that row's background and caption to the editor until
 * destroyEditor clears it. The typed name goes to the view's renameEnded rather than into the
 * model.
 */
#include "tree/ui/NodeTreeDelegate.h"

#include <QLineEdit>
#include <QPainter>
#include <qdrawutil.h>

#include "model/PVPObjModel.h"
#include "tree/TreeCommands.h"
#include "gui/Colors.h"
#include "tree/ui/NodeTreeModel.h"
#include "tree/ui/NodeTreeView.h"
#include "tree/ui/TreeArtwork.h"

namespace pavilo {

namespace {

// A colour of the root, or the default a root starts with.
QColor rootColour(const TRootNode* root, TColor (TRootNode::*colour)() const, TColor fallback,
                  const QPalette& palette)
{
    // The member pointer picks which of the root's colours is read, so one helper serves
    // background, font and selection; with no root the fallback goes through the same palette
    // conversion.
    return ToQColor(root ? (root->*colour)() : fallback, &palette);
}

QColor mix(const QColor& a, const QColor& b)
{
    // Channel-wise average with alpha dropped; mixing the background with the palette's Mid gives
    // the faint edge around plain rows.
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

} // namespace

TNodeTreeDelegate::TNodeTreeDelegate(TNodeTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

QRect TNodeTreeDelegate::TextRect(const QRect& itemRect, const QFontMetrics& metrics, const QString& caption)
{
    // Example: an item at left 0 that is 100 wide, with a caption 90 wide, gives a box starting at
    // 20 (kTreeTextLeft less 2) and 94 wide; the intersection cuts it to 80 so it never runs past
    // the item.
    const int width = metrics.horizontalAdvance(caption) + 4;
    QRect text(itemRect.left() + kTreeTextLeft - 2, itemRect.top(), width, itemRect.height());
    return text.intersected(itemRect);
}

void TNodeTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TNode* node = m_view->Model()->NodeOf(index);
    if (!node) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const auto* root = dynamic_cast<const TRootNode*>(m_view->RootNode());
    const QPalette& palette = option.palette;
    const QString caption = index.data(Qt::DisplayRole).toString();
    const QRect item = option.rect.adjusted(0, 0, -1, 0);
    const QRect text = TextRect(item, option.fontMetrics, caption).adjusted(0, 0, -1, 0);
    const uint8_t flags = node->ViewFlags();
    const bool selected = flags & vfSelected;
    const bool focused = flags & vfFocused;
    const bool active = m_view->IsActiveControl();

    QColor background = rootColour(root, &TRootNode::BgColor, clBtnFace, palette);
    QColor ink = rootColour(root, &TRootNode::FontColor, clBlack, palette);
    if (selected) {
        // The root's selection colour is used only while this view is the active control and has a
        // focused node; otherwise the selection shows in the inactive caption colours.
        if (active && m_view->focusedNode()) {
            background = rootColour(root, &TRootNode::SelectionColor, clHighlight, palette);
            ink = ToQColor(clHighlightText, &palette);
        } else {
            background = ToQColor(clInactiveCaption, &palette);
            ink = ToQColor(clInactiveCaptionText, &palette);
        }
    }

    painter->save();
    // The row being renamed gets no background, caption or focus frame, leaving that area to the
    // editor, but its icon and edge are still drawn.
    if (index != m_edited) {
        painter->fillRect(item, background);
        painter->save();
        painter->setClipRect(text);
        painter->setPen(ink);
        painter->setFont(option.font);
        painter->drawText(QRect(text.left() + 2, text.top() + kTreeTextTop, text.width(), text.height()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
        painter->restore();
        if (focused && active) {
            painter->setPen(QPen(ink, 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(item.adjusted(1, 1, -2, -2));
        }
    }

    if (node->InheritsFrom(TNodeClass::ncPVNode)) {
        const QRect square(item.left() + kTreeIconLeft, item.top() + kTreeIconTop, 16, 16);
        // A content node's own picture wins; a null pixmap falls back to the tree's image for the
        // node's kind, and the read-only mark goes over it when either the node or the root
        // refuses changes.
        QPixmap icon = PicturePixmap(static_cast<const TPVNode*>(node)->Icon());
        if (icon.isNull())
            icon = TreeImage(TreeImageOf(node));
        painter->drawPixmap(square, icon);
        if (!node->AllowChange() || (root && !root->AllowChange()))
            painter->drawPixmap(square, TreeImage(tiReadOnly));
    }

    // Focused and selected rows already carry their own marks, so only plain rows get an edge:
    // raised for the view's hot node, else a line halfway between background and Mid.
    if (!focused) {
        if (!selected) {
            if (node == m_view->HotNode())
                qDrawShadeRect(painter, item, palette, false, 1);
            else {
                painter->setPen(mix(background, palette.color(QPalette::Mid)));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(item.adjusted(0, 0, -1, -1));
            }
        }
    }
    painter->restore();
}

QSize TNodeTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString caption = index.data(Qt::DisplayRole).toString();
    return {kTreeTextLeft + option.fontMetrics.horizontalAdvance(caption) + 6, kTreeItemHeight};
}

QWidget* TNodeTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    TNode* node = m_view->Model()->NodeOf(index);
    // Returning no editor makes the view skip the edit, so a read-only view or a node that cannot
    // be renamed in place never opens the box.
    if (!m_view->Editable() || !CanEditInPlace(node))
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setAccessibleName(tr("Rename"));
    editor->setFrame(true);
    // Kept so paint can skip the edited row and Editor can hand the box out; the QPointer turns
    // null once the widget is deleted.
    m_editor = editor;
    m_edited = index;
    return editor;
}

void TNodeTreeDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        m_view->renameEnded(index, edit->text());
}

void TNodeTreeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const
{
    const QRect item = option.rect.adjusted(0, 0, -1, 0);
    // Example: a 24-high row with an editor wanting 30 gives a height of 22, placed 1 below the
    // row's top so it is centred; the box starts at the caption's left edge and is never under 40
    // wide.
    const int height = qMin(item.height() - 2, editor->sizeHint().height());
    editor->setGeometry(item.left() + kTreeTextLeft - 2, item.top() + (item.height() - height) / 2,
                        qMax(40, item.width() - kTreeTextLeft), height);
}

void TNodeTreeDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    m_edited = QPersistentModelIndex();
    m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

QLineEdit* TNodeTreeDelegate::Editor() const
{
    return m_editor;
}

} // namespace pavilo
