/*
 * Exercises the edits made on a presentation or toolbox tree: drops that move a node within one
 * tree or copy it from another, copy, cut, paste and delete through a clipboard, inserting new
 * nodes, and double-click insertion of a tool's copy. Each edit goes through a TTreeState carrying
 * the root, its transaction manager, the tab kind and the selection, and records one transaction,
 * so EndTransaction(false) undoes it and EndTransaction(true) redoes it. Wizard runners and
 * generators are passed in as callbacks so the tests can see what they were asked and control what
 * they return, including nothing. The later tests pin down which ids an arriving node renews, how
 * trust travels with content, and that an edit whose nodes vanish during a callback places and
 * records nothing.
 */
#include "tree/TreeEdits.h"

#include <gtest/gtest.h>

#include <set>

#include "model/LinkResolver.h"
#include "model/stream/ClipStrm.h"
#include "support/FakeWizard.h"
#include "support/TestDocument.h"
#include "transactions/TM.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// A presentation with its own transaction manager; Tree() puts the given node in both selection
// slots, or none by default.
struct TShowTree : TExampleShow {
    TTransactionManager Transactions;
    TTreeState Tree(TNode* selected = nullptr)
    {
        return {Root, &Transactions, false, selected, selected};
    }
};

// A toolbox document with its own manager; its Tree() sets the tool-tab flag, and its folder is
// what the wizard tests expect as BaseURL.
struct TToolTab : TTestDocument {
    TTransactionManager Transactions;
    TToolTab() : TTestDocument("/docs/tools/Tools.pvt") {}
    TTreeState Tree(TNode* selected = nullptr) { return {Root, &Transactions, true, selected, selected}; }
};

// What the trust mark of a drag from the test's documents (never trusted) says.
constexpr bool kRestricted = false;

// Any edit that runs a wizard while this runner is passed fails the test; it returns null so the
// edit sees no result.
const TWizardRunner kNoWizard = [](TPageWizardNode&, const std::string&) -> std::unique_ptr<TNode> {
    ADD_FAILURE() << "no wizard expected";
    return nullptr;
};

} // namespace

// A drop within one tree rebuilds the node from its record: the new node keeps the id, the child
// count and the marks, while the dragged original is detached but left alive so undo can put it
// back at its old parent and index.
TEST(TreeEdits, MoveAndUndoRestorePlaceAndId)
{
    struct TCase {
        const char* What;
        // Members are named by pointer-to-member so each row can reach the nodes of the show built
        // fresh inside the loop.
        TPageNode* TShowTree::*Dragged;
        TPageNode* TShowTree::*Target; // none: empty space
        TDropBand Band;
        std::vector<std::string> RootAfter;
    };
    const TCase cases[] = {
        {"up by one", &TShowTree::B, &TShowTree::A, dbAbove, {"B", "A", "C"}},
        {"down by one", &TShowTree::B, &TShowTree::C, dbBelow, {"A", "C", "B"}},
        {"to the end", &TShowTree::A, nullptr, dbOnto, {"B", "C", "A"}},
        {"into a sibling", &TShowTree::A, &TShowTree::C, dbOnto, {"B", "C"}},
        {"out of a parent", &TShowTree::A1, &TShowTree::B, dbBelow, {"A", "B", "A1", "C"}},
    };
    for (const TCase& c : cases) {
        TShowTree show;
        TPageNode* dragged = show.*c.Dragged;
        // Both marks are set on the dragged node so the test can check that they travel to the
        // node that replaces it.
        dragged->SetViewFlags(vfSelected | vfFocused);
        const int32_t id = dragged->ID();
        TNode* oldParent = dragged->Parent();
        const int oldIndex = dragged->Index();
        const TDropQuery query{dragged, c.Target ? show.*c.Target : nullptr, c.Band};

        // The record passed is the dragged node's own serialized subtree; the moved node is built
        // from it, not the original reused.
        TNode* moved = DropNode(show.Tree(dragged), query, NodeRecord(dragged), kRestricted, kNoWizard);
        ASSERT_NE(moved, nullptr) << c.What;
        EXPECT_EQ(ChildTitles(show.Root), c.RootAfter) << c.What;
        EXPECT_EQ(moved->ID(), id) << c.What;
        EXPECT_EQ(moved->Count(), dragged->Count()) << c.What;
        // The original is out of the tree but still readable, which undo relies on.
        EXPECT_EQ(dragged->Parent(), nullptr) << c.What;
        EXPECT_EQ(moved->ViewFlags() & (vfSelected | vfFocused), vfSelected | vfFocused) << c.What;
        // Looking up the kept id from the root finds the new node, so no second node with that id
        // remains in the tree.
        EXPECT_EQ(show.Root->FindNode(id), moved) << c.What;

        // With no transaction open, EndTransaction(false) undoes the drop: the original returns
        // and the rebuilt node is detached.
        show.Transactions.EndTransaction(false);
        EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"})) << c.What;
        EXPECT_EQ(dragged->Parent(), oldParent) << c.What;
        EXPECT_EQ(dragged->Index(), oldIndex) << c.What;
        EXPECT_EQ(dragged->ID(), id) << c.What;
        EXPECT_EQ(moved->Parent(), nullptr) << c.What;

        show.Transactions.EndTransaction(true); // redo
        EXPECT_EQ(ChildTitles(show.Root), c.RootAfter) << c.What;
        EXPECT_EQ(show.Root->FindNode(id), moved) << c.What;
    }
}

