/*
 * Implements the script members of a browser view's external object over the node its link points
 * to. The navigation properties use the show order, and jumpTo and href look the id up from the
 * top node of the current node's tree.
 */
#include "web/External.h"

#include "model/DocumentNodes.h"
#include "model/Node.h"
#include "web/ComposePage.h"
#include "web/MonikerName.h"
#include "web/NodeIdFromVariant.h"
#include "web/ShowOrder.h"

namespace pavilo {

namespace {

// Climbs parents to the root of the node's tree; n must not be null.
TNode* topmost(TNode* n)
{
    while (n->Parent())
        n = n->Parent();
    return n;
}

} // namespace

TExternal::TExternal() : m_nodeLink(TLinkOwnerKind::lokWindow, this) {}

TNode* TExternal::NextNode() const
{
    return NextInShow(CurrentNode());
}

TNode* TExternal::PrevNode() const
{
    return PrevInShow(CurrentNode());
}

TNode* TExternal::FirstNode() const
{
    return FirstInShow(CurrentNode());
}

std::string TExternal::Base() const
{
    // A restricted document's pages live under the sealed name.
    TNode* current = CurrentNode();
    if (!current)
        return RootUrl();
    return RootUrlFor(IsRestricted(current));
}

TNode* TExternal::requireCurrent() const
{
    TNode* current = CurrentNode();
    if (!current)
        throw EScriptError("There is no current node");
    return current;
}

void TExternal::JumpTo(const TScriptValue& v)
{
    const int32_t id = NodeIdFromVariant(v);
    TNode* current = requireCurrent();
    // When OnJumpTo is set and the id is found, only the handler acts. An unknown id falls through
    // to the mark path below, which clears the current node's marks.
    if (OnJumpTo) {
        if (TNode* target = topmost(current)->FindNode(id)) {
            OnJumpTo(target);
            return;
        }
    }
    // The views hear of the marks at once and may change the tree; the
    // search follows the tree's top through a link of its own.
    TNodeLink top(TLinkOwnerKind::lokWindow, this);
    top.SetTarget(&topmost(current)->NodeLink());
    current->SetViewFlags(current->ViewFlags() & static_cast<uint8_t>(~(vfSelected | vfFocused)));
    // Read after the marks change, so the search uses whatever top node the link follows now; with
    // no top node, nothing gets marked.
    TNode* tree = top.GetNode();
    if (TNode* target = tree ? tree->FindNode(id) : nullptr)
        target->SetViewFlags(target->ViewFlags() | vfSelected | vfFocused);
}

void TExternal::Href(const TScriptValue& v)
{
    const int32_t id = NodeIdFromVariant(v);
    TNode* current = requireCurrent();
    if (TNode* target = topmost(current)->FindNode(id))
        ComposePage(target);
}

void TExternal::CloseBrowser()
{
    if (OnCloseRequest)
        OnCloseRequest(*this);
}

} // namespace pavilo
