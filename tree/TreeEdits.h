#pragma once
// The structural edits of the structure tree: insert, paste, cut, copy,
// delete, drop, and the copy of a tool a double-click inserts into the
// presentation.
//
// Every edit that changes the tree is one transaction of the tree's
// ViewTransactions: the nodes it moves get that manager, then
// BeginTransaction, SetParent and SetIndex, EndTransaction(true), so undo
// and redo restore place and ID. An edit whose node, or whose destination
// parent, may not change does nothing and answers none or false. A placed
// node takes the selected and focused bits from the tree's selected and
// current nodes and is returned, for the tree to make it current. A node
// that arrives (paste, drop, a tool's copy) brings the trust of the
// document it came from (TakeSourceTrust); trust is no part of the undo.
// A wizard or generator runs dialogs of its own: when the tree's root, its
// selected or current node, or the dragged or target node goes meanwhile,
// the edit places nothing and frees what was made. An edit that fails
// leaves no transaction behind. Exceptions of the model and the
// transaction manager are not caught.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tree/TreeDrop.h"
#include "tree/TreeState.h"

namespace pavilo {

class IClipboardService;
class TPageWizardNode;

// Runs a page wizard with the caller's parameter text; the new node, owned
// by the caller, or none when the user cancelled.
using TWizardRunner = std::function<std::unique_ptr<TNode>(TPageWizardNode& wizard, const std::string& callerParams)>;
// Calls the built-in generator of that name with a parameter text; the new
// node or none when cancelled.
using TGenerator = std::function<std::unique_ptr<TNode>(std::string_view funcName, const std::string& params)>;

// How a node arrives in a tree.
enum TArrival { arPaste, arDrop, arDoubleClick };

// Whether a page wizard arriving this way is run and replaced by its
// result: always on paste and double-click, on a drop only outside
// toolbox context (dragged into a tool tab it stays a wizard).
bool WizardExpands(TArrival arrival, const TNode* node, bool toolboxContext);
// "BaseURL=\"<PageBase of baseNode>\"; DocPath=\"<docpath of the destination root>\"".
std::string WizardCallerParams(const TNode* baseNode, const TNode* destinationRoot);

// The rule of trust for content that arrives in a document: a node from a
// restricted document (or from no document, or another program) makes the
// document that now holds placed restricted, until the user trusts it
// again. A node from a trusted document changes nothing; so does a move or
// copy within one document, whose source shares its trust.
void TakeSourceTrust(TNode* placed, bool sourceTrusted);

// The selected node when it lies under the root, else none: the node the
// commands act on.
TNode* SelectedNode(const TTreeState& tree);

// After the selected node (its parent, at its index + 1), else at the end
// of the root's children. A selected node outside the root counts as none.
TDestination InsertDestination(const TTreeState& tree);

// Every node of the subtree gets NewNodeId, in post-order.
void RenumberSubtree(TNode* node);
// The node gets NewNodeId; its descendants keep theirs (the page scripts of
// a multi-page tool jump between its pages by them), but for any that has
// none (0).
void RenewTopId(TNode* node);

enum TInsertCommand {
    icPage,
    icLink,
    icApplication,
    icFromFile,
    icElement,
    icPageWizard,
    icElemWizard,
};

struct TInsertCommandInfo {
    std::string_view Action;    // "InsertPage"
    std::string_view Caption;   // "Page"
    std::string_view Generator; // the generator called, empty for nodes made here
    std::string_view Params;    // the parameter text it is called with
};

const TInsertCommandInfo& InsertCommandInfo(TInsertCommand command);
// The new node of the command, unattached with ID 0; none when the
// generator was cancelled.
std::unique_ptr<TNode> MakeInsertNode(TInsertCommand command, const TGenerator& generator);
// Makes the command's node and places it at the insert destination with a
// new ID.
TNode* InsertNode(const TTreeState& tree, TInsertCommand command, const TGenerator& generator);

// The selected node to the clipboard; false without a selection.
bool CopyNode(const TTreeState& tree, IClipboardService& clipboard);
// The selected node may leave the tree: it and the root may change.
bool CanRemoveSelected(const TTreeState& tree);
// Detaches the selected node (SetParent none, SetIndex -1) when it may
// leave the tree.
bool DeleteNode(const TTreeState& tree);
// Copy, then delete; nothing at all when the selected node may not leave.
bool CutNode(const TTreeState& tree, IClipboardService& clipboard);
// The clipboard's node at the insert destination, writable and with new ids
// through its subtree, taking the trust its mark gives it. An element or
// element wizard outside toolbox context, and anything but a content node,
// vanishes silently. A page wizard is run first and its result pasted
// instead.
TNode* PasteNode(const TTreeState& tree, IClipboardService& clipboard, const TWizardRunner& runWizard);

// Carries out an accepted drop. record is the dragged node's record (the
// drag object's stream), sourceTrusted what its trust mark vouches for; a
// record that cannot be read raises "Invalid node class". The copy lands
// writable at DropDestination; within one document it takes the dragged
// node's ID and the dragged node is detached in the same transaction (a
// move), else every node of the copy gets a new ID. A refused drop does
// nothing and answers none.
TNode* DropNode(const TTreeState& tree, const TDropQuery& query, std::string_view record, bool sourceTrusted,
                const TWizardRunner& runWizard);

enum TDoubleClickAction { dcNothing, dcPreview, dcInsertCopy };
// Outside a tool tab a double-click previews; on a tool it inserts a copy
// into the presentation the main window shows, unless the tool is an
// element or element wizard or no presentation is shown.
TDoubleClickAction DoubleClickAction(bool isToolTab, const TNode* clicked, bool presentationShown);
// The double-click edit: a copy of the tool, writable and with a new id of
// its own, its descendants keeping theirs (a page wizard run first), at the
// presentation tree's insert destination, in that tree's transaction; it
// brings the trust of the tool's toolbox.
TNode* InsertToolCopy(const TTreeState& presentation, const TNode* tool, const TWizardRunner& runWizard);

} // namespace pavilo
