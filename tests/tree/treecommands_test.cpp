/*
 * Checks the tree's command layer: which tree actions are enabled for a given selection, lock
 * state, tab kind and clipboard and print inputs, which node the properties command targets, how
 * undo and redo follow the tree's transaction manager, and when a node may be renamed, edited in
 * place and actually retitled. Every case builds its own TExampleShow and manager, so marks and
 * locks set for one row never carry into the next.
 */
#include "tree/TreeCommands.h"

#include <gtest/gtest.h>

#include "support/TestDocument.h"
#include "transactions/TM.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {
// Both view marks together: the enabling and rename rules below look for a node that is selected
// and current at once.
constexpr uint8_t SF = vfSelected | vfFocused;
}

// Table driven: each row sets A's marks and the two locks, then every action is checked against
// the row's Enabled list, so an action enabled where it should not be fails just as a missing one
// does.
TEST(TreeCommands, EnablingRules)
{
    struct TCase {
        const char* What;
        bool Selection;      // A selected and current
        bool NodeLocked;     // A may not change
        bool RootLocked;     // the root may not change
        bool ToolTab;
        // Going by the row names, the first input says a node is on the clipboard and the second
        // that printing is possible; print is still off without a selection.
        TTreeCommandInputs Inputs;
        std::vector<TTreeAction> Enabled;
    };
    // The element inserts too, also outside a toolbox: pasting and dropping
    // are what keep elements out of a presentation.
    const std::vector<TTreeAction> always = {taInsertPage,       taInsertLink,       taInsertApplication,
                                             taInsertFromFile,   taInsertElement,    taInsertPageWizard,
                                             taInsertElemWizard, taProperties,       taNewEditor,
                                             taCSSEditor};
    // Appends the actions that are on in every row, so each row lists only its own extras; undo
    // and redo are in no list, since a fresh manager has no history.
    auto with = [&always](std::vector<TTreeAction> more) {
        more.insert(more.end(), always.begin(), always.end());
        return more;
    };
    // The tool-tab row keeps the inserts and properties on: being a toolbox does not switch them
    // off.
    const TCase cases[] = {
        {"nothing selected", false, false, false, false, {false, true}, with({})},
        {"nothing selected, a node on the clipboard", false, false, false, false, {true, false}, with({taPaste})},
        // A is the root's first child: it can only go down.
        {"selected", true, false, false, false, {false, true},
         with({taCut, taCopy, taDelete, taRename, taPrint, taShowLinks, taMoveDown})},
        {"selected, clipboard, no print", true, false, false, false, {true, false},
         with({taCut, taCopy, taPaste, taDelete, taRename, taShowLinks, taMoveDown})},
        {"selected node locked", true, true, false, false, {true, false}, with({taCopy, taPaste, taShowLinks})},
        // Paste would land in the root; cut and delete would take from it.
        {"root locked", true, false, true, false, {true, false}, with({taCopy, taShowLinks})},
        {"root and node locked", true, true, true, false, {true, true}, with({taCopy, taPrint, taShowLinks})},
        {"tool tab", false, false, false, true, {}, with({})},
    };
    for (const TCase& c : cases) {
        TExampleShow show;
        TTransactionManager tm;
        if (c.Selection)
            show.A->SetViewFlags(SF);
        show.A->SetAllowChange(!c.NodeLocked);
        show.Root->SetAllowChange(!c.RootLocked);
        TNode* selected = c.Selection ? show.A : nullptr;
        // The same node fills both selection slots of the tree state, as TShowTree in the edits
        // tests also does.
        const TTreeState tree{show.Root, &tm, c.ToolTab, selected, selected};
        // Walks every action by casting the loop counter, which relies on the actions being
        // numbered contiguously from taUndo up to kTreeActionCount.
        for (int a = taUndo; a < kTreeActionCount; ++a) {
            const auto action = static_cast<TTreeAction>(a);
            const bool expected = std::find(c.Enabled.begin(), c.Enabled.end(), action) != c.Enabled.end();
            EXPECT_EQ(TreeActionEnabled(action, tree, c.Inputs), expected)
                << c.What << ": " << TreeActionInfo(action).Caption;
        }
        // Properties applies to the selected node and falls back to the root when nothing is
        // selected.
        EXPECT_EQ(PropertiesNode(tree), c.Selection ? static_cast<TNode*>(show.A) : show.Root) << c.What;
    }

    // Paste asks the root, as the main window does, not the parent the node
    // would land in.
    TExampleShow show;
    TTransactionManager tm;
    show.B->SetAllowChange(false);
    show.B1->SetViewFlags(SF);
    const TTreeState inLockedBranch{show.Root, &tm, false, show.B1, show.B1};
    // B is locked and its child B1 is selected, yet paste stays on because only the root's lock is
    // asked.
    EXPECT_TRUE(TreeActionEnabled(taPaste, inLockedBranch, {true, false}));
}

