// The main window's documents: opening from the command line, the last run
// and the open command, closing, new documents, the save questions at
// exit, the reopen list and the recovery of edits after a crash.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTest>

#include "MainFormFixture.h"
#include "documents/ui/RecoveryKeeper.h"
#include "gui/CommandIds.h"
#include "model/stream/StrmPers.h"
#include "playback/ui/BrowserView.h"
#include "shell/ui/FileCommands.h"
#include "support/TestDocument.h"
#include "tree/ui/NodeTreeModel.h"

namespace pavilo {
namespace {

using testing::RootOf;
using testing::TTestDocument;

// Whole contents of the file, or an empty string when it cannot be opened; the recovery tests
// compare these bytes before and after to show the document on disk was left alone.
std::string fileBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// A command-line document that cannot be read costs one message, and the documents after it still
// open.
TEST_F(MainFormTest, MissingCommandLineDocumentIsReportedAndStartUpGoesOn)
{
    TCommandLine commandLine;
    // The missing file comes first, so start-up has to carry on past the failure to reach Tour.
    commandLine.Documents = {Dir / "missing.pvp", Dir / "Tour.pvp"};
    TMainForm& form = MakeForm(commandLine);
    ASSERT_EQ(Answers.Messages.size(), 1u);
    // The message, then the reader's reason on a line of its own.
    EXPECT_TRUE(Answers.Messages[0].Text.startsWith("Unable to open file 'missing.pvp'\n\n"))
        << Answers.Messages[0].Text.toStdString();
    // The prefix alone is not enough: some reason text must follow the blank line.
    EXPECT_GT(Answers.Messages[0].Text.size(), QString("Unable to open file 'missing.pvp'\n\n").size());
    ASSERT_NE(form.NodeTreeView(), nullptr);
    // Tour, listed after the failure, becomes the presentation shown in the tree.
    EXPECT_EQ(RootOf(form.NodeTreeView()->FileItem()->Node())->Title(), "Tour");
}

TEST_F(MainFormTest, DocumentsLeftOpenReopenInOrderAfterTheClosedOnes)
{
    // Listed: Toolbox (open), a closed one, Tour (open). Open entries move to
    // the front in reverse, so Tour opens first, then Toolbox.
    WriteFileEntry(0, Dir / "Toolbox.pvt", false);
    // A closed entry is not loaded and must not break the order of the open ones around it.
    WriteFileEntry(1, Dir / "old.pvp", true);
    WriteFileEntry(2, Dir / "Tour.pvp", false);
    std::vector<QString> loading;
    Form = std::make_unique<TMainForm>(Store);
    // Hooked before FirstShowing, so the loading messages of the last run's documents are recorded
    // in the order they are opened.
    Form->OnLoadingMessage = [&loading](const QString& text) { loading.push_back(text); };
    Form->show();
    Form->FirstShowing();
    ASSERT_GE(loading.size(), 2u);
    EXPECT_EQ(loading[0], "Loading Tour.pvp");
    EXPECT_EQ(loading[1], "Loading Toolbox.pvt");
    // Only the two entries stored as open are opened; the closed one stays closed and, being
    // absent, raises no message.
    EXPECT_EQ(OpenCount(), 2);
    EXPECT_TRUE(Answers.Messages.empty());
}

TEST_F(MainFormTest, CancelInTheSavePromptAtExitKeepsEverythingOpen)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    RootOf(form.NodeTreeView()->FileItem()->Node())->SetTitle("Changed");
    // The answerer hands out the queued answers one question at a time, so the first save question
    // gets Cancel.
    Answers.Answers = {mrCancel};
    // close() returns false when the user cancels, and the window stays up with the unsaved title
    // intact.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_EQ(Answers.Messages[0].Text, "Save changes to 'Tour' before closing?");
    ASSERT_NE(form.NodeTreeView(), nullptr);
    EXPECT_EQ(RootOf(form.NodeTreeView()->FileItem()->Node())->Title(), "Changed");

