#pragma once
// ITreeViewOwner: what a structure tree asks of the main window around it.
// Whoever makes a tree hands it its owner (TNodeTreeView::SetOwner, or the
// view host's SetTreeOwner); a tree without one previews nothing, prints
// nothing and inserts tools nowhere.

class QWidget;

namespace pavilo {

class TCommandRegistry;
class TNode;
class TNodeTreeView;

class ITreeViewOwner {
public:
    virtual ~ITreeViewOwner() = default;
    // The main window's commands: its edits in the popup menu, and its
    // "Preview" (a double-click outside a tool tab) and "&Print", which the
    // tree runs for itself as their context.
    virtual TCommandRegistry& Commands() = 0;
    // The structure tree of the presentation shown, or none.
    virtual TNodeTreeView* PresentationTree() = 0;
    // The control that last received the focus anywhere in the program.
    virtual QWidget* ActiveControl() = 0;
    // The node property dialog bound to node, shown modally.
    virtual void ShowProperties(TNode* node) = 0;
};

} // namespace pavilo
