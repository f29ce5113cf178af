/*
 * Implements the structure tree. TNodeTreeView puts a TNodeTreeControl over a TNodeTreeModel and
 * keeps the tree's selection, focus and expansion in the nodes' view flags, with node links to the
 * root, current, selected and focused nodes. The flow runs both ways: model signals for flag
 * changes update the links and the rows, while mouse, key and drag input becomes calls such as
 * MakeCurrent, MoveSelectedBit and DropNode, which set those flags. Edits run through runEdit
 * against the view's own transaction manager, and command states are refreshed lazily when the
 * event loop is about to wait. TNodeTreeView2 hosts one view under a caption strip.
 */
#include "shell/ui/NodeTreeView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFrame>
#include <QIcon>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdlib>
#include <iterator>
#include <vector>

#include "shell/ui/ShownText.h"
#include "base/Exception.h"
#include "base/TextCodec.h"
#include "model/PVPObjModel.h"
#include "model/stream/ClipStrm.h"
#include "model/stream/StrmPers.h"
#include "model/wizards/wizobj.h"
#include "platform/qt/QtClipboard.h"
#include "shell/TreeDrop.h"
#include "shell/TreeSelection.h"
#include "shell/ui/Colors.h"
#include "shell/ui/Dialogs.h"
#include "shell/ui/NodeDragObject.h"
#include "shell/ui/NodeTreeControl.h"
#include "shell/ui/NodeTreeDelegate.h"
#include "shell/ui/NodeTreeModel.h"
#include "shell/ui/TreeArtwork.h"
#include "tools/ui/ScanDocumentDialog.h"
#include "tools/ui/WizardUI.h"

namespace pavilo {

namespace {

// One owner shared by all tree views, set through SetTreeViewOwner. It may be null, and each use
// in this file checks for that.
ITreeViewOwner* g_owner = nullptr;

QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The names of the tree's commands, kept apart from the main window's
// commands of the same purpose.
const char* const kActionNames[] = {
    "TreeUndo",         "TreeRedo",          "TreeCut",            "TreeCopy",
    "TreePaste",        "TreeDelete",        "TreeRename",         "TreeInsertPage",
    "TreeInsertLink",   "TreeInsertApplication", "TreeInsertFromFile", "TreeInsertElement",
    "TreeInsertPageWizard", "TreeInsertElemWizard", "TreeSaveAsHtml", "TreePrint",
    "TreeProperties",   "TreeShowLinks",     "TreeNewEditor",      "TreeCSSEditor",
};
// The table holds one name per TTreeAction from 0 through taCSSEditor, in enum order. The assert
// keeps the table and the enum the same length.
static_assert(std::size(kActionNames) == taCSSEditor + 1);

// taInsertPage and any action that is not an insert fall to icPage.
TInsertCommand insertCommandOf(TTreeAction action)
{
    switch (action) {
    case taInsertLink:
        return icLink;
    case taInsertApplication:
        return icApplication;
    case taInsertFromFile:
        return icFromFile;
    case taInsertElement:
        return icElement;
    case taInsertPageWizard:
        return icPageWizard;
    case taInsertElemWizard:
        return icElemWizard;
    default:
        return icPage;
    }
}

// The link is retargeted only when the node differs, so setting the same node again leaves it
// untouched.
void setLink(TNodeLink& link, TNode* node)
{
    if (link.GetNode() != node)
        link.SetTarget(node ? &node->NodeLink() : nullptr);
}

// Writes only when one of the given bits is set, and then clears vfViewChange with them. With
// flags vfSelected|vfViewChange and bits vfSelected, the result is 0. A node that has only
// vfViewChange set is left alone.
void clearBits(TNode* node, uint8_t bits)
{
    if (node && (node->ViewFlags() & bits))
        node->SetViewFlags(node->ViewFlags() & ~vfViewChange & ~bits);
}

// The first node below root, in tree order, that carries both the selected
// and the focused mark; a walk over the whole tree at worst.
TNode* markedNode(TNode* root)
{
    constexpr uint8_t both = vfSelected | vfFocused;
    // A stack seeded with the root's children in reverse, with each popped node's children pushed
    // in reverse, pops in preorder. For children A and B, where A has child A1, the order is A,
    // A1, B. The root itself is never tested.
    std::vector<TNode*> pending(root->Children().rbegin(), root->Children().rend());
    while (!pending.empty()) {
        TNode* n = pending.back();
        pending.pop_back();
        if ((n->ViewFlags() & both) == both)
            return n;
        const std::vector<TNode*>& children = n->Children();
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return nullptr;
}

QString rootTitle(const TNode* root)
{
    const auto* r = dynamic_cast<const TRootNode*>(root);
    return r ? ShownText(r->Title()) : QString();
}

// The tree's item updates wait while an edit runs.
class TUpdatesSuspended {
public:
    // Records the earlier updates state so that nested suspensions restore it correctly. The
    // QPointer lets the destructor skip a widget that was deleted during the edit.
    explicit TUpdatesSuspended(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~TUpdatesSuspended()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(m_was);
    }

private:
    QPointer<QWidget> m_widget;
    bool m_was;
};

// Whether the clipboard holds a node, asked of the platform once per change
// of the clipboard rather than on every update pass of every tree.
bool clipboardHasNode(IClipboardService& service)
{
    // These statics are shared by all trees. The cached answer is reset by the clipboard's
    // dataChanged, and also when the application's clipboard object is not the one watched, which
    // then gets its own reset connection.
    static QPointer<QClipboard> watched;
    static bool known = false;
    static bool has = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (watched != clipboard) {
        watched = clipboard;
        known = false;
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { known = false; });
    }
    if (!known) {
        has = ClipboardHasNode(service);
        known = true;
    }
    return has;
}

// What the program's last-chance handler does with a failure: show it.
void showFailure(const char* message)
{
    MessageDlg(QString::fromUtf8(message), mtError, mbOK);
}

} // namespace

ITreeViewOwner* TreeViewOwner()
{
    return g_owner;
}

void SetTreeViewOwner(ITreeViewOwner* owner)
{
    g_owner = owner;
}

// ---------------------------------------------------------------------------
// Construction

TNodeTreeView::TNodeTreeView(QWidget* parent)
    : QWidget(parent), m_viewTransactions(std::make_unique<TTransactionManager>()),
      m_rootLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this)),
      m_currentNodeLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this)),
      m_selectedLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this)),
      m_focusedLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this))
{
    // The default runners use the program's wizard UI. wizardRunner and generator wrap them each
    // time they are used.
    m_wizardRunner = [](TPageWizardNode& wizard, const std::string& params) {
        return RunWizard(wizard, params, WizardUI());
    };
    m_generator = [](std::string_view name, const std::string& params) {
        return RunGenerator(name, params, nullptr, WizardUI());
    };

    resize(188, 386);
    setAccessibleName(tr("Structure tree"));

    m_model = new TNodeTreeModel(this);
    m_tree = new TNodeTreeControl(this, this);
    m_delegate = new TNodeTreeDelegate(this);
    m_tree->setModel(m_model);
    m_tree->setItemDelegate(m_delegate);
    m_tree->setHeaderHidden(true);
    // The indentation also sets the width of the button column that ButtonRect returns and the
    // left end of the insert mark.
    m_tree->setIndentation(19);
    m_tree->setUniformRowHeights(true);
    m_tree->setRootIsDecorated(true);
    // Single selection and no edit triggers: selecting and renaming come from the view's own
    // handlers, not from the control.
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setMouseTracking(true);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setDragEnabled(false); // drags start from the view's own mouse handling
    m_tree->setAccessibleName(tr("Structure"));
    m_tree->setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    m_renameTimer.setSingleShot(true);
    // A click that arms a rename waits one double-click interval, so a double click, which stops
    // this timer, can still cancel it.
    m_renameTimer.setInterval(QApplication::doubleClickInterval());
    connect(&m_renameTimer, &QTimer::timeout, this, &TNodeTreeView::beginRename);
    m_currentCheckTimer.setSingleShot(true);
    // Zero-interval single shots run once after the pending events. A burst of row removals or
    // flag changes therefore leads to one check.
    m_currentCheckTimer.setInterval(0);
    connect(&m_currentCheckTimer, &QTimer::timeout, this, &TNodeTreeView::keepCurrentInTree);
    m_markTimer.setSingleShot(true);
    m_markTimer.setInterval(0);
    connect(&m_markTimer, &QTimer::timeout, this, &TNodeTreeView::followMarks);

    m_rootLink->OnChange = [this](TNodeLink&) { rootChanged(); };
    // CurrentNodeChanged is emitted only when the node differs from the last one seen. If the same
    // node loses the focused bit it had last time, followMarks is scheduled instead.
    m_currentNodeLink->OnChange = [this](TNodeLink& link) {
        TNode* node = link.GetNode();
        const bool focused = node && (node->ViewFlags() & vfFocused);
        const bool lostFocus = node == m_lastCurrent && m_currentFocused && !focused;
        m_currentFocused = focused;
        if (node != m_lastCurrent) {
            m_lastCurrent = node;
            emit CurrentNodeChanged();
        } else if (lostFocus) {
            // Whoever took the focused bit may lie in a branch without rows,
            // which no entry hears.
            m_markTimer.start();
        }
    };

    connectModel();
    // createPopupMenu reads m_actions, so the actions must exist first.
    createActions();
    createPopupMenu();
    applyRootLook();

    // Repaints when focus enters or leaves the control, whichever widget is on the other side.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (from == m_tree || to == m_tree)
            m_tree->viewport()->update();
    });
    // The commands' update pass runs when the event loop is about to wait,
    // once for whatever changed meanwhile.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_actionsStale)
                UpdateActions();
        });
    // A clipboard change only marks the commands stale. clipboardHasNode resets its cached answer
    // through its own connection.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { m_actionsStale = true; });
}