    // No discards the change and lets the program go.
    Answers.Answers = {mrNo};
    EXPECT_TRUE(form.close());
    EXPECT_EQ(OpenCount(), 0);
}

TEST_F(MainFormTest, ASaveQuestionAfterAPageChangedTheDocumentDefaultsToNotSaving)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    auto* file = dynamic_cast<TFileNode*>(form.NodeTreeView()->FileItem()->Node());
    ASSERT_NE(file, nullptr);
    for (const bool byPage : {false, true}) {
        RootOf(file)->SetTitle(byPage ? "Changed by a page" : "Changed by the user");
        // SetChangedByPage marks the change as coming from a page; only then does the question
        // default to Cancel, while Yes stays offered in both cases.
        file->SetChangedByPage(byPage);
        Answers.Messages.clear();
        Answers.Answers = {mrCancel};
        // Each pass cancels, so the document stays open for the next pass; the final No lets the
        // window close without a question at teardown.
        EXPECT_FALSE(form.close());
        ASSERT_EQ(Answers.Messages.size(), 1u);
        EXPECT_EQ(bool(Answers.Messages[0].Buttons & mbDefaultCancel), byPage);
        EXPECT_TRUE(Answers.Messages[0].Buttons & mbYes);
    }
    Answers.Answers = {mrNo};
    EXPECT_TRUE(form.close());
}

TEST_F(MainFormTest, TheSessionEndingAsksLikeTheCloseButton)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    RootOf(form.NodeTreeView()->FileItem()->Node())->SetTitle("Changed");
    // No leave to ask: the session may not end over a modified document.
    EXPECT_FALSE(form.SessionEnding(false));
    EXPECT_TRUE(Answers.Messages.empty());
    Answers.Answers = {mrCancel};
    EXPECT_FALSE(form.SessionEnding(true));
    ASSERT_NE(form.NodeTreeView(), nullptr);
    Answers.Answers = {mrYes};
    // Yes saves before the session may end; reading the file back from disk shows the new title
    // really reached it.
    EXPECT_TRUE(form.SessionEnding(true));
    EXPECT_EQ(testing::RootOf(LoadDocument(Dir / "Tour.pvp").get())->Title(), "Changed");
}

TEST_F(MainFormTest, EveryModifiedDocumentIsAskedAboutAtExit)
{
    // Closing moves entries to the front of the list; none may be skipped.
    TMainForm& form = MakeForm();
    // A copy of the toolbox under another name gives two distinct modified documents to ask about.
    std::filesystem::copy_file(Dir / "Toolbox.pvt", Dir / "Second.pvt");
    form.OpenDocument(Toolbox());
    form.OpenDocument(QString::fromStdString(Dir / "Second.pvt"));
    for (TFileCollectionItem* item : {form.Files().Items(0), form.Files().Items(1)})
        RootOf(item->Node())->SetTitle("Changed");
    Answers.Answers = {mrNo, mrNo};
    EXPECT_TRUE(form.close());
    // One question per modified document, and each one answered No leaves nothing open.
    EXPECT_EQ(Answers.Messages.size(), 2u);
    EXPECT_EQ(OpenCount(), 0);
}

TEST_F(MainFormTest, RelativeNamesAreKeptAsFullPaths)
{
    const std::filesystem::path before = std::filesystem::current_path();
    // The document is opened by a name relative to the temporary folder, which is made current for
    // the call.
    std::filesystem::current_path(Dir.Path());
    TMainForm& form = MakeForm();
    form.OpenDocument("Tour.pvp");
    // The old working folder is restored before any assertion, because a failing ASSERT returns
    // early and would leave it changed.
    std::filesystem::current_path(before);
    ASSERT_NE(form.NodeTreeView(), nullptr);
    EXPECT_EQ(form.NodeTreeView()->FileItem()->FileName(), Dir / "Tour.pvp");
    // The full path finds the entry kept from the relative name, so no second copy opens.
    form.OpenDocument(Tour());
    EXPECT_EQ(OpenCount(), 1);
}

