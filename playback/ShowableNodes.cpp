/*
 * Classifies nodes by class inheritance. Page and URL nodes count, the three wizard classes
 * derived from them don't, and a node also needs a parent. Printing uses the identical test.
 */
#include "playback/ShowableNodes.h"

#include "model/Node.h"
#include "model/NodeClass.h"

namespace pavilo {

bool IsShowableKind(const TNode* node)
{
    const bool wizard = node->InheritsFrom(TNodeClass::ncWizardNode) ||
                        node->InheritsFrom(TNodeClass::ncPageWizardNode) ||
                        node->InheritsFrom(TNodeClass::ncElementWizardNode);
    return !wizard && (node->InheritsFrom(TNodeClass::ncPageNode) || node->InheritsFrom(TNodeClass::ncURLNode));
}

bool IsShowableNode(const TNode* node)
{
    return node && node->Parent() && IsShowableKind(node);
}

bool IsPrintableNode(const TNode* node)
{
    return IsShowableNode(node);
}

} // namespace pavilo
