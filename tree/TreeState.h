#pragma once
// What the structure tree's rules ask of a tree: the root it shows, its own
// transaction manager, whether it shows a tool tab, and its selected and
// current nodes. The node pointers are good for one call only; the rules
// never keep them.

#include "model/Node.h"

namespace pavilo {

class TTransactionManager;

// Whether node is ancestor or lies below it.
inline bool IsInside(const TNode* node, const TNode* ancestor)
{
    for (const TNode* n = node; n; n = n->Parent())
        if (n == ancestor)
            return true;
    return false;
}

struct TTreeState {
    TNode* Root = nullptr;                           // the root shown (a TRootNode)
    TTransactionManager* ViewTransactions = nullptr; // the tree's own manager
    bool IsToolTab = false;                          // toolbox context
    TNode* Selected = nullptr;                       // node with the selected bit, or none
    TNode* Current = nullptr;                        // node of CurrentNodeLink, or none
};

// Where a node is placed: under Parent at Index, the index counted in the
// tree as it is before the edit.
struct TDestination {
    TNode* Parent = nullptr;
    int Index = 0;
    bool operator==(const TDestination&) const = default;
};

} // namespace pavilo
