/*
 * Shows one toolbox document as a tab control with its tabs down the left side, one tab per child
 * of the linked file node, each tab a sheet holding a TSplitterView for that child. UpdateView
 * reconciles the tabs with the node's children, dropping tabs whose roots left and adding tabs for
 * new roots at each root's index; each view's NodeChanged then keeps its tab's text and place
 * current. SetActiveNodeView is where the live tab is chosen: it announces the view and hides the
 * other non-presentation splitter views in every top-level window. An event filter on the tab bar
 * opens a tab a drag rests on, through TabTimer, and pops the context menu on right-click.
 */
#include "tools/ui/ToolboxView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/ShownText.h"
#include "base/AsciiCase.h"
#include "base/Paths.h"
#include "documents/PVPStore.h"
#include "model/DocumentNodes.h"
#include "playback/ui/BrowserView.h"
#include "tree/ui/NodeTreeView.h"
#include "tools/ui/SplitterView.h"

namespace pavilo {

namespace {

// The root a tab shows, when it is still a live root of the document.
bool RootIsLive(const TNode* root)
{
    // A root with no parent, or whose parent is being destroyed, counts as gone, so notices fired
    // during teardown are ignored.
    return root && !root->Destroying() && root->Parent() && !root->Parent()->Destroying();
}

bool IsPresentationFile(const TFileCollectionItem* item)
{
    // Decides by the file name's extension alone; a null item answers false.
    return item && HasExtension(item->FileName(), ".pvp");
}

} // namespace

TToolboxView2::TToolboxView2(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The caption's close button closes this whole view.
    m_captionPanel = new TCaptionStrip(tr("Toolbox"), this);
    connect(m_captionPanel, &TCaptionStrip::CloseClicked, this, &QWidget::close);
    layout->addWidget(m_captionPanel);

    m_tabs = new QTabWidget(this);
    m_tabs->setTabPosition(QTabWidget::West);
    m_tabs->setDocumentMode(true);
    m_tabs->setAccessibleName(tr("Tool tabs"));
    // The tabs stay hidden until UpdateView finds a file node with children.
    m_tabs->setVisible(false);
    m_tabs->tabBar()->setAcceptDrops(true);
    // The filter on the bar sees drags and right-clicks; the one on the tab control sees its
    // FocusIn.
    m_tabs->tabBar()->installEventFilter(this);
    m_tabs->installEventFilter(this);
    layout->addWidget(m_tabs, 1);
    connect(m_tabs, &QTabWidget::currentChanged, this, &TToolboxView2::tabChanged);

    // Single shot of 1000 ms: a drag must rest a second on one tab before that tab opens.
    TabTimer.setInterval(1000);
    TabTimer.setSingleShot(true);
    connect(&TabTimer, &QTimer::timeout, this, &TToolboxView2::TabTimerFired);
}

TToolboxView2::~TToolboxView2()
{
    // Set first so NodeLinkChanged, tabChanged and hideEvent do nothing while the view is torn
    // down.
    m_destroying = true;
    TabTimer.stop();
    // The tabs' views go with the tab control: nothing of theirs may reach
    // this view on the way.
    disconnect(m_tabs, nullptr, this, nullptr);
    for (int i = 0; i < m_tabs->count(); ++i)
        if (TSplitterView* view = NodeViewOf(i))
            disconnect(view, nullptr, this, nullptr);
    // Unlinking last reaches NodeLinkChanged, which returns at once because m_destroying is set.
    NodeLink().SetTarget(nullptr);
}

void TToolboxView2::SetTreeOwner(ITreeViewOwner* owner)
{
    // Kept for tabs added later, and passed on to every existing tab's view now.
    m_treeOwner = owner;
    for (int i = 0; i < m_tabs->count(); ++i)
        if (TSplitterView* view = NodeViewOf(i))
            view->SetTreeOwner(owner);
}

void TToolboxView2::SetCaptionPanelVisible(bool visible)
{
    m_captionPanel->setVisible(visible);
}

QString TToolboxView2::CaptionText() const
{
    return m_captionPanel->Text();
}

int TToolboxView2::TabCount() const
{
    return m_tabs->count();
}

TSplitterView* TToolboxView2::NodeViewOf(int i) const
{
    if (i < 0 || i >= m_tabs->count())
        return nullptr;
    // addTab makes the splitter view a direct child of the tab's sheet, so the search looks only
    // there.
    return m_tabs->widget(i)->findChild<TSplitterView*>(QString(), Qt::FindDirectChildrenOnly);
}

int TToolboxView2::tabIndexOf(const TSplitterView* view) const
{
    // A null view matches no tab and gives -1.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (view && NodeViewOf(i) == view)
            return i;
    return -1;
}

void TToolboxView2::NodeLinkChanged()
{
    if (m_destroying)
        return;
    if (Node())
        UpdateView(ukAll);
    else
        close();
}

void TToolboxView2::UpdateView(int kind)
{
    // m_syncing stops re-entry while tabs are removed and added; ukNone asks for nothing.
    if (kind == ukNone || m_syncing)
        return;
    m_syncing = true;
    TNode* file = Node();
    auto* fileNode = dynamic_cast<TFileNode*>(file);
    // Tabs show only for a file node that has children.
    m_tabs->setVisible(fileNode && fileNode->HasChildren());
    if (fileNode)
        m_captionPanel->SetText(tr("Toolbox - %1").arg(ShownText(fileNode->Title())));

    if (file) {
        // Gone roots lose their tabs. A root leaving is announced while it
        // still names its parent, so the children list decides.
        const std::vector<TNode*>& children = file->Children();
        // Walks backwards so a removal never shifts a tab still to be checked.
        for (int i = m_tabs->count() - 1; i >= 0; --i) {
            TSplitterView* view = NodeViewOf(i);
            TNode* root = view ? view->Node() : nullptr;
            if (!root || root->Destroying() || std::find(children.begin(), children.end(), root) == children.end())
                removeTab(i);
        }
        // New roots get tabs at their place.
        for (TNode* child : std::vector<TNode*>(file->Children())) {
            bool shown = false;
            // Example: children A, B, C with tabs for A and C; B is found unshown and addTab
            // places it at min(1, 2) = 1.
            for (int i = 0; i < m_tabs->count() && !shown; ++i)
                shown = NodeViewOf(i) && NodeViewOf(i)->Node() == child;
            if (!shown)
                addTab(child);
        }
    } else {
        for (int i = m_tabs->count() - 1; i >= 0; --i)
            removeTab(i);
    }
    m_syncing = false;
    // After syncing, a visible toolbox with tabs but no active view activates its current tab.
    if (!m_activeView && m_tabs->count() > 0 && isVisible())
        SetActiveNodeView(NodeViewOf(m_tabs->currentIndex()));
}

void TToolboxView2::addTab(TNode* root)
{
    const auto* rootNode = dynamic_cast<const TRootNode*>(root);
    auto* sheet = new QWidget;
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    auto* view = new TSplitterView(sheet);
    sheetLayout->addWidget(view);
    view->SetFileItem(FileItem());
    // An index past the last tab puts the tab at the end.
    const int position = std::min(root->Index(), m_tabs->count());
    m_tabs->insertTab(position, sheet, rootNode ? ShownText(rootNode->Title()) : QString());
    view->SetTreeOwner(m_treeOwner);
    view->AttachRoot(FileItem(), root->Index());
    if (TNodeTreeView* tree = view->Tree()) {
        // The tab text carries the title, so the tree's own caption is hidden.
        tree->SetToolTab(true);
        view->TreeHost()->SetCaptionVisible(false);
    }
    // Renames and moves of the root reach tabNodeChanged through this.
    connect(view, &TSplitterView::NodeChanged, this, &TToolboxView2::tabNodeChanged);
    view->show();
}

void TToolboxView2::removeTab(int position)
{
    TSplitterView* view = NodeViewOf(position);
    QWidget* sheet = m_tabs->widget(position);
    // Taken before removal, since afterwards the view can no longer be found by position.
    const bool wasActive = view && view == m_activeView;
    if (view) {
        // No signal of the departing view may reach tabNodeChanged.
        disconnect(view, nullptr, this, nullptr);
        view->hide();
    }
    sheet->hide();
    {
        // Detach first so that no notice reaches a view being torn down.
        QSignalBlocker block(m_tabs);
        m_tabs->removeTab(position);
    }
    if (view) {
        // The view, its preview, tree and tree host are all unlinked from their nodes so none
        // still refers to the model once the tab is gone.
        view->NodeLink().SetTarget(nullptr);
        if (TBrowserView* preview = view->Preview())
            preview->NodeLink().SetTarget(nullptr);
        if (TNodeTreeView* tree = view->Tree())
            tree->SetRootNode(nullptr);
        if (TNodeTreeView2* host = view->TreeHost())
            host->NodeLink().SetTarget(nullptr);
    }
    if (wasActive) {
        m_activeView = nullptr;
        // The neighbour at the same place takes over: removing tab 2 of 3 leaves 2 tabs and
        // activates min(2, 1) = 1.
        if (m_tabs->count() > 0)
            SetActiveNodeView(NodeViewOf(std::min(position, m_tabs->count() - 1)));
        else
            emit NodeViewRemoved(view);
    }
    // Deferred, so the sheet and its view still exist while receivers of the signal above run.
    sheet->deleteLater();
}

void TToolboxView2::tabNodeChanged(TSplitterView* view)
{
    TNode* root = view->Node();
    if (!RootIsLive(root))
        return;
    // A view no longer in the tabs yields -1 and is ignored.
    const int position = tabIndexOf(view);
    if (position < 0)
        return;
    if (const auto* rootNode = dynamic_cast<const TRootNode*>(root))
        m_tabs->setTabText(position, ShownText(rootNode->Title()));
    const int index = root->Index();
    // The tab follows the root's index; an index outside the tabs leaves it where it is.
    if (index != position && index >= 0 && index < m_tabs->count())
        m_tabs->tabBar()->moveTab(position, index);
}

void TToolboxView2::SetActiveNodeView(TSplitterView* view)
{
    // A repeat call emits nothing.
    if (view == m_activeView)
        return;
    m_activeView = view;
    // Emitted even for null or a view of no tab here, which then stops at the position check.
    emit ActiveNodeViewChanged(view);
    const int position = tabIndexOf(view);
    if (position < 0)
        return;
    if (m_tabs->currentIndex() != position) {
        // Blocked so the switch does not come back through tabChanged.
        QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(position);
    }
    view->show();
    if (TBrowserView* preview = view->Preview())
        preview->ShowHandler();
    view->raise();

    // At most one toolbox tab's views are live at a time, across all
    // toolboxes; the presentation's are never hidden here.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // findChildren searches each top-level window recursively, so views of other toolboxes are
        // hidden too.
        for (TSplitterView* other : top->findChildren<TSplitterView*>()) {
            // A presentation opened under another extension stays too.
            if (other == view || !other->Tree() || IsPresentationFile(other->Tree()->FileItem()) ||
                other->HostsPresentation())
                continue;
            other->hide();
            if (TBrowserView* preview = other->Preview())
                preview->HideHandler();
        }
    }
}

