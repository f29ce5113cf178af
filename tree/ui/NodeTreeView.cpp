#include "tree/ui/NodeTreeView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

#include <iterator>
#include <vector>

#include "model/PVPObjModel.h"
#include "model/stream/ClipStrm.h"
#include "model/wizards/wizobj.h"
#include "platform/qt/QtClipboard.h"
#include "tree/TreeDrop.h"
#include "tree/TreeMoves.h"
#include "tree/TreeSelection.h"
#include "gui/Colors.h"
#include "gui/Dialogs.h"
#include "tree/ui/NodeDragObject.h"
#include "tree/ui/NodeTreeControl.h"
#include "tree/ui/NodeTreeDelegate.h"
#include "tree/ui/NodeTreeModel.h"
#include "tree/ui/TreeToolWindows.h"
#include "gui/ShownText.h"

namespace pavilo {

namespace {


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
    "TreeMoveUp",       "TreeMoveDown",      "TreeIndent",         "TreeOutdent",
};
static_assert(std::size(kActionNames) == kTreeActionCount);

// The moves' keys work where the tree control has the focus, not in the
// rename box.
bool isMove(int action)
{
    return action >= taMoveUp && action <= taOutdent;
}

TTreeMove moveOf(TTreeAction action)
{
    switch (action) {
    case taMoveUp:
        return tmUp;
    case taMoveDown:
        return tmDown;
    case taIndent:
        return tmIndent;
    default:
        return tmOutdent;
    }
}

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

void setLink(TNodeLink& link, TNode* node)
{
    if (link.GetNode() != node)
        link.SetTarget(node ? &node->NodeLink() : nullptr);
}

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
    MessageDlg(QCoreApplication::translate("pavilo::TNodeTreeView", message), mtError, mbOK);
}

} // namespace

void TNodeTreeView::SetOwner(ITreeViewOwner* owner)
{
    m_owner = owner;
    yieldSharedKeys();
    m_actionsStale = true;
}

ITreeViewOwner* TNodeTreeView::Owner() const
{
    return m_owner;
}

// ---------------------------------------------------------------------------
// Construction

TNodeTreeView::TNodeTreeView(QWidget* parent)
    : QWidget(parent), m_viewTransactions(std::make_unique<TTransactionManager>()),
      m_rootLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this)),
      m_current(std::make_unique<TCurrentNode>()),
      m_selectedLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this)),
      m_focusedLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this))
{
    m_wizardRunner = [](TPageWizardNode& wizard, const std::string& params) -> std::unique_ptr<TNode> {
        IWizardUI* ui = TreeToolWindows().Wizards;
        return ui ? RunWizard(wizard, params, *ui) : nullptr;
    };
    m_generator = [](std::string_view name, const std::string& params) -> std::unique_ptr<TNode> {
        IWizardUI* ui = TreeToolWindows().Wizards;
        return ui ? RunGenerator(name, params, nullptr, *ui) : nullptr;
    };

    resize(188, 386);
    setAccessibleName(tr("Structure tree"));

    m_model = new TNodeTreeModel(this);
    m_tree = new TNodeTreeControl(this, this);
    m_delegate = new TNodeTreeDelegate(this);
    m_tree->setModel(m_model);
    m_tree->setItemDelegate(m_delegate);
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(19);
    m_tree->setUniformRowHeights(true);
    m_tree->setRootIsDecorated(true);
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
    m_renameTimer.setInterval(QApplication::doubleClickInterval());
    connect(&m_renameTimer, &QTimer::timeout, this, &TNodeTreeView::beginRename);
    m_currentCheckTimer.setSingleShot(true);
    m_currentCheckTimer.setInterval(0);
    connect(&m_currentCheckTimer, &QTimer::timeout, this, &TNodeTreeView::keepCurrentInTree);
    m_markTimer.setSingleShot(true);
    m_markTimer.setInterval(0);
    connect(&m_markTimer, &QTimer::timeout, this, &TNodeTreeView::followMarks);

    m_current->SetShownByTree(true);
    m_rootLink->OnChange = [this](TNodeLink&) { rootChanged(); };
    m_current->Link().OnChange = [this](TNodeLink& link) {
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
    createActions();
    createPopupMenu();
    applyRootLook();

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
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { m_actionsStale = true; });
}