// Both drops are refused before anything is recorded: C is already the root's last child, and A
// cannot go onto its own child A2.
TEST(TreeEdits, RefusedDropChangesNothing)
{
    TShowTree show;
    EXPECT_EQ(DropNode(show.Tree(), {show.C, nullptr, dbOnto}, NodeRecord(show.C), kRestricted, kNoWizard), nullptr);
    EXPECT_EQ(DropNode(show.Tree(), {show.A, show.A2, dbOnto}, NodeRecord(show.A), kRestricted, kNoWizard), nullptr);
    EXPECT_EQ(show.Transactions.History().size(), 0u);
    try {
        TTestDocument other;
        auto* page = AddNode(other.Root, "Page", 5);
        // The drop itself is acceptable, so the bad record is read and its failure comes out of
        // DropNode as an Exception.
        DropNode(show.Tree(), {page, show.A, dbOnto}, "garbage", kRestricted, kNoWizard);
        FAIL() << "an unreadable record must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid node class");
    }
    // The failed read leaves no transaction behind either.
    EXPECT_EQ(show.Transactions.History().size(), 0u);
}

// A drop from another tree copies: the tool stays in the toolbox and the copy arrives with new ids
// for itself and its child and may change even though the tool may not.
TEST(TreeEdits, CopyBetweenTreesGetsNewIds)
{
    TShowTree show;
    TToolTab tools;
    auto* tool = AddNode(tools.Root, "Tool", 50);
    AddNode(tool, "Tool child", 51);
    tool->SetAllowChange(false);

    TNode* copy = DropNode(show.Tree(show.A), {tool, show.A, dbBelow}, NodeRecord(tool), kRestricted, kNoWizard);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "Tool", "B", "C"}));
    EXPECT_EQ(tool->Parent(), tools.Root); // the tool stays
    EXPECT_TRUE(copy->AllowChange());
    EXPECT_NE(copy->ID(), 50);
    EXPECT_NE(copy->Items(0)->ID(), 51);
    // A, passed as the selection but never marked, gets no marks from the drop.
    EXPECT_EQ(show.A->ViewFlags() & (vfSelected | vfFocused), 0);

    // Undo takes the copy out of the presentation and leaves the tool where it was.
    show.Transactions.EndTransaction(false);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(tool->Parent(), tools.Root);
}