void TToolboxView2::tabChanged(int index)
{
    // Tab switches made by syncing or teardown are not the user's choosing.
    if (m_syncing || m_destroying)
        return;
    SetActiveNodeView(NodeViewOf(index));
}

void TToolboxView2::TabTimerFired()
{
    // Every drag move restarts the timer and a drag leaving stops it, so a
    // firing timer means the pointer rested on that tab.
    TabTimer.stop();
    // Checked again since the tabs may have changed while the timer ran; -1 from tabAt, no tab
    // under the pointer, opens nothing.
    if (TabTimerIndex >= 0 && TabTimerIndex < m_tabs->count() && TabTimerIndex != m_tabs->currentIndex())
        m_tabs->setCurrentIndex(TabTimerIndex);
}

void TToolboxView2::DragOverTab(int index)
{
    // Stopping then starting resets the countdown on each move.
    TabTimer.stop();
    TabTimerIndex = index;
    TabTimer.start();
}

bool TToolboxView2::eventFilter(QObject* watched, QEvent* event)
{
    QTabBar* bar = m_tabs->tabBar();
    if (watched == bar) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            DragOverTab(bar->tabAt(drag->position().toPoint()));
            // Only the tree under the tab takes the drop.
            drag->ignore();
            // The enter is accepted so Qt keeps sending move events to the bar; each move is
            // ignored so the bar itself never accepts a drop.
            if (event->type() == QEvent::DragEnter)
                drag->accept();
            // The bar does not see drag events itself.
            return true;
        }
        case QEvent::DragLeave:
            // A drag that leaves opens no tab.
            TabTimer.stop();
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A right-click release selects the tab under the pointer and pops the menu there;
            // other buttons pass on to the bar.
            if (mouse->button() == Qt::RightButton) {
                const int under = bar->tabAt(mouse->position().toPoint());
                if (under >= 0)
                    m_tabs->setCurrentIndex(under);
                if (m_popupMenu)
                    m_popupMenu->popup(mouse->globalPosition().toPoint());
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == m_tabs && event->type() == QEvent::FocusIn) {
        // Gaining focus announces the active view again so commands go to it, though it has not
        // changed.
        emit ActiveNodeViewChanged(m_activeView);
    }
    return QWidget::eventFilter(watched, event);
}

void TToolboxView2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // hideEvent forgets the active view, so after a hide the current tab is activated anew; when
    // it is still the active one, its view and preview are only shown again.
    if (m_tabs->count() > 0) {
        TSplitterView* current = NodeViewOf(m_tabs->currentIndex());
        if (current != m_activeView)
            SetActiveNodeView(current);
        else if (current) {
            current->show();
            if (TBrowserView* preview = current->Preview())
                preview->ShowHandler();
        }
    }
    // Syncs the tabs on each showing.
    UpdateView(ukAll);
}

void TToolboxView2::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // During teardown the active view is kept; otherwise it is forgotten.
    if (!m_destroying && m_activeView) {
        // Forget the active view; the next showing activates its tab again.
        m_activeView = nullptr;
    }
}

} // namespace pavilo