TNodeTreeView::~TNodeTreeView()
{
    // No row may report to a view that is going.
    m_model->SetRootNode(nullptr);
    // Nothing may reach the view from the links while it goes.
    m_rootLink->OnChange = nullptr;
    m_currentNodeLink->OnChange = nullptr;
    // Drops the focusChanged connection made in the constructor.
    disconnect(qApp, nullptr, this, nullptr);
    // Nodes this view's edits and drags handed its manager forget it: it
    // goes with the view.
    if (TNode* root = RootNode()) {
        TStepRecorder* mine = m_viewTransactions.get();
        root->ForEachNode([mine](TNode* n) {
            if (n->TransactionManager() == mine)
                n->SetTransactionManager(nullptr);
        });
    }
}

void TNodeTreeView::connectModel()
{
    connect(m_model, &TNodeTreeModel::ViewStateChanged, this, &TNodeTreeView::viewStateChanged);
    // Every structural or flag change only marks the commands stale, and the update pass waits for
    // aboutToBlock.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { m_actionsStale = true; });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_actionsStale = true; });
    connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] { m_actionsStale = true; });
    connect(m_model, &TNodeTreeModel::ViewStateChanged, this, [this] { m_actionsStale = true; });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TNodeTreeView::rowsInserted);
    // A removal schedules keepCurrentInTree rather than running it, so the check sees the tree
    // after the whole removal.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_currentCheckTimer.start(); });
    // A reset drops the hot, drag-candidate and mark items and clears the mark kind, since the
    // rows they named are gone.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_hotItem = QPersistentModelIndex();
        m_dragCandidate = QPersistentModelIndex();
        m_markItem = QPersistentModelIndex();
        m_mark = imNone;
    });
    connect(m_tree, &QTreeView::expanded, this, &TNodeTreeView::itemExpanded);
    connect(m_tree, &QTreeView::collapsed, this, &TNodeTreeView::itemCollapsed);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentItemChanged(current); });
}

void TNodeTreeView::createActions()
{
    // Builds one QAction per TTreeAction, indexed by the enum value, so m_actions[a] and
    // kActionNames[a] line up. Shortcuts apply while the view or any child of it has the focus.
    for (int a = 0; a <= taCSSEditor; ++a) {
        const TTreeActionInfo& info = TreeActionInfo(TTreeAction(a));
        auto* action = new QAction(fromStd(info.Caption), this);
        action->setObjectName(QString::fromLatin1(kActionNames[a]));
        if (!info.Shortcut.empty()) {
            action->setShortcut(QKeySequence::fromString(fromStd(info.Shortcut)));
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(action, &QAction::triggered, this, [this, a] { executeAction(TTreeAction(a)); });
        addAction(action);
        m_actions[a] = action;
    }
    m_actions[taPrint]->setToolTip(tr("Print selected node"));
    m_actions[taPrint]->setStatusTip(tr("Print selected node"));
    m_actions[taSaveAsHtml]->setVisible(false);
    m_actions[taSaveAsHtml]->setEnabled(false);
}

void TNodeTreeView::createPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setAccessibleName(tr("Structure tree commands"));
    m_newMenu = new QMenu(tr("Ne&w..."), this);
    // The New submenu holds the page-level inserts, then, after a separator, the two element
    // inserts.
    for (TTreeAction a : {taInsertPage, taInsertLink, taInsertApplication, taInsertFromFile, taInsertPageWizard})
        m_newMenu->addAction(m_actions[a]);
    m_newMenu->addSeparator();
    m_newMenu->addAction(m_actions[taInsertElement]);
    m_newMenu->addAction(m_actions[taInsertElemWizard]);
}

QMenu* TNodeTreeView::PopupMenu()
{
    // The menu is rebuilt each time it opens. Enabled states are refreshed first, and the owner's
    // actions are looked up again, so a new owner is used at once.
    UpdateActions();
    // The edit commands are the main window's when there is one: they
    // forward to this tree while it is the active view.
    ITreeViewOwner* owner = TreeViewOwner();
    auto pick = [&](const char* ownerName, TTreeAction own) {
        QAction* action = owner ? owner->OwnerAction(QString::fromLatin1(ownerName)) : nullptr;
        return action ? action : m_actions[own];
    };
    m_popupMenu->clear();
    m_popupMenu->addAction(pick("EditUndo", taUndo));
    m_popupMenu->addAction(pick("EditRedo", taRedo));
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(pick("EditCut", taCut));
    m_popupMenu->addAction(pick("EditCopy", taCopy));
    m_popupMenu->addAction(pick("EditPaste", taPaste));
    m_popupMenu->addAction(pick("EditDelete", taDelete));
    m_popupMenu->addSeparator()->setVisible(false);
    m_popupMenu->addAction(m_actions[taRename]);
    m_popupMenu->addMenu(m_newMenu)->setVisible(false);
    m_popupMenu->addAction(m_actions[taSaveAsHtml]);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_actions[taPrint]);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_actions[taProperties]);
    m_popupMenu->addAction(m_actions[taShowLinks]);
    return m_popupMenu;
}