TEST_F(MainFormTest, DocumentsOfTheLastRunThatAreGoneOrOpenAlreadyAreSkippedSilently)
{
    // Three last-run entries: one whose file no longer exists, one named "?Untitled.pvt", and the
    // toolbox that the command line also names.
    WriteFileEntry(0, Dir / "gone.pvt", false);
    WriteFileEntry(1, "?Untitled.pvt", false);
    WriteFileEntry(2, Dir / "Toolbox.pvt", false);
    TCommandLine commandLine;
    commandLine.Documents = {Dir / "Toolbox.pvt"};
    MakeForm(commandLine);
    EXPECT_TRUE(Answers.Messages.empty());
    EXPECT_EQ(OpenCount(), 1);
    int entries = 0;
    for (int i = 0; i < Form->Files().Count(); ++i)
        entries += Form->Files().Items(i)->FileName() == Dir / "Toolbox.pvt";
    // The toolbox is listed once, although it came both from the last run and from the command
    // line.
    EXPECT_EQ(entries, 1);
}

TEST_F(MainFormTest, CancellingThePresentationsPromptLeavesNoViewlessDocument)
{
    // A document saved under another extension; opening it while Tour is modified raises the
    // presentation's save question first.
    TTestDocument doc;
    doc.Root->SetTitle("Other");
    doc.Save(Dir / "talk.dat");
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    RootOf(form.NodeTreeView()->FileItem()->Node())->SetTitle("Changed");
    Answers.Answers = {mrCancel};
    // Cancelling that question must leave no entry open without a view: only Tour is open, still
    // with its unsaved title.
    form.OpenDocument(QString::fromStdString(Dir / "talk.dat"));
    EXPECT_EQ(OpenCount(), 1);
    EXPECT_EQ(RootOf(form.NodeTreeView()->FileItem()->Node())->Title(), "Changed");
}

TEST_F(MainFormTest, OpeningAnOpenFileOnlyBringsItForward)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    // The toolbox's page is current now, so the later switch back to the preview is visible.
    form.OpenDocument(Toolbox());
    TNode* tree = form.NodeTreeView()->FileItem()->Node();
    EXPECT_NE(form.PageControl()->currentIndex(), fpPreview);
    // The same file under another name (a link to it) is the same document.
    std::filesystem::create_symlink(Dir / "Tour.pvp", Dir / "Talk.pvp");
    form.OpenDocument(QString::fromStdString(Dir / "Talk.pvp"));
    // The same tree is kept, no second document opens, and the preview page comes forward.
    EXPECT_EQ(form.NodeTreeView()->FileItem()->Node(), tree);
    EXPECT_EQ(form.PageControl()->currentIndex(), fpPreview);
    EXPECT_EQ(OpenCount(), 2);
}

TEST_F(MainFormTest, PresentationFileWithTwoRootsIsShownAsToolbox)
{
    TTestDocument doc;
    doc.Root->SetTitle("One");
    auto* second = new TRootNode;
    second->SetTitle("Two");
    // A second root added to the file makes it hold two roots, although it is saved with a
    // presentation's extension.
    second->SetParent(doc.File.get());
    doc.Save(Dir / "two.pvp");

    TMainForm& form = MakeForm();
    form.OpenDocument(QString::fromStdString(Dir / "two.pvp"));
    // No presentation view is made; the file gets one page after the fixed pages, titled with its
    // name without extension, with a tab for each root.
    EXPECT_EQ(form.NodeTreeView(), nullptr);
    ASSERT_EQ(form.PageControl()->count(), kFixedPages + 1);
    EXPECT_EQ(form.PageControl()->tabText(kFixedPages), "two");
    TToolboxView2* view = form.PageControl()->widget(kFixedPages)->findChild<TToolboxView2*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TabCount(), 2);
}

TEST_F(MainFormTest, ReopenListKeepsItsLimitsAndCaptions)
{
    // Nine closed presentations, four closed toolboxes, an untitled entry;
    // Tour is open.
    for (int i = 0; i < 9; ++i)
        WriteFileEntry(i, Dir / ("p" + std::to_string(i) + ".pvp"), true);
    for (int i = 0; i < 4; ++i)
        WriteFileEntry(9 + i, Dir / ("t" + std::to_string(i) + ".pvt"), true);
    WriteFileEntry(13, "?Untitled.pvp", true);
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());

    const QList<QAction*> items = form.FileCommands().ReopenActions();
    QStringList captions;
    for (QAction* a : items)
        captions << (a->isSeparator() ? QString("-") : a->text());
    // Six of the nine presentations, a separator, then three of the four toolboxes, numbered on
    // from 7.
    ASSERT_EQ(captions.size(), 6 + 1 + 3) << captions.join(", ").toStdString();
    EXPECT_EQ(captions[0], "&1 " + QString::fromStdString(Dir / "p0.pvp"));
    EXPECT_EQ(captions[5], "&6 " + QString::fromStdString(Dir / "p5.pvp"));
    EXPECT_EQ(captions[6], "-");
    EXPECT_EQ(captions[7], "&7 " + QString::fromStdString(Dir / "t0.pvt"));
    EXPECT_EQ(captions[9], "&9 " + QString::fromStdString(Dir / "t2.pvt"));
    // The open document and the untitled entry are kept out of the list.
    EXPECT_FALSE(captions.join(",").contains("Tour.pvp"));
    EXPECT_FALSE(captions.join(",").contains("Untitled"));
    // The test deletes the actions it was handed.
    qDeleteAll(items);
}