TNodeTreeView::~TNodeTreeView()
{
    // No row may report to a view that is going.
    m_model->SetRootNode(nullptr);
    // Nothing may reach the view from the links while it goes.
    m_rootLink->OnChange = nullptr;
    m_current->Link().OnChange = nullptr;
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
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { m_actionsStale = true; });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_actionsStale = true; });
    connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] { m_actionsStale = true; });
    connect(m_model, &TNodeTreeModel::ViewStateChanged, this, [this] { m_actionsStale = true; });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TNodeTreeView::rowsInserted);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_currentCheckTimer.start(); });
    connect(m_model, &QAbstractItemModel::modelReset, m_tree, &TNodeTreeControl::ForgetItems);
    connect(m_tree, &QTreeView::expanded, this, &TNodeTreeView::itemExpanded);
    connect(m_tree, &QTreeView::collapsed, this, &TNodeTreeView::itemCollapsed);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentItemChanged(current); });
}

void TNodeTreeView::createActions()
{
    for (int a = 0; a < kTreeActionCount; ++a) {
        const TTreeActionInfo& info = TreeActionInfo(TTreeAction(a));
        // The caption in the user's language; the core marks it for the translators.
        const std::string caption(info.Caption);
        auto* action = new QAction(QCoreApplication::translate("TTreeCommands", caption.c_str()), this);
        action->setObjectName(QString::fromLatin1(kActionNames[a]));
        if (!info.Shortcut.empty()) {
            action->setShortcut(QKeySequence::fromString(fromStd(info.Shortcut)));
            action->setShortcutContext(isMove(a) ? Qt::WidgetShortcut : Qt::WidgetWithChildrenShortcut);
        }
        connect(action, &QAction::triggered, this, [this, a] { executeAction(TTreeAction(a)); });
        if (isMove(a))
            m_tree->addAction(action);
        else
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
    for (TTreeAction a : {taInsertPage, taInsertLink, taInsertApplication, taInsertFromFile, taInsertPageWizard})
        m_newMenu->addAction(m_actions[a]);
    m_newMenu->addSeparator();
    m_newMenu->addAction(m_actions[taInsertElement]);
    m_newMenu->addAction(m_actions[taInsertElemWizard]);
    // Queued: a command picked in the popup runs after the popup hid.
    connect(m_popupMenu, &QMenu::aboutToHide, m_tree, &TNodeTreeControl::PopupClosed, Qt::QueuedConnection);
}

QMenu* TNodeTreeView::PopupMenu()
{
    UpdateActions();
    // The edit commands are the main window's when there is one: they
    // forward to this tree while it is the active view.
    auto pick = [&](cmd::TCommandId command, TTreeAction own) {
        QAction* action = ownerAction(command);
        return action ? action : m_actions[own];
    };
    m_popupMenu->clear();
    m_popupMenu->addAction(pick(cmd::EditUndo, taUndo));
    m_popupMenu->addAction(pick(cmd::EditRedo, taRedo));
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(pick(cmd::EditCut, taCut));
    m_popupMenu->addAction(pick(cmd::EditCopy, taCopy));
    m_popupMenu->addAction(pick(cmd::EditPaste, taPaste));
    m_popupMenu->addAction(pick(cmd::EditDelete, taDelete));
    m_popupMenu->addSeparator()->setVisible(false);
    m_popupMenu->addAction(m_actions[taRename]);
    m_popupMenu->addMenu(m_newMenu)->setVisible(false);
    m_popupMenu->addAction(m_actions[taSaveAsHtml]);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(pick(cmd::EditMoveUp, taMoveUp));
    m_popupMenu->addAction(pick(cmd::EditMoveDown, taMoveDown));
    m_popupMenu->addAction(pick(cmd::EditIndent, taIndent));
    m_popupMenu->addAction(pick(cmd::EditOutdent, taOutdent));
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
    m_built = false;
    setLink(*m_selectedLink, nullptr);
    setLink(*m_focusedLink, nullptr);
    if (TNode* current = m_current->Link().GetNode(); current && (!root || !IsInside(current, root)))
        setCurrentNode(nullptr);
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
    m_tree->setDragDropMode(editable ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    m_tree->viewport()->setAcceptDrops(editable);
    if (!editable)
        cancelRename();
}

bool TNodeTreeView::HasModifiedNodes() const
{
    TNode* root = RootNode();
    return root && root->ModifiedNodeCount() > 0;
}

TTreeState TNodeTreeView::State() const
{
    TTreeState s;
    s.Root = RootNode();
    s.ViewTransactions = m_viewTransactions.get();
    s.IsToolTab = m_isToolTab;
    s.Selected = selectedNode();
    s.Current = m_current->Link().GetNode();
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

void TNodeTreeView::returnSelectedBit()
{
    if (TNode* focused = focusedNode(); focused && focused != selectedNode())
        MoveSelectedBit(selectedNode(), focused);
}

TNode* TNodeTreeView::HotNode() const
{
    return m_model->NodeOf(m_tree->HotItem());
}

bool TNodeTreeView::IsActiveControl() const
{
    if (ITreeViewOwner* owner = Owner())
        return owner->ActiveControl() == m_tree;
    return m_tree->hasFocus();
}

void TNodeTreeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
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
    static const std::pair<TTreeAction, cmd::TCommandId> kShared[] = {
        {taUndo, cmd::EditUndo},   {taRedo, cmd::EditRedo},     {taCut, cmd::EditCut},
        {taCopy, cmd::EditCopy},   {taPaste, cmd::EditPaste},   {taDelete, cmd::EditDelete},
        {taProperties, cmd::ShowProperties}, {taMoveUp, cmd::EditMoveUp}, {taMoveDown, cmd::EditMoveDown},
        {taIndent, cmd::EditIndent},         {taOutdent, cmd::EditOutdent},
    };
    QWidget* top = window();
    for (const auto& [action, ownerName] : kShared) {
        QAction* own = m_actions[action];
        const QKeySequence key = QKeySequence::fromString(fromStd(TreeActionInfo(action).Shortcut));
        QAction* other = top != this ? ownerAction(ownerName) : nullptr;
        auto* home = other ? qobject_cast<QWidget*>(other->parent()) : nullptr;
        const bool clash = other && !key.isEmpty() && other->shortcut() == key && (!home || home->window() == top);
        own->setShortcut(clash ? QKeySequence() : key);
    }
}

void TNodeTreeView::EnsureBuilt()
{
    TNode* root = RootNode();
    if (m_built || !root)
        return;
    m_built = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TNode* current = ShowCurrent(root, m_current->Link().GetNode());
    // Branches open as their nodes say; deeper ones open as they appear.
    for (int row = 0, rows = m_model->rowCount(); row < rows; ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (TNode* node = m_model->NodeOf(index); node && (node->ViewFlags() & vfExpanded))
            setItemExpanded(index, true);
    }
    adoptCurrent(current);
    m_tree->ForgetPointerItems();
    QApplication::restoreOverrideCursor();
}

// The tree's own action behind each of the frame's edit commands.
constexpr std::pair<cmd::TCommandId, TTreeAction> kContextActions[] = {
    {cmd::EditUndo, taUndo},         {cmd::EditRedo, taRedo},         {cmd::EditCut, taCut},
    {cmd::EditCopy, taCopy},         {cmd::EditPaste, taPaste},       {cmd::EditDelete, taDelete},
    {cmd::EditMoveUp, taMoveUp},     {cmd::EditMoveDown, taMoveDown}, {cmd::EditIndent, taIndent},
    {cmd::EditOutdent, taOutdent},
};

QAction* TNodeTreeView::ContextAction(cmd::TCommandId id)
{
    for (const auto& [command, action] : kContextActions)
        if (command == id)
            return Action(action);
    return nullptr;
}

QWidget* TNodeTreeView::InPlaceEditor() const
{
    return IsRenaming() ? RenameEdit() : nullptr;
}

TNode* TNodeTreeView::ContextNode() const
{
    return selectedNode();
}

void TNodeTreeView::MakeNodeCurrent(TNode* node)
{
    if (!node)
        return;
    MakeCurrent(selectedNode(), m_current->Link().GetNode(), node);
    adoptCurrent(node);
}

void TNodeTreeView::setCurrentNode(TNode* node)
{
    m_current->Follow(node);
}

// The node holds the selected and focused bits: the tree follows it even
// where its row was not made yet when the bits were set.
void TNodeTreeView::adoptCurrent(TNode* node)
{
    if (!node) {
        setLink(*m_selectedLink, nullptr);
        setLink(*m_focusedLink, nullptr);
        setCurrentNode(nullptr);
        return;
    }
    setLink(*m_selectedLink, node);
    setLink(*m_focusedLink, node);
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
    m_currentCheckTimer.stop();
    TNode* root = RootNode();
    TNode* current = m_current->Link().GetNode();
    if (current && root && IsInside(current, root))
        return;
    if (!current && !focusedNode())
        return;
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
    TNode* current = m_current->Link().GetNode();
    // A current node that left the tree is handed over by keepCurrentInTree.
    if (!root || (current && !IsInside(current, root)))
        return;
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
    if (m_markTimer.isActive())
        followMarks();
}

// Opens the closed branches above a row, setting their expanded bits as a
// press on their buttons would, and scrolls the row into view.
void TNodeTreeView::revealItem(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    std::vector<QPersistentModelIndex> closed;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) {
        TNode* node = m_model->NodeOf(p);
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
        selectItem(index);
        // Marked from outside (a jump) inside a closed branch: open it, also
        // while the tree is hidden, where the control does not scroll.
        revealItem(index);
        setCurrentNode(node);
    } else if (focusedNode() == node) {
        setLink(*m_focusedLink, nullptr);
    }
    setItemExpanded(index, flags & vfExpanded);
    m_tree->update(index);
}

void TNodeTreeView::rowsInserted(const QModelIndex& parent, int first, int last)
{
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
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_selectingItem = was;
}

// The tree control's own selection change: only the keyboard moves it.
void TNodeTreeView::currentItemChanged(const QModelIndex& current)
{
    if (m_selectingItem || !m_tree->KeyboardSelecting() || !m_tree->NativeSelectionAllowed())
        return;
    TNode* node = m_model->NodeOf(current);
    TNode* old = m_current->Link().GetNode();
    if (KeyboardSelect(old ? old : focusedNode(), node))
        adoptCurrent(node);
}

// ---------------------------------------------------------------------------
// Renaming

bool TNodeTreeView::IsRenaming() const
{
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
    // The text the box began with is the title as shown, which may be cut
    // short: left as it was, it is no new title.
    if (!m_editable || text == index.data(Qt::EditRole).toString())
        return;
    if (TNode* node = m_model->NodeOf(index)) {
        // One step of this tree's undo.
        node->SetTransactionManager(m_viewTransactions.get());
        RenameNode(node, text.toStdString());
    }
}

// ---------------------------------------------------------------------------
// Commands

IClipboardService& TNodeTreeView::clipboard()
{
    static TQtClipboard clipboard;
    return clipboard;
}

QAction* TNodeTreeView::ownerAction(cmd::TCommandId id) const
{
    ITreeViewOwner* owner = Owner();
    return owner ? owner->Commands().Find(id) : nullptr;
}

// The frame's command run for this tree, whether it is the active view or
// not: a popup's "Print" prints the node it opened on.
bool TNodeTreeView::runOwnerCommand(cmd::TCommandId id)
{
    ITreeViewOwner* owner = Owner();
    return owner && owner->Commands().Run(id, this);
}

void TNodeTreeView::UpdateActions()
{
    ITreeViewOwner* owner = Owner();
    TTreeCommandInputs inputs;
    inputs.ClipboardHasNode = clipboardHasNode(clipboard());
    inputs.PrintEnabled = owner && owner->Commands().Enabled(cmd::FilePrint, this);
    const TTreeState state = State();
    for (int a = 0; a < kTreeActionCount; ++a)
        m_actions[a]->setEnabled(TreeActionEnabled(TTreeAction(a), state, inputs));
    if (!m_editable)
        m_actions[taRename]->setEnabled(false);
    m_actionsStale = false;
}

template <class F>
bool TNodeTreeView::runEdit(F&& edit)
{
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
    ITreeViewOwner* owner = Owner();
    TNode* placed = nullptr;
    switch (action) {
    case taUndo:
    case taRedo:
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
        if (!runEdit([&] { placed = InsertNode(State(), insertCommandOf(action), make); }))
            return;
        afterEdit(placed);
        m_tree->setFocus();
        return;
    }
    case taPrint:
        if (selectedNode())
            runOwnerCommand(cmd::FilePrint);
        return;
    case taProperties:
        if (TNode* node = PropertiesNode(State()); owner && node) {
            // What the dialog changes is one step of this tree's undo.
            for (TNode* changed : {node, RootNode()})
                if (changed)
                    changed->SetTransactionManager(m_viewTransactions.get());
            owner->ShowProperties(node);
        }
        return;
    case taShowLinks:
        if (TNode* node = SelectedNode(State()))
            if (const auto& showLinks = TreeToolWindows().ShowNodeLinks)
                showLinks(node);
        return;
    case taMoveUp:
    case taMoveDown:
    case taIndent:
    case taOutdent: {
        if (IsRenaming())
            return;
        TNode* moved = nullptr;
        if (!runEdit([&] { moved = MoveNode(State(), moveOf(action)); }) || !moved)
            return;
        // Into a closed branch: it opens. The current node stays current;
        // another node (moved from the popup of a right-click) stays
        // selected until the popup has gone.
        revealItem(m_model->IndexOf(moved));
        if (moved == m_current->Link().GetNode())
            adoptCurrent(moved);
        UpdateActions();
        return;
    }
    case taSaveAsHtml:
    case taNewEditor:
    case taCSSEditor:
        return;
    }
}