// ---------------------------------------------------------------------------
// Root, state and building

void TNodeTreeView::SetRootNode(TNode* root)
{
    // Retargeting is not a change of the root.
    auto handler = std::move(m_rootLink->OnChange);
    m_rootLink->OnChange = nullptr;
    m_rootLink->SetTarget(root ? &root->NodeLink() : nullptr);
    m_rootLink->OnChange = std::move(handler);
    // Clearing m_built makes the next EnsureBuilt lay out expansion and the current node for the
    // new root. It runs now only when the view is visible; otherwise showEvent runs it.
    m_built = false;
    setLink(*m_selectedLink, nullptr);
    setLink(*m_focusedLink, nullptr);
    // A current node outside the new root, or any current node when the root is null, is dropped.
    // A current node inside the root stays current.
    if (TNode* current = m_currentNodeLink->GetNode(); current && (!root || !IsInside(current, root)))
        setCurrentNode(nullptr);
    // The model is reset only after the selected and focused links are cleared.
    m_model->SetRootNode(root);
    applyRootLook();
    if (root)
        setWindowTitle(rootTitle(root));
    if (isVisible())
        EnsureBuilt();
}

QTreeView* TNodeTreeView::Tree() const
{
    return m_tree;
}

TNode* TNodeTreeView::RootNode() const
{
    return m_rootLink->GetNode();
}

void TNodeTreeView::SetEditable(bool editable)
{
    m_editable = editable;
    // Drops on the viewport are switched with the mode. DragOver, Drop, drag starts and the popup
    // check m_editable as well.
    m_tree->setDragDropMode(editable ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    m_tree->viewport()->setAcceptDrops(editable);
    if (!editable)
        cancelRename();
}

bool TNodeTreeView::HasModifiedNodes() const
{
    TNode* root = RootNode();
    if (!root)
        return false;
    bool modified = false;
    // Every node is visited even after a modified one is found; the result is true if any node is
    // modified.
    root->ForEachNode([&modified](TNode* n) { modified = modified || n->Modified(); });
    return modified;
}

TTreeState TNodeTreeView::State() const
{
    // A snapshot of the root, the manager, the tool-tab flag and the selected and current nodes,
    // handed to the command functions that decide and perform edits.
    TTreeState s;
    s.Root = RootNode();
    s.ViewTransactions = m_viewTransactions.get();
    s.IsToolTab = m_isToolTab;
    s.Selected = selectedNode();
    s.Current = m_currentNodeLink->GetNode();
    return s;
}

TNode* TNodeTreeView::selectedNode() const
{
    return m_selectedLink->GetNode();
}

TNode* TNodeTreeView::focusedNode() const
{
    return m_focusedLink->GetNode();
}

TNode* TNodeTreeView::HotNode() const
{
    return m_model->NodeOf(m_hotItem);
}

bool TNodeTreeView::IsActiveControl() const
{
    // With an owner, only the owner's active control counts; without one, the control's own focus
    // counts.
    if (ITreeViewOwner* owner = TreeViewOwner())
        return owner->ActiveControl() == m_tree;
    return m_tree->hasFocus();
}

void TNodeTreeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Keys are decided on show, when the window the view sits in is known. The tree is then built
    // if that is still pending.
    yieldSharedKeys();
    EnsureBuilt();
}

bool TNodeTreeView::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    // Moved into or out of the main window: the keys are decided again.
    if (event->type() == QEvent::ParentChange)
        yieldSharedKeys();
    return done;
}

void TNodeTreeView::yieldSharedKeys()
{
    // Inside the window whose own commands take the same keys (the main
    // window's Undo, Cut, Properties, ... which forward to this tree), the
    // window's command keeps the key: two commands on one key would make Qt
    // run neither. A tree without an owner keeps its keys.
    static const std::pair<TTreeAction, const char*> kShared[] = {
        {taUndo, "EditUndo"},   {taRedo, "EditRedo"},     {taCut, "EditCut"},
        {taCopy, "EditCopy"},   {taPaste, "EditPaste"},   {taDelete, "EditDelete"},
        {taProperties, "ShowProperties"},
    };
    ITreeViewOwner* owner = TreeViewOwner();
    QWidget* top = window();
    for (const auto& [action, ownerName] : kShared) {
        QAction* own = m_actions[action];
        const QKeySequence key = QKeySequence::fromString(fromStd(TreeActionInfo(action).Shortcut));
        // An owner action clashes only when it has the same non-empty key and the widget it is
        // parented to, if any, lies in this view's window. A view that is its own window looks up
        // nothing.
        QAction* other = owner && top != this ? owner->OwnerAction(QString::fromLatin1(ownerName)) : nullptr;
        auto* home = other ? qobject_cast<QWidget*>(other->parent()) : nullptr;
        const bool clash = other && !key.isEmpty() && other->shortcut() == key && (!home || home->window() == top);
        // On a clash the key is cleared; otherwise it is set again from TreeActionInfo, so leaving
        // the owner's window gives the key back.
        own->setShortcut(clash ? QKeySequence() : key);
    }
}

void TNodeTreeView::EnsureBuilt()
{
    TNode* root = RootNode();
    if (m_built || !root)
        return;
    // The flag is set before the build starts. An empty root leaves m_built false, so a later root
    // or show still builds.
    m_built = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TNode* current = ShowCurrent(root, m_currentNodeLink->GetNode());
    // Branches open as their nodes say; deeper ones open as they appear.
    for (int row = 0, rows = m_model->rowCount(); row < rows; ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (TNode* node = m_model->NodeOf(index); node && (node->ViewFlags() & vfExpanded))
            setItemExpanded(index, true);
    }
    // The current node is adopted after the top branches are opened, so its row is more likely to
    // exist to be selected and scrolled to.
    adoptCurrent(current);
    m_hotItem = QPersistentModelIndex();
    m_dragCandidate = QPersistentModelIndex();
    QApplication::restoreOverrideCursor();
}

void TNodeTreeView::MakeNodeCurrent(TNode* node)
{
    if (!node)
        return;
    // MakeCurrent moves the marks from the selected and current nodes to the new one; adoptCurrent
    // then brings the links and the row in line.
    MakeCurrent(selectedNode(), m_currentNodeLink->GetNode(), node);
    adoptCurrent(node);
}

void TNodeTreeView::setCurrentNode(TNode* node)
{
    setLink(*m_currentNodeLink, node);
}

// The node holds the selected and focused bits: the tree follows it even
// where its row was not made yet when the bits were set.
void TNodeTreeView::adoptCurrent(TNode* node)
{
    // With no node, all three links are cleared together.
    if (!node) {
        setLink(*m_selectedLink, nullptr);
        setLink(*m_focusedLink, nullptr);
        setCurrentNode(nullptr);
        return;
    }
    setLink(*m_selectedLink, node);
    setLink(*m_focusedLink, node);
    // A node without a row changes only the links; the control's selection stays as it was.
    const QModelIndex index = m_model->IndexOf(node);
    if (index.isValid()) {
        selectItem(index);
        m_tree->scrollTo(index);
    }
    setCurrentNode(node);
    UpdateActions();
}