TEST(TreeCommands, UndoRedoFollowTheTreesManager)
{
    TExampleShow show;
    TTransactionManager tm;
    const TTreeState tree{show.Root, &tm, false, nullptr, nullptr};
    // C is attached to the manager so its index change can land in the open transaction.
    show.C->SetTransactionManager(&tm);
    tm.BeginTransaction();
    show.C->SetIndex(0);
    tm.EndTransaction(true);
    EXPECT_TRUE(TreeActionEnabled(taUndo, tree, {}));
    EXPECT_FALSE(TreeActionEnabled(taRedo, tree, {}));
    // With no transaction open, EndTransaction(false) steps back as undo, moving the one entry
    // from the undo side to the redo side.
    tm.EndTransaction(false);
    EXPECT_FALSE(TreeActionEnabled(taUndo, tree, {}));
    EXPECT_TRUE(TreeActionEnabled(taRedo, tree, {}));
    EXPECT_EQ(TreeActionInfo(taRename).Shortcut, "F2");
    EXPECT_EQ(TreeActionInfo(taShowLinks).Caption, "Links");
}

// CanRename needs both marks, an unlocked node and an unlocked root; CanEditInPlace looks only at
// the node's own lock, not at its marks or the root.
TEST(TreeCommands, Rename)
{
    struct TCase {
        const char* What;
        uint8_t Flags;
        bool NodeAllows, RootAllows;
        bool CanRename, InPlace;
    };
    const TCase cases[] = {
        {"selected and focused", SF, true, true, true, true},
        {"only selected", vfSelected, true, true, false, true},
        {"only focused", vfFocused, true, true, false, true},
        {"node locked", SF, false, true, false, false},
        {"root locked", SF, true, false, false, true},
    };
    for (const TCase& c : cases) {
        TExampleShow show;
        show.B->SetViewFlags(c.Flags);
        show.B->SetAllowChange(c.NodeAllows);
        show.Root->SetAllowChange(c.RootAllows);
        EXPECT_EQ(CanRename(show.B, show.Root), c.CanRename) << c.What;
        EXPECT_EQ(CanEditInPlace(show.B), c.InPlace) << c.What;
    }
    TExampleShow show;
    show.Root->SetViewFlags(SF);
    // Passing the file as the second argument checks the root itself, which is refused whatever
    // its marks.
    EXPECT_FALSE(CanRename(show.Root, show.File.get())); // the root is no content node
    EXPECT_FALSE(CanEditInPlace(nullptr));

    // An empty title is refused and the old title stays.
    EXPECT_FALSE(RenameNode(show.B, ""));
    EXPECT_EQ(show.B->Title(), "B");
    EXPECT_TRUE(RenameNode(show.B, "Intro"));
    EXPECT_EQ(show.B->Title(), "Intro");
    // A rename that takes effect marks the node as modified.
    EXPECT_TRUE(show.B->Modified());
    EXPECT_FALSE(RenameNode(show.Root, "New"));

    // A title from the original platform (Windows-1252) is compared as it
    // is shown: the same text leaves its bytes, and the document, alone.
    struct TTitle {
        const char* What;
        std::string Stored;
        std::string Typed; // UTF-8, as the edit box hands it over
        bool Changed;
        std::string After;
    };
    // Each row gives the stored bytes, the text typed, whether the rename counts as a change and
    // the bytes stored after; an unchanged rename must leave the stored bytes as they were.
    const TTitle titles[] = {
        {"Windows-1252, unchanged", "Caf\xe9 cr\xe8me", "Caf\xc3\xa9 cr\xc3\xa8me", false, "Caf\xe9 cr\xe8me"},
        {"Windows-1252, edited", "Caf\xe9", "Caf\xc3\xa9s", true, "Caf\xc3\xa9s"},
        {"UTF-8, unchanged", "Z\xc3\xbcrich", "Z\xc3\xbcrich", false, "Z\xc3\xbcrich"},
    };
    for (const TTitle& t : titles) {
        TExampleShow doc;
        doc.C->SetTitle(t.Stored);
        // Modified is cleared first, so the check below sees only what RenameNode did.
        doc.C->SetModified(false);
        EXPECT_EQ(RenameNode(doc.C, t.Typed), t.Changed) << t.What;
        EXPECT_EQ(doc.C->Title(), t.After) << t.What;
        EXPECT_EQ(doc.C->Modified(), t.Changed) << t.What;
    }
}
