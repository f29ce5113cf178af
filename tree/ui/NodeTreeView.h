#pragma once
// The structure tree: TNodeTreeView, the tree window over one root of a
// document. Its captioned host is TNodeTreeView2 (NodeTreeView2.h) and the
// main window it serves is an ITreeViewOwner (TreeViewOwner.h); this header
// brings both.
//
// The tree is a TNodeTreeControl (a QTreeView, which runs the mouse,
// keyboard and drag and drop) over a TNodeTreeModel; the selected, focused
// and expanded state lives in the nodes' ViewFlags. Every structural edit
// is one transaction of the view's own ViewTransactions (the rules are in
// shell/TreeEdits.h, shell/TreeDrop.h and shell/TreeSelection.h); the view
// mirrors the model's notices and never edits node properties itself, but
// for renaming.

#include <QAction>
#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

#include "gui/CommandRegistry.h"
#include "model/NodeLink.h"
#include "tree/CurrentNode.h"
#include "tree/TreeCommands.h"
#include "tree/TreeEdits.h"
#include "tree/ui/NodeTreeView2.h"
#include "tree/ui/TreeViewOwner.h"
#include "transactions/TM.h"

class QLineEdit;
class QMenu;
class QMimeData;

namespace pavilo {

class TNodeTreeModel;
class TFileCollectionItem;
class TNodeDragObject;
class TNodeTreeControl;
class TNodeTreeDelegate;
class TNodeTreeView;
struct TDropRecord;

class TNodeTreeView : public QWidget, public ICommandContext {
    Q_OBJECT

public:
    explicit TNodeTreeView(QWidget* parent = nullptr);
    ~TNodeTreeView() override;

    // The main window this tree serves, handed by whoever makes the tree;
    // it must outlive the tree or hand it none before it goes.
    void SetOwner(ITreeViewOwner* owner);
    ITreeViewOwner* Owner() const;

    // The root shown (a TRootNode), or none.
    void SetRootNode(TNode* root);
    TNode* RootNode() const;
    // The open document the tree belongs to.
    void SetFileItem(TFileCollectionItem* item) { m_fileItem = item; }
    TFileCollectionItem* FileItem() const { return m_fileItem; }

    // Structure editing (drag and drop, in-place rename, popup menu) on or
    // off; unrelated to AllowChange. A new view is editable.
    void SetEditable(bool editable);
    bool Editable() const { return m_editable; }
    // The tree shows one tool tab of a toolbox.
    void SetToolTab(bool isToolTab) { m_isToolTab = isToolTab; }
    bool IsToolTab() const { return m_isToolTab; }

    TTransactionManager& ViewTransactions() { return *m_viewTransactions; }

    // ICommandContext: the frame's edit commands run the tree's own edits
    // and moves while the tree is the active view; a rename in progress
    // takes the text commands.
    QAction* ContextAction(cmd::TCommandId id) override;
    void UpdateContextActions() override { UpdateActions(); }
    QWidget* InPlaceEditor() const override;
    // The frame's print and preview act on the selected node.
    TNode* ContextNode() const override;
    // Follows the current node; the main window's ActiveNodeLink and the
    // preview and notes views follow it.
    TNodeLink& CurrentNodeLink() { return m_current->Link(); }
    // The tree's current node, which the frame and the player move and follow.
    TCurrentNode& CurrentNode() { return *m_current; }
    // Some node under the root, the root included, has Modified set.
    bool HasModifiedNodes() const;

    // The state the tree rules read: root, manager, context, selected and
    // current node.
    TTreeState State() const;

    QTreeView* Tree() const;
    TNodeTreeModel* Model() const { return m_model; }

    // The view's commands ("&Undo", "Cu&t", "Rename", "Page", ...). The
    // moves (taMoveUp, taMoveDown, taIndent, taOutdent) take their keys
    // (Ctrl+Shift+Up, Down, Right, Left) where the tree control has the
    // focus.
    QAction* Action(TTreeAction action) const { return m_actions[action]; }
    // Brings every command's enabled state up to date.
    void UpdateActions();

    // An in-place rename is in progress; its edit box.
    bool IsRenaming() const;
    QLineEdit* RenameEdit() const;

    // Fills the tree when it is still empty (the show handler), also when
    // the tree is not visible.
    void EnsureBuilt();
    // Makes node the selected and current node, as a click does.
    void MakeNodeCurrent(TNode* node);

    // How page wizards are run on paste, drop and double-click, and how the
    // insert commands make their nodes; the wizards of model/wizards with
    // the program's wizard windows unless replaced.
    void SetWizardRunner(TWizardRunner runner) { m_wizardRunner = std::move(runner); }
    void SetGenerator(TGenerator generator) { m_generator = std::move(generator); }

