#include "tree/TreeEdits.h"

#include <array>
#include <utility>

#include "base/Exception.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "model/LinkResolver.h"
#include "model/NodeId.h"
#include "model/stream/ClipStrm.h"
#include "model/stream/StrmPers.h"
#include "tree/TreeSelection.h"
#include "transactions/TM.h"
#include "tree/TreeState.h"

namespace pavilo {

namespace {

bool isElement(const TNode* node)
{
    return node->InheritsFrom(TNodeClass::ncElementNode);
}

// A follower of a node for the length of one edit: starting a transaction
// may destroy nodes an undone edit had detached, and a wizard or generator
// runs dialogs of its own meanwhile, so the nodes an edit reads are reached
// through links across them.
class TFollower {
public:
    explicit TFollower(TNode* node) : m_link(TLinkOwnerKind::lokWindow, this), m_had(node != nullptr)
    {
        if (node)
            m_link.SetTarget(&node->NodeLink());
    }
    TNode* Node() const { return m_link.GetNode(); }
    // There was a node, and it is gone.
    bool Lost() const { return m_had && !Node(); }

private:
    TNodeLink m_link;
    bool m_had;
};

// The tree's root, selected and current nodes across a wizard or generator
// run: the state the edit goes on with, or none when one of them is gone.
class TTreeFollower {
public:
    explicit TTreeFollower(const TTreeState& tree)
        : m_tree(tree), m_root(tree.Root), m_selected(tree.Selected), m_current(tree.Current)
    {
    }
    bool Lost() const { return m_root.Lost() || m_selected.Lost() || m_current.Lost(); }
    TTreeState State() const
    {
        TTreeState s = m_tree;
        s.Root = m_root.Node();
        s.Selected = m_selected.Node();
        s.Current = m_current.Node();
        return s;
    }

private:
    TTreeState m_tree;
    TFollower m_root;
    TFollower m_selected;
    TFollower m_current;
};

// Runs the wizard when the node is a page wizard that expands on this
// arrival; the node itself otherwise.
std::unique_ptr<TNode> expandWizard(std::unique_ptr<TNode> node, TArrival arrival, const TTreeState& tree,
                                    const TNode* baseNode, const TWizardRunner& runWizard)
{
    if (!node || !WizardExpands(arrival, node.get(), tree.IsToolTab))
        return node;
    return runWizard(static_cast<TPageWizardNode&>(*node), WizardCallerParams(baseNode, tree.Root));
}

// One transaction: the node lands writable at the destination; `more`
// records further steps of the same edit. The tree takes the node over only
// once the transaction is carried out; a destination parent that vanished
// on the way places nothing and leaves no transaction behind.
TNode* place(const TTreeState& tree, std::unique_ptr<TNode> owned, TDestination destination,
             const std::function<void(TNode*)>& more = {})
{
    TFollower selected(tree.Selected);
    TFollower current(tree.Current);
    TFollower parent(destination.Parent);
    TTransactionManager& tm = *tree.ViewTransactions;
    owned->SetTransactionManager(&tm);
    owned->SetAllowChange(true);
    TTransactionGuard transaction(tm);
    if (!parent.Node())
        return nullptr;
    TNode* node = owned.get();
    node->SetParent(parent.Node());
    node->SetIndex(destination.Index);
    if (more)
        more(node);
    transaction.Commit();
    owned.release();
    MakeCurrent(selected.Node(), current.Node(), node);
    return node;
}

bool writable(const TDestination& destination)
{
    return destination.Parent && destination.Parent->AllowChange();
}

// Which ids a node gets anew as it lands.
enum TIdRenewal {
    irSubtree, // every node of the subtree (insert, paste)
    irTopNode, // the node itself (a tool's copy)
};

// A new node at the insert destination once the wizard's or generator's
// dialogs are over: judged again as the tree is now, with new ids as the
// arrival says.
TNode* placeAtInsertDestination(const TTreeFollower& followed, std::unique_ptr<TNode> node, TIdRenewal renewal)
{
    if (!node || followed.Lost())
        return nullptr;
    const TTreeState after = followed.State();
    const TDestination now = InsertDestination(after);
    if (!writable(now))
        return nullptr;
    if (renewal == irSubtree)
        RenumberSubtree(node.get());
    else
        RenewTopId(node.get());
    return place(after, std::move(node), now);
}

const std::array<TInsertCommandInfo, 7> kInsertCommands = {{
    {"InsertPage", "Page", "NewEmptyDocument", "Width=0; Height=0"},
    {"InsertLink", "Link", "NewUrlLink", ""},
    {"InsertApplication", "Application", "NewApplication", ""},
    {"InsertFromFile", "Insert HTML...", "ImportDocument", ""},
    {"InsertElement", "Element", "", ""},
    {"InsertPageWizard", "Page Wizard", "", ""},
    {"InsertElemWizard", "Elem. Wizard", "", ""},
}};

} // namespace

bool WizardExpands(TArrival arrival, const TNode* node, bool toolboxContext)
{
    if (!node || node->ClassId() != TNodeClass::ncPageWizardNode)
        return false;
    return arrival != arDrop || !toolboxContext;
}

std::string WizardCallerParams(const TNode* baseNode, const TNode* destinationRoot)
{
    return "BaseURL=\"" + PageBase(baseNode) + "\"; DocPath=\"" + ResolveReference(destinationRoot, "<docpath>") +
           "\"";
}

void TakeSourceTrust(TNode* placed, bool sourceTrusted)
{
    if (sourceTrusted)
        return;
    if (TFileNode* document = DocumentOf(placed))
        document->SetTrusted(false);
}

TNode* SelectedNode(const TTreeState& tree)
{
    TNode* selected = tree.Selected;
    return selected && selected != tree.Root && IsInside(selected, tree.Root) ? selected : nullptr;
}

TDestination InsertDestination(const TTreeState& tree)
{
    if (TNode* selected = SelectedNode(tree))
        return {selected->Parent(), selected->Index() + 1};
    return {tree.Root, tree.Root ? tree.Root->Count() : 0};
}

void RenumberSubtree(TNode* node)
{
    node->ForEachNode([](TNode* n) { n->SetID(NewNodeId()); });
}

void RenewTopId(TNode* node)
{
    node->ForEachNode([node](TNode* n) {
        if (n == node || n->ID() == 0)
            n->SetID(NewNodeId());
    });
}

const TInsertCommandInfo& InsertCommandInfo(TInsertCommand command)
{
    return kInsertCommands.at(static_cast<size_t>(command));
}

std::unique_ptr<TNode> MakeInsertNode(TInsertCommand command, const TGenerator& generator)
{
    switch (command) {
    case icElement: {
        auto element = std::make_unique<TElementNode>();
        element->SetTitle("Element");
        element->Source().SetText("<!-- Enter HTML source for element here. -->");
        return element;
    }
    case icPageWizard: {
        auto wizard = std::make_unique<TPageWizardNode>();
        wizard->SetTitle("PageWizard");
        wizard->SetFuncName("NewEmptyDocument");
        return wizard;
    }
    case icElemWizard: {
        auto wizard = std::make_unique<TElementWizardNode>();
        wizard->SetTitle("ElemWizard");
        wizard->Source().SetText("<!-- Enter HTML source for element wizard here. -->");
        wizard->SetFuncName("CreateDefaultElement");
        return wizard;
    }
    default:
        break;
    }
    const TInsertCommandInfo& info = InsertCommandInfo(command);
    return generator(info.Generator, std::string(info.Params));
}

TNode* InsertNode(const TTreeState& tree, TInsertCommand command, const TGenerator& generator)
{
    if (!writable(InsertDestination(tree)))
        return nullptr;
    const TTreeFollower followed(tree);
    return placeAtInsertDestination(followed, MakeInsertNode(command, generator), irSubtree);
}

bool CopyNode(const TTreeState& tree, IClipboardService& clipboard)
{
    TNode* selected = SelectedNode(tree);
    if (!selected)
        return false;
    CopyNodeToClipboard(clipboard, selected);
    return true;
}

bool CanRemoveSelected(const TTreeState& tree)
{
    const TNode* selected = SelectedNode(tree);
    return selected && selected->AllowChange() && tree.Root->AllowChange();
}

bool DeleteNode(const TTreeState& tree)
{
    if (!CanRemoveSelected(tree))
        return false;
    TNode* selected = SelectedNode(tree);
    TTransactionManager& tm = *tree.ViewTransactions;
    selected->SetTransactionManager(&tm);
    TTransactionGuard transaction(tm);
    selected->SetParent(nullptr);
    selected->SetIndex(-1);
    transaction.Commit();
    return true;
}

bool CutNode(const TTreeState& tree, IClipboardService& clipboard)
{
    if (!CanRemoveSelected(tree))
        return false;
    CopyNodeToClipboard(clipboard, SelectedNode(tree));
    return DeleteNode(tree);
}

TNode* PasteNode(const TTreeState& tree, IClipboardService& clipboard, const TWizardRunner& runWizard)
{
    if (!writable(InsertDestination(tree)))
        return nullptr;
    TPastedNode pasted = PasteNodeWithTrust(clipboard);
    std::unique_ptr<TNode> node = std::move(pasted.Node);
    if (!node || !node->InheritsFrom(TNodeClass::ncPVNode) || (isElement(node.get()) && !tree.IsToolTab))
        return nullptr;
    const TTreeFollower followed(tree);
    const TNode* wizard = node.get();
    TNode* placed = placeAtInsertDestination(
        followed, expandWizard(std::move(node), arPaste, tree, wizard, runWizard), irSubtree);
    if (placed)
        TakeSourceTrust(placed, pasted.Trusted);
    return placed;
}

TNode* DropNode(const TTreeState& tree, const TDropQuery& query, std::string_view record, bool sourceTrusted,
                const TWizardRunner& runWizard)
{
    if (!DropAccepted(tree, query))
        return nullptr;
    std::unique_ptr<TNode> copy;
    try {
        TValueReader reader(record, "drag", kCurrentVersion);
        copy = ReadNodeFromStream(reader);
    } catch (const std::exception&) {
        // A hostile record may also exhaust the reader (bad_alloc,
        // length_error): it is as unreadable as any other.
        copy.reset();
    }
    if (!copy || !copy->InheritsFrom(TNodeClass::ncPVNode))
        throw Exception("Invalid node class");
    const TTreeFollower followed(tree);
    const TFollower dragged(query.Dragged);
    const TFollower target(query.Target);
    copy = expandWizard(std::move(copy), arDrop, tree, query.Dragged, runWizard);
    if (!copy || followed.Lost() || dragged.Lost() || target.Lost())
        return nullptr;
    // The wizard's dialogs may have let the tree change: the drop is judged
    // again where things are now.
    const TTreeState after = followed.State();
    const TDropQuery now{dragged.Node(), target.Node(), query.Band};
    if (!DropAccepted(after, now))
        return nullptr;
    const TDestination destination = DropDestination(after, now);
    TNode* moved = now.Dragged;
    TNode* placed = nullptr;
    if (!DropIsMove(after, moved)) {
        RenumberSubtree(copy.get());
        placed = place(after, std::move(copy), destination);
    } else {
        // The move is recorded in this tree's manager, whichever tree the
        // drag started from, so that undo brings the node back.
        moved->SetTransactionManager(after.ViewTransactions);
        placed = place(after, std::move(copy), destination, [moved](TNode* node) {
            node->SetID(moved->ID());
            moved->SetViewFlags(0);
            moved->SetParent(nullptr);
            moved->SetIndex(-1);
        });
    }
    if (placed)
        TakeSourceTrust(placed, sourceTrusted);
    return placed;
}

TDoubleClickAction DoubleClickAction(bool isToolTab, const TNode* clicked, bool presentationShown)
{
    if (!isToolTab)
        return dcPreview;
    if (!clicked || !presentationShown || isElement(clicked) || !clicked->InheritsFrom(TNodeClass::ncPVNode))
        return dcNothing;
    return dcInsertCopy;
}

TNode* InsertToolCopy(const TTreeState& presentation, const TNode* tool, const TWizardRunner& runWizard)
{
    if (!tool || isElement(tool) || !tool->InheritsFrom(TNodeClass::ncPVNode))
        return nullptr;
    if (!writable(InsertDestination(presentation)))
        return nullptr;
    // Read now: the tool may be gone once its wizard's dialogs are over.
    const bool sourceTrusted = FromTrustedDocument(tool);
    std::unique_ptr<TNode> copy = DuplicateNode(tool);
    const TTreeFollower followed(presentation);
    const TNode* wizard = copy.get();
    TNode* placed = placeAtInsertDestination(
        followed, expandWizard(std::move(copy), arDoubleClick, presentation, wizard, runWizard), irTopNode);
    if (placed)
        TakeSourceTrust(placed, sourceTrusted);
    return placed;
}

} // namespace pavilo
