#include "tree/CurrentNode.h"

#include "model/Node.h"
#include "tree/TreeSelection.h"

namespace pavilo {

TCurrentNode::TCurrentNode() : m_link(TLinkOwnerKind::lokWindow, this) {}

TCurrentNode::~TCurrentNode() = default;

void TCurrentNode::MoveTo(TNode* node)
{
    TNode* current = Node();
    constexpr uint8_t kBoth = vfSelected | vfFocused;
    if (node == current && (!node || (node->ViewFlags() & kBoth) == kBoth))
        return;
    if (m_shownByTree) {
        // The tree follows the marks, as after a click.
        if (node)
            MakeCurrent(current, current, node);
        else if (current)
            current->SetViewFlags(current->ViewFlags() & static_cast<uint8_t>(~kBoth));
        return;
    }
    // The new node's marks first, so that an observer told of the move finds
    // it marked; the old node's go once it is no longer current, so that the
    // observers hear of the move alone.
    if (node)
        node->SetViewFlags(node->ViewFlags() | kBoth);
    Follow(node);
    if (current && current != node)
        current->SetViewFlags(current->ViewFlags() & static_cast<uint8_t>(~kBoth));
}

void TCurrentNode::Follow(TNode* node)
{
    if (node == Node())
        return;
    m_link.SetTarget(node ? &node->NodeLink() : nullptr);
}

} // namespace pavilo
