/*
 * Hosts the views of one root and arranges them by a layout number. AttachRoot points the host's
 * link at the root, creates the four views once (hidden and parented to the host), and points the
 * preview, notes and editor at the tree's current node. SetLayout parks the tree, preview and
 * notes back under the host, deletes the old splitters, and builds new ones or picks a single
 * view. The result becomes the only item of the host's vertical layout. The page editor is never
 * placed in a splitter. The views are held by QPointer, so one deleted elsewhere reads as null.
 */
#include "tools/ui/SplitterView.h"

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "gui/CommandRegistry.h"
#include "gui/ShownText.h"
#include "documents/PVPStore.h"
#include "model/DocumentNodes.h"
#include "playback/ui/BrowserView.h"
#include "tree/ui/NodeTreeView.h"

namespace pavilo {

TSplitterView::TSplitterView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TSplitterView::~TSplitterView()
{
    // Emitted first, while every view still exists. The link is cleared before anything is
    // deleted.
    emit Destroying(this);
    NodeLink().SetTarget(nullptr);
    // The views go with the host; their links let go before the splitters.
    delete m_preview.data();
    // The editor writes into the tree's undo: it goes before the tree.
    delete m_editor.data();
    delete m_treeHost.data();
    delete m_notes.data();
}

TNodeTreeView* TSplitterView::Tree() const
{
    return m_treeHost ? m_treeHost->InnerTree() : nullptr;
}

void TSplitterView::SetTreeOwner(ITreeViewOwner* owner)
{
    m_treeOwner = owner;
    if (m_treeHost)
        m_treeHost->SetOwner(owner);
    // The owner may come before or after the notes exist; AttachRoot calls the same helper when it
    // creates them.
    giveNotesOwnerCommands();
}

void TSplitterView::giveNotesOwnerCommands()
{
    // The notes' context menu carries the main window's Select All and
    // Properties.
    if (m_notes && m_treeOwner)
        m_notes->SetContextMenuCommands(m_treeOwner->Commands().Find(cmd::EditSelectAll),
                                        m_treeOwner->Commands().Find(cmd::ShowProperties));
}

void TSplitterView::AttachRoot(TFileCollectionItem* fileItem, int index)
{
    TNode* file = fileItem ? fileItem->Node() : nullptr;
    // A null file item or an index out of range gives a null root, and the views then follow no
    // node.
    TNode* root = file && index >= 0 && index < file->Count() ? file->Items(index) : nullptr;
    SetFileItem(fileItem);
    NodeLink().SetTarget(root ? &root->NodeLink() : nullptr);

    if (!m_treeHost) {
        // The tree host is made once and reused by later AttachRoot calls.
        m_treeHost = new TNodeTreeView2(this);
        m_treeHost->hide();
        m_treeHost->SetCloseButtonVisible(false);
        m_treeHost->SetOwner(m_treeOwner);
    }
    m_treeHost->SetFileItem(fileItem);
    TNodeTreeView* tree = m_treeHost->InnerTree();
    tree->SetFileItem(fileItem);
    tree->SetRootNode(root);
    tree->show();
    m_treeHost->NodeLink().SetTarget(root ? &root->NodeLink() : nullptr);
    m_treeHost->UpdateView(ukAll);

    if (!m_preview) {
        m_preview = new TBrowserView(this);
        m_preview->hide();
        m_preview->SetCloseButtonVisible(false);
    }
    m_preview->SetFileItem(fileItem);
    // The preview follows the tree's current node, not the root.
    m_preview->NodeLink().SetTarget(&tree->CurrentNodeLink());

    if (!m_notes) {
        m_notes = new TOutlineView2(this);
        m_notes->hide();
        m_notes->SetCloseButtonVisible(false);
        giveNotesOwnerCommands();
    }
    m_notes->SetFileItem(fileItem);
    m_notes->NodeLink().SetTarget(&tree->CurrentNodeLink());

    if (!m_editor) {
        m_editor = new TPageEditor(this);
        m_editor->hide();
        m_editor->SetCloseButtonVisible(false);
    }
    m_editor->SetFileItem(fileItem);
    // The editor's undo steps go into the tree's transactions.
    m_editor->SetTransactions(&tree->ViewTransactions());
    m_editor->NodeLink().SetTarget(&tree->CurrentNodeLink());

    const auto* rootNode = dynamic_cast<const TRootNode*>(root);
    setWindowTitle(rootNode ? ShownText(rootNode->Title()) : QString());
    // SetLayout returns early when the number has not changed, so a new root with the same
    // DefaultView keeps the current arrangement. A root of another class gets layout 0.
    SetLayout(rootNode ? rootNode->DefaultView() : 0);
}

void TSplitterView::parkViews()
{
    for (QWidget* view : {static_cast<QWidget*>(m_treeHost.data()), static_cast<QWidget*>(m_preview.data()),
                          static_cast<QWidget*>(m_notes.data())}) {
        if (!view)
            continue;
        view->hide();
        // Giving the view back to the host takes it out of its splitter. Deleting the splitter
        // next would otherwise delete the view with it.
        view->setParent(this);
    }
    // The inner splitter is a child of the outer one and goes with it.
    delete m_outer;
    m_outer = nullptr;
    m_inner = nullptr;
}

QSplitter* TSplitterView::makeSplitter(Qt::Orientation orientation, QWidget* parent)
{
    auto* splitter = new QSplitter(orientation, parent);
    // With collapsing off, no pane can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->setFrameShape(QFrame::NoFrame);
    return splitter;
}

void TSplitterView::SetLayout(int layout)
{
    if (layout == m_layout)
        return;
    // Parking hides the panes; a focused one would pass the focus along the
    // tab chain, maybe to another document's tree. The host keeps it meanwhile.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    // Focus is held only if it lay inside this host; focus elsewhere is left alone.
    const bool hadFocus = focused && isAncestorOf(focused);
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    parkViews();
    m_layout = layout;

    QWidget* tree = m_treeHost;
    QWidget* preview = m_preview;
    QWidget* notes = m_notes;
    QWidget* single = nullptr;
    switch (layout) {
    case 1:
        single = tree;
        break;
    case 2:
        single = preview;
        break;
    case 3:
        single = notes;
        break;
    case 4:
    case 5:
    case 6: {
        m_outer = makeSplitter(Qt::Horizontal, this);
        // Layout 4 puts the preview on the right, 5 the notes, and 6 replaces the right side with
        // the inner splitter.
        QWidget* right = layout == 4 ? preview : notes;
        if (tree)
            m_outer->addWidget(tree);
        if (layout == 6) {
            // The notes keep their height when the right pane is resized.
            m_inner = makeSplitter(Qt::Vertical, m_outer);
            if (preview)
                m_inner->addWidget(preview);
            if (notes)
                m_inner->addWidget(notes);
            m_inner->setStretchFactor(0, 1);
            m_inner->setStretchFactor(1, 0);
            setPaneMinimums(m_inner);
            // For example, a height of 500 gives the preview 300 and the notes 200. A host shorter
            // than 224 still gives the preview 24.
            m_inner->setSizes({qMax(kPaneMinimum, height() - kTreePaneWidth), kTreePaneWidth});
            right = m_inner;
        }
        if (right)
            m_outer->addWidget(right);
        // The tree pane keeps its width: not proportional.
        m_outer->setStretchFactor(0, 0);
        m_outer->setStretchFactor(1, 1);
        // For example, a width of 800 gives the tree 200 and the right side 600.
        m_outer->setSizes({kTreePaneWidth, qMax(0, width() - kTreePaneWidth)});
        break;
    }
    case 8:
        m_outer = makeSplitter(Qt::Vertical, this);
        if (preview)
            m_outer->addWidget(preview);
        if (notes)
            m_outer->addWidget(notes);
        setPaneMinimums(m_outer);
        m_outer->setSizes({qMax(kPaneMinimum, height() - kTreePaneWidth), kTreePaneWidth});
        break;
    default: // 0, 7 and unknown numbers show nothing
        break;
    }
    if (m_outer) {
        layoutWidget(m_outer);
        // Views placed in a splitter have the splitter as parent. Those left out still have the
        // host as parent and stay hidden.
        for (QWidget* view : {tree, preview, notes})
            if (view && view->parentWidget() != this)
                view->show();
        if (m_inner)
            m_inner->show();
        m_outer->show();
    } else if (single) {
        layoutWidget(single);
        single->show();
    }
    // Focus goes back only to a widget still shown; otherwise it stays on the host.
    if (hadFocus && focused && focused->isVisibleTo(this))
        focused->setFocus(Qt::OtherFocusReason);
    // A hidden tree is still filled, for the views that follow its current node.
    if (TNodeTreeView* inner = Tree(); inner && (!m_treeHost->isVisibleTo(this) || !isVisible()))
        inner->EnsureBuilt();
}

void TSplitterView::setPaneMinimums(QSplitter* splitter)
{
    // Preview over notes: neither pane shrinks out of sight.
    if (splitter->count() > 0)
        splitter->widget(0)->setMinimumHeight(kPaneMinimum);
    if (splitter->count() > 1)
        splitter->widget(1)->setMinimumHeight(kPaneMinimum + splitter->handleWidth());
}

void TSplitterView::layoutWidget(QWidget* widget)
{
    // The layout made in the constructor is a QVBoxLayout, which the cast relies on.
    auto* box = static_cast<QVBoxLayout*>(layout());
    while (box->count() > 0)
        delete box->takeAt(0);
    box->addWidget(widget);
}

void TSplitterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void TSplitterView::NodeLinkChanged()
{
    // Passed on as a signal, so the owner can react when the root is renamed, moved or removed.
    emit NodeChanged(this);
}

} // namespace pavilo