    // Drag and drop as the tree control runs it (TNodeTreeControl); data is
    // a TNodeDragObject of this program, or another program's block under
    // NodeMimeFormat(), which is always copied. What is dropped brings the
    // trust its mark vouches for (TakeSourceTrust). pos is in the tree's
    // viewport.
    bool DragOver(const QMimeData* data, const QPoint& pos);
    bool DragEnter(const QMimeData* data);
    void DragLeave();
    TNode* Drop(const QMimeData* data, const QPoint& pos);
    TInsertMark InsertMark() const;
    QModelIndex InsertMarkItem() const;
    std::unique_ptr<TNodeDragObject> BeginDrag();

    // The popup menu, brought up to date as when it opens.
    QMenu* PopupMenu();
    // The delay between the second click on the current item and the start
    // of its rename (so a double-click does not rename); tests fire it.
    QTimer& RenameTimer() { return m_renameTimer; }
    void FireRenameTimer();
    // The node under the mouse, drawn raised, or none.
    TNode* HotNode() const;
    // Runs once the current node gave up its focused bit and no row took
    // it: the node that now carries the selected and focused marks (a page
    // script's jump into a branch never opened) becomes current. Zero time,
    // so both notices of a jump are in; tests fire it.
    QTimer& MarkTimer() { return m_markTimer; }
    void FireMarkTimer();

    // The tree is the control the user works in (the main window's active
    // control, or the focus without a main window): selections are drawn in
    // the selection colour and the current item gets a focus frame.
    bool IsActiveControl() const;

signals:
    // A node became current (CurrentNodeLink was retargeted).
    void CurrentNodeChanged();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void yieldSharedKeys();

private:
    friend class TNodeTreeControl;
    friend class TNodeTreeDelegate;

    void createActions();
    void createPopupMenu();
    void executeAction(TTreeAction action);
    void connectModel();
    IClipboardService& clipboard();

    // Mirroring the nodes.
    void rootChanged();
    void applyRootLook();
    void viewStateChanged(const QModelIndex& index);
    void rowsInserted(const QModelIndex& parent, int first, int last);
    void itemExpanded(const QModelIndex& index);
    void itemCollapsed(const QModelIndex& index);
    void currentItemChanged(const QModelIndex& current);
    void setItemExpanded(const QModelIndex& index, bool expanded);
    void selectItem(const QModelIndex& index);
    void setCurrentNode(TNode* node);
    void adoptCurrent(TNode* node);
    void keepCurrentInTree();
    void followMarks();
    void revealItem(const QModelIndex& index);
    TNode* selectedNode() const;
    // The owner's command of that id, or none.
    QAction* ownerAction(cmd::TCommandId id) const;
    bool runOwnerCommand(cmd::TCommandId id);
    TNode* focusedNode() const;
    // The selected bit goes back to the current node (the pointer left, the
    // popup of a right-click closed).
    void returnSelectedBit();

    void beginRename();
    void cancelRename();
    void renameEnded(const QModelIndex& index, const QString& text);

    // Edits: one transaction each, the tree's item updates suspended
    // meanwhile; a failure is shown as the program shows any failure.
    // Answers whether the view is still there afterwards.
    template <class F>
    bool runEdit(F&& edit);
    TWizardRunner wizardRunner();
    TGenerator generator();
    void afterEdit(TNode* placed);
    // What a double-click on node does: a preview, or a tool's copy into
    // the presentation.
    void activateNode(TNode* node);
    void insertTool(const TNode* tool);
    // The drop the control judged: the placed node, or none.
    TNode* dropNode(const TDropQuery& query, const TDropRecord& record);

    ITreeViewOwner* m_owner = nullptr;
    TNodeTreeModel* m_model = nullptr;
    TNodeTreeControl* m_tree = nullptr;
    TNodeTreeDelegate* m_delegate = nullptr;
    std::unique_ptr<TTransactionManager> m_viewTransactions;
    std::unique_ptr<TNodeLink> m_rootLink;
    std::unique_ptr<TCurrentNode> m_current;
    // The nodes with the selected and the focused bit (SelectedItem and
    // FocusedItem), followed through links.
    std::unique_ptr<TNodeLink> m_selectedLink;
    std::unique_ptr<TNodeLink> m_focusedLink;
    const TNode* m_lastCurrent = nullptr; // compared only, never read
    bool m_currentFocused = false;        // the current node's focused bit, as last heard
    std::array<QAction*, kTreeActionCount> m_actions{};
    QMenu* m_popupMenu = nullptr;
    QMenu* m_newMenu = nullptr;
    TFileCollectionItem* m_fileItem = nullptr;
    bool m_editable = true;
    bool m_isToolTab = false;
    bool m_built = false;
    bool m_actionsStale = true;
    bool m_selectingItem = false;
    bool m_applyingExpansion = false;

    TWizardRunner m_wizardRunner;
    TGenerator m_generator;

    QTimer m_renameTimer;
    QTimer m_currentCheckTimer;
    QTimer m_markTimer;
};

} // namespace pavilo