// Only page wizards expand, on any arrival except a drop into a tool tab; element wizards and
// plain pages never do.
TEST(TreeEdits, WizardsOnArrival)
{
    struct TCase {
        TArrival Arrival;
        bool ToolTab;
        bool Expands;
    };
    const TCase cases[] = {
        {arPaste, false, true},       {arPaste, true, true},
        {arDrop, false, true},        {arDrop, true, false}, // dragged into a tool tab it stays a wizard
        {arDoubleClick, false, true},
    };
    TPageWizardNode pageWizard;
    TElementWizardNode elemWizard;
    TPageNode page;
    for (const TCase& c : cases) {
        EXPECT_EQ(WizardExpands(c.Arrival, &pageWizard, c.ToolTab), c.Expands);
        EXPECT_FALSE(WizardExpands(c.Arrival, &elemWizard, c.ToolTab));
        EXPECT_FALSE(WizardExpands(c.Arrival, &page, c.ToolTab));
    }

    TShowTree show;
    TToolTab tools;
    auto* wizard = AddNode<TPageWizardNode>(tools.Root, "Wiz", 60);
    TFakeWizard fake;
    // Dropped into the presentation, the wizard runs once and what it returns is placed in its
    // stead.
    TNode* page1 = DropNode(show.Tree(), {wizard, nullptr, dbOnto}, NodeRecord(wizard), kRestricted, fake.Runner());
    ASSERT_NE(page1, nullptr);
    EXPECT_EQ(page1->ClassId(), TNodeClass::ncPageNode);
    EXPECT_EQ(static_cast<TPVNode*>(page1)->Title(), "From Wiz");
    ASSERT_EQ(fake.Params.size(), 1u);
    // BaseURL carries the toolbox's folder; the two quoted parameters are joined by a semicolon
    // and a space.
    EXPECT_EQ(fake.Params[0], "BaseURL=\"/docs/tools/\"; DocPath=\"/docs/\"");

    TToolTab otherTab;
    // Dropped into another tool tab, the wizard is kept as a wizard and the runner is not called
    // again.
    TNode* kept = DropNode(otherTab.Tree(), {wizard, nullptr, dbOnto}, NodeRecord(wizard), kRestricted, fake.Runner());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->ClassId(), TNodeClass::ncPageWizardNode);
    EXPECT_EQ(fake.Params.size(), 1u);
}

// Paste places after the selected node, else at the end of the root, with fresh ids on every
// paste; kinds follow the drop rules, except that a pasted page wizard expands even in a tool tab.
TEST(TreeEdits, PastePlacementKindsAndIds)
{
    TMemoryClipboard clipboard;
    TShowTree show;
    TToolTab tools;
    auto* tool = AddNode(tools.Root, "Tool", 50);
    AddNode(tool, "Tool child", 51);
    auto* element = AddNode<TElementNode>(tools.Root, "Elem", 52);
    auto* wizard = AddNode<TPageWizardNode>(tools.Root, "Wiz", 53);

    // After the selected node, else at the end of the root.
    ASSERT_TRUE(CopyNode(tools.Tree(tool), clipboard));
    TNode* pasted = PasteNode(show.Tree(show.A1), clipboard, kNoWizard);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(ChildTitles(show.A), (std::vector<std::string>{"A1", "Tool", "A2"}));
    EXPECT_NE(pasted->ID(), 50);
    EXPECT_NE(pasted->Items(0)->ID(), 51);
    // Pasting the same clipboard a second time gives yet another id, so pastes never collide.
    TNode* again = PasteNode(show.Tree(), clipboard, kNoWizard);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C", "Tool"}));
    EXPECT_NE(again->ID(), pasted->ID());

    // An element vanishes in a presentation and lands in a tool tab.
    ASSERT_TRUE(CopyNode(tools.Tree(element), clipboard));
    EXPECT_EQ(PasteNode(show.Tree(), clipboard, kNoWizard), nullptr);
    // Four children: A, B, C and the earlier pasted Tool; the element added none.
    EXPECT_EQ(show.Root->Count(), 4);
    EXPECT_NE(PasteNode(tools.Tree(), clipboard, kNoWizard), nullptr);

    // A page wizard pasted, even into a tool tab, is expanded.
    TFakeWizard fake;
    ASSERT_TRUE(CopyNode(tools.Tree(wizard), clipboard));
    TNode* expanded = PasteNode(tools.Tree(), clipboard, fake.Runner());
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(expanded->ClassId(), TNodeClass::ncPageNode);
    EXPECT_EQ(fake.Params.size(), 1u);

    // Into a parent that may not change: nothing.
    const size_t before = show.Transactions.History().size();
    show.A->SetAllowChange(false);
    ASSERT_TRUE(CopyNode(tools.Tree(tool), clipboard));
    // The selected A1 sits in A, which may not change, so the paste after it is refused and
    // records nothing.
    EXPECT_EQ(PasteNode(show.Tree(show.A1), clipboard, kNoWizard), nullptr);
    EXPECT_EQ(show.Transactions.History().size(), before);
}

