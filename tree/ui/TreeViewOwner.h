#pragma once
// ITreeViewOwner: what a structure tree asks of the main window around it.
// Whoever makes a tree hands it its owner (TNodeTreeView::SetOwner, or the
// view host's SetTreeOwner); a tree without one previews nothing, prints
// nothing and inserts tools nowhere.

#include "gui/CommandIds.h"

class QAction;
class QWidget;

namespace pavilo {

class TNode;
class TNodeTreeView;

class ITreeViewOwner {
public:
    virtual ~ITreeViewOwner() = default;
    // The main window's "Preview" command (double-click outside a tool tab).
    virtual void ExecutePreview() = 0;
    // The main window's print command for the tree's node: whether it
    // prints that node now, and printing it.
    virtual bool PrintEnabled(TNode* node) = 0;
    virtual void ExecutePrint(TNode* node) = 0;
    // The structure tree of the presentation shown, or none.
    virtual TNodeTreeView* PresentationTree() = 0;
    // The control that last received the focus anywhere in the program.
    virtual QWidget* ActiveControl() = 0;
    // The node property dialog bound to node, shown modally.
    virtual void ShowProperties(TNode* node) = 0;
    // The main window's command (EditUndo, EditCut, ...) for the popup
    // menu, or none when the owner has no such command.
    virtual QAction* OwnerAction(cmd::TCommandId id) = 0;
};

} // namespace pavilo