TEST_F(MainFormTest, ClosingThePresentationMovesToTheFirstToolboxTab)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    form.PageControl()->setCurrentIndex(fpPreview);
    // With the presentation's view active, the close command acts on the presentation.
    form.SetActiveSplitterView(form.PresentationView());
    form.Action(cmd::FileClose)->trigger();
    EXPECT_EQ(form.NodeTreeView(), nullptr);
    // The current page moves to the first toolbox page, and the preview tab is hidden.
    EXPECT_EQ(form.PageControl()->currentIndex(), kFixedPages);
    EXPECT_FALSE(form.PageControl()->isTabVisible(fpPreview));

    // Closing the last toolbox hides the page control.
    for (int i = 0; i < form.Files().Count(); ++i)
        form.CloseOpenDocument(form.Files().Items(i));
    EXPECT_FALSE(form.PageControl()->isVisible());
}

// A tool copied from a toolbox outlives the toolbox: the presentation, its
// preview and its undo keep working once the toolbox and its deferred tab
// pages are gone, and nothing of the main window still names them.
TEST_F(MainFormTest, ClosingAToolboxLeavesThePresentationAndTheToolsItGaveWorking)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    TNodeTreeView* tree = form.NodeTreeView();
    TBrowserView* preview = form.PresentationView()->Preview();
    TNode* root = tree->RootNode();
    const int pages = root->Count();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    const int toolboxId = toolbox->ID();
    TToolboxView2* view = form.ToolboxViewOf(toolboxId);
    // The part after the copy needs a second tab to make active.
    ASSERT_TRUE(view && view->TabCount() >= 2);
    form.PageControl()->setCurrentIndex(kFixedPages);
    view->SetActiveNodeView(view->NodeViewOf(0));
    TNodeTreeView* tools = view->NodeViewOf(0)->Tree();
    TNode* tool = tools->RootNode()->Items(0);

    // A double-click on the tool copies it behind the presentation's current page.
    tree->MakeNodeCurrent(root->Items(1));
    const QRect item = tools->Tree()->visualRect(tools->Model()->IndexOf(tool));
    QTest::mouseDClick(tools->Tree()->viewport(), Qt::LeftButton, {}, {item.left() + 26, item.center().y()});
    ASSERT_EQ(root->Count(), pages + 1);
    TNode* copy = tree->CurrentNodeLink().GetNode();
    ASSERT_EQ(copy, root->Items(2));
    EXPECT_NE(copy, tool);

    // The second tab, active and hidden behind the preview, closes with the rest.
    view->ToolPageControl()->setCurrentIndex(1);
    form.SetActiveSplitterView(view->NodeViewOf(1));
    form.DragOverPage(kFixedPages);
    view->DragOverTab(0);
    form.PageControl()->setCurrentIndex(fpPreview);
    form.CloseOpenDocument(toolbox);
    // Events are processed and deferred deletions run, so the closed toolbox's pages are really
    // gone before anything is checked.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.ToolboxViewOf(toolboxId), nullptr);
    // The active file and the active view fall back to the presentation.
    EXPECT_EQ(form.ActiveFileItem(), form.PresentationView()->FileItem());
    EXPECT_EQ(form.ActiveSplitterView(), form.PresentationView());
    EXPECT_TRUE(form.findChildren<TToolboxView2*>().isEmpty());
    // A page switch left pending by the earlier drag-over must not move off the preview once its
    // target is gone.
    form.TabSwitchTimerFired();
    EXPECT_EQ(form.PageControl()->currentIndex(), fpPreview);

    // The presentation goes on: the preview shows the copy, undo and redo
    // take it away and bring it back.
    preview->NavigationTimerTimer();
    EXPECT_EQ(preview->Node(), copy);
    EXPECT_EQ(form.ActiveNodeLink().GetNode(), copy);
    tree->UpdateActions();
    ASSERT_TRUE(tree->Action(taUndo)->isEnabled());
    tree->Action(taUndo)->trigger();
    // Undo removes the copy, and redo puts the same object back at index 2.
    EXPECT_EQ(root->Count(), pages);
    preview->NavigationTimerTimer();
    EXPECT_NE(preview->Node(), copy);
    tree->UpdateActions();
    ASSERT_TRUE(tree->Action(taRedo)->isEnabled());
    tree->Action(taRedo)->trigger();
    EXPECT_EQ(root->Items(2), copy);

    // The toolbox opens again beside it.
    form.OpenDocument(Toolbox());
    TToolboxView2* again = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    ASSERT_NE(again, nullptr);
    EXPECT_GE(again->TabCount(), 2);
    // Opening the toolbox again builds a new view with all of its tabs, and the presentation view
    // stays shown.
    EXPECT_TRUE(form.PresentationView()->isVisibleTo(&form));
}