// Cut removes the selected node into the clipboard as one undoable step; locks on the node or the
// root refuse both cut and delete without touching the clipboard.
TEST(TreeEdits, DeleteCutAndUndo)
{
    TMemoryClipboard clipboard;
    TShowTree show;
    ASSERT_TRUE(CutNode(show.Tree(show.B), clipboard));
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(ClipboardHasNode(clipboard));
    show.Transactions.EndTransaction(false);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"}));
    // Undoing the cut brings B back under its original id.
    EXPECT_EQ(show.B->ID(), 4);

    ASSERT_TRUE(DeleteNode(show.Tree(show.A2)));
    EXPECT_EQ(ChildTitles(show.A), (std::vector<std::string>{"A1"}));

    // A node that may not change stays, and nothing goes to the clipboard.
    TMemoryClipboard empty;
    show.C->SetAllowChange(false);
    EXPECT_FALSE(DeleteNode(show.Tree(show.C)));
    EXPECT_FALSE(CutNode(show.Tree(show.C), empty));
    EXPECT_FALSE(ClipboardHasNode(empty));
    // With nothing selected there is nothing to delete.
    EXPECT_FALSE(DeleteNode(show.Tree()));
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"}));

    // Nor does anything leave a root that may not change.
    show.Root->SetAllowChange(false);
    EXPECT_FALSE(DeleteNode(show.Tree(show.B)));
    // B1's own parent B may change, yet the locked root alone refuses the cut.
    EXPECT_FALSE(CutNode(show.Tree(show.B1), empty));
    EXPECT_FALSE(ClipboardHasNode(empty));
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ChildTitles(show.B), (std::vector<std::string>{"B1", "B2"}));
}

// Each insert command makes its kind of node and appends it to the toolbox root with the tree's
// manager attached; only some commands ask the generator.
TEST(TreeEdits, InsertCommands)
{
    struct TCase {
        TInsertCommand Command;
        TNodeClass Class;
        std::string Title;
        std::string Action;
        std::string Caption;
    };
    const TCase cases[] = {
        {icPage, TNodeClass::ncPageNode, "Page", "InsertPage", "Page"},
        {icLink, TNodeClass::ncURLNode, "link", "InsertLink", "Link"},
        {icApplication, TNodeClass::ncApplicationNode, "prog", "InsertApplication", "Application"},
        {icFromFile, TNodeClass::ncPageNode, "file", "InsertFromFile", "Insert HTML..."},
        {icElement, TNodeClass::ncElementNode, "Element", "InsertElement", "Element"},
        {icPageWizard, TNodeClass::ncPageWizardNode, "PageWizard", "InsertPageWizard", "Page Wizard"},
        {icElemWizard, TNodeClass::ncElementWizardNode, "ElemWizard", "InsertElemWizard", "Elem. Wizard"},
    };
    std::vector<std::string> asked;
    // Records each request as name(params) and returns a node whose title tells which request it
    // answered.
    const TGenerator generator = [&asked](std::string_view name, const std::string& params) {
        asked.push_back(std::string(name) + "(" + params + ")");
        std::unique_ptr<TPVNode> node;
        if (name == "NewUrlLink")
            node = std::make_unique<TURLNode>(), node->SetTitle("link");
        else if (name == "NewApplication")
            node = std::make_unique<TApplicationNode>(), node->SetTitle("prog");
        else
            node = std::make_unique<TPageNode>(), node->SetTitle(name == "ImportDocument" ? "file" : "Page");
        return std::unique_ptr<TNode>(std::move(node));
    };
    TToolTab tools;
    for (const TCase& c : cases) {
        EXPECT_EQ(InsertCommandInfo(c.Command).Action, c.Action);
        EXPECT_EQ(InsertCommandInfo(c.Command).Caption, c.Caption);
        TNode* node = InsertNode(tools.Tree(), c.Command, generator);
        ASSERT_NE(node, nullptr) << c.Action;
        EXPECT_EQ(node->ClassId(), c.Class) << c.Action;
        EXPECT_EQ(static_cast<TPVNode*>(node)->Title(), c.Title) << c.Action;
        EXPECT_EQ(node->Parent(), tools.Root) << c.Action;
        // The new node goes last because the tree has no selection.
        EXPECT_EQ(node->Index(), tools.Root->Count() - 1) << c.Action;
        EXPECT_EQ(node->TransactionManager(), &tools.Transactions) << c.Action;
    }
    // Four requests for seven inserts: page, link, application and from-file ask the generator,
    // and only the page passes parameters, a zero width and height.
    EXPECT_EQ(asked, (std::vector<std::string>{"NewEmptyDocument(Width=0; Height=0)", "NewUrlLink()",
                                               "NewApplication()", "ImportDocument()"}));
    // Items 4 to 6 are the element and the two wizards, appended in the rows' order and built with
    // default source and function names.
    auto* element = static_cast<TElementNode*>(tools.Root->Items(4));
    EXPECT_EQ(element->Source().Text(), "<!-- Enter HTML source for element here. -->\r\n");
    auto* pageWizard = static_cast<TPageWizardNode*>(tools.Root->Items(5));
    EXPECT_EQ(pageWizard->FuncName(), "NewEmptyDocument");
    EXPECT_EQ(pageWizard->DLLFileName(), "");
    auto* elemWizard = static_cast<TElementWizardNode*>(tools.Root->Items(6));
    EXPECT_EQ(elemWizard->FuncName(), "CreateDefaultElement");
    EXPECT_EQ(elemWizard->Source().Text(), "<!-- Enter HTML source for element wizard here. -->\r\n");

    // A cancelled generator inserts nothing; the new node follows the selection.
    const TGenerator cancelled = [](std::string_view, const std::string&) { return std::unique_ptr<TNode>(); };
    // A generator that returns nothing makes the insert return null, and the root keeps its seven
    // children.
    EXPECT_EQ(InsertNode(tools.Tree(), icFromFile, cancelled), nullptr);
    EXPECT_EQ(tools.Root->Count(), 7);
    TNode* first = tools.Root->Items(0);
    // With the first node selected the new element goes right after it and takes the marks.
    TNode* after = InsertNode(tools.Tree(first), icElement, generator);
    EXPECT_EQ(after->Index(), 1);
    EXPECT_EQ(first->ViewFlags() & (vfSelected | vfFocused), 0);
    EXPECT_EQ(after->ViewFlags() & (vfSelected | vfFocused), vfSelected | vfFocused);
    // Undo detaches the inserted node; it stays readable afterwards, as the check below shows.
    tools.Transactions.EndTransaction(false);
    EXPECT_EQ(after->Parent(), nullptr);
}

