/*
 * Exercises TFileCollection, the list of document entries, through its whole life cycle. New,
 * opened, saved and recovered entries move to the front; a failed open stays where it is and
 * carries an error text. The same file reached by a symlink or a ".." path reuses one entry, while
 * a name differing only in case is a separate file. Saving keeps the previous file as .bak, names
 * the file node and root after the file and clears Modified. SaveToRegistry and LoadFromRegistry
 * round-trip the list through a settings store and drop unreadable keys. Trust, referenced files
 * and Modified are checked as documents are edited, saved, reloaded and closed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "support/Files.h"
#include "support/FixtureWriter.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"
#include "base/Sha256.h"
#include "documents/MemorySettingsStore.h"
#include "documents/PVPStore.h"
#include "documents/RegistryLayout.h"
#include "model/ReferencedFiles.h"
#include "model/stream/StrmPers.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Saves a new presentation whose root is titled rootTitle. ASSERT inside a void helper only
// returns from the helper, so the calling test keeps running after a failed save.
void saveFile(const std::string& path, const std::string& rootTitle)
{
    auto doc = MakePresentation(rootTitle);
    ASSERT_TRUE(SaveDocument(path, doc.get()));
}

} // namespace

TEST(FileCollection, DisplayNameDropsMarkFolderAndExtension)
{
    // Each case uses a fresh item so that no name carries over between cases. A leading '?' marks
    // a name that was never saved. The folder and the last extension are cut off ("my.talk.pvp"
    // shows "my.talk"). An empty result shows as Untitled.
    struct Case {
        const char* fileName;
        const char* shown;
    } cases[] = {
        {"?Untitled.pvp", "Untitled"}, {"?Untitled.pvt", "Untitled"}, {"/docs/Tour.pvp", "Tour"},
        {"/docs/.pvp", "Untitled"},    {"", "Untitled"},              {"/docs/my.talk.pvp", "my.talk"},
        {"/docs/Notes", "Notes"},      {"?", "Untitled"},
    };
    for (const Case& c : cases) {
        TFileCollectionItem item(0);
        item.SetFileName(c.fileName);
        EXPECT_EQ(item.DisplayName(), c.shown) << c.fileName;
    }
}

TEST(FileCollection, AddNewPutsAnOpenUntitledDocumentFirst)
{
    TFileCollection files;
    TFileCollectionItem* first = files.AddNew("?Untitled.pvt");
    TFileCollectionItem* item = files.AddNew("?Untitled.pvp");
    ASSERT_EQ(files.Count(), 2);
    // The second AddNew is placed ahead of the first, so the newest untitled document is at index
    // 0.
    EXPECT_EQ(files.Items(0), item);
    EXPECT_EQ(files.Items(1), first);
    EXPECT_FALSE(item->Closed());
    EXPECT_FALSE(item->Saved());
    auto* file = dynamic_cast<TFileNode*>(item->Node());
    ASSERT_NE(file, nullptr);
    // The extension of the placeholder name decides the file kind: .pvp gives fkPresentation and
    // .pvt gives fkToolbox, as checked for the first item below.
    EXPECT_EQ(file->FileKind(), fkPresentation);
    // The file node uses the entry's own transaction manager, so edits to the tree are recorded in
    // that entry's undo history.
    EXPECT_EQ(file->TransactionManager(), &item->TransactionManager());
    EXPECT_EQ(item->DisplayName(), "Untitled");
    EXPECT_EQ(dynamic_cast<TFileNode*>(first->Node())->FileKind(), fkToolbox);
}

TEST(FileCollection, RunningIdsAreNeverReused)
{
    TFileCollection files;
    TFileCollectionItem* a = files.Add();
    TFileCollectionItem* b = files.Add();
    int idB = b->ID();
    EXPECT_NE(a->ID(), idB);
    files.Delete(b);
    EXPECT_EQ(files.FindItemID(idB), nullptr);
    TFileCollectionItem* c = files.Add();
    // After b is deleted, the next ID is still higher than b's, so a deleted entry's ID is never
    // handed to a new one.
    EXPECT_GT(c->ID(), idB);
    EXPECT_EQ(files.FindItemID(a->ID()), a);
    EXPECT_EQ(files.FindItemID(c->ID()), c);
}

// Names are compared as the file system compares files: letter case
// counts, links and ".." lead to the file itself.
TEST(FileCollection, OpenFileReusesTheEntryOfTheSameFileOnly)
{
    TTempDir dir;
    saveFile(dir / "tour.pvp", "Stored title");
    saveFile(dir / "TOUR.PVP", "Another file");
    std::filesystem::create_symlink(dir / "tour.pvp", dir / "link.pvp");
    std::filesystem::create_directory(dir / "sub");
    const struct {
        std::string Opened;
        bool Reused;
    } cases[] = {
        {dir / "tour.pvp", true},
        {dir / "link.pvp", true},
        {dir / "sub/../tour.pvp", true},
        {dir / "TOUR.PVP", false},
    };
    for (const auto& c : cases) {
        // Each case builds its own collection: an untitled entry in front and a closed remembered
        // entry for tour.pvp. Count is 2 when the open reuses the remembered entry and 3 when it
        // adds a new one.
        TFileCollection files;
        files.AddNew("?Untitled.pvp");
        TFileCollectionItem* remembered = files.Add();
        remembered->SetFileName(dir / "tour.pvp");
        TFileCollectionItem* item = files.OpenFile(c.Opened, false);
        EXPECT_EQ(item == remembered, c.Reused) << c.Opened;
        EXPECT_EQ(files.Count(), c.Reused ? 2 : 3) << c.Opened;
        EXPECT_EQ(files.Items(0), item);
        EXPECT_FALSE(item->Closed());
        // The entry takes the name as it was opened, not the resolved path. A reuse through
        // link.pvp therefore renames the remembered entry to link.pvp.
        EXPECT_EQ(item->FileName(), c.Opened);

        // With true as the second argument, OpenFile adds another entry in front even for a file
        // that is already listed.
        TFileCollectionItem* again = files.OpenFile(c.Opened, true);
        EXPECT_NE(again, item);
        EXPECT_EQ(files.Items(0), again);
    }
}

// The list read after documents were opened (or holding a name twice) adds
// each document once.
TEST(FileCollection, LoadFromRegistryAddsEachDocumentOnce)
{
    TTempDir dir;
    saveFile(dir / "Tour.pvp", "Tour");
    std::filesystem::create_symlink(dir / "Tour.pvp", dir / "link.pvp");
    TMemorySettingsStore store;
    // The five keys list Tour, which is already open; Other twice; link.pvp, which leads to Tour;
    // and OTHER, which differs from Other only in case. Only Other and OTHER become new entries,
    // giving three in all.
    const std::pair<std::string, bool> listed[] = {
        {dir / "Tour.pvp", false}, {dir / "Other.pvp", true}, {dir / "link.pvp", true},
        {dir / "Other.pvp", true}, {dir / "OTHER.pvp", true},
    };
    for (int n = 0; n < 5; ++n) {
        auto key = store.OpenKey(registry::FileKeyPath(n), true);
        key->WriteString(registry::FileFileName, listed[n].first);
        key->WriteBool(registry::FileClosed, listed[n].second);
    }
    TFileCollection files(&store);
    TFileCollectionItem* opened = files.OpenFile(dir / "Tour.pvp", false);
    files.LoadFromRegistry();
    ASSERT_EQ(files.Count(), 3);
    // The entry opened before loading stays in front, and the loaded ones follow in key order.
    EXPECT_EQ(files.Items(0), opened);
    EXPECT_EQ(files.Items(1)->FileName(), dir / "Other.pvp");
    EXPECT_EQ(files.Items(2)->FileName(), dir / "OTHER.pvp");
    // And written back once each, however often it runs.
    for (int run = 0; run < 3; ++run) {
        // Each round saves, then a fresh collection reopens Tour and loads the list again. A count
        // of three every time shows no duplicate was written back.
        files.SaveToRegistry();
        TFileCollection next(&store);
        next.OpenFile(dir / "Tour.pvp", false);
        next.LoadFromRegistry();
        EXPECT_EQ(next.Count(), 3) << run;
    }
}

// The session's documents are written open, last to first, so that
// reopening the open entries (moved to the front in turn, then opened from
// the first) brings them back in the session's order; the rest are closed.
TEST(FileCollection, SaveToRegistryKeepsTheSessionsOrderAndItsActiveDocument)
{
    TMemorySettingsStore store;
    TFileCollection files(&store);
    std::vector<TFileCollectionItem*> items;
    for (const char* name : {"/docs/T2.pvt", "/docs/Old.pvp", "/docs/Tour.pvp", "/docs/T1.pvt", "?Untitled.pvt"}) {
        items.push_back(files.Add());
        items.back()->SetFileName(name);
        items.back()->SetClosed(false);
    }
    // Old is marked closed, so it is written after the session's open documents as a closed entry.
    items[1]->SetClosed(true);
    // Tour, T1, T2 shown in that order, T1 active; the untitled one is left.
    files.SaveToRegistry({items[2], items[3], items[0], items[4]}, items[3]);

    // Keys 0..2 hold the shown order reversed (T2, T1, Tour), all open, with Old after them
    // closed. The untitled item has no file, so key 4 is never written.
    const std::pair<const char*, bool> expected[] = {
        {"/docs/T2.pvt", false}, {"/docs/T1.pvt", false}, {"/docs/Tour.pvp", false}, {"/docs/Old.pvp", true}};
    for (int n = 0; n < 4; ++n) {
        auto key = store.OpenKey(registry::FileKeyPath(n), false);
        ASSERT_NE(key, nullptr) << n;
        EXPECT_EQ(key->ReadString(registry::FileFileName).value_or(""), expected[n].first) << n;
        EXPECT_EQ(key->ReadBool(registry::FileClosed).value_or(false), expected[n].second) << n;
    }
    EXPECT_FALSE(store.KeyExists(registry::FileKeyPath(4)));
    // The active document is remembered by its file name, here T1's.
    EXPECT_EQ(files.ActiveDocumentOfRegistry(), "/docs/T1.pvt");

    // No active document: none remembered.
    files.SaveToRegistry({items[2]}, nullptr);
    EXPECT_EQ(files.ActiveDocumentOfRegistry(), "");
}

// Reloading reads the file again: the new tree, the bytes' hash, and no
// undo history left from the old tree.
TEST(FileCollection, ReloadReadsTheFileAgainAndForgetsTheUndoHistory)
{
    TTempDir dir;
    saveFile(dir / "Box.pvt", "First");
    TFileCollection files;
    TFileCollectionItem* item = files.OpenFile(dir / "Box.pvt", false);
    // The page is added inside a committed transaction so that CanUndo is true before the reload.
    auto* inserted = new TPageNode;
    inserted->SetTransactionManager(&item->TransactionManager());
    item->TransactionManager().BeginTransaction();
    inserted->SetParent(RootOf(item->Node()));
    item->TransactionManager().EndTransaction(true);
    ASSERT_TRUE(item->TransactionManager().CanUndo());

    saveFile(dir / "Box.pvt", "Second");
    bool oldTreeStillThere = false;
    // The callback runs while the old tree is still in place, before the newly read tree replaces
    // it.
    ASSERT_TRUE(files.Reload(item, [&] { oldTreeStillThere = RootOf(item->Node())->Title() == "First"; }));
    EXPECT_TRUE(oldTreeStillThere);
    EXPECT_EQ(RootOf(item->Node())->Title(), "Second");
    // After the reload nothing is left to undo, and the entry is not Modified even though it had
    // edits before.
    EXPECT_FALSE(item->TransactionManager().CanUndo());
    EXPECT_FALSE(item->Modified());
    std::string hash;
    ASSERT_TRUE(Sha256OfFile(dir / "Box.pvt", hash));
    // The file node's BytesHash equals the SHA-256 of the file's bytes as they are now on disk.
    EXPECT_EQ(dynamic_cast<TFileNode*>(item->Node())->BytesHash(), hash);

    // A file that no longer reads leaves the tree as it was.
    TNode* tree = item->Node();
    std::filesystem::remove(dir / "Box.pvt");
    // Reload without a callback: when the read fails, the node pointer is unchanged and LastError
    // holds the reason.
    EXPECT_FALSE(files.Reload(item));
    EXPECT_EQ(item->Node(), tree);
    EXPECT_FALSE(item->LastError().empty());
}

TEST(FileCollection, OpenFileNamesTheDocumentAfterItsFileAndKeepsItUnmodified)
{
    TTempDir dir;
    saveFile(dir / "Tour.pvp", "Stored title");
    TFileCollection files;
    TFileCollectionItem* item = files.OpenFile(dir / "Tour.pvp", false);
    ASSERT_NE(item->Node(), nullptr);
    auto* file = dynamic_cast<TFileNode*>(item->Node());
    ASSERT_NE(file, nullptr);
    // The file node and the root both take the file's name without its extension, not the title
    // stored in the file.
    EXPECT_EQ(file->Title(), "Tour");
    EXPECT_EQ(file->FileName(), dir / "Tour.pvp");
    EXPECT_EQ(RootOf(file)->Title(), "Tour");
    EXPECT_FALSE(item->Modified());

    // A toolbox keeps the titles of its tool tabs.
    auto box = MakePresentation("Pages tab");
    ASSERT_TRUE(SaveDocument(dir / "Box.pvt", box.get()));
    TFileCollectionItem* boxItem = files.OpenFile(dir / "Box.pvt", false);
    // A toolbox (.pvt) keeps the stored root title instead of taking the file name.
    EXPECT_EQ(RootOf(boxItem->Node())->Title(), "Pages tab");
    EXPECT_EQ(dynamic_cast<TFileNode*>(boxItem->Node())->FileKind(), fkToolbox);
}

TEST(FileCollection, OpenFileThatFailsLeavesARememberedEntryInPlace)
{
    TTempDir dir;
    WriteFileBytes(dir / "junk.pvp", "not a document at all");
    TFileCollection files;
    files.AddNew("?Untitled.pvp");
    // A missing file, a file that is not a document and a directory all fail. Each gives a closed
    // entry with no tree that keeps the requested name and stays at the end of the list.
    for (const std::string& name : {dir / "missing.pvp", dir / "junk.pvp", dir.Path()}) {
        TFileCollectionItem* item = files.OpenFile(name, false);
        EXPECT_TRUE(item->Closed()) << name;
        EXPECT_EQ(item->Node(), nullptr);
        EXPECT_EQ(item->FileName(), name);
        EXPECT_EQ(files.Items(files.Count() - 1), item) << "a failed open is not moved to the front";
    }
}

TEST(FileCollection, OpenFileThatFailsTellsWhy)
{
    TTempDir dir;
    WriteFileBytes(dir / "junk.pvp", "not a document at all");
    WriteFileBytes(dir / "new.pvp", std::string("\x06\x04PV10", 6));
    saveFile(dir / "good.pvp", "Good");
    struct TCase {
        std::string FileName;
        std::string Reason;
    };
    // System errors quote the full path and add the system's message. Format errors name only the
    // file's leaf name in quotes. A good file leaves the reason empty.
    const std::vector<TCase> cases = {
        {dir / "missing.pvp", "Cannot open file \"" + (dir / "missing.pvp") + "\". No such file or directory"},
        {dir.Path(), "Cannot open file \"" + dir.Path() + "\". Is a directory"},
        {dir / "junk.pvp", "'junk.pvp' is not a Pavilo document"},
        {dir / "new.pvp", "'new.pvp' has been saved with a more recent version of Pavilo"},
        {dir / "good.pvp", ""},
    };
    TFileCollection files;
    for (const TCase& c : cases) {
        TFileCollectionItem* item = files.OpenFile(c.FileName, true);
        EXPECT_EQ(item->LastError(), c.Reason);
        // Closed is true exactly when an error text was set.
        EXPECT_EQ(item->Closed(), !c.Reason.empty());
    }
    // Opening the entry again answers for that open alone.
    TFileCollectionItem* item = files.OpenFile(dir / "missing.pvp", false);
    EXPECT_FALSE(item->LastError().empty());
    saveFile(dir / "missing.pvp", "Found");
    EXPECT_EQ(files.OpenFile(dir / "missing.pvp", false), item);
    EXPECT_EQ(item->LastError(), "");
}

TEST(FileCollection, ModifiedFollowsTheTreeAndCloseEntryKeepsTheEntry)
{
    TFileCollection files;
    TFileCollectionItem* item = files.AddNew("?Untitled.pvp");
    auto* root = new TRootNode;
    root->SetParent(item->Node());
    // The root was attached after AddNew, so every flag is cleared first to give an unmodified
    // starting state.
    item->Node()->ForEachNode([](TNode* n) { n->SetModified(false); });
    EXPECT_FALSE(item->Modified());
    auto* page = new TPageNode;
    page->SetParent(root);
    page->SetModified(false);
    root->SetModified(false);
    // With each node's own flag cleared, a single title change on the page is enough to make the
    // entry report Modified, so a change anywhere below counts.
    item->Node()->SetModified(false);
    page->SetTitle("Changed");
    EXPECT_TRUE(item->Modified());

    files.AddNew("?Untitled.pvt");
    ASSERT_EQ(files.Items(1), item);
    // CloseEntry moves the entry to the front, drops its tree and clears Modified, but keeps the
    // entry in the list, so Count stays 2.
    files.CloseEntry(item);
    EXPECT_EQ(files.Items(0), item);
    EXPECT_TRUE(item->Closed());
    EXPECT_EQ(item->Node(), nullptr);
    EXPECT_FALSE(item->Modified());
    EXPECT_EQ(files.Count(), 2);
}

TEST(FileCollection, SaveAsIntoAMissingFolderCreatesItAndRenamesTheDocument)
{
    TTempDir dir;
    TFileCollection files;
    TFileCollectionItem* item = files.AddNew("?Untitled.pvp");
    auto* root = new TRootNode;
    root->SetParent(item->Node());
    files.AddNew("?Untitled.pvt");
    std::string target = dir / "New/Deeper/Talk.pvp";

    // SaveAs creates the missing New/Deeper folders, moves the entry to the front and retitles
    // both the file node and the root after the new file.
    files.SaveAs(item, target);
    EXPECT_TRUE(item->Saved());
    EXPECT_EQ(item->FileName(), target);
    EXPECT_EQ(files.Items(0), item);
    EXPECT_EQ(root->Title(), "Talk");
    EXPECT_EQ(dynamic_cast<TFileNode*>(item->Node())->Title(), "Talk");
    EXPECT_FALSE(item->Modified());
    // Only the document is left in the new folder; a first save leaves no temporary or backup file
    // behind.
    EXPECT_EQ(DirEntries(dir / "New/Deeper"), std::set<std::string>{"Talk.pvp"});
    EXPECT_NE(LoadDocument(target), nullptr);
}

TEST(FileCollection, SavingOverADocumentKeepsThePreviousOneAsBak)
{
    TTempDir dir;
    saveFile(dir / "Tour.pvp", "First");
    std::string before = ReadFileBytes(dir / "Tour.pvp");
    // A stale Tour.tmp is present before the save. Afterwards the folder holds only Tour.pvp and
    // Tour.bak, so the stale file is gone too.
    WriteFileBytes(dir / "Tour.tmp", "left over from a crash");
    TFileCollection files;
    TFileCollectionItem* item = files.OpenFile(dir / "Tour.pvp", false);
    RootOf(item->Node())->SetCustomerName("Second");
    ASSERT_TRUE(item->Modified());

    files.Save(item);
    EXPECT_TRUE(item->Saved());
    EXPECT_FALSE(item->Modified());
    EXPECT_EQ(DirEntries(dir.Path()), (std::set<std::string>{"Tour.pvp", "Tour.bak"}));
    // The .bak holds the file's bytes from before this save.
    EXPECT_EQ(ReadFileBytes(dir / "Tour.bak"), before);
    auto saved = LoadDocument(dir / "Tour.pvp");
    EXPECT_EQ(RootOf(saved.get())->CustomerName(), "Second");

    // A second save replaces the backup with the first save's result.
    std::string second = ReadFileBytes(dir / "Tour.pvp");
    files.Save(item);
    EXPECT_TRUE(item->Saved());
    EXPECT_EQ(ReadFileBytes(dir / "Tour.bak"), second);
}

TEST(FileCollection, SaveAsANameEndingInTmpOrBakKeepsTheDocumentSafe)
{
    struct Case {
        const char* name;
        const char* backup;
    } cases[] = {{"Draft.tmp", "Draft.bak"}, {"Draft.bak", "Draft.bak.bak"}};
    for (const Case& c : cases) {
        TTempDir dir;
        saveFile(dir / c.name, "Old");
        std::string before = ReadFileBytes(dir / c.name);
        TFileCollection files;
        TFileCollectionItem* item = files.OpenFile(dir / c.name, false);
        ASSERT_FALSE(item->Closed());
        RootOf(item->Node())->SetCustomerName("New");
        files.Save(item);
        EXPECT_TRUE(item->Saved()) << c.name;
        EXPECT_EQ(RootOf(LoadDocument(dir / c.name).get())->CustomerName(), "New") << c.name;
        EXPECT_EQ(ReadFileBytes(dir / c.backup), before) << c.name;
        EXPECT_EQ(DirEntries(dir.Path()), (std::set<std::string>{c.name, c.backup}));
    }
}

TEST(FileCollection, SaveAsRefusals)
{
    TTempDir dir;
    TFileCollection files;
    TFileCollectionItem* item = files.AddNew("?Untitled.pvp");
    // A name with no folder throws "Unable to create directory", and the entry stays unsaved.
    try {
        files.SaveAs(item, "Talk.pvp");
        FAIL() << "a name without a folder must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unable to create directory");
    }
    EXPECT_FALSE(item->Saved());

    // A name whose base part is empty fails quietly and writes nothing to the folder.
    files.SaveAs(item, dir / ".pvp");
    EXPECT_FALSE(item->Saved());
    EXPECT_TRUE(DirEntries(dir.Path()).empty());

    TFileCollectionItem* closed = files.Add();
    closed->SetFileName(dir / "Closed.pvp");
    // A closed entry has no tree, so neither Save nor SaveAs writes a file for it, even under its
    // own name.
    files.Save(closed);
    files.SaveAs(closed, dir / "Closed.pvp");
    EXPECT_FALSE(closed->Saved());
    EXPECT_TRUE(DirEntries(dir.Path()).empty());
}

TEST(FileCollection, SaveToRegistryKeepsOpenEntriesAndTenClosedOnes)
{
    TMemorySettingsStore store;
    // Stale keys from an earlier, longer list.
    for (int n = 0; n < 20; ++n)
        store.OpenKey(registry::FileKeyPath(n), true)->WriteString("FileName", "/old/" + std::to_string(n));

    TFileCollection files(&store);
    std::vector<std::pair<std::string, bool>> expected;
    int closedSeen = 0;
    // There are fifteen entries, three of them open (1, 7 and 14). Every open one is written, but
    // only the first ten closed ones in list order, which makes thirteen keys.
    for (int i = 0; i < 15; ++i) {
        bool open = i == 1 || i == 7 || i == 14;
        TFileCollectionItem* item = files.Add();
        item->SetFileName("/docs/Doc" + std::to_string(i) + ".pvp");
        item->SetClosed(!open);
        // Because of short-circuiting, ++closedSeen counts only closed items. Open items are
        // always expected, even Doc14, which comes after the tenth closed one.
        if (open || ++closedSeen <= 10)
            expected.emplace_back(item->FileName(), !open);
    }
    files.Add(); // no name: never written
    files.SaveToRegistry();

    ASSERT_EQ(expected.size(), 13u);
    for (int n = 0; n < 13; ++n) {
        auto key = store.OpenKey(registry::FileKeyPath(n), false);
        ASSERT_NE(key, nullptr) << n;
        EXPECT_EQ(key->ReadString("FileName"), expected[n].first) << n;
        EXPECT_EQ(key->ReadInteger("Closed"), expected[n].second ? 1 : 0) << n;
    }
    // Keys 13..19 left over from the longer stale list are removed rather than kept.
    for (int n = 13; n < 20; ++n)
        EXPECT_FALSE(store.KeyExists(registry::FileKeyPath(n))) << n;
    // The last open entry comes after ten closed ones and is still written.
    EXPECT_EQ(expected.back().first, "/docs/Doc14.pvp");

    TFileCollection reread(&store);
    reread.LoadFromRegistry();
    ASSERT_EQ(reread.Count(), 13);
    for (int n = 0; n < 13; ++n) {
        EXPECT_EQ(reread.Items(n)->FileName(), expected[n].first);
        EXPECT_EQ(reread.Items(n)->Closed(), expected[n].second);
        // Loading only creates entries and reads no files, so every Node is null, even for entries
        // that were written open.
        EXPECT_EQ(reread.Items(n)->Node(), nullptr);
    }
}

TEST(FileCollection, LoadFromRegistryDropsEntriesWithUnreadableValues)
{
    TMemorySettingsStore store;
    // A null name or an empty closed value leaves that value out of the key, which lets a case
    // build a key with a missing field.
    auto write = [&store](int n, const char* name, std::optional<int> closed) {
        auto key = store.OpenKey(registry::FileKeyPath(n), true);
        if (name)
            key->WriteString("FileName", name);
        if (closed)
            key->WriteInteger("Closed", *closed);
    };
    // Closed 7 is read as closed. A missing Closed, a missing FileName, or a FileName stored as an
    // integer drops that key. The entry at key 7, after the absent key 6, is not loaded either.
    write(0, "/docs/A.pvp", 0);
    write(1, "/docs/B.pvp", 7);
    write(2, "/docs/C.pvp", std::nullopt);
    write(3, nullptr, 1);
    write(4, "/docs/E.pvp", 1);
    store.OpenKey(registry::FileKeyPath(5), true)->WriteInteger("FileName", 5); // wrong kind
    write(7, "/docs/after-gap.pvp", 1);

    TFileCollection files(&store);
    files.LoadFromRegistry();
    ASSERT_EQ(files.Count(), 3);
    EXPECT_EQ(files.Items(0)->FileName(), "/docs/A.pvp");
    EXPECT_FALSE(files.Items(0)->Closed());
    EXPECT_EQ(files.Items(1)->FileName(), "/docs/B.pvp");
    EXPECT_TRUE(files.Items(1)->Closed());
    EXPECT_EQ(files.Items(2)->FileName(), "/docs/E.pvp");
}

TEST(FileCollection, RegistryPassesEndSilentlyWithoutAStore)
{
    // An empty store loads nothing, and a failing store makes both passes do nothing without
    // throwing, so the one entry remains.
    TMemorySettingsStore empty;
    TFileCollection files(&empty);
    files.LoadFromRegistry();
    EXPECT_EQ(files.Count(), 0);

    TMemorySettingsStore failing;
    failing.SetFailing(true);
    TFileCollection more(&failing);
    more.AddNew("?Untitled.pvp")->SetFileName("/docs/A.pvp");
    more.SaveToRegistry();
    more.LoadFromRegistry();
    EXPECT_EQ(more.Count(), 1);
}

namespace {

// Returns null when the entry has no tree or its node is not a TFileNode.
TFileNode* fileNodeOf(TFileCollectionItem* item)
{
    return dynamic_cast<TFileNode*>(item->Node());
}

} // namespace

TEST(FileCollection, TrustFollowsWhatThisUserMadeSavedOrTrusted)
{
    TTempDir dir;
    TMemorySettingsStore store;
    const std::string mailed = dir / "Mailed.pvp";
    saveFile(mailed, "Mailed");
    {
        TFileCollection files(&store);
        // A document created in this session starts out trusted.
        EXPECT_TRUE(fileNodeOf(files.AddNew("?Untitled.pvp"))->Trusted());
        // Written elsewhere: restricted until the user says otherwise.
        TFileCollectionItem* item = files.OpenFile(mailed, false);
        EXPECT_FALSE(item->Trusted());
        // The trust given here outlives the collection: it is kept in the shared store along with
        // the file's bytes, so the next collection opening the same bytes trusts them.
        item->Trust();
        EXPECT_TRUE(item->Trusted());
    }
    {
        // Remembered with its bytes for the next run...
        TFileCollection files(&store);
        EXPECT_TRUE(fileNodeOf(files.OpenFile(mailed, false))->Trusted());
    }
    // ...until the file is replaced behind the program's back.
    saveFile(mailed, "Replaced");
    {
        TFileCollection files(&store);
        TFileCollectionItem* item = files.OpenFile(mailed, false);
        // New bytes under the same name are not trusted, even though the name was trusted before.
        EXPECT_FALSE(item->Trusted());
        // Saving grants nothing: a restricted document stays restricted,
        // under its own name and under a new one.
        files.Save(item);
        ASSERT_TRUE(item->Saved());
        EXPECT_FALSE(item->Trusted());
        files.SaveAs(item, dir / "Copy.pvp");
        ASSERT_TRUE(item->Saved());
        EXPECT_FALSE(item->Trusted());
        // A fresh collection opening the copy finds it restricted, so saving an untrusted document
        // under a new name records no trust for that file.
        EXPECT_FALSE(fileNodeOf(TFileCollection(&store).OpenFile(dir / "Copy.pvp", false))->Trusted());
        // Trusted by the user's click, its later saves stay trusted.
        item->Trust();
        files.SaveAs(item, dir / "Mine.pvp");
        ASSERT_TRUE(item->Saved());
        EXPECT_TRUE(item->Trusted());
    }
    TFileCollection files(&store);
    EXPECT_TRUE(fileNodeOf(files.OpenFile(dir / "Mine.pvp", false))->Trusted());
    // Mailed.pvp's current bytes were never trusted, so it stays restricted even after Mine.pvp
    // was trusted.
    EXPECT_FALSE(fileNodeOf(files.OpenFile(mailed, false))->Trusted());
}

TEST(FileCollection, ReferencedFilesAreTakenWhenOpenedAndSaved)
{
    TTempDir dir;
    WriteFileBytes(dir / "outside.png", "x");
    WriteFileBytes(dir / "later.png", "x");
    // The lister reads this shared string each time it is called, so changing the string changes
    // what the next call reports.
    auto reference = std::make_shared<std::string>(dir / "outside.png");
    SetReferencedFilesLister([reference](TNode*) { return std::vector<std::string>{*reference}; });
    // The reset runs when the scope ends, even after a failed ASSERT, so the global lister cannot
    // affect other tests.
    struct TListerReset {
        ~TListerReset() { SetReferencedFilesLister(nullptr); }
    } reset;
    std::filesystem::create_directories(dir / "Doc");
    saveFile(dir / "Doc/Talk.pvp", "Talk");
    TFileCollection files;
    TFileCollectionItem* item = files.OpenFile(dir / "Doc/Talk.pvp", false);
    EXPECT_EQ(fileNodeOf(item)->ReferencedFiles(), std::vector<std::string>{dir / "outside.png"});
    // What the document comes to refer to counts from its next save on.
    *reference = dir / "later.png";
    // The list is taken when the file is opened and stays the same until the next save, even after
    // the lister's answer has changed.
    EXPECT_EQ(fileNodeOf(item)->ReferencedFiles(), std::vector<std::string>{dir / "outside.png"});
    files.Save(item);
    ASSERT_TRUE(item->Saved());
    EXPECT_EQ(fileNodeOf(item)->ReferencedFiles(), std::vector<std::string>{dir / "later.png"});
}

TEST(FileCollection, RecoverOpensTheCopyAsTheModifiedOriginal)
{
    TTempDir dir;
    saveFile(dir / "copy.pvp", "Edited");
    TFileCollection files;
    for (bool trusted : {false, true}) {
        // Recover loads the copy but names the entry after the original, marks it Modified and
        // takes its trust from the argument. Each call adds a new entry in front.
        TFileCollectionItem* item = files.Recover(dir / "copy.pvp", dir / "Talk.pvp", trusted);
        EXPECT_EQ(item->FileName(), dir / "Talk.pvp");
        EXPECT_FALSE(item->Closed());
        EXPECT_TRUE(item->Modified());
        EXPECT_EQ(item->Trusted(), trusted);
        EXPECT_EQ(fileNodeOf(item)->Title(), "Talk");
        EXPECT_EQ(files.Items(0), item);
    }
    // The original may be a '?' placeholder, in which case the entry shows as Untitled.
    TFileCollectionItem* untitled = files.Recover(dir / "copy.pvp", "?Untitled.pvp", true);
    EXPECT_EQ(untitled->DisplayName(), "Untitled");
    // A copy that cannot be read throws, rather than leaving a closed entry behind.
    EXPECT_THROW(files.Recover(dir / "missing.pvp", dir / "X.pvp", true), Exception);
}

namespace {

// Whether some node of the entry's tree has Modified set, by visiting them.
bool modifiedByVisit(const TFileCollectionItem* item)
{
    bool modified = false;
    if (item->Node())
        item->Node()->ForEachNode([&modified](TNode* n) { modified = modified || n->Modified(); });
    return modified;
}

} // namespace

TEST(FileCollection, ModifiedAgreesWithAVisitOfTheTreeThroughEdits)
{
    TTempDir dir;
    saveFile(dir / "A.pvp", "Stored title");
    saveFile(dir / "B.pvp", "B");
    WriteFileBytes(dir / "Old.pvp", SampleLikeDocument(6));
    TFileCollection files;
    TFileCollectionItem *a = nullptr, *b = nullptr, *other = nullptr;
    TPageNode* inserted = nullptr;
    // history is a function rather than a reference because a is still null until the first step
    // runs.
    auto history = [&]() -> TTransactionManager& { return a->TransactionManager(); };

    struct Step {
        const char* what;
        std::function<void()> act;
        TFileCollectionItem** which;
        bool modified;
    };
    // The steps run in order and share a, b, other and inserted. Each step names the entry whose
    // Modified it checks and the value expected right after it.
    const std::vector<Step> steps = {
        // Its root takes the file's name, its Modified restored.
        {"opened", [&] { a = files.OpenFile(dir / "A.pvp", false); }, &a, false},
        {"another opened", [&] { b = files.OpenFile(dir / "B.pvp", false); }, &b, false},
        {"a page's title", [&] { static_cast<TPageNode*>(RootOf(a->Node())->Items(0))->SetTitle("New"); }, &a, true},
        {"saved", [&] { files.Save(a); }, &a, false},
        {"a page inserted through the document's history",
         [&] {
             inserted = new TPageNode;
             inserted->SetTransactionManager(&history());
             // The page is added inside a committed transaction, so the later steps can take it
             // back and restore it through the same history.
             history().BeginTransaction();
             inserted->SetParent(RootOf(a->Node()));
             history().EndTransaction(true);
         },
         &a, true},
        {"saved again", [&] { files.Save(a); }, &a, false},
        {"undone", [&] { history().EndTransaction(false); }, &a, true},
        {"saved while the page is undone", [&] { files.Save(a); }, &a, false},
        {"redone", [&] { history().EndTransaction(true); }, &a, true},
        {"saved under another name", [&] { files.SaveAs(a, dir / "A2.pvp"); }, &a, false},
        {"a page moved to the other document: the source changed",
         [&] { RootOf(a->Node())->Items(0)->SetParent(RootOf(b->Node())); }, &a, true},
        {"and the destination", [] {}, &b, true},
        {"both saved",
         [&] {
             // Both ends of the move are saved; the step then checks b, and the loop below checks
             // a as well.
             files.Save(a);
             files.Save(b);
         },
         &b, false},
        {"a modified page deleted",
         [&] {
             // The page's flag is set just before it is deleted; the step expects b to report
             // Modified after the deletion.
             TNode* page = RootOf(b->Node())->Items(0);
             page->SetModified(true);
             delete page;
         },
         &b, true},
        {"closed", [&] { files.CloseEntry(b); }, &b, false},
        {"reopened", [&] { files.OpenFile(dir / "B.pvp", false); }, &b, false},
        {"an old file converted on loading", [&] { other = files.OpenFile(dir / "Old.pvp", true); }, &other, true},
        {"a recovery copy", [&] { other = files.Recover(dir / "B.pvp", dir / "Talk.pvp", true); }, &other, true},
        {"a new document as the New command makes it",
         [&] {
             other = files.AddNew("?Untitled.pvp");
             auto* root = new TRootNode;
             root->SetParent(other->Node());
             root->SetModified(false);
             other->Node()->SetModified(false);
         },
         &other, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // After every step, every entry (not only the one named) must report the same Modified as
        // a node-by-node visit, and ModifiedCountsHold must pass for its tree.
        step.act();
        ASSERT_NE(*step.which, nullptr);
        EXPECT_EQ((*step.which)->Modified(), step.modified);
        for (int i = 0; i < files.Count(); ++i) {
            const TFileCollectionItem* item = files.Items(i);
            EXPECT_EQ(item->Modified(), modifiedByVisit(item)) << item->FileName();
            EXPECT_TRUE(ModifiedCountsHold(item->Node())) << item->FileName();
        }
    }
    EXPECT_TRUE(a->Saved());
    // The page inserted earlier is back under a's root after the redo and all the steps that
    // followed.
    EXPECT_EQ(inserted->Parent(), RootOf(a->Node()));
}

// Open means loaded and not closed: an entry marked open by the last run is
// not open until it has been loaded again.
TEST(FileCollection, IsOpenMeansLoadedAndNotClosed)
{
    TTempDir dir;
    TMemorySettingsStore store;
    auto key = store.OpenKey(registry::FileKeyPath(0), true);
    key->WriteString(registry::FileFileName, dir / "Left open.pvp");
    key->WriteBool(registry::FileClosed, false);
    TFileCollection files(&store);
    files.LoadFromRegistry();
    // Loading marks this entry as not closed, yet it has no tree, so it is not open.
    TFileCollectionItem* remembered = files.Items(0);
    ASSERT_FALSE(remembered->Closed());
    EXPECT_FALSE(remembered->IsOpen());

    TFileCollectionItem* created = files.AddNew("?Untitled.pvp");
    EXPECT_TRUE(created->IsOpen());
    files.CloseEntry(created);
    EXPECT_FALSE(created->IsOpen());
    // A failed open gives a closed entry, and a bare Add has no tree, so neither one counts as
    // open.
    EXPECT_FALSE(files.OpenFile(dir / "missing.pvp", true)->IsOpen());
    EXPECT_FALSE(files.Add()->IsOpen());
}
