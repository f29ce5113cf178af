#pragma once
// TCurrentNode: the node a structure tree's user stands on, one per tree.
// The tree, the frame, the player and the viewer observe it through Link;
// whoever moves it (a click in the tree, a key in the show, a page's jump,
// the history list) moves it here, and every observer is told once. A tree
// that shows it keeps its rows in step through the nodes' selected and
// focused bits; the viewer has no tree and needs none.

#include "model/NodeLink.h"

namespace pavilo {

class TCurrentNode {
public:
    TCurrentNode();
    TCurrentNode(const TCurrentNode&) = delete;
    TCurrentNode& operator=(const TCurrentNode&) = delete;
    ~TCurrentNode();

    TNode* Node() const { return m_link.GetNode(); }
    // Observers target their own links at this one; the tree that shows
    // the node handles the link's own notices (OnChange).
    TNodeLink& Link() { return m_link; }

    // Makes node current as a click or a jump does: it gets the selected and
    // focused bits and the previous current node loses both; then the
    // observers hear of it. A tree that shows the current node moves it once
    // it has followed the bits (it may have to open a branch first);
    // without one it moves here and now. Nothing changes for the node
    // already current with both bits.
    void MoveTo(TNode* node);
    // A structure tree shows this current node and follows its bits.
    void SetShownByTree(bool shown) { m_shownByTree = shown; }
    // Follows node as current without touching the bits: the tree that set
    // them itself.
    void Follow(TNode* node);

private:
    TNodeLink m_link;
    bool m_shownByTree = false;
};

} // namespace pavilo
