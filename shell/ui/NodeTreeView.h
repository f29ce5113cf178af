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
#include <QPointer>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <array>
#include <memory>

#include "model/NodeLink.h"
#include "shell/TreeCommands.h"
#include "shell/TreeEdits.h"
#include "shell/ui/NodeLinkForm.h"
#include "transactions/TM.h"

class QLineEdit;

namespace pavilo {

class TNodeTreeModel;
class TFileCollectionItem;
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

    QTreeView* Tree() const { return m_tree; }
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

signals:
    // A node became current (CurrentNodeLink was retargeted).
    void CurrentNodeChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createActions();

    TNodeTreeModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    std::unique_ptr<TTransactionManager> m_viewTransactions;
    std::unique_ptr<TNodeLink> m_rootLink;
    std::unique_ptr<TNodeLink> m_currentNodeLink;
    std::array<QAction*, taCSSEditor + 1> m_actions{};
    TFileCollectionItem* m_fileItem = nullptr;
    bool m_editable = true;
    bool m_isToolTab = false;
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

    // Caption strip and window title from the root's Title.
    void UpdateView(int kind) override;

protected:
    void NodeLinkChanged() override;

private:
    QWidget* m_captionStrip = nullptr;
    QLabel* m_captionLabel = nullptr;
    QToolButton* m_closeButton = nullptr;
    TNodeTreeView* m_innerTree = nullptr;
};

} // namespace pavilo