TEST_F(MainFormTest, EditsSurviveACrash)
{
    // The recovery folder sits inside the temporary folder, so the test leaves no copies
    // elsewhere.
    const std::string recovery = Dir / "state/Pavilo/recovery";
    // The bytes on disk before the edit; neither the crash nor the recovery may change them before
    // an explicit save.
    const std::string onDisk = fileBytes(Dir / "Tour.pvp");
    TCommandLine commandLine;
    commandLine.Documents = {Dir / "Tour.pvp"};
    TMainForm& form = MakeForm(commandLine, recovery);
    TFileCollectionItem* tour = form.NodeTreeView()->FileItem();
    auto* page = dynamic_cast<TPVNode*>(RootOf(tour->Node())->FirstChild());
    ASSERT_NE(page, nullptr);
    page->SetTitle("Renamed before the crash");
    ASSERT_TRUE(tour->Modified());
    // The update pass plans the copy; its timer writes it.
    form.UpdateActions();
    ASSERT_NE(form.RecoveryKeeper(), nullptr);
    EXPECT_TRUE(form.RecoveryKeeper()->RecoveryTimer.isActive());
    // An edit plans a recovery copy due within five seconds.
    EXPECT_LE(form.RecoveryKeeper()->RecoveryTimer.remainingTime(), 5000);
    // The copy is made due at once, written by firing the timer directly, and WaitForDisk waits
    // for the write to finish before the window goes.
    form.RecoveryKeeper()->MakeDueNow();
    form.RecoveryKeeper()->RecoveryTimerTimer();
    form.RecoveryKeeper()->WaitForDisk();
    // Gone without the close path, as in a crash.
    Form.reset();
    EXPECT_EQ(fileBytes(Dir / "Tour.pvp"), onDisk);

    Answers.Messages.clear();
    // Answering Recover at the restart's question loads the kept copy in place of the file.
    Answers.Answers = {mrRecover};
    TMainForm& again = MakeForm({}, recovery);
    ASSERT_FALSE(Answers.Messages.empty());
    // The question names the full path of each document that has a copy.
    EXPECT_EQ(Answers.Messages[0].Text,
              QString::fromStdString("Pavilo was not closed properly. Recover the unsaved changes of: " + Dir / "Tour.pvp"));
    ASSERT_NE(again.NodeTreeView(), nullptr);
    TFileCollectionItem* recovered = again.NodeTreeView()->FileItem();
    EXPECT_EQ(recovered->FileName(), Dir / "Tour.pvp");
    // The recovered document holds the edit and counts as modified, so leaving it still asks to
    // save.
    EXPECT_TRUE(recovered->Modified());
    EXPECT_EQ(dynamic_cast<TPVNode*>(RootOf(recovered->Node())->FirstChild())->Title(), "Renamed before the crash");
    // Restricted or trusted as before: this one came with the samples.
    EXPECT_FALSE(recovered->Trusted());
    // Untouched until the user saves.
    EXPECT_EQ(fileBytes(Dir / "Tour.pvp"), onDisk);
    // Only an explicit save writes the recovered edits to the file.
    again.FileCommands().Save(recovered);
    EXPECT_NE(fileBytes(Dir / "Tour.pvp"), onDisk);
    // Offered once: a further start asks nothing.
    Form.reset();
    Answers.Messages.clear();
    MakeForm({}, recovery);
    // If a question does come, the failure shows its text.
    EXPECT_TRUE(Answers.Messages.empty()) << Answers.Messages[0].Text.toStdString();
}