// After rows went: a current node that left the tree hands over to the row
// the tree control now selects, or to none.
void TNodeTreeView::keepCurrentInTree()
{
    // The timer is stopped, so a direct call also cancels a pending one.
    m_currentCheckTimer.stop();
    TNode* root = RootNode();
    TNode* current = m_currentNodeLink->GetNode();
    if (current && root && IsInside(current, root))
        return;
    // With neither a current nor a focused node there is nothing to hand over.
    if (!current && !focusedNode())
        return;
    // After the removal the control's current index names the successor. The successor must lie
    // inside the root and differ from the node that left, otherwise the tree ends with no current
    // node.
    TNode* next = root ? m_model->NodeOf(m_tree->currentIndex()) : nullptr;
    if (next && IsInside(next, root) && next != current) {
        MakeCurrent(selectedNode(), current, next);
        adoptCurrent(next);
    } else {
        adoptCurrent(nullptr);
    }
}

// The current node gave up its focused bit and no row took it: the marks
// went to a node without a row (a page script's jump into a branch never
// opened), or nowhere (an id no node has).
void TNodeTreeView::followMarks()
{
    m_markTimer.stop();
    TNode* root = RootNode();
    TNode* current = m_currentNodeLink->GetNode();
    // A current node that left the tree is handed over by keepCurrentInTree.
    if (!root || (current && !IsInside(current, root)))
        return;
    // Someone still holds the focused bit, either the focused link's node or the current node
    // itself, so nothing was lost.
    for (TNode* n : {focusedNode(), current})
        if (n && (n->ViewFlags() & vfFocused))
            return;
    TNode* marked = markedNode(root);
    if (!marked) {
        // The show stays on the current node, which takes the focused bit
        // back so that the next jump away from it is heard; without the
        // selected bit the views showing it do not load it again.
        if (current && current != root)
            current->SetViewFlags((current->ViewFlags() & ~vfViewChange) | vfFocused);
        return;
    }
    // The earlier selected node loses its bit so that one node per tree stays selected.
    if (TNode* previous = selectedNode(); previous && previous != marked)
        clearBits(previous, vfSelected);
    revealItem(m_model->IndexOf(marked));
    adoptCurrent(marked);
    // The views that follow the current node take a node up when it
    // announces its marks; it announced them before it was current here.
    marked->SetViewFlags(marked->ViewFlags() | vfViewChange);
}

void TNodeTreeView::FireMarkTimer()
{
    // Runs a pending followMarks now, as if the timer had fired; with nothing pending it does
    // nothing.
    if (m_markTimer.isActive())
        followMarks();
}

// Opens the closed branches above a row, setting their expanded bits as a
// press on their buttons would, and scrolls the row into view.
void TNodeTreeView::revealItem(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Closed ancestors are collected from the inside out and then opened from the outermost down.
    // Persistent indexes are kept because opening a branch can insert rows.
    std::vector<QPersistentModelIndex> closed;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) {
        TNode* node = m_model->NodeOf(p);
        // A branch counts as closed when either the control shows it closed or its node lacks the
        // expanded bit, so both are set.
        if (!m_tree->isExpanded(p) || (node && !(node->ViewFlags() & vfExpanded)))
            closed.emplace_back(p);
    }
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        SetExpanded(m_model->NodeOf(*it), true);
        setItemExpanded(*it, true);
    }
    m_tree->scrollTo(index);
}

void TNodeTreeView::rootChanged()
{
    // A root that is gone hides the view. A change flagged with vfViewChange is only a change of
    // view state and leaves the title and colours as they are.
    TNode* root = RootNode();
    if (!root) {
        hide();
        return;
    }
    if (root->ViewFlags() & vfViewChange)
        return;
    setWindowTitle(rootTitle(root));
    applyRootLook();
    m_tree->viewport()->update();
}

void TNodeTreeView::applyRootLook()
{
    const auto* root = dynamic_cast<const TRootNode*>(RootNode());
    QPalette palette = m_tree->palette();
    // Base and Window take the root's background and Text its font colour; without a TRootNode
    // they take button face and black.
    const QColor background = ToQColor(root ? root->BgColor() : clBtnFace);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Text, ToQColor(root ? root->FontColor() : clBlack));
    m_tree->setPalette(palette);
}

void TNodeTreeView::viewStateChanged(const QModelIndex& index)
{
    TNode* node = m_model->NodeOf(index);
    if (!node)
        return;
    const uint8_t flags = node->ViewFlags();
    // One selected and one focused node per tree.
    if (flags & vfSelected) {
        if (TNode* previous = selectedNode(); previous && previous != node)
            clearBits(previous, vfSelected);
        setLink(*m_selectedLink, node);
    } else if (selectedNode() == node) {
        setLink(*m_selectedLink, nullptr);
    }
    if (flags & vfFocused) {
        if (TNode* previous = focusedNode(); previous && previous != node)
            clearBits(previous, vfFocused);
        setLink(*m_focusedLink, node);
        // selectItem sets m_selectingItem, so currentItemChanged does not take this as a keyboard
        // move.
        selectItem(index);
        // Marked from outside (a jump) inside a closed branch: open it, also
        // while the tree is hidden, where the control does not scroll.
        revealItem(index);
        setCurrentNode(node);
    } else if (focusedNode() == node) {
        setLink(*m_focusedLink, nullptr);
    }
    // Expansion is applied from the bit each time, through setItemExpanded, so itemExpanded does
    // not write the bit back.
    setItemExpanded(index, flags & vfExpanded);
    m_tree->update(index);
}

void TNodeTreeView::rowsInserted(const QModelIndex& parent, int first, int last)
{
    // New rows whose nodes already carry selected, focused or expanded bits are handled as if
    // their flags had just changed. Rows without these bits are skipped.
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        TNode* node = m_model->NodeOf(index);
        if (!node)
            continue;
        if (node->ViewFlags() & (vfSelected | vfFocused | vfExpanded))
            viewStateChanged(index);
    }
}

void TNodeTreeView::setItemExpanded(const QModelIndex& index, bool expanded)
{
    // Does nothing when the control already matches. The flag is saved and restored, so nested
    // calls from itemExpanded keep it set until the outermost call returns.
    if (!index.isValid() || m_tree->isExpanded(index) == expanded)
        return;
    const bool was = m_applyingExpansion;
    m_applyingExpansion = true;
    m_tree->setExpanded(index, expanded);
    m_applyingExpansion = was;
}

void TNodeTreeView::itemExpanded(const QModelIndex& index)
{
    TNode* node = m_model->NodeOf(index);
    // Only an expand the user makes writes the bit; an expand applied from the bit does not write
    // it back.
    if (!m_applyingExpansion)
        SetExpanded(node, true);
    // The children's rows appear now: open those whose nodes say so.
    for (int row = 0, rows = m_model->rowCount(index); row < rows; ++row) {
        const QModelIndex child = m_model->index(row, 0, index);
        if (TNode* n = m_model->NodeOf(child); n && (n->ViewFlags() & vfExpanded))
            setItemExpanded(child, true);
    }
}