// In a presentation a double-click always previews; in a tool tab a page tool or page wizard
// inserts a copy only while a presentation is shown, and elements and element wizards do nothing.
TEST(TreeEdits, DoubleClickOnATool)
{
    TShowTree show;
    TToolTab tools;
    auto* tool = AddNode(tools.Root, "Tool", 50);
    AddNode(tool, "Tool child", 51);
    auto* element = AddNode<TElementNode>(tools.Root, "Elem", 52);
    auto* elemWizard = AddNode<TElementWizardNode>(tools.Root, "EW", 53);
    auto* wizard = AddNode<TPageWizardNode>(tools.Root, "Wiz", 54);

    struct TCase {
        bool ToolTab;
        TNode* Clicked;
        bool PresentationShown;
        TDoubleClickAction Action;
    };
    const TCase cases[] = {
        {false, show.A, true, dcPreview},     {false, show.A, false, dcPreview},
        {true, tool, true, dcInsertCopy},     {true, wizard, true, dcInsertCopy},
        {true, tool, false, dcNothing},       {true, element, true, dcNothing},
        {true, elemWizard, true, dcNothing},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DoubleClickAction(c.ToolTab, c.Clicked, c.PresentationShown), c.Action);

    // The copy lands after the selected B; the tool stays, and only the copy's own id is renewed.
    TNode* copy = InsertToolCopy(show.Tree(show.B), tool, kNoWizard);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "Tool", "C"}));
    EXPECT_EQ(tool->Parent(), tools.Root);
    EXPECT_NE(copy->ID(), 50);
    EXPECT_EQ(copy->Items(0)->ID(), 51) << "its descendants keep their ids";

    TFakeWizard fake;
    // A double-clicked wizard runs once, its page is appended at the end of the root, and BaseURL
    // comes from PageBase(nullptr).
    TNode* page = InsertToolCopy(show.Tree(), wizard, fake.Runner());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(static_cast<TPVNode*>(page)->Title(), "From Wiz");
    EXPECT_EQ(show.Root->Items(show.Root->Count() - 1), page);
    EXPECT_EQ(fake.Params, (std::vector<std::string>{"BaseURL=\"" + PageBase(nullptr) + "\"; DocPath=\"/docs/\""}));

    // Two undos, one for each inserted copy.
    show.Transactions.EndTransaction(false);
    show.Transactions.EndTransaction(false);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"}));
}

