/*
 * Walks the node tree in show order, letting only content nodes (classes inheriting ncPVNode) take
 * part and treating root nodes as a boundary that no walk crosses. NextInShow descends into the
 * children of a node without a menu and otherwise hands the climb to NextAfter. PrevInShow starts
 * from the tree's PrevNode and lifts it to the outermost menu above it through OutermostMenu.
 * ShowStepTarget maps the back, forward and home steps onto these functions.
 */
#include "web/ShowOrder.h"

#include "model/PVPObjModel.h"

namespace pavilo {

namespace {

bool isContent(const TNode* n)
{
    return n && n->InheritsFrom(TNodeClass::ncPVNode);
}

bool isRoot(const TNode* n)
{
    return n && n->ClassId() == TNodeClass::ncRootNode;
}

bool hasMenu(const TNode* n)
{
    return isContent(n) && static_cast<const TPVNode*>(n)->HasMenu();
}

} // namespace

TNode* NextInShow(TNode* n)
{
    if (!isContent(n))
        return nullptr;
    if (!hasMenu(n) && n->HasChildren())
        return n->FirstChild();
    // A node directly under a root moves to its next sibling, and to none after the last one;
    // deeper nodes climb.
    if (!isRoot(n->Parent()))
        return NextAfter(n);
    return n->NextSibling();
}

TNode* NextAfter(TNode* n)
{
    // Climbs instead of recursing, so a deep tree cannot exhaust the stack.
    while (n) {
        TNode* p = n->Parent();
        if (!p || isRoot(p))
            return nullptr;
        // Each child of a menu returns to the menu once its own subtree is done.
        if (hasMenu(p))
            return p;
        if (TNode* next = n->NextSibling())
            return next;
        // When p sits directly under a root, p's next sibling is the answer, or none, and the
        // climb ends there.
        TNode* grand = p->Parent();
        if (!grand || isRoot(grand))
            return p->NextSibling();
        n = p;
    }
    return nullptr;
}

TNode* PrevInShow(TNode* n)
{
    if (!isContent(n))
        return nullptr;
    TNode* parent = n->Parent();
    // The first rule: a child of a menu steps back to the menu itself.
    if (parent && !isRoot(parent) && hasMenu(parent))
        return parent;
    TNode* q = n->PrevNode();
    // When q lies beneath a menu node below n's parent, the highest such menu replaces q, so
    // stepping back into a menu's subtree lands on the menu.
    if (TNode* r = OutermostMenu(q, parent))
        return r;
    // PrevNode returning a root means n comes first under that root, so there is nothing before
    // it.
    return isRoot(q) ? nullptr : q;
}

TNode* OutermostMenu(TNode* q, TNode* stop)
{
    TNode* found = nullptr;
    for (TNode* v = q; v && v != stop && !isRoot(v); v = v->Parent())
        if (hasMenu(v))
            found = v;
    return found;
}

TNode* FirstInShow(TNode* n)
{
    for (TNode* v = n; v; v = v->Parent())
        if (isRoot(v))
            return v->FirstChild();
    return nullptr;
}

TNode* ShowStepTarget(TShowStep step, TNode* current, TNode* root)
{
    switch (step) {
    case ssBack:
        return current ? PrevInShow(current) : nullptr;
    case ssForward:
        return current ? NextInShow(current) : nullptr;
    case ssHome:
        return current ? FirstInShow(current) : root ? root->FirstChild() : nullptr;
    }
    return nullptr;
}

} // namespace pavilo
