#pragma once
// ITreeViewOwner: what a structure tree asks of the main window around it.
// Whoever makes a tree hands it its owner (TNodeTreeView::SetOwner); a
// tree without one previews nothing, prints nothing and inserts tools
// nowhere.

class QAction;
class QString;
class QWidget;

namespace pavilo {

class TNode;
class TNodeTreeView;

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

// The run's owner, asked by trees that were handed none. Kept only until
// every maker of trees hands them their owner.
ITreeViewOwner* TreeViewOwner();
void SetTreeViewOwner(ITreeViewOwner* owner);

} // namespace pavilo