// Which ids a node arriving in a tree gets anew: a paste and a copy
// dropped from another document renew every id of the subtree; the copy of
// a tool renews only its own, for the page scripts of a multi-page tool
// jump between its pages by their ids.
TEST(TreeEdits, EachArrivalRenewsTheIdsItsRuleSays)
{
    enum TEdit { edPaste, edDrop, edDoubleClick };
    struct TCase {
        const char* What;
        TEdit Edit;
        bool DescendantsRenewed;
    };
    const TCase cases[] = {
        {"paste", edPaste, true},
        {"drop from another document", edDrop, true},
        {"double-click on a tool", edDoubleClick, false},
    };
    for (const TCase& c : cases) {
        TShowTree show;
        TToolTab tools;
        TMemoryClipboard clipboard;
        // A tool with two levels below it, so renewal can be seen on a child and a grandchild.
        auto* tool = AddNode(tools.Root, "Tool", 50);
        auto* page2 = AddNode(tool, "Page 2", 51);
        AddNode(page2, "Page 3", 52);
        TNode* placed = nullptr;
        switch (c.Edit) {
        case edPaste:
            ASSERT_TRUE(CopyNode(tools.Tree(tool), clipboard));
            placed = PasteNode(show.Tree(), clipboard, kNoWizard);
            break;
        case edDrop:
            placed = DropNode(show.Tree(), {tool, nullptr, dbOnto}, NodeRecord(tool), kRestricted, kNoWizard);
            break;
        case edDoubleClick:
            placed = InsertToolCopy(show.Tree(), tool, kNoWizard);
            break;
        }
        ASSERT_NE(placed, nullptr) << c.What;
        EXPECT_NE(placed->ID(), 50) << c.What;
        ASSERT_EQ(placed->Count(), 1) << c.What;
        const TNode* child = placed->Items(0);
        const TNode* grandchild = child->Items(0);
        EXPECT_EQ(child->ID() != 51, c.DescendantsRenewed) << c.What;
        EXPECT_EQ(grandchild->ID() != 52, c.DescendantsRenewed) << c.What;
        // Whatever the arrival, the source tool and its child keep their ids.
        EXPECT_EQ(tool->ID(), 50) << c.What << ": the tool keeps its own";
        EXPECT_EQ(page2->ID(), 51) << c.What;
    }

    // A page wizard's result, inserted by a double-click, keeps the ids its
    // pages were made with; a page made without one gets one.
    TShowTree show;
    TToolTab tools;
    auto* wizard = AddNode<TPageWizardNode>(tools.Root, "Wiz", 60);
    // The runner returns a page with one child carrying an id and one with id zero.
    const TWizardRunner runner = [](TPageWizardNode&, const std::string&) -> std::unique_ptr<TNode> {
        auto page = std::make_unique<TPageNode>();
        page->SetID(70);
        AddNode(page.get(), "Kept", 71);
        AddNode(page.get(), "Without an id", 0);
        return page;
    };
    TNode* page = InsertToolCopy(show.Tree(), wizard, runner);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Count(), 2);
    // The wizard's own ids are kept, and the child made with zero gets a non-zero id.
    EXPECT_EQ(page->Items(0)->ID(), 71);
    EXPECT_NE(page->Items(1)->ID(), 0);
}