TEST_F(MainFormTest, DiscardedOrSavedEditsLeaveNoCopy)
{
    // The recovery folder is created inside the temporary folder.
    const std::string recovery = Dir / "state";
    TCommandLine commandLine;
    commandLine.Documents = {Dir / "Tour.pvp"};
    TMainForm& form = MakeForm(commandLine, recovery);
    TFileCollectionItem* tour = form.NodeTreeView()->FileItem();
    dynamic_cast<TPVNode*>(RootOf(tour->Node())->FirstChild())->SetTitle("Changed");
    form.UpdateActions();
    form.RecoveryKeeper()->MakeDueNow();
    form.RecoveryKeeper()->RecoveryTimerTimer();
    // Saved: the copy goes.
    form.FileCommands().Save(tour);
    form.RecoveryKeeper()->WaitForDisk();
    Form.reset();
    Answers.Messages.clear();
    MakeForm({}, recovery);
    EXPECT_TRUE(Answers.Messages.empty());

    // Discarded at the question: offered no more.
    TFileCollectionItem* again = Form->NodeTreeView() ? Form->NodeTreeView()->FileItem() : nullptr;
    if (!again) {
        Form->OpenDocument(Tour());
        again = Form->NodeTreeView()->FileItem();
    }
    dynamic_cast<TPVNode*>(RootOf(again->Node())->FirstChild())->SetTitle("Changed again");
    Form->UpdateActions();
    Form->RecoveryKeeper()->MakeDueNow();
    Form->RecoveryKeeper()->RecoveryTimerTimer();
    Form->RecoveryKeeper()->WaitForDisk();
    Form.reset();
    Answers.Messages.clear();
    // Discard at the restart's question drops the copy: the question comes once, and the next
    // start asks nothing.
    Answers.Answers = {mrDiscard};
    MakeForm({}, recovery);
    EXPECT_EQ(Answers.Messages.size(), 1u);
    Form.reset();
    Answers.Messages.clear();
    MakeForm({}, recovery);
    EXPECT_TRUE(Answers.Messages.empty());
}

TEST_F(MainFormTest, FilesThatFailToOpenLeaveNoReopenEntry)
{
    WriteFileEntry(0, Dir / "gone.pvp", true);
    {
        TMainForm& form = MakeForm();
        // An empty file stands for a document that exists but fails to read; the gone entry's file
        // was never created.
        QFile(QString::fromStdString(Dir / "broken.pvp")).open(QIODevice::WriteOnly);
        form.OpenDocument(QString::fromStdString(Dir / "broken.pvp"));
        form.OpenDocument(QString::fromStdString(Dir / "gone.pvp"));
        // Each failed open reports one message.
        ASSERT_EQ(Answers.Messages.size(), 2u);
        QStringList captions;
        const QList<QAction*> items = form.FileCommands().ReopenActions();
        for (QAction* a : items)
            captions << a->text();
        qDeleteAll(items);
        EXPECT_FALSE(captions.join(",").contains("broken.pvp")) << captions.join(",").toStdString();
        EXPECT_FALSE(captions.join(",").contains("gone.pvp")) << captions.join(",").toStdString();
        // Closing stores the file list, which the loop below reads back.
        form.close();
    }
    Form.reset();
    // Nor after a restart.
    for (int n = 0; auto key = Store.OpenKey(registry::FileKeyPath(n), false); ++n) {
        const std::string name = key->ReadString(registry::FileFileName).value_or("");
        EXPECT_EQ(name.find("broken.pvp"), std::string::npos);
        EXPECT_EQ(name.find("gone.pvp"), std::string::npos);
    }
}

} // namespace
} // namespace pavilo