void TNodeTreeView::itemCollapsed(const QModelIndex& index)
{
    if (!m_applyingExpansion)
        SetExpanded(m_model->NodeOf(index), false);
}

void TNodeTreeView::selectItem(const QModelIndex& index)
{
    const bool was = m_selectingItem;
    m_selectingItem = true;
    // The flag is saved and restored around the call, so currentItemChanged ignores the change
    // this makes, also when calls nest.
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_selectingItem = was;
}

// The tree control's own selection change: only the keyboard moves it.
void TNodeTreeView::currentItemChanged(const QModelIndex& current)
{
    // Acts only during treeKeyPress's base key handling, outside selectItem, and not between a row
    // press and its release. KeyboardSelect decides, from the old current node or else the focused
    // one, whether the move is taken.
    if (m_selectingItem || !m_keyboardSelecting || !m_nativeSelectionAllowed)
        return;
    TNode* node = m_model->NodeOf(current);
    TNode* old = m_currentNodeLink->GetNode();
    if (KeyboardSelect(old ? old : focusedNode(), node))
        adoptCurrent(node);
}

// ---------------------------------------------------------------------------
// Mouse and keyboard

bool TNodeTreeView::onButton(const QModelIndex& index, const QPoint& pos) const
{
    // Only items with children have a button; a press in a leaf's indent column counts as a press
    // on its row.
    return index.isValid() && m_model->hasChildren(index) && m_tree->ButtonRect(index).contains(pos);
}

bool TNodeTreeView::onLabel(const QModelIndex& index, const QPoint& pos) const
{
    if (!index.isValid())
        return false;
    const QRect item = m_tree->visualRect(index);
    // The label's rect comes from the delegate's text layout for the shown text, so a press right
    // of the text does not count as on the label.
    return TNodeTreeDelegate::TextRect(item, m_tree->fontMetrics(), index.data().toString()).contains(pos);
}

void TNodeTreeView::setHotItem(const QModelIndex& index)
{
    // Both the old and the new hot row are repainted, and nothing happens when the row is
    // unchanged.
    if (index == QModelIndex(m_hotItem))
        return;
    if (m_hotItem.isValid())
        m_tree->update(m_hotItem);
    m_hotItem = index;
    if (m_hotItem.isValid())
        m_tree->update(m_hotItem);
}

void TNodeTreeView::updateCursor(const QPoint& pos)
{
    QWidget* viewport = m_tree->viewport();
    const QModelIndex index = m_tree->indexAt(pos);
    if (onButton(index, pos)) {
        TNode* node = m_model->NodeOf(index);
        const bool expanded = node && (node->ViewFlags() & vfExpanded);
        // The plus or minus cursor follows the node's expanded bit.
        viewport->setCursor(TreeCursor(expanded ? tcMinusArrow : tcPlusArrow));
    } else if (index.isValid()) {
        // Over an item's row: its label, right of it, or its indent.
        viewport->setCursor(Qt::PointingHandCursor);
    } else {
        viewport->unsetCursor();
    }
}

void TNodeTreeView::treeMousePress(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The press arms a rename, which the release may start. It also cancels any running rename and
    // any pending one.
    m_renameArmed = true;
    m_renameTimer.stop();
    m_tree->setFocus(Qt::MouseFocusReason);
    cancelRename();
    updateCursor(pos);
    setHotItem({});
    m_dragCandidate = QPersistentModelIndex();
    m_pressOnButton = false;
    const QModelIndex index = m_tree->indexAt(pos);
    TNode* node = m_model->NodeOf(index);
    if (!node)
        return;
    // A press on a button toggles the branch and adopts whichever node ToggleExpanded returns as
    // current. The row is not selected, and no drag can start, because the candidate was cleared.
    if (onButton(index, pos)) {
        m_pressOnButton = true;
        if (TNode* current = ToggleExpanded(node, selectedNode()))
            adoptCurrent(current);
        m_tree->viewport()->repaint();
        return;
    }
    // Native selection stays off until the release, so moves with the button held either drag or
    // move the selected bit.
    m_nativeSelectionAllowed = false;
    if (event->button() == Qt::LeftButton)
        m_dragCandidate = index;
    m_mouseDownPoint = pos;
    // The press moves only the selected bit; the current node changes on release.
    if (node != selectedNode())
        MoveSelectedBit(selectedNode(), node);
}

void TNodeTreeView::treeMouseMove(QMouseEvent* event)
{
    if (IsRenaming())
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = m_tree->indexAt(pos);
    setHotItem(index);
    updateCursor(pos);
    // Hover and cursor update on every move. Drag and selection tracking need a held button after
    // a row press, with no drag running.
    if (event->buttons() == Qt::NoButton || m_nativeSelectionAllowed || m_dragging)
        return;
    const int distance = QApplication::startDragDistance();
    const QPoint moved = pos - m_mouseDownPoint;
    // A drag needs a left press on a row, an editable tree and a move beyond the start distance on
    // either axis. With a distance of 10, a move of (11, 0) starts one and (10, 10) does not.
    if (m_dragCandidate.isValid() && m_editable &&
        (std::abs(moved.x()) > distance || std::abs(moved.y()) > distance)) {
        runDrag();
        return;
    }
    // Otherwise the selected bit follows the pointer across rows while the button is held.
    if (TNode* node = m_model->NodeOf(index); node && node != selectedNode())
        MoveSelectedBit(selectedNode(), node);
}

void TNodeTreeView::treeMouseRelease(QMouseEvent* event)
{
    // While a drag runs, the release belongs to it.
    if (m_dragging)
        return;
    const QPoint pos = event->position().toPoint();
    updateCursor(pos);
    setHotItem({});
    m_nativeSelectionAllowed = true;
    m_dragCandidate = QPersistentModelIndex();
    // A release of another button while the left one is still down ends here.
    if (event->buttons() & Qt::LeftButton)
        return;
    // The press on an expand button opened or closed the branch; the
    // release then selects as any release does.
    m_pressOnButton = false;
    const QModelIndex index = m_tree->indexAt(pos);
    TNode* node = m_model->NodeOf(index);
    const bool left = event->button() == Qt::LeftButton;
    const bool renameEnabled = m_editable && CanRename(selectedNode(), RootNode());
    // focusedNode is read before the MakeCurrent below, so only a click on the label of the node
    // that was already focused can start the rename timer.
    if (RenameOnMouseUp(m_renameArmed, left, onLabel(index, pos), node && node == focusedNode(), renameEnabled))
        m_renameTimer.start();
    if (node) {
        MakeCurrent(selectedNode(), focusedNode(), node);
        adoptCurrent(node);
    }
    // A left release makes the focused node current, or the root when no node is focused. A right
    // release opens the menu only in an editable tree.
    if (left)
        setCurrentNode(focusedNode() ? focusedNode() : RootNode());
    else if (event->button() == Qt::RightButton && m_editable)
        PopupMenu()->popup(event->globalPosition().toPoint());
    m_renameArmed = false;
}

void TNodeTreeView::treeDoubleClick(QMouseEvent* event)
{
    m_renameTimer.stop();
    m_renameArmed = false;
    ITreeViewOwner* owner = TreeViewOwner();
    TNode* node = m_model->NodeOf(m_tree->indexAt(event->position().toPoint()));
    if (!owner || !node || event->button() != Qt::LeftButton)
        return;
    TNodeTreeView* presentation = owner->PresentationTree();
    // A copy may go elsewhere only when a presentation tree exists and is not this one.
    switch (DoubleClickAction(m_isToolTab, node, presentation && presentation != this)) {
    case dcPreview:
        owner->ExecutePreview();
        break;
    case dcInsertCopy:
        presentation->insertTool(node);
        break;
    case dcNothing:
        break;
    }
}

