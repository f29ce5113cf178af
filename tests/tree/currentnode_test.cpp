#include "tree/CurrentNode.h"

#include <gtest/gtest.h>

#include "model/Node.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

constexpr uint8_t kBoth = vfSelected | vfFocused;

// An observer as the player is one: it counts what it hears and notes the
// node's marks at that moment.
struct TObserver {
    TNodeLink Link{TLinkOwnerKind::lokWindow};
    std::vector<std::pair<TNode*, uint8_t>> Heard;
    explicit TObserver(TCurrentNode& current)
    {
        Link.SetTarget(&current.Link());
        Heard.clear();
        Link.OnChange = [this](TNodeLink& link) {
            TNode* node = link.GetNode();
            Heard.emplace_back(node, node ? node->ViewFlags() & kBoth : 0);
        };
    }
};

} // namespace

// Without a tree the move is the follower's own: the marks move, then every
// observer hears once, finding the node marked.
TEST(CurrentNode, AMoveWithoutATreeMarksThenTellsEachObserverOnce)
{
    TExampleShow show;
    TCurrentNode current;
    current.MoveTo(show.A);
    TObserver player(current);
    current.MoveTo(show.B);
    EXPECT_EQ(current.Node(), show.B);
    EXPECT_EQ(show.A->ViewFlags() & kBoth, 0);
    EXPECT_EQ(show.B->ViewFlags() & kBoth, kBoth);
    ASSERT_EQ(player.Heard.size(), 1u);
    EXPECT_EQ(player.Heard[0], std::make_pair(static_cast<TNode*>(show.B), kBoth));
    // Again to the same node: nothing to tell.
    current.MoveTo(show.B);
    EXPECT_EQ(player.Heard.size(), 1u);
}

// A tree that shows the current node follows the marks and moves it itself
// (once it has a row for the node): the follower only marks.
TEST(CurrentNode, ATreeShowingItMovesItByTheMarks)
{
    TExampleShow show;
    TCurrentNode current;
    current.MoveTo(show.A);
    current.SetShownByTree(true);
    TObserver player(current);
    current.MoveTo(show.C);
    EXPECT_EQ(show.C->ViewFlags() & kBoth, kBoth);
    EXPECT_EQ(show.A->ViewFlags() & kBoth, 0);
    EXPECT_EQ(current.Node(), show.A);
    EXPECT_TRUE(player.Heard.empty() || player.Heard.back().first == show.A);
    // The tree follows.
    current.Follow(show.C);
    EXPECT_EQ(current.Node(), show.C);
    ASSERT_FALSE(player.Heard.empty());
    EXPECT_EQ(player.Heard.back().first, show.C);
}

// A node that goes takes the current node with it: no observer is left on
// a node that no longer exists.
TEST(CurrentNode, ANodeThatGoesLeavesNoneCurrent)
{
    TExampleShow show;
    TCurrentNode current;
    current.MoveTo(show.B);
    TObserver player(current);
    TNode* gone = show.B;
    gone->SetParent(nullptr);
    delete gone;
    show.B = nullptr;
    EXPECT_EQ(current.Node(), nullptr);
    EXPECT_EQ(player.Link.GetNode(), nullptr);
}
