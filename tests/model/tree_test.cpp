/*
 * Unit tests for the node tree model: how nodes are linked, walked, found, reordered, moved and
 * destroyed, and how their values, modified flags and copies behave. The add helper creates a node
 * on the heap and hands it to its parent, so each test tree is freed by destroying its top node.
 * ChangeCounter watches a node through a TNodeLink and counts the change notices that reach it.
 * Sample builds one small fixed tree, and expectPlaces checks every way a parent reports its
 * children's order. Undo and redo are driven through TTransactionManager by calling EndTransaction
 * with false or true outside an open transaction.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/PVPObjModel.h"
#include "transactions/TM.h"

using namespace pavilo;

namespace {

// Sets the title before attaching, so the parent only learns of the node once it is complete. Once
// a parent is given, that parent owns the node and frees it when it is destroyed. With a null
// parent the caller must delete it.
template <class T = TPageNode>
T* add(TNode* parent, const std::string& title)
{
    auto* node = new T;
    node->SetTitle(title);
    node->SetParent(parent);
    return node;
}

// TPVNode is checked first, and only it and TRootNode carry titles. Any other node, such as a file
// node, is reported by its class name, so failure messages can still tell nodes apart.
std::string titleOf(const TNode* n)
{
    if (const auto* pv = dynamic_cast<const TPVNode*>(n))
        return pv->Title();
    if (const auto* root = dynamic_cast<const TRootNode*>(n))
        return root->Title();
    return std::string(n->ClassName());
}

// Counts the change notices a node sends.
struct ChangeCounter {
    // The link only watches and owns nothing. Counters declared after the node they watch are
    // destroyed first, so the link is never left pointing at a freed node.
    TNodeLink link{TLinkOwnerKind::lokWindow};
    int count = 0;
    explicit ChangeCounter(TNode* node)
    {
        // Targets the node's own link. Every notice passed to this link, whatever its cause,
        // raises count by one.
        link.SetTarget(&node->NodeLink());
        link.OnChange = [this](TNodeLink&) { ++count; };
    }
};

// root
//   a
//     a1
//     a2
//       a21
//   b
struct Sample {
    // Members are initialised in the order they are declared, so root has to come first: every
    // later initialiser takes its address or the address of a node built before it.
    TRootNode root;
    TPageNode* a = add(&root, "a");
    TPageNode* a1 = add(a, "a1");
    TURLNode* a2 = add<TURLNode>(a, "a2");
    TElementNode* a21 = add<TElementNode>(a2, "a21");
    TPageNode* b = add(&root, "b");
    // The root's title is set after the children are attached, so it plays no part in building the
    // tree.
    Sample() { root.SetTitle("root"); }
};

} // namespace

// ---- structure

TEST(Tree, ForEachNodeVisitsInPostOrder)
{
    Sample s;
    std::vector<std::string> seen;
    s.root.ForEachNode([&seen](TNode* n) { seen.push_back(titleOf(n)); });
    // Children come before their parent and siblings go in order, so root is last and a21 comes
    // before a2.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a21", "a2", "a", "b", "root"}));
}

TEST(Tree, FindNodeReturnsThePreOrderFirst)
{
    Sample s;
    s.a2->SetID(7);
    s.a21->SetID(7);
    s.b->SetID(7);
    // Three nodes share id 7. The result is a2, because the search looks at a node before its
    // children and at a2's subtree before b.
    EXPECT_EQ(s.root.FindNode(7), s.a2);
    s.a->SetID(7);
    EXPECT_EQ(s.root.FindNode(7), s.a);
    s.root.SetID(7);
    EXPECT_EQ(s.root.FindNode(7), &s.root);
    EXPECT_EQ(s.root.FindNode(8), nullptr);
    // The search from b includes b itself, so a node's own id is found before any descendant's.
    EXPECT_EQ(s.b->FindNode(7), s.b);
}

// Only the immediate parent counts: a21 is not a child of its grandparent a, and no node is a
// child of itself. A null on either side gives false instead of throwing.
TEST(Tree, IsChildOfMeansDirectChild)
{
    Sample s;
    struct Case {
        TNode* node;
        TNode* parent;
        bool expected;
    } cases[] = {
        {s.a, &s.root, true}, {s.a21, s.a2, true}, {s.a21, s.a, false}, {s.a, s.a, false},
        {&s.root, s.a, false}, {s.a, nullptr, false}, {nullptr, &s.root, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TNode::IsChildOf(c.node, c.parent), c.expected)
            << (c.node ? titleOf(c.node) : "none") << " under " << (c.parent ? titleOf(c.parent) : "none");
}

// The node itself is tested before its ancestors, and a match means being of that class or derived
// from it. So a21 answers to ncPVNode and ncNode itself. No file node lies above the sample root,
// so that search, like the one from null, ends in nullptr.
TEST(Tree, FindParentOfClassStartsAtTheNodeItself)
{
    Sample s;
    struct Case {
        TNode* node;
        TNodeClass cls;
        TNode* expected;
    } cases[] = {
        {s.a21, TNodeClass::ncElementNode, s.a21}, {s.a21, TNodeClass::ncURLNode, s.a2},
        {s.a21, TNodeClass::ncPageNode, s.a},      {s.a21, TNodeClass::ncPVNode, s.a21},
        {s.a21, TNodeClass::ncRootNode, &s.root},  {s.a21, TNodeClass::ncNode, s.a21},
        {s.a21, TNodeClass::ncFileNode, nullptr},  {nullptr, TNodeClass::ncNode, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TNode::FindParentOfClass(c.node, c.cls), c.expected) << NodeClassName(c.cls);
}

TEST(Tree, NavigationAcrossSiblingsAndDescendants)
{
    Sample s;
    EXPECT_EQ(s.a->NextSibling(), s.b);
    EXPECT_EQ(s.b->NextSibling(), nullptr);
    EXPECT_EQ(s.b->PrevSibling(), s.a);
    EXPECT_EQ(s.a->FirstChild(), s.a1);
    EXPECT_EQ(s.b->FirstChild(), nullptr);
    // b has no children, so it is the root's last descendant.
    EXPECT_EQ(TNode::LastDescendant(&s.root), s.b);
    EXPECT_EQ(TNode::LastDescendant(s.a), s.a21);
    EXPECT_EQ(TNode::LastDescendant(nullptr), nullptr);
    // PrevNode steps back in pre-order. Before b comes the deepest last node of the previous
    // sibling's subtree, which is a21, not a. Before a first child comes its parent, and the root
    // has nothing before it.
    EXPECT_EQ(s.b->PrevNode(), s.a21);
    EXPECT_EQ(s.a2->PrevNode(), s.a1);
    EXPECT_EQ(s.a1->PrevNode(), s.a);
    EXPECT_EQ(s.root.PrevNode(), nullptr);
}

// The moved node is appended after any existing children. Each parent hears once and is marked
// modified. The moved node itself hears nothing and keeps its modified flag.
TEST(Tree, SetParentAppendsAndTellsBothParents)
{
    Sample s;
    ChangeCounter oldParent(s.a), newParent(s.b), moved(s.a1);
    s.a->SetModified(false);
    s.a1->SetModified(false);
    s.a1->SetParent(s.b);
    EXPECT_EQ(s.a1->Parent(), s.b);
    // b had no children, so a1 lands at index 0. The next move then puts a2 at 1.
    EXPECT_EQ(s.a1->Index(), 0);
    EXPECT_EQ(s.a->Count(), 1);
    EXPECT_EQ(oldParent.count, 1);
    EXPECT_EQ(newParent.count, 1);
    EXPECT_EQ(moved.count, 0);
    EXPECT_TRUE(s.a->Modified());
    EXPECT_FALSE(s.a1->Modified());
    s.a2->SetParent(s.b);
    EXPECT_EQ(s.a2->Index(), 1);
}

// SetIndex takes the position the node should hold after the move. Moving a from 0 to 2 among a,
// b, c gives b, c, a.
TEST(Tree, SetIndexMovesAmongSiblingsAndTellsOnlyTheNode)
{
    Sample s;
    TPageNode* c = add(&s.root, "c");
    ChangeCounter parent(&s.root), node(s.a);
    s.a->SetIndex(2);
    EXPECT_EQ(s.root.Children(), (std::vector<TNode*>{s.b, c, s.a}));
    // Reordering notifies only the moved node, never the parent, and moving to the index a node
    // already holds sends nothing.
    EXPECT_EQ(parent.count, 0);
    EXPECT_EQ(node.count, 1);
    s.a->SetIndex(2);
    EXPECT_EQ(node.count, 1);
    c->SetIndex(0);
    EXPECT_EQ(s.root.Children(), (std::vector<TNode*>{c, s.b, s.a}));
    // A negative index throws EListError and leaves the order as it was.
    EXPECT_THROW(c->SetIndex(-1), EListError);
    EXPECT_EQ(s.root.Children(), (std::vector<TNode*>{c, s.b, s.a}));
    // Without a parent there is nowhere to move.
    TPageNode loose;
    // A node without a parent ignores SetIndex, and Index reports -1 for it.
    loose.SetIndex(3);
    EXPECT_EQ(loose.Index(), -1);
}

// Detaching removes only the selection and focus bits, keeps vfExpanded, and does not mark the
// node modified.
TEST(Tree, DetachingClearsSelectionButKeepsExpansion)
{
    Sample s;
    s.a->SetModified(false);
    s.a->SetViewFlags(vfSelected | vfFocused | vfExpanded);
    s.a->SetParent(nullptr);
    EXPECT_EQ(s.a->ViewFlags(), vfExpanded);
    EXPECT_FALSE(s.a->Modified());
    // Once detached, a is no longer owned by the root, so the test frees it; that also frees a1,
    // a2 and a21.
    delete s.a;
}

TEST(Tree, SetParentToTheCurrentParentRecordsNothing)
{
    Sample s;
    TTransactionManager tm;
    s.a1->SetTransactionManager(&tm);
    ChangeCounter parent(s.a);
    tm.BeginTransaction();
    // The new parent is the current one, so no operation is recorded, no notice is sent, and a1 is
    // not moved to the end after a2.
    s.a1->SetParent(s.a);
    EXPECT_TRUE(tm.CurrentTransaction()->Operations().empty());
    tm.EndTransaction(true);
    EXPECT_EQ(s.a->Children(), (std::vector<TNode*>{s.a1, s.a2}));
    EXPECT_EQ(parent.count, 0);
    // Outside a transaction it is just as quiet.
    s.a1->SetParent(s.a);
    EXPECT_EQ(parent.count, 0);
}

TEST(Tree, DestroyingANodeTellsItsParentAndFreesTheSubtree)
{
    Sample s;
    ChangeCounter parent(s.a);
    std::vector<std::string> gone;
    struct Watch {
        TNodeLink link{TLinkOwnerKind::lokWindow};
    } w1, w21;
    w1.link.SetTarget(&s.a2->NodeLink());
    w21.link.SetTarget(&s.a21->NodeLink());
    // Each watcher records its name only when its link is told its node is gone, which shows as
    // GetNode returning null. The name is captured by value, since the string literal outlives the
    // lambda either way.
    auto record = [&](const char* name) {
        return [&, name](TNodeLink& l) {
            if (!l.GetNode())
                gone.push_back(name);
        };
    };
    w1.link.OnChange = record("a2");
    w21.link.OnChange = record("a21");
    // Deleting a2 notifies a2's watchers, then a21's, removes a2 from a's children, and sends a
    // exactly one notice.
    delete s.a2;
    // The node's own observers learn first, its children after.
    EXPECT_EQ(gone, (std::vector<std::string>{"a2", "a21"}));
    EXPECT_EQ(s.a->Children(), std::vector<TNode*>{s.a1});
    EXPECT_EQ(parent.count, 1);
}

namespace {

// Every child's place, as Index, Items and the sibling steps tell it,
// against the expected order.
void expectPlaces(const TNode& parent, const std::vector<TNode*>& expected)
{
    // This is an ASSERT inside a void helper, so on failure only the helper returns. The per-child
    // checks are skipped because they would index past a wrong list.
    ASSERT_EQ(parent.Children(), expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(titleOf(expected[i]));
        EXPECT_EQ(expected[i]->Index(), static_cast<int>(i));
        EXPECT_EQ(parent.Items(static_cast<int>(i)), expected[i]);
        EXPECT_EQ(expected[i]->PrevSibling(), i > 0 ? expected[i - 1] : nullptr);
        EXPECT_EQ(expected[i]->NextSibling(), i + 1 < expected.size() ? expected[i + 1] : nullptr);
    }
}

} // namespace

// The random steps are appends, moves within root, moves to other, moves back, deletes and spot
// queries. The expected vector is edited in parallel by hand and is the reference order.
TEST(Tree, PlacesFollowInsertsMovesAndRemovals)
{
    // Mixed steps on one parent; between steps only a few places are asked,
    // so that answers come from partly renumbered lists too.
    TRootNode root, other;
    std::vector<TNode*> expected;
    uint32_t seed = 12345;
    // A linear congruential step. The low 8 bits are shifted away because this generator's low
    // bits repeat with short periods.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int made = 0;
    for (int step = 0; step < 600; ++step) {
        // While fewer than three children are left, only appends happen, so moves and queries
        // always have several places to work with.
        uint32_t kind = expected.size() < 3 ? 0 : next(6);
        if (kind == 0) {
            expected.push_back(add(&root, "n" + std::to_string(made++)));
        } else if (kind == 1) {
            size_t from = next(static_cast<uint32_t>(expected.size()));
            size_t to = next(static_cast<uint32_t>(expected.size()));
            TNode* n = expected[from];
            // The vector mimics SetIndex: it removes the node at from, then inserts it at to.
            // Moving index 1 to 3 in n0 n1 n2 n3 gives n0 n2 n3 n1.
            n->SetIndex(static_cast<int>(to));
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(from));
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(to), n);
        } else if (kind == 2) {
            size_t at = next(static_cast<uint32_t>(expected.size()));
            expected[at]->SetParent(&other);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (kind == 3 && other.HasChildren()) {
            // Back from the other parent: appended, then put in place.
            TNode* n = other.Items(static_cast<int>(next(static_cast<uint32_t>(other.Count()))));
            n->SetParent(&root);
            // The node was appended, so root briefly holds size+1 children and the target range
            // includes the very end.
            size_t to = next(static_cast<uint32_t>(expected.size() + 1));
            n->SetIndex(static_cast<int>(to));
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(to), n);
        } else if (kind == 4) {
            size_t at = next(static_cast<uint32_t>(expected.size()));
            // Deleting the node removes it from root's children, so the vector has to drop it too.
            delete expected[at];
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            for (int q = 0; q < 2; ++q) {
                size_t at = next(static_cast<uint32_t>(expected.size()));
                ASSERT_EQ(expected[at]->Index(), static_cast<int>(at)) << "step " << step;
                EXPECT_EQ(expected[at]->NextSibling(), at + 1 < expected.size() ? expected[at + 1] : nullptr);
            }
        }
        // A full check runs only every fiftieth step. In between, just two random places are
        // asked, so answers also come while renumbering is still partly done.
        if (step % 50 == 49) {
            SCOPED_TRACE("step " + std::to_string(step));
            expectPlaces(root, expected);
        }
    }
    expectPlaces(root, expected);
    // Nodes moved to other must also have their indexes right after repeated arrivals and
    // departures.
    for (int i = 0; i < other.Count(); ++i)
        EXPECT_EQ(other.Items(i)->Index(), i);
}

TEST(Tree, PlacesFollowUndoAndRedo)
{
    TRootNode root;
    TTransactionManager tm;
    std::vector<TNode*> n;
    for (int i = 0; i < 6; ++i) {
        n.push_back(add(&root, "n" + std::to_string(i)));
        // Only nodes given the manager have their edits recorded, so every node that takes part in
        // an edit needs it.
        n.back()->SetTransactionManager(&tm);
    }
    auto* added = new TPageNode;
    added->SetTitle("new");
    added->SetTransactionManager(&tm);
    // One edit a transaction, as the tree makes them; the order after each.
    const std::vector<std::function<void()>> edits = {
        [&] { n[4]->SetIndex(1); },
        [&] {
            n[2]->SetParent(nullptr);
            // The node is already detached, so this SetIndex does nothing, which is why the next
            // state just lacks n[2].
            n[2]->SetIndex(-1);
        },
        [&] {
            // added starts without a parent. It is appended as sixth child and then moved to index
            // 2.
            added->SetParent(&root);
            added->SetIndex(2);
        },
        [&] { n[0]->SetIndex(5); },
    };
    // states[0] is the starting order and states[i + 1] the order after edit i. Undo steps back
    // through these states and redo steps forward through them again.
    const std::vector<std::vector<TNode*>> states = {
        n,
        {n[0], n[4], n[1], n[2], n[3], n[5]},
        {n[0], n[4], n[1], n[3], n[5]},
        {n[0], n[4], added, n[1], n[3], n[5]},
        {n[4], added, n[1], n[3], n[5], n[0]},
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        tm.BeginTransaction();
        edits[i]();
        tm.EndTransaction(true);
        SCOPED_TRACE("edit " + std::to_string(i));
        expectPlaces(root, states[i + 1]);
    }
    for (size_t i = edits.size(); i > 0; --i) {
        // Undo goes newest first, so undoing edit i-1 must bring back states[i-1].
        tm.EndTransaction(false);
        SCOPED_TRACE("undo " + std::to_string(i - 1));
        expectPlaces(root, states[i - 1]);
    }
    for (size_t i = 0; i < edits.size(); ++i) {
        tm.EndTransaction(true);
        SCOPED_TRACE("redo " + std::to_string(i));
        expectPlaces(root, states[i + 1]);
    }
}

TEST(Tree, DestroyingANodeOfManyChildrenGoesFirstChildFirst)
{
    auto parent = std::make_unique<TRootNode>();
    std::vector<std::unique_ptr<TNodeLink>> links;
    std::vector<int> gone;
    // Two thousand children make wrong destruction order or per-child cost show clearly, and each
    // watcher records its child's number when that child goes.
    const int count = 2000;
    for (int i = 0; i < count; ++i) {
        TNode* child = add(parent.get(), "c" + std::to_string(i));
        links.push_back(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow));
        links.back()->SetTarget(&child->NodeLink());
        links.back()->OnChange = [&gone, i](TNodeLink& l) {
            if (!l.GetNode())
                gone.push_back(i);
        };
    }
    // Resetting the pointer destroys the parent while the links still exist, so every watcher is
    // still there to be told.
    parent.reset();
    ASSERT_EQ(gone.size(), static_cast<size_t>(count));
    // Notices must come in child order, first child first, with none missing.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(gone[static_cast<size_t>(i)], i);
}

// ---- values

TEST(Tree, GatedSettersIgnoreValuesWhileChangeIsNotAllowed)
{
    // Each case names a setter, builds a fresh node of a class that has it, sets one value and
    // checks whether it took. Every value differs from a new node's default, or the locked check
    // could not tell a refused set from one that happened.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TNode>()> make;
        std::function<void(TNode&)> set;
        std::function<bool(const TNode&)> changed;
    };
    auto pv = [](const TNode& n) -> const TPVNode& { return static_cast<const TPVNode&>(n); };
    auto page = [](TNode& n) -> TPageNode& { return static_cast<TPageNode&>(n); };
    auto root = [](TNode& n) -> TRootNode& { return static_cast<TRootNode&>(n); };
    auto makePage = [] { return std::make_unique<TPageNode>(); };
    auto makeRoot = [] { return std::make_unique<TRootNode>(); };
    const Case cases[] = {
        {"Title", makePage, [](TNode& n) { static_cast<TPVNode&>(n).SetTitle("T"); },
         [=](const TNode& n) { return pv(n).Title() == "T"; }},
        {"Width", makePage, [](TNode& n) { static_cast<TPVNode&>(n).SetWidth(640); },
         [=](const TNode& n) { return pv(n).Width() == 640; }},
        {"Height", makePage, [](TNode& n) { static_cast<TPVNode&>(n).SetHeight(480); },
         [=](const TNode& n) { return pv(n).Height() == 480; }},
        {"IconFilename", makePage, [](TNode& n) { static_cast<TPVNode&>(n).SetIconFilename("i.ico"); },
         [=](const TNode& n) { return pv(n).IconFilename() == "i.ico"; }},
        {"HasMenu", makePage, [](TNode& n) { static_cast<TPVNode&>(n).SetHasMenu(true); },
         [=](const TNode& n) { return pv(n).HasMenu(); }},
        {"Scrollbars", makePage, [](TNode& n) { static_cast<TPVNode&>(n).SetScrollbars(false); },
         [=](const TNode& n) { return !pv(n).Scrollbars(); }},
        {"CSSFileName", makePage, [=](TNode& n) { page(n).SetCSSFileName("s.css"); },
         [](const TNode& n) { return static_cast<const TPageNode&>(n).CSSFileName() == "s.css"; }},
        {"BaseUrl", makePage, [=](TNode& n) { page(n).SetBaseUrl("/docs"); },
         [](const TNode& n) { return static_cast<const TPageNode&>(n).BaseUrl() == "/docs"; }},
        {"Url", [] { return std::make_unique<TURLNode>(); },
         [](TNode& n) { static_cast<TURLNode&>(n).SetUrl("http://x/"); },
         [](const TNode& n) { return static_cast<const TURLNode&>(n).Url() == "http://x/"; }},
        {"ApplicationFileName", [] { return std::make_unique<TApplicationNode>(); },
         [](TNode& n) { static_cast<TApplicationNode&>(n).SetFileName("/bin/true"); },
         [](const TNode& n) { return static_cast<const TApplicationNode&>(n).FileName() == "/bin/true"; }},
        {"CloseApplication", [] { return std::make_unique<TApplicationNode>(); },
         [](TNode& n) { static_cast<TApplicationNode&>(n).SetCloseApplication(true); },
         [](const TNode& n) { return static_cast<const TApplicationNode&>(n).CloseApplication(); }},
        {"PageWizardDLLFileName", [] { return std::make_unique<TPageWizardNode>(); },
         [](TNode& n) { static_cast<TPageWizardNode&>(n).SetDLLFileName("w"); },
         [](const TNode& n) { return static_cast<const TPageWizardNode&>(n).DLLFileName() == "w"; }},
        {"ElementWizardFuncName", [] { return std::make_unique<TElementWizardNode>(); },
         [](TNode& n) { static_cast<TElementWizardNode&>(n).SetFuncName("f"); },
         [](const TNode& n) { return static_cast<const TElementWizardNode&>(n).FuncName() == "f"; }},
        {"ElementWizardInParams", [] { return std::make_unique<TElementWizardNode>(); },
         [](TNode& n) { static_cast<TElementWizardNode&>(n).SetInParams("p"); },
         [](const TNode& n) { return static_cast<const TElementWizardNode&>(n).InParams() == "p"; }},
        {"RootBgColor", makeRoot, [=](TNode& n) { root(n).SetBgColor(0xFF); },
         [](const TNode& n) { return static_cast<const TRootNode&>(n).BgColor() == 0xFFu; }},
        {"RootFontColor", makeRoot, [=](TNode& n) { root(n).SetFontColor(0xFF); },
         [](const TNode& n) { return static_cast<const TRootNode&>(n).FontColor() == 0xFFu; }},
        {"RootSelectionColor", makeRoot, [=](TNode& n) { root(n).SetSelectionColor(0xFF); },
         [](const TNode& n) { return static_cast<const TRootNode&>(n).SelectionColor() == 0xFFu; }},
        {"RootTitle", makeRoot, [=](TNode& n) { root(n).SetTitle("Untitled"); },
         [](const TNode& n) { return static_cast<const TRootNode&>(n).Title() == "Untitled"; }},
        {"RootDefaultView", makeRoot, [=](TNode& n) { root(n).SetDefaultView(4); },
         [](const TNode& n) { return static_cast<const TRootNode&>(n).DefaultView() == 4; }},
        {"RootCustomerName", makeRoot, [=](TNode& n) { root(n).SetCustomerName("c"); },
         [](const TNode& n) { return static_cast<const TRootNode&>(n).CustomerName() == "c"; }},
        {"RootParticipants", makeRoot, [=](TNode& n) { root(n).SetParticipants("p"); },
         [](const TNode& n) { return static_cast<const TRootNode&>(n).Participants() == "p"; }},
        {"RootNotes", makeRoot, [=](TNode& n) { root(n).SetNotes(u"n"); },
         [](const TNode& n) { return static_cast<const TRootNode&>(n).Notes() == u"n"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gated: nothing changes, nobody hears.
        std::unique_ptr<TNode> locked = c.make();
        // Locking comes before clearing the flag, because switching AllowChange itself marks the
        // node modified.
        locked->SetAllowChange(false);
        locked->SetModified(false);
        // The counter is attached after setup, so only the notices caused by the set are counted.
        ChangeCounter lockedHeard(locked.get());
        c.set(*locked);
        EXPECT_FALSE(c.changed(*locked));
        EXPECT_FALSE(locked->Modified());
        EXPECT_EQ(lockedHeard.count, 0);

        // Allowed: stored once, told once; the same value again is quiet.
        std::unique_ptr<TNode> open = c.make();
        ChangeCounter openHeard(open.get());
        c.set(*open);
        EXPECT_TRUE(c.changed(*open));
        EXPECT_TRUE(open->Modified());
        EXPECT_EQ(openHeard.count, 1);
        // Setting the same value a second time must send no further notice.
        c.set(*open);
        EXPECT_EQ(openHeard.count, 1);
    }
}

TEST(Tree, AuthorAllowChangeAndOwnedListsAreNotGated)
{
    TPageNode page;
    page.SetAllowChange(false);
    // AllowChange is itself not gated, and changing it counts as a modification.
    EXPECT_TRUE(page.Modified()); // the switch itself is a change
    page.SetModified(false);
    page.SetTitle("locked");
    // The refused title leaves the default, which for a page is its class name.
    EXPECT_EQ(page.Title(), "TPageNode");
    EXPECT_FALSE(page.Modified());

    page.SetAuthor("Ann");
    EXPECT_EQ(page.Author(), "Ann");
    EXPECT_TRUE(page.Modified());

    page.SetModified(false);
    page.Source().SetText("<p>hi</p>");
    // Owned lists still take text while the node is locked, normalised to CRLF line ends, and they
    // mark the node modified.
    EXPECT_EQ(page.Source().Text(), "<p>hi</p>\r\n");
    EXPECT_TRUE(page.Modified());

    page.SetModified(false);
    page.OutlineText().Add("note");
    EXPECT_TRUE(page.Modified());

    page.SetModified(false);
    // The length argument keeps the embedded zero bytes in the image data.
    page.Icon().SetImage("TIcon", std::string("\0\0\1\0", 4));
    EXPECT_TRUE(page.Modified());

    page.SetModified(false);
    page.SetAllowChange(true);
    EXPECT_TRUE(page.AllowChange());
    EXPECT_TRUE(page.Modified());
}

TEST(Tree, SetModifiedTrueNotifiesFalseDoesNot)
{
    TPageNode page;
    ChangeCounter heard(&page);
    // Marking modified sends one notice. Clearing the flag sends none, so the count stays at one.
    page.SetModified(true);
    EXPECT_TRUE(page.Modified());
    EXPECT_EQ(heard.count, 1);
    page.SetModified(false);
    EXPECT_FALSE(page.Modified());
    EXPECT_EQ(heard.count, 1);
}

TEST(Tree, ModifiedCountsFollowFlagsMovesAndDestruction)
{
    // f1 > r1 > (a > (a1, a2), b) and f2 > r2 > c; the undo history goes last.
    TTransactionManager tm;
    TFileNode f1, f2;
    auto* r1 = add<TRootNode>(&f1, "r1");
    TPageNode* a = add(r1, "a");
    TPageNode* a1 = add(a, "a1");
    TPageNode* a2 = add(a, "a2");
    TPageNode* b = add(r1, "b");
    auto* r2 = add<TRootNode>(&f2, "r2");
    TPageNode* c = add(r2, "c");
    c->SetTransactionManager(&tm);
    // Every flag starts clear, so each count below comes only from the steps.
    for (TFileNode* f : {&f1, &f2})
        f->ForEachNode([](TNode* n) { n->SetModified(false); });

    struct Step {
        const char* what;
        std::function<void()> act;
        int inF1, inF2;
        TNode* detached; // a subtree off both documents, or none
        int inDetached;
    };
    const std::vector<Step> steps = {
        {"a deep node's value", [&] { a1->SetTitle("x"); }, 1, 0, nullptr, 0},
        {"the same node again", [&] { a1->SetTitle("y"); }, 1, 0, nullptr, 0},
        {"a view-state change", [&] { b->SetViewFlags(vfExpanded); }, 1, 0, nullptr, 0},
        // Both parents change; a1 goes along.
        {"a subtree moves to the other document", [&] { a->SetParent(r2); }, 1, 2, nullptr, 0},
        {"detached, it keeps its own", [&] { a->SetParent(nullptr); }, 1, 1, a, 1},
        {"a change while detached", [&] { a2->SetModified(true); }, 1, 1, a, 2},
        {"attached again", [&] { a->SetParent(r1); }, 3, 1, nullptr, 0},
        {"one flag cleared", [&] { a1->SetModified(false); }, 2, 1, nullptr, 0},
        {"clearing a clear flag", [&] { a1->SetModified(false); }, 2, 1, nullptr, 0},
        {"every flag cleared", [&] { f1.ForEachNode([](TNode* n) { n->SetModified(false); }); }, 0, 1, nullptr, 0},
        {"a modified leaf", [&] { b->SetModified(true); }, 1, 1, nullptr, 0},
        {"destroyed: its parent changes", [&] { delete b; }, 1, 1, nullptr, 0},
        {"a modified subtree destroyed", [&] { a2->SetModified(true); delete a; }, 1, 1, nullptr, 0},
        {"only c modified", [&] { f2.ForEachNode([](TNode* n) { n->SetModified(n->ClassName() == "TPageNode"); }); },
         1, 1, nullptr, 0},
        {"deleted in a transaction",
         [&] {
             tm.BeginTransaction();
             // Detaching marks r2 modified, while c takes its own flag away and remains readable
             // detached.
             c->SetParent(nullptr);
             tm.EndTransaction(true);
         },
         1, 1, c, 1},
        {"undone", [&] { tm.EndTransaction(false); }, 1, 2, nullptr, 0},
        {"redone", [&] { tm.EndTransaction(true); }, 1, 1, c, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(f1.ModifiedNodeCount(), step.inF1);
        EXPECT_EQ(f2.ModifiedNodeCount(), step.inF2);
        // Beyond the totals, the counts stored along each tree must agree with its flags.
        EXPECT_TRUE(ModifiedCountsHold(&f1));
        EXPECT_TRUE(ModifiedCountsHold(&f2));
        if (step.detached) {
            EXPECT_EQ(step.detached->Parent(), nullptr);
            EXPECT_EQ(step.detached->ModifiedNodeCount(), step.inDetached);
            EXPECT_TRUE(ModifiedCountsHold(step.detached));
        }
    }
}

TEST(Tree, AssignNodeFromALinkToAPageCopiesOnlyTheSharedFields)
{
    TURLNode url;
    url.SetID(42);
    url.SetTag(int32_t{5});
    url.SetAuthor("Ann");
    url.SetTimes(40000.25, 40001.5);
    url.SetViewFlags(vfExpanded | vfSelected);
    url.SetTitle("Link");
    url.SetWidth(800);
    url.SetHeight(600);
    url.SetIconFilename("link.ico");
    url.SetHasMenu(true);
    url.SetScrollbars(false);
    url.OutlineText().Add("about the link");
    url.Icon().SetImage("TIcon", "icon-bytes");
    url.SetUrl("http://example.invalid/");
    url.Links().Add().Link = "a.htm";
    // Locking comes last, so all the setters above take effect. The lock itself is among the
    // copied fields.
    url.SetAllowChange(false);

    TRootNode root;
    TPageNode page;
    page.SetParent(&root);
    TTransactionManager tm;
    page.SetTransactionManager(&tm);
    page.SetCSSFileName("page.css");
    page.SetBaseUrl("/base");
    page.Source().SetText("<html></html>");
    // The flag is cleared only after the page's own fields are set.
    page.SetModified(false);

    page.AssignNode(&url);
    // TNode fields
    EXPECT_FALSE(page.AllowChange());
    EXPECT_EQ(page.Author(), "Ann");
    EXPECT_EQ(page.CreationTime(), 40000.25);
    EXPECT_EQ(page.ModificationTime(), 40001.5);
    EXPECT_EQ(page.ViewFlags(), vfExpanded | vfSelected);
    ASSERT_EQ(page.Links().Count(), 1);
    EXPECT_EQ(page.Links().Items(0).Link, "a.htm");
    // TPVNode fields
    EXPECT_EQ(page.Title(), "Link");
    EXPECT_EQ(page.Width(), 800);
    EXPECT_EQ(page.Height(), 600);
    EXPECT_EQ(page.IconFilename(), "link.ico");
    EXPECT_TRUE(page.HasMenu());
    EXPECT_FALSE(page.Scrollbars());
    EXPECT_EQ(page.OutlineText().Text(), "about the link\r\n");
    EXPECT_EQ(page.Icon().ImageClass(), "TIcon");
    EXPECT_EQ(page.Icon().Data(), "icon-bytes");
    // Neither identity, place nor the page's own fields
    EXPECT_EQ(page.ID(), 0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(page.Tag()));
    EXPECT_EQ(page.Parent(), &root);
    EXPECT_EQ(page.TransactionManager(), &tm);
    EXPECT_EQ(page.CSSFileName(), "page.css");
    EXPECT_EQ(page.BaseUrl(), "/base");
    EXPECT_EQ(page.Source().Text(), "<html></html>\r\n");
    // The copy is separate: changing the source later leaves the page alone.
    url.OutlineText().Add("more");
    // The outline was copied, not shared, so adding to the source leaves the page's list at one
    // line.
    EXPECT_EQ(page.OutlineText().Count(), 1);

    // A null source changes nothing.
    page.AssignNode(nullptr);
    EXPECT_EQ(page.Title(), "Link");
}

TEST(Tree, AssignNodeBetweenSameKindsCopiesTheirFields)
{
    TRootNode source;
    source.SetTitle("Tour");
    source.SetBgColor(0x00112233);
    source.SetSelectionColor(0x8000000D);
    source.SetDefaultView(4);
    source.SetCustomerName("not copied");
    TRootNode target;
    target.AssignNode(&source);
    EXPECT_EQ(target.Title(), "Tour");
    EXPECT_EQ(target.BgColor(), 0x00112233u);
    EXPECT_EQ(target.SelectionColor(), 0x8000000Du);
    EXPECT_EQ(target.DefaultView(), 4);
    // Same-kind copying takes title, colours and default view but not the customer name.
    EXPECT_EQ(target.CustomerName(), "");

    TFileNode file;
    file.SetFileName("/docs/Tour.pvp");
    TFileNode copy;
    copy.AssignNode(&file);
    EXPECT_EQ(copy.FileName(), "/docs/Tour.pvp");
    // The copy's title and kind come from the copied file name, just as SetFileName derives them.
    EXPECT_EQ(copy.Title(), "Tour");
    EXPECT_EQ(copy.FileKind(), fkPresentation);
}

TEST(Tree, SetFileNameDerivesKindAndTitle)
{
    struct Case {
        const char* name;
        uint8_t kind;
        const char* title;
    } cases[] = {
        {"/docs/Tour.pvp", fkPresentation, "Tour"},
        {"/docs/Tour.PVP", fkPresentation, "Tour"},
        {"/docs/Tools.pvt", fkToolbox, "Tools"},
        {"/docs/Tools.PvT", fkToolbox, "Tools"},
        {"/docs/Tour.pvp.bak", fkOther, "Tour.pvp"},
        {"/docs/Tour.htm", fkOther, "Tour"},
        {"/docs.d/Tour", fkOther, "Tour"},
        {"Tour.pvp", fkPresentation, "Tour"},
        {"", fkOther, ""},
    };
    // The extensions pvp and pvt are matched without regard to case, and any other extension gives
    // fkOther. The title is the last path part with only its final extension removed. A dot in a
    // directory name is never taken as an extension. An empty name gives fkOther and an empty
    // title.
    for (const Case& c : cases) {
        TFileNode file;
        file.SetFileName(c.name);
        EXPECT_EQ(file.FileName(), c.name);
        EXPECT_EQ(file.FileKind(), c.kind) << c.name;
        EXPECT_EQ(file.Title(), c.title) << c.name;
    }
}

TEST(Tree, NewNodeIdStaysInTheProductRange)
{
    // R x (T mod 65536) with both factors below 65536 never exceeds 65535^2
    // as an unsigned 32-bit value; as a signed id it may be negative.
    const uint32_t highest = 65535u * 65535u;
    // Casting back to 32 bits unsigned recovers the product, so negative ids still have to fall at
    // or below 65535 squared.
    for (int i = 0; i < 10000; ++i) {
        int32_t id = NewNodeId();
        EXPECT_LE(static_cast<uint32_t>(id), highest);
    }
}