TEST(TreeEdits, SelectionOfAnUndoneInsertIsNotTouchedOnceFreed)
{
    // The tree still names the node of an undone insert; the next edit
    // frees that node when it discards the redoable transaction.
    TMemoryClipboard clipboard;
    TShowTree show;
    // A copy of A2 is inserted after C and undone at once, leaving a detached node that the redo
    // side still holds.
    TNode* inserted = InsertToolCopy(show.Tree(show.C), show.A2, kNoWizard);
    ASSERT_NE(inserted, nullptr);
    show.Transactions.EndTransaction(false);
    ASSERT_EQ(inserted->Parent(), nullptr);
    ASSERT_TRUE(CopyNode(show.Tree(show.B1), clipboard));
    // The detached node is passed as the selection; the paste discards the redoable insert and
    // with it that node, so it must not be read afterwards, and the test does not touch it again.
    TNode* pasted = PasteNode(show.Tree(inserted), clipboard, kNoWizard);
    ASSERT_NE(pasted, nullptr);
    // Index 3 is the end of the root: A, B, C and then the pasted node, as with no selection.
    EXPECT_EQ(pasted->Index(), 3); // the stale selection counts as none
    EXPECT_EQ(pasted->ViewFlags() & (vfSelected | vfFocused), vfSelected | vfFocused);
}

// A wizard or generator runs dialogs with event loops of their own: when a
// node the edit relies on (here the selected node, with its parent) goes
// meanwhile, the edit places nothing, records nothing and frees what the
// wizard made.
TEST(TreeEdits, ANodeGoneWhileTheWizardRunsPlacesNothing)
{
    // Every edit kind runs a callback that frees B, the parent of the selected B1, before
    // returning a result.
    enum TEdit { edInsert, edPaste, edDrop, edDoubleClick };
    for (TEdit edit : {edInsert, edPaste, edDrop, edDoubleClick}) {
        TShowTree show;
        TToolTab tools;
        TMemoryClipboard clipboard;
        auto* wizard = AddNode<TPageWizardNode>(tools.Root, "Wiz", 60);
        ASSERT_TRUE(CopyNode(tools.Tree(wizard), clipboard));
        TFakeWizard fake;
        const TWizardRunner inner = fake.Runner();
        TNode* doomed = show.B;
        // B is freed before the wizard's own result is made and handed back.
        const TWizardRunner runner = [&](TPageWizardNode& w, const std::string& params) {
            delete doomed;
            return inner(w, params);
        };
        const TGenerator generator = [&](std::string_view, const std::string&) -> std::unique_ptr<TNode> {
            delete doomed;
            return std::make_unique<TPageNode>();
        };
        // The tree state is built before the callback runs, so it still names B1 once B is gone.
        const TTreeState tree = show.Tree(show.B1);
        TNode* placed = nullptr;
        switch (edit) {
        case edInsert:
            placed = InsertNode(tree, icPage, generator);
            break;
        case edPaste:
            placed = PasteNode(tree, clipboard, runner);
            break;
        case edDrop:
            // The drop's target is B1 too, which is gone by the time the wizard returns.
            placed = DropNode(tree, {wizard, show.B1, dbBelow}, NodeRecord(wizard), kRestricted, runner);
            break;
        case edDoubleClick:
            placed = InsertToolCopy(tree, wizard, runner);
            break;
        }
        EXPECT_EQ(placed, nullptr) << edit;
        EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "C"})) << edit;
        // No transaction may be left open and none recorded, and the root keeps only A and C.
        EXPECT_FALSE(show.Transactions.InTransaction()) << edit;
        EXPECT_TRUE(show.Transactions.History().empty()) << edit;
    }
}

