/*
 * Checks how a show's content nodes are stepped through on the example tree. Steps follow
 * pre-order, except that a node with a menu stands for its subtree: its children step out to it,
 * and going back onto it skips what lies inside. Root and file nodes take no part.
 */
#include <gtest/gtest.h>

#include "web/ShowOrder.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Null prints as "-" so the cases can name a missing neighbour; nodes other than TPVNode print
// their class name.
std::string titleOf(TNode* n)
{
    if (!n)
        return "-";
    if (auto* pv = dynamic_cast<TPVNode*>(n))
        return pv->Title();
    return std::string(n->ClassName());
}

} // namespace

TEST(ShowOrder, ExampleTree)
{
    TExampleShow s;
    // B holds a menu, so its children B1 and B2 step out to B in both directions, and B steps
    // forward past them to C.
    struct Case {
        TNode* Node;
        const char* Next;
        const char* Prev;
    } cases[] = {
        {s.A, "A1", "-"},  {s.A1, "A2", "A"}, {s.A2, "B", "A1"}, {s.B, "C", "A2"},
        {s.B1, "B", "B"},  {s.B2, "B", "B"},  {s.C, "-", "B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(titleOf(NextInShow(c.Node)), c.Next) << titleOf(c.Node);
        EXPECT_EQ(titleOf(PrevInShow(c.Node)), c.Prev) << titleOf(c.Node);
        EXPECT_EQ(FirstInShow(c.Node), s.A);
    }
}

TEST(ShowOrder, OnlyContentNodesTakePart)
{
    TExampleShow s;
    EXPECT_EQ(NextInShow(s.Root), nullptr);
    EXPECT_EQ(NextInShow(s.File.get()), nullptr);
    EXPECT_EQ(PrevInShow(s.Root), nullptr);
    EXPECT_EQ(NextInShow(nullptr), nullptr);
    EXPECT_EQ(FirstInShow(s.Root), s.A);
    EXPECT_EQ(FirstInShow(s.File.get()), nullptr);
    EXPECT_EQ(FirstInShow(nullptr), nullptr);
}

TEST(ShowOrder, BackOntoANestedMenuLandsOnTheOutermostMenu)
{
    TExampleShow s;
    // D holds a menu M whose last child holds a menu too.
    auto* d = AddNode(s.Root, "D", 40);
    auto* m = AddNode(d, "M", 41);
    m->SetHasMenu(true);
    auto* m1 = AddNode(m, "M1", 42);
    auto* inner = AddNode(m1, "Inner", 43);
    inner->SetHasMenu(true);
    AddNode(inner, "Deep", 44);
    auto* e = AddNode(d, "E", 45);
    // Back from E skips Deep, Inner and M1 and lands on M, the highest menu below D.
    EXPECT_EQ(PrevInShow(e), m);
    // Bounded by D, the search climbs from Deep to M; bounded by M, it stops at Inner.
    EXPECT_EQ(OutermostMenu(inner->FirstChild(), d), m);
    EXPECT_EQ(OutermostMenu(inner->FirstChild(), m), inner);
    EXPECT_EQ(NextInShow(m), e);
    EXPECT_EQ(NextInShow(inner), m1 == nullptr ? nullptr : m);
    EXPECT_EQ(NextInShow(e), nullptr);
}

TEST(ShowOrder, WithoutMenusPreOrder)
{
    TExampleShow s;
    // With B's menu off, its children join plain pre-order, and going back reverses going forward
    // exactly.
    s.B->SetHasMenu(false);
    std::string forward;
    for (TNode* n = FirstInShow(s.C); n; n = NextInShow(n))
        forward += titleOf(n) + " ";
    EXPECT_EQ(forward, "A A1 A2 B B1 B2 C ");
    std::string back;
    for (TNode* n = s.C; n; n = PrevInShow(n))
        back += titleOf(n) + " ";
    EXPECT_EQ(back, "C B2 B1 B A2 A1 A ");
}

TEST(ShowOrder, StepTargetsOfTheNavigationCommands)
{
    TExampleShow s;
    struct Case {
        TShowStep Step;
        TNode* Current;
        const char* Target;
    } cases[] = {
        {ssBack, s.A, "-"},      {ssForward, s.A, "A1"}, {ssHome, s.A, "A"},
        {ssBack, s.B1, "B"},     {ssForward, s.C, "-"},  {ssHome, s.C, "A"},
        // Nothing current yet: only home leads somewhere.
        {ssBack, nullptr, "-"}, {ssForward, nullptr, "-"}, {ssHome, nullptr, "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titleOf(ShowStepTarget(c.Step, c.Current, s.Root)), c.Target)
            << c.Step << " from " << titleOf(c.Current);
    // Without a root, even home has nowhere to go.
    EXPECT_EQ(ShowStepTarget(ssHome, nullptr, nullptr), nullptr);
}
