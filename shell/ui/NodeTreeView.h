#pragma once
// The structure tree: TNodeTreeView, the tree window over one root of a
// document, and TNodeTreeView2, the captioned host it sits in inside a
// view host.
//
// The tree is a QTreeView over a TNodeTreeModel; the selected, focused and
// expanded state lives in the nodes' ViewFlags. Every structural edit is one
// transaction of the view's own ViewTransactions (the rules are in
// shell/TreeEdits.h, shell/TreeDrop.h and shell/TreeSelection.h); the view
// mirrors the model's notices and never edits node properties itself, but
// for renaming.

#include <QAction>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

#include "model/NodeLink.h"
#include "shell/TreeCommands.h"
#include "shell/TreeEdits.h"
#include "shell/ui/NodeLinkForm.h"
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

// What a tree asks of the main window around it. A tree without one (none
// installed) previews nothing, prints nothing and inserts tools nowhere.
class ITreeViewOwner {
public:
    virtual ~ITreeViewOwner() = default;
    // The main window's "Preview" command (double-click outside a tool tab).
    virtual void ExecutePreview() = 0;
    // The main window's print command: enabled, and run.
    virtual bool PrintEnabled() = 0;
    virtual void ExecutePrint() = 0;
    // The structure tree of the presentation shown, or none.
    virtual TNodeTreeView* PresentationTree() = 0;
    // The control that last received the focus anywhere in the program.
    virtual QWidget* ActiveControl() = 0;
    // The node property dialog bound to node, shown modally.
    virtual void ShowProperties(TNode* node) = 0;
    // The main window's command of that name ("EditUndo", "EditCut", ...)
    // for the popup menu, or none.
    virtual QAction* OwnerAction(const QString& name) = 0;
};

// The run's owner (the main window), or none.
ITreeViewOwner* TreeViewOwner();
void SetTreeViewOwner(ITreeViewOwner* owner);

// The MIME format of a node record on the clipboard and in drags.
inline constexpr const char* kNodeMimeFormat = "Pavilo Node Object";

class TNodeTreeView : public QWidget {
    Q_OBJECT

public:
    explicit TNodeTreeView(QWidget* parent = nullptr);
    ~TNodeTreeView() override;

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
    // Follows the current node; the main window's ActiveNodeLink and the
    // preview and notes views follow it.
    TNodeLink& CurrentNodeLink() { return *m_currentNodeLink; }
    // Some node under the root, the root included, has Modified set.
    bool HasModifiedNodes() const;

    // The state the tree rules read: root, manager, context, selected and
    // current node.
    TTreeState State() const;

    QTreeView* Tree() const;
    TNodeTreeModel* Model() const { return m_model; }

    // The view's commands ("&Undo", "Cu&t", "Rename", "Page", ...).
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

    // Drag and drop as the tree control runs it; data is a TNodeDragObject
    // of this program, or another program's block under kNodeMimeFormat,
    // which is always copied. pos is in the tree's viewport.
    // Whether a drop there would be taken; shows or removes the insertion
    // mark.
    bool DragOver(const QMimeData* data, const QPoint& pos);
    // A drag entered: another program's block is fetched here, once per
    // drag (its transfer is synchronous), and kept until leave or drop.
    void DragEnter(const QMimeData* data);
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
    TNode* focusedNode() const;

    // The tree control's events.
    void treeMousePress(QMouseEvent* event);
    void treeMouseMove(QMouseEvent* event);
    void treeMouseRelease(QMouseEvent* event);
    void treeDoubleClick(QMouseEvent* event);
    void treeMouseLeave();
    void treeKeyPress(QKeyEvent* event);
    void treeContextMenu(QContextMenuEvent* event);
    void setHotItem(const QModelIndex& index);
    void updateCursor(const QPoint& pos);
    bool onButton(const QModelIndex& index, const QPoint& pos) const;
    bool onLabel(const QModelIndex& index, const QPoint& pos) const;
    void runDrag();
    void endDrag(TNodeDragObject& drag);
    TNode* draggedNodeOf(const QMimeData* data);
    void fetchForeign(const QMimeData* data);
    void forgetForeign();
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
    void insertTool(const TNode* tool);

    TNodeTreeModel* m_model = nullptr;
    TNodeTreeControl* m_tree = nullptr;
    TNodeTreeDelegate* m_delegate = nullptr;
    std::unique_ptr<TTransactionManager> m_viewTransactions;
    std::unique_ptr<TNodeLink> m_rootLink;
    std::unique_ptr<TNodeLink> m_currentNodeLink;
    // The nodes with the selected and the focused bit (SelectedItem and
    // FocusedItem), followed through links.
    std::unique_ptr<TNodeLink> m_selectedLink;
    std::unique_ptr<TNodeLink> m_focusedLink;
    const TNode* m_lastCurrent = nullptr; // compared only, never read
    bool m_currentFocused = false;        // the current node's focused bit, as last heard
    std::array<QAction*, taCSSEditor + 1> m_actions{};
    QMenu* m_popupMenu = nullptr;
    QMenu* m_newMenu = nullptr;
    TFileCollectionItem* m_fileItem = nullptr;
    bool m_editable = true;
    bool m_isToolTab = false;
    bool m_built = false;
    bool m_actionsStale = true;

    TWizardRunner m_wizardRunner;
    TGenerator m_generator;

    // Mouse state.
    QPersistentModelIndex m_hotItem;
    QPersistentModelIndex m_dragCandidate;
    QPoint m_mouseDownPoint;
    bool m_nativeSelectionAllowed = true;
    bool m_renameArmed = false;
    bool m_pressOnButton = false;
    bool m_dragging = false;
    bool m_keyboardSelecting = false;
    bool m_selectingItem = false;
    bool m_applyingExpansion = false;
    QTimer m_renameTimer;
    QTimer m_currentCheckTimer;
    QTimer m_markTimer;

    // Drag over this tree.
    QPersistentModelIndex m_markItem;
    TInsertMark m_mark = imNone;
    // Another program's block, fetched once per drag; an unreadable one is
    // kept with no node, so it is not read again.
    bool m_foreignFetched = false;
    const QMimeData* m_foreignData = nullptr; // compared only
    std::string m_foreignRecord;
    std::unique_ptr<TNode> m_foreignNode;
};

// The host of a structure tree inside a view host: a caption strip (label,
// and a close button "Close View") above the tree. Its NodeLink targets the
// document's root.
class TNodeTreeView2 : public QWidget, public TNodeLinkForm {
    Q_OBJECT

public:
    explicit TNodeTreeView2(QWidget* parent = nullptr);
    ~TNodeTreeView2() override;

    TNodeTreeView* InnerTree() const { return m_innerTree; }
    void SetCaptionVisible(bool visible);
    void SetCloseButtonVisible(bool visible);
    QString Caption() const;
    QLabel* CaptionLabel() const { return m_captionLabel; }
    QToolButton* CloseButton() const { return m_closeButton; }

    // Caption strip and window title from the root's Title.
    void UpdateView(int kind) override;

protected:
    void NodeLinkChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setActive(bool active);
    void closeClicked();

    QWidget* m_captionStrip = nullptr;
    QLabel* m_captionLabel = nullptr;
    QToolButton* m_closeButton = nullptr;
    TNodeTreeView* m_innerTree = nullptr;
    QPoint m_captionPressPoint;
    bool m_captionPressed = false;
};

} // namespace pavilo