void TNodeTreeView::activateNode(TNode* node)
{
    ITreeViewOwner* owner = Owner();
    if (!owner || !node)
        return;
    TNodeTreeView* presentation = owner->PresentationTree();
    switch (DoubleClickAction(m_isToolTab, node, presentation && presentation != this)) {
    case dcPreview:
        runOwnerCommand(cmd::ShowPreview);
        break;
    case dcInsertCopy:
        presentation->insertTool(node);
        break;
    case dcNothing:
        break;
    }
}

// The double-click on a tool of a toolbox: a copy lands in this tree, the
// presentation's.
void TNodeTreeView::insertTool(const TNode* tool)
{
    TNode* placed = nullptr;
    const TWizardRunner runner = wizardRunner();
    if (runEdit([&] { placed = InsertToolCopy(State(), tool, runner); }) && placed)
        afterEdit(placed);
}

// ---------------------------------------------------------------------------
// Drag and drop, as the tree control runs it

bool TNodeTreeView::DragOver(const QMimeData* data, const QPoint& pos)
{
    return m_tree->DragOver(data, pos);
}

bool TNodeTreeView::DragEnter(const QMimeData* data)
{
    return m_tree->DragEnter(data);
}

void TNodeTreeView::DragLeave()
{
    m_tree->DragLeave();
}

TNode* TNodeTreeView::Drop(const QMimeData* data, const QPoint& pos)
{
    return m_tree->Drop(data, pos);
}

TInsertMark TNodeTreeView::InsertMark() const
{
    return m_tree->InsertMark();
}

QModelIndex TNodeTreeView::InsertMarkItem() const
{
    return m_tree->InsertMarkItem();
}

std::unique_ptr<TNodeDragObject> TNodeTreeView::BeginDrag()
{
    return m_tree->BeginDrag();
}

// A record that cannot be read (no dragged node) places nothing and says so.
TNode* TNodeTreeView::dropNode(const TDropQuery& query, const TDropRecord& record)
{
    if (!query.Dragged) {
        if (!record.Record.empty())
            showFailure(QT_TRANSLATE_NOOP("pavilo::TNodeTreeView", "Invalid node class"));
        return nullptr;
    }
    TNode* placed = nullptr;
    const TWizardRunner runner = wizardRunner();
    if (!runEdit([&] { placed = DropNode(State(), query, record.Record, record.Trusted, runner); }))
        return nullptr;
    if (placed)
        afterEdit(placed);
    return placed;
}

} // namespace pavilo