void TNodeTreeView::treeMouseLeave()
{
    m_nativeSelectionAllowed = true;
    setHotItem({});
    if (m_dragging)
        return;
    // The selected bit, which followed the pointer during a press, goes back to the focused node
    // when the pointer leaves, unless a drag is running.
    if (TNode* focused = focusedNode(); focused && focused != selectedNode())
        MoveSelectedBit(selectedNode(), focused);
}

void TNodeTreeView::treeKeyPress(QKeyEvent* event)
{
    // The Menu key or Shift+F10 opens the popup under the current row, at the text's left. The key
    // is accepted even in a read-only tree, so the base never sees it.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        if (m_editable) {
            const QRect item = m_tree->visualRect(m_tree->currentIndex());
            const QPoint at = item.isValid() ? item.bottomLeft() + QPoint(kTreeTextLeft, 0) : QPoint(0, 0);
            PopupMenu()->popup(m_tree->viewport()->mapToGlobal(at));
        }
        event->accept();
        return;
    }
    // The flag marks the base tree's own change of current index as made by the keyboard, for
    // currentItemChanged.
    m_keyboardSelecting = true;
    m_tree->BaseKeyPress(event);
    m_keyboardSelecting = false;
}

void TNodeTreeView::treeContextMenu(QContextMenuEvent* event)
{
    // The mouse's popup opens on the button's release; the keyboard's here.
    if (event->reason() == QContextMenuEvent::Keyboard && m_editable) {
        const QRect item = m_tree->visualRect(m_tree->currentIndex());
        const QPoint at = item.isValid() ? item.bottomLeft() + QPoint(kTreeTextLeft, 0) : QPoint(0, 0);
        PopupMenu()->popup(m_tree->viewport()->mapToGlobal(at));
    }
    event->accept();
}

// ---------------------------------------------------------------------------
// Renaming

bool TNodeTreeView::IsRenaming() const
{
    // A rename is running exactly while the delegate has an open editor.
    return m_delegate->Editor() != nullptr;
}

QLineEdit* TNodeTreeView::RenameEdit() const
{
    return m_delegate->Editor();
}

void TNodeTreeView::FireRenameTimer()
{
    if (m_renameTimer.isActive())
        beginRename();
}

// Renames the selected node. Editability and CanRename are checked again because the timer can
// fire after the state has changed.
void TNodeTreeView::beginRename()
{
    m_renameTimer.stop();
    TNode* node = selectedNode();
    if (!m_editable || !CanRename(node, RootNode()))
        return;
    const QModelIndex index = m_model->IndexOf(node);
    if (!index.isValid())
        return;
    m_tree->scrollTo(index);
    selectItem(index);
    // edit opens the delegate's editor, which RenameEdit then returns; its text is reset from the
    // edit role and selected whole.
    m_tree->edit(index);
    if (QLineEdit* edit = RenameEdit()) {
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
        edit->setFocus();
    }
}

void TNodeTreeView::cancelRename()
{
    if (QLineEdit* edit = RenameEdit())
        emit m_delegate->closeEditor(edit, QAbstractItemDelegate::RevertModelCache);
}

void TNodeTreeView::renameEnded(const QModelIndex& index, const QString& text)
{
    // Ignored in a read-only tree. QString::toStdString hands the text on as UTF-8.
    if (!m_editable)
        return;
    if (TNode* node = m_model->NodeOf(index))
        RenameNode(node, text.toStdString());
}

// ---------------------------------------------------------------------------
// Commands

IClipboardService& TNodeTreeView::clipboard()
{
    // One clipboard service is shared by every tree view.
    static TQtClipboard clipboard;
    return clipboard;
}

void TNodeTreeView::UpdateActions()
{
    ITreeViewOwner* owner = TreeViewOwner();
    TTreeCommandInputs inputs;
    // The clipboard answer is cached across trees; printing depends on the owner, so there is no
    // print without one.
    inputs.ClipboardHasNode = clipboardHasNode(clipboard());
    inputs.PrintEnabled = owner && owner->PrintEnabled();
    const TTreeState state = State();
    for (int a = 0; a <= taCSSEditor; ++a)
        m_actions[a]->setEnabled(TreeActionEnabled(TTreeAction(a), state, inputs));
    // Rename stays off in a read-only tree even when TreeActionEnabled allows it.
    if (!m_editable)
        m_actions[taRename]->setEnabled(false);
    m_actionsStale = false;
}

