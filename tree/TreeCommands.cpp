/*
 * Gives each tree action its caption and shortcut, decides whether the action is enabled, and
 * renames nodes. Caption and shortcut come from a table indexed by the action's enum value.
 * Enabling reads the tree state and outside inputs, and leans on SelectedNode and
 * CanRemoveSelected from the tree edits and on CanMove for the moves. Renaming checks the same
 * conditions as enabling, then changes the title as one undoable field change through
 * ChangeNodeFields.
 */
#include "tree/TreeCommands.h"

#include "transactions/NodeFields.h"

#include <array>

#include "base/TextCodec.h"
#include "base/Translatable.h"
#include "model/ContentNodes.h"
#include "tree/TreeEdits.h"
#include "tree/TreeMoves.h"
#include "transactions/NodeFields.h"
#include "transactions/TM.h"

namespace pavilo {

namespace {

// Rows must follow the order of TTreeAction, since TreeActionInfo indexes by the enum value. An
// action added to the enum without a row gets an empty caption and shortcut.
const std::array<TTreeActionInfo, kTreeActionCount> kActions = {{
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "&Undo"), "Ctrl+Z"},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "&Redo"), "Ctrl+Y"},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Cu&t"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "&Copy"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "&Paste"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "&Delete"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Rename"), "F2"},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Page"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Link"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Application"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Insert HTML..."), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Element"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Page Wizard"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Elem. Wizard"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Save as Html..."), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Print"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Properties"), "F4"},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Links"), ""},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "New &Editor"), "F7"},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "CSS Editor"), "F6"},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Mo&ve Up"), "Ctrl+Shift+Up"},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "Move Do&wn"), "Ctrl+Shift+Down"},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "&Indent"), "Ctrl+Shift+Right"},
    {PAVILO_TRANSLATE_NOOP("TTreeCommands", "&Outdent"), "Ctrl+Shift+Left"},
}};

// A null node counts as not changeable, so a tree without a root disables paste and rename.
bool mayChange(const TNode* node)
{
    return node && node->AllowChange();
}

// A stored title as the tree shows it: UTF-8, decoded from Windows-1252
// where it is not.
std::string shownTitle(const std::string& stored)
{
    // Comparing against the shown form means that typing back exactly what the tree displays
    // counts as no change.
    return text::IsValidUtf8(stored) ? stored : text::ToUtf8(stored);
}

} // namespace

const TTreeActionInfo& TreeActionInfo(TTreeAction action)
{
    // at() throws std::out_of_range for a value outside the table rather than reading past it.
    return kActions.at(static_cast<size_t>(action));
}

bool TreeActionEnabled(TTreeAction action, const TTreeState& tree, const TTreeCommandInputs& inputs)
{
    // Null when the selection is the root or lies outside it, so copy, print and show links are
    // off for the root itself.
    TNode* selected = SelectedNode(tree);
    switch (action) {
    case taUndo:
        // A tree without a transaction manager offers neither undo nor redo.
        return tree.ViewTransactions && tree.ViewTransactions->CanUndo();
    case taRedo:
        return tree.ViewTransactions && tree.ViewTransactions->CanRedo();
    case taCut:
    case taDelete:
        return CanRemoveSelected(tree);
    case taCopy:
    case taShowLinks:
        return selected != nullptr;
    case taPaste:
        // The command itself does nothing where the destination parent may
        // not change.
        return inputs.ClipboardHasNode && mayChange(tree.Root);
    case taRename:
        return CanRename(selected, tree.Root);
    case taSaveAsHtml:
        return false;
    case taPrint:
        return inputs.PrintEnabled && selected != nullptr;
    case taMoveUp:
        return CanMove(tree, tmUp);
    case taMoveDown:
        return CanMove(tree, tmDown);
    case taIndent:
        return CanMove(tree, tmIndent);
    case taOutdent:
        return CanMove(tree, tmOutdent);
    // Properties, the editors and every insert land here.
    default:
        return true;
    }
}

TNode* PropertiesNode(const TTreeState& tree)
{
    TNode* selected = SelectedNode(tree);
    // With no selection and no root this answers null.
    return selected ? selected : tree.Root;
}

bool CanRename(const TNode* node, const TNode* root)
{
    const uint8_t both = vfSelected | vfFocused;
    // CanEditInPlace rejects a null node before ViewFlags is read. Both bits are required, so only
    // the node that is both selected and focused can be renamed.
    return CanEditInPlace(node) && (node->ViewFlags() & both) == both && mayChange(root);
}

bool CanEditInPlace(const TNode* node)
{
    return node && node->InheritsFrom(TNodeClass::ncPVNode) && node->AllowChange();
}

bool RenameNode(TNode* node, const std::string& text)
{
    auto* content = dynamic_cast<TPVNode*>(node);
    // Refused: non-content nodes, an empty text, a node that may not change, and the unchanged
    // title; none of these leaves a step in the history.
    if (!content || text.empty() || !content->AllowChange() || shownTitle(content->Title()) == text)
        return false;
    // One undoable step, as the tree's other edits are.
    return ChangeNodeFields(content, [&text](TNode& n) {
        static_cast<TPVNode&>(n).SetTitle(text);
        return true;
    });
}

} // namespace pavilo
