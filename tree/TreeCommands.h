#pragma once
// The structure tree's commands: their captions and shortcuts, when each is
// enabled, and renaming.

#include <string>
#include <string_view>

#include "tree/TreeState.h"

namespace pavilo {

enum TTreeAction {
    taUndo,
    taRedo,
    taCut,
    taCopy,
    taPaste,
    taDelete,
    taRename,
    taInsertPage,
    taInsertLink,
    taInsertApplication,
    taInsertFromFile,
    taInsertElement,
    taInsertPageWizard,
    taInsertElemWizard,
    taSaveAsHtml,
    taPrint,
    taProperties,
    taShowLinks,
    taNewEditor,
    taCSSEditor,
    taMoveUp,
    taMoveDown,
    taIndent,
    taOutdent,
};
inline constexpr int kTreeActionCount = taOutdent + 1;

struct TTreeActionInfo {
    std::string_view Caption;  // "Cu&t"
    std::string_view Shortcut; // "F2", empty for none
};

const TTreeActionInfo& TreeActionInfo(TTreeAction action);

// What the enabling rules look at beyond the tree.
struct TTreeCommandInputs {
    bool ClipboardHasNode = false; // the clipboard holds a node record
    bool PrintEnabled = false;     // the main window's print command is enabled
};

// Undo and redo follow ViewTransactions; cut and delete need a selected
// node that may change under a root that may change, copy a selected node, paste a node on the clipboard
// and a root that may change; rename as CanRename; print the main window's
// print command and a selection; save as HTML never; the moves as CanMove
// (shell/TreeMoves.h); the others (every insert among them) always.
bool TreeActionEnabled(TTreeAction action, const TTreeState& tree, const TTreeCommandInputs& inputs);

// The node the property dialog is bound to: the selected node, else the root.
TNode* PropertiesNode(const TTreeState& tree);

// A content node with both the selected and the focused bit, which may
// change, under a root that may change.
bool CanRename(const TNode* node, const TNode* root);
// In-place editing is offered for content nodes that may change.
bool CanEditInPlace(const TNode* node);
// The end of an in-place edit: an empty text keeps the title, as does the
// title as shown (a stored Windows-1252 title decoded); any other text
// (UTF-8) becomes the title (a property change, not a transaction).
// Answers whether the title changed.
bool RenameNode(TNode* node, const std::string& text);

} // namespace pavilo