// Content brings the trust of the document it comes from: whatever arrives
// from a restricted document restricts the receiving one, and stays so
// after undo; from a trusted one, or within one document, nothing changes;
// nor does an edit that places nothing.
TEST(TreeEdits, ArrivingContentBringsItsDocumentsTrust)
{
    // Each edit brings content into a presentation that starts trusted; the receiver must end
    // trusted only when all it received carries a valid trusted mark or came from within itself.
    enum TEdit { edPaste, edPasteWithoutMark, edPasteUnderAnotherMark, edDrop, edDoubleClick, edWizard,
                 edCancelledWizard, edMoveWithin, edPasteWithin };
    struct TCase {
        const char* What;
        TEdit Edit;
        bool SourceTrusted;
        bool ReceiverTrustedAfter;
    };
    const TCase cases[] = {
        {"paste from a restricted toolbox", edPaste, false, false},
        {"paste from a trusted toolbox", edPaste, true, true},
        {"paste of a record without a mark", edPasteWithoutMark, true, false},
        {"paste under a mark made for other bytes", edPasteUnderAnotherMark, true, false},
        {"drop from a restricted toolbox", edDrop, false, false},
        {"drop from a trusted toolbox", edDrop, true, true},
        {"double-click on a tool of a restricted toolbox", edDoubleClick, false, false},
        {"double-click on a tool of a trusted toolbox", edDoubleClick, true, true},
        {"a wizard of a restricted toolbox", edWizard, false, false},
        {"a wizard of a trusted toolbox", edWizard, true, true},
        {"a cancelled wizard of a restricted toolbox", edCancelledWizard, false, true},
        {"a move within the presentation", edMoveWithin, true, true},
        {"copy and paste within the presentation", edPasteWithin, true, true},
    };
    for (const TCase& c : cases) {
        TShowTree show;
        // The receiver starts trusted so any loss of trust shows.
        show.File->SetTrusted(true);
        TToolTab tools;
        tools.File->SetTrusted(c.SourceTrusted);
        auto* tool = AddNode(tools.Root, "Tool", 50);
        auto* wizard = AddNode<TPageWizardNode>(tools.Root, "Wiz", 51);
        TFakeWizard fake;
        const TWizardRunner cancelled = [](TPageWizardNode&, const std::string&) { return std::unique_ptr<TNode>(); };
        TMemoryClipboard clipboard;
        // Both formats are registered so rows can place a record and a mark on the clipboard by
        // hand.
        const uint16_t recordFormat = clipboard.RegisterFormat(kNodeClipboardFormatName);
        const uint16_t markFormat = clipboard.RegisterFormat(kNodeTrustFormatName);
        TNode* placed = nullptr;
        switch (c.Edit) {
        case edPaste:
            ASSERT_TRUE(CopyNode(tools.Tree(tool), clipboard));
            placed = PasteNode(show.Tree(), clipboard, kNoWizard);
            break;
        case edPasteWithoutMark:
            // The record alone, with no mark, counts as restricted even though its toolbox is
            // trusted.
            clipboard.SetForeign(recordFormat, NodeRecord(tool));
            placed = PasteNode(show.Tree(), clipboard, kNoWizard);
            break;
        case edPasteUnderAnotherMark:
            clipboard.SetForeign(recordFormat, NodeRecord(tool));
            // A trusted mark made for the wizard's record does not vouch for the tool's record, so
            // the paste still restricts.
            clipboard.AddBlock(markFormat, NodeTrustMark(NodeRecord(wizard), true));
            placed = PasteNode(show.Tree(), clipboard, kNoWizard);
            break;
        case edDrop:
            // The drop takes its trust from the dragged node's document through
            // FromTrustedDocument.
            placed = DropNode(show.Tree(), {tool, nullptr, dbOnto}, NodeRecord(tool), FromTrustedDocument(tool),
                              kNoWizard);
            break;
        case edDoubleClick:
            placed = InsertToolCopy(show.Tree(), tool, kNoWizard);
            break;
        case edWizard:
            placed = InsertToolCopy(show.Tree(), wizard, fake.Runner());
            break;
        case edCancelledWizard:
            placed = InsertToolCopy(show.Tree(), wizard, cancelled);
            break;
        case edMoveWithin:
            placed = DropNode(show.Tree(), {show.A, nullptr, dbOnto}, NodeRecord(show.A),
                              FromTrustedDocument(show.A), kNoWizard);
            break;
        case edPasteWithin:
            ASSERT_TRUE(CopyNode(show.Tree(show.B), clipboard));
            placed = PasteNode(show.Tree(show.B), clipboard, kNoWizard);
            break;
        }
        // Only the cancelled wizard places nothing, and in that row the receiver stays trusted.
        EXPECT_EQ(placed != nullptr, c.Edit != edCancelledWizard) << c.What;
        EXPECT_EQ(show.File->Trusted(), c.ReceiverTrustedAfter) << c.What;
        EXPECT_EQ(tools.File->Trusted(), c.SourceTrusted) << c.What << ": the source keeps its trust";
        if (placed) {
            // Undoing the edit removes the content but leaves the receiver's trust as the edit
            // left it.
            show.Transactions.EndTransaction(false);
            EXPECT_EQ(show.File->Trusted(), c.ReceiverTrustedAfter) << c.What << ": undo gives no trust back";
        }
    }
}