template <class F>
bool TNodeTreeView::runEdit(F&& edit)
{
    // Tree updates are suspended only for the edit itself, and that scope closes before the
    // failure dialog, so the tree repaints under the dialog. Only std::exception is caught. The
    // return value says whether the view still exists, because the edit and the dialog can run
    // event loops that delete it; callers touch the view only on true.
    QPointer<TNodeTreeView> self(this);
    std::string failure;
    {
        TUpdatesSuspended suspended(m_tree);
        try {
            edit();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    // An exception whose message is empty shows no dialog.
    if (!failure.empty())
        showFailure(failure.c_str());
    return !self.isNull();
}

// A wizard or generator runs dialogs with event loops of their own, in
// which the tree's host may close: a view gone meanwhile takes nothing.
TWizardRunner TNodeTreeView::wizardRunner()
{
    return [self = QPointer<TNodeTreeView>(this), runner = m_wizardRunner](TPageWizardNode& wizard,
                                                                          const std::string& params) {
        std::unique_ptr<TNode> node = runner(wizard, params);
        return self ? std::move(node) : nullptr;
    };
}

TGenerator TNodeTreeView::generator()
{
    return [self = QPointer<TNodeTreeView>(this), generator = m_generator](std::string_view name,
                                                                          const std::string& params) {
        std::unique_ptr<TNode> node = generator(name, params);
        return self ? std::move(node) : nullptr;
    };
}

// A placed node is the current one and the tree has the focus; a node that
// left the tree hands the selection over.
void TNodeTreeView::afterEdit(TNode* placed)
{
    // A placed node becomes current and the tree takes the focus; otherwise a current node that
    // left the tree hands over.
    if (placed) {
        adoptCurrent(placed);
        m_tree->setFocus();
    } else {
        keepCurrentInTree();
    }
    UpdateActions();
}

void TNodeTreeView::executeAction(TTreeAction action)
{
    ITreeViewOwner* owner = TreeViewOwner();
    TNode* placed = nullptr;
    switch (action) {
    case taUndo:
    case taRedo:
        // Nothing runs when the manager has nothing to undo or redo.
        if (action == taUndo ? !m_viewTransactions->CanUndo() : !m_viewTransactions->CanRedo())
            return;
        if (runEdit([&] { m_viewTransactions->EndTransaction(action == taRedo); }))
            afterEdit(nullptr);
        return;
    case taCut:
        if (runEdit([&] { CutNode(State(), clipboard()); }))
            afterEdit(nullptr);
        return;
    case taCopy:
        // A copy changes nothing in the tree, so only the command states are refreshed.
        if (runEdit([&] { CopyNode(State(), clipboard()); }))
            UpdateActions();
        return;
    case taPaste: {
        const TWizardRunner runner = wizardRunner();
        if (runEdit([&] { placed = PasteNode(State(), clipboard(), runner); }))
            afterEdit(placed);
        return;
    }
    case taDelete:
        if (runEdit([&] { DeleteNode(State()); }))
            afterEdit(nullptr);
        return;
    case taRename:
        beginRename();
        return;
    case taInsertPage:
    case taInsertLink:
    case taInsertApplication:
    case taInsertFromFile:
    case taInsertElement:
    case taInsertPageWizard:
    case taInsertElemWizard: {
        const TGenerator make = generator();
        // The focus is set again after afterEdit, also when nothing was placed.
        if (!runEdit([&] { placed = InsertNode(State(), insertCommandOf(action), make); }))
            return;
        afterEdit(placed);
        m_tree->setFocus();
        return;
    }
    case taPrint:
        // Runs only with an owner whose printing is enabled and with a selected node.
        if (owner && owner->PrintEnabled() && selectedNode())
            owner->ExecutePrint();
        return;
    case taProperties:
        if (owner)
            owner->ShowProperties(PropertiesNode(State()));
        return;
    case taShowLinks:
        if (TNode* node = SelectedNode(State()))
            ScanDocumentDlg().ShowNodeLinks(node);
        return;
    case taSaveAsHtml:
    // These three commands do nothing here.
    case taNewEditor:
    case taCSSEditor:
        return;
    }
}

// The double-click on a tool of a toolbox: a copy lands in this tree, the
// presentation's.
void TNodeTreeView::insertTool(const TNode* tool)
{
    TNode* placed = nullptr;
    const TWizardRunner runner = wizardRunner();
    // When nothing was placed the tree is left as it is, without afterEdit.
    if (runEdit([&] { placed = InsertToolCopy(State(), tool, runner); }) && placed)
        afterEdit(placed);
}

// ---------------------------------------------------------------------------
// Drag and drop

std::unique_ptr<TNodeDragObject> TNodeTreeView::BeginDrag()
{
    // Uses up the drag candidate. The node gets this view's transaction manager, and the
    // destructor takes it back from every node that still holds it.
    TNode* node = m_model->NodeOf(m_dragCandidate);
    m_dragCandidate = QPersistentModelIndex();
    if (!node)
        return nullptr;
    auto drag = std::make_unique<TNodeDragObject>(node, this);
    QPointer<TNodeTreeView> self(this);
    // The handler holds a QPointer, so a drag that outlives the view never reaches a deleted view.
    drag->OnEndDrag = [self](TNodeDragObject& object, bool) {
        if (self)
            self->endDrag(object);
    };
    node->SetTransactionManager(m_viewTransactions.get());
    return drag;
}

void TNodeTreeView::runDrag()
{
    std::unique_ptr<TNodeDragObject> object = BeginDrag();
    if (!object)
        return;
    m_dragging = true;
    // The drag's own event loop may close the tree's host (its root went,
    // its tool tab was removed): nothing the view owns is used after it
    // unless the view is still there.
    QPointer<TNodeTreeView> self(this);
    QPointer<TNodeDragObject> dragObject = object.get();
    // The QDrag hangs on the application rather than the view, so deleting the view during exec
    // does not delete it.
    auto* drag = new QDrag(qApp);
    if (TNode* node = dragObject->Node(); node && node->InheritsFrom(TNodeClass::ncPVNode))
        drag->setPixmap(TreeImage(TreeImageOf(node)));
    // The QDrag owns the mime data from here on; dragObject tracks it with a QPointer.
    drag->setMimeData(object.release());
    // Move is the default of copy and move. done is IgnoreAction when the drag was cancelled or
    // refused.
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    drag->deleteLater();
    if (!self)
        return;
    if (dragObject)
        dragObject->EndDrag(done != Qt::IgnoreAction);
    // The end handler's work can itself remove the view, so the view is checked again.
    if (!self)
        return;
    self->m_dragging = false;
    self->m_nativeSelectionAllowed = true;
    self->m_dragCandidate = QPersistentModelIndex();
}

void TNodeTreeView::endDrag(TNodeDragObject& drag)
{
    // The selected bit goes back from the dragged node to the current one.
    TNode* focused = focusedNode();
    TNode* dragged = drag.Node();
    // With a focused node, the selected bit goes to it from the dragged node, or from the selected
    // node when the dragged node is gone or is the focused one. Without a focused node, the
    // dragged node only loses its selected bit.
    if (focused)
        MoveSelectedBit(dragged && dragged != focused ? dragged : selectedNode(), focused);
    else
        clearBits(dragged, vfSelected);
    UpdateActions();
}

// The dragged node: the node itself for a drag of this program, else a copy
// read from the record (none when it cannot be read). Another program's
// block is fetched and read once per drag.
TNode* TNodeTreeView::draggedNodeOf(const QMimeData* data)
{
    if (const auto* drag = qobject_cast<const TNodeDragObject*>(data); drag && drag->Node())
        return drag->Node();
    fetchForeign(data);
    return m_foreignNode.get();
}

void TNodeTreeView::fetchForeign(const QMimeData* data)
{
    // The read is cached by the address of the mime data: the same object asked again reads
    // nothing, and another one is read fresh. DragEnter clears the cache for each drag.
    if (m_foreignFetched && data == m_foreignData)
        return;
    m_foreignFetched = true;
    m_foreignData = data;
    m_foreignNode.reset();
    m_foreignRecord = NodeRecordOf(data);
    // No record means the format is missing or has more than kMaxForeignRecord bytes; then there
    // is no node and the record stays empty.
    if (m_foreignRecord.empty())
        return;
    try {
        // A record that fails to read leaves no node but keeps its bytes, which DragOver and Drop
        // use to let the drop through and report it.
        TValueReader reader(m_foreignRecord, "drop", kCurrentVersion);
        m_foreignNode = ReadNodeFromStream(reader);
    } catch (const std::exception&) {
        m_foreignNode.reset();
    }
}

void TNodeTreeView::DragEnter(const QMimeData* data)
{
    // The previous drag's state is forgotten first; a read-only tree reads nothing.
    forgetForeign();
    if (m_editable && data)
        fetchForeign(data);
}

void TNodeTreeView::forgetForeign()
{
    m_foreignFetched = false;
    m_foreignData = nullptr;
    m_foreignNode.reset();
    m_foreignRecord.clear();
}

namespace {

// Over no row, as below the last row, Target and Band keep their defaults and *item is left
// untouched. Otherwise Band comes from the pointer's height within the row.
TDropQuery queryAt(TNodeTreeControl* tree, TNodeTreeModel* model, TNode* dragged, const QPoint& pos,
                   QModelIndex* item)
{
    TDropQuery query;
    query.Dragged = dragged;
    const QModelIndex index = tree->indexAt(pos);
    query.Target = model->NodeOf(index);
    if (query.Target) {
        const QRect rect = tree->visualRect(index);
        query.Band = DropBandAt(pos.y(), rect.top(), rect.height());
        *item = index;
    }
    return query;
}

} // namespace

bool TNodeTreeView::DragOver(const QMimeData* data, const QPoint& pos)
{
    // The mark is rebuilt from nothing on each call, and the viewport is repainted only when the
    // item or the kind changed.
    const QModelIndex oldMark = m_markItem;
    const TInsertMark oldKind = m_mark;
    m_markItem = QPersistentModelIndex();
    m_mark = imNone;
    bool accepted = false;
    if (m_editable && data && RootNode()) {
        if (TNode* dragged = draggedNodeOf(data)) {
            QModelIndex item;
            const TDropQuery query = queryAt(m_tree, m_model, dragged, pos, &item);
            // A mark appears only when the drop is accepted over a row and the band gives a kind
            // other than imNone.
            accepted = DropAccepted(State(), query);
            if (accepted && query.Target) {
                m_mark = InsertMarkFor(query.Band);
                if (m_mark != imNone)
                    m_markItem = item;
            }
        } else {
            // A block that cannot be read is let through, for the drop to
            // say why nothing arrives.
            accepted = RootNode()->AllowChange() && !m_foreignRecord.empty();
        }
    }
    if (oldMark != QModelIndex(m_markItem) || oldKind != m_mark)
        m_tree->viewport()->update();
    return accepted;
}

void TNodeTreeView::DragLeave()
{
    if (m_mark != imNone)
        m_tree->viewport()->update();
    m_markItem = QPersistentModelIndex();
    m_mark = imNone;
    forgetForeign();
}

TNode* TNodeTreeView::Drop(const QMimeData* data, const QPoint& pos)
{
    TNode* dragged = m_editable ? draggedNodeOf(data) : nullptr;
    // A copy read from another program's record stands in for the dragged
    // node until the drop is done.
    std::unique_ptr<TNode> foreign = std::move(m_foreignNode);
    std::string record;
    // The record comes from the drag object for this program's drags, or else from the record read
    // on entry, and goes to DropNode with the query.
    if (const auto* drag = qobject_cast<const TNodeDragObject*>(data))
        record = drag->Stream();
    else if (m_editable)
        record = std::move(m_foreignRecord);
    // DragLeave clears the mark and forgets the foreign state. The node and the record were moved
    // out first, so they last until the drop ends.
    DragLeave();
    if (!m_editable || !RootNode())
        return nullptr;
    if (!dragged) {
        // The message shows only when a record was present but gave no node.
        if (!record.empty())
            showFailure("Invalid node class");
        return nullptr;
    }
    QModelIndex item;
    const TDropQuery query = queryAt(m_tree, m_model, dragged, pos, &item);
    TNode* placed = nullptr;
    const TWizardRunner runner = wizardRunner();
    if (!runEdit([&] { placed = DropNode(State(), query, record, runner); }))
        return nullptr;
    if (placed)
        afterEdit(placed);
    return placed;
}

// ---------------------------------------------------------------------------
// TNodeTreeView2

TNodeTreeView2::TNodeTreeView2(QWidget* parent) : QWidget(parent)
{
    // close deletes the host together with its inner tree.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_captionStrip = new QWidget(this);
    m_captionStrip->setObjectName(QStringLiteral("CaptionStrip"));
    m_captionStrip->setFixedHeight(22);
    m_captionStrip->installEventFilter(this);
    auto* strip = new QHBoxLayout(m_captionStrip);
    // The button keeps 2 px from the right edge, the label 2 px from it.
    strip->setContentsMargins(4, 0, 2, 0);
    strip->setSpacing(2);
    m_captionLabel = new QLabel(m_captionStrip);
    m_captionLabel->setAccessibleName(tr("Caption"));
    m_captionLabel->installEventFilter(this);
    strip->addWidget(m_captionLabel, 1);
    m_closeButton = new QToolButton(m_captionStrip);
    m_closeButton->setFixedSize(16, 16);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(QIcon::fromTheme(QStringLiteral("window-close"),
                                            style()->standardIcon(QStyle::SP_TitleBarCloseButton)));
    m_closeButton->setToolTip(tr("Close View"));
    m_closeButton->setAccessibleName(tr("Close View"));
    connect(m_closeButton, &QToolButton::clicked, this, &TNodeTreeView2::closeClicked);
    strip->addWidget(m_closeButton);
    layout->addWidget(m_captionStrip);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    m_innerTree = new TNodeTreeView(this);
    // The inner view stays a plain child widget, never a window of its own.
    m_innerTree->setWindowFlags(Qt::Widget);
    layout->addWidget(m_innerTree);

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { setActive(now && isAncestorOf(now)); });
    setActive(false);
}

TNodeTreeView2::~TNodeTreeView2()
{
    disconnect(qApp, nullptr, this, nullptr);
}

void TNodeTreeView2::SetCaptionVisible(bool visible)
{
    m_captionStrip->setVisible(visible);
}

void TNodeTreeView2::SetCloseButtonVisible(bool visible)
{
    m_closeButton->setVisible(visible);
}

QString TNodeTreeView2::Caption() const
{
    return m_captionLabel->text();
}

void TNodeTreeView2::setActive(bool active)
{
    QFont font = m_captionLabel->font();
    // Nothing changes when the boldness already matches.
    if (font.bold() == active)
        return;
    font.setBold(active);
    m_captionLabel->setFont(font);
}

void TNodeTreeView2::UpdateView(int)
{
    // The argument is not used; only a TRootNode gives a title, and otherwise the caption keeps
    // its text.
    if (auto* root = dynamic_cast<TRootNode*>(Node())) {
        const QString title = ShownText(root->Title());
        m_captionLabel->setText(title);
        setWindowTitle(title);
    }
}

void TNodeTreeView2::NodeLinkChanged()
{
    TNode* node = Node();
    // The node counts as alive only when neither it nor its parent is being destroyed, and a
    // parentless node does not count. A tool tab is only hidden, while any other host is closed
    // and so deleted.
    const bool alive = node && !node->Destroying() && node->Parent() && !node->Parent()->Destroying();
    if (alive) {
        UpdateView(ukAll);
        return;
    }
    if (m_innerTree->IsToolTab())
        hide();
    else
        close();
}

void TNodeTreeView2::closeClicked()
{
    // Inside the main window the host stays where it is.
    if (qobject_cast<QMainWindow*>(window()))
        return;
    close();
}

bool TNodeTreeView2::eventFilter(QObject* watched, QEvent* event)
{
    // Only the caption strip and its label are watched.
    if (watched != m_captionStrip && watched != m_captionLabel)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_captionPressed = true;
            m_captionPressPoint = mouse->globalPosition().toPoint();
        }
        // Any button press on the caption gives the tree the focus.
        m_innerTree->Tree()->setFocus(Qt::MouseFocusReason);
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint moved = mouse->globalPosition().toPoint() - m_captionPressPoint;
        const int distance = QApplication::startDragDistance();
        // The move starts at most once per press, after the pointer passes the start distance on
        // either axis.
        if (m_captionPressed && (std::abs(moved.x()) > distance || std::abs(moved.y()) > distance)) {
            m_captionPressed = false;
            // A floating host moves with the caption; a docked one stays.
            if (isWindow() && windowHandle())
                windowHandle()->startSystemMove();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_captionPressed = false;
        break;
    default:
        break;
    }
    // Every event goes on to normal handling; the filter never consumes one.
    return QWidget::eventFilter(watched, event);
}

} // namespace pavilo
