// The main window driven in-process: document commands, the first showing,
// shutdown prompts, the reopen list, edit forwarding, the page control and
// the toolbox tabs. Messages and file dialogs are answered at the seam.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QProcess>
#include <QPrinterInfo>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QWebEngineView>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <filesystem>

#include "documents/MemorySettingsStore.h"
#include "documents/RegistryLayout.h"
#include "model/DocumentNodes.h"
#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "playback/ui/BrowserView.h"
#include "shell/ui/Dialogs.h"
#include "playback/ui/FullScreenView.h"
#include "playback/ui/PrintForm.h"
#include "shell/ui/PrintCommands.h"
#include "shell/ui/AboutDlg.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/HelpWindow.h"
#include "tools/ui/InstallPackageDlg.h"
#include "support/Packages.h"
#include "shell/ui/TextFormatCommands.h"
#include "shell/ui/ThemeIcon.h"
#include "tools/ui/OutlineView.h"
#include "tools/views/ViewLayout.h"
#include "web/qt/NotesEditor.h"
#include "support/BrowserTestUtil.h"
#include "support/NoDocuments.h"
#include "tools/ui/FileView.h"
#include "tools/ui/ToolboxView.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ShowCommands.h"
#include "shell/ui/NodeTreeModel.h"
#include "shell/ui/NodeTreeView.h"
#include "support/DialogAnswerer.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"
#include "tools/ui/PropertyDialog.h"
#include "tools/ui/SplitterView.h"
#include "tools/ui/ToolboxView.h"
#include "web/ShowOrder.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/PvpWebPage.h"
#include "shell/ui/RecoveryKeeper.h"
#include "shell/ui/ShownText.h"
#include "shell/TreeSelection.h"

namespace pavilo {
namespace {

using testing::TAnswererScope;
using testing::TRecordingAnswerer;
using testing::TNoDocuments;
using testing::TTempDir;
using testing::RootOf;
using testing::TTestDocument;

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        for (const char* sample : {"Tour.pvp", "tour.css", "Toolbox.pvt"})
            fs::copy_file(fs::path(PAVILO_SAMPLES_DIR) / sample, fs::path(Dir.Path()) / sample);
    }
    void TearDown() override
    {
        Form.reset();
    }
    TMainForm& MakeForm(const TCommandLine& commandLine = {}, const std::string& recoveryFolder = {})
    {
        Form = std::make_unique<TMainForm>(Store, nullptr, recoveryFolder);
        Form->SetCommandLine(commandLine);
        Form->show();
        Form->FirstShowing();
        return *Form;
    }
    // The sample presentation, opened from the command line.
    TMainForm& MakeFormWithTour()
    {
        TCommandLine commandLine;
        commandLine.Documents = {Dir / "Tour.pvp"};
        return MakeForm(commandLine);
    }
    // The sample presentation and toolbox, opened from the command line.
    TMainForm& MakeFormWithTourAndToolbox()
    {
        TCommandLine commandLine;
        commandLine.Documents = {Dir / "Tour.pvp", Dir / "Toolbox.pvt"};
        return MakeForm(commandLine);
    }
    // The open toolbox shown in its page, or none.
    TFileCollectionItem* OpenToolbox() const
    {
        for (int i = 0; i < Form->Files().Count(); ++i)
            if (Form->ToolboxViewOf(Form->Files().Items(i)->ID()))
                return Form->Files().Items(i);
        return nullptr;
    }
    QString Tour() const { return QString::fromStdString(Dir / "Tour.pvp"); }
    QString Toolbox() const { return QString::fromStdString(Dir / "Toolbox.pvt"); }
    int OpenCount() const
    {
        int n = 0;
        for (int i = 0; i < Form->Files().Count(); ++i)
            n += Form->Files().Items(i)->IsOpen();
        return n;
    }
    void WriteFileEntry(int n, const std::string& name, bool closed)
    {
        auto key = Store.OpenKey(registry::FileKeyPath(n), true);
        key->WriteString(registry::FileFileName, name);
        key->WriteBool(registry::FileClosed, closed);
    }

    TTempDir Dir;
    TMemorySettingsStore Store;
    TRecordingAnswerer Answers;
    TAnswererScope AnswersScope{&Answers};
    std::unique_ptr<TMainForm> Form;
};

TEST_F(MainFormTest, MissingCommandLineDocumentIsReportedAndStartUpGoesOn)
{
    TCommandLine commandLine;
    commandLine.Documents = {Dir / "missing.pvp", Dir / "Tour.pvp"};
    TMainForm& form = MakeForm(commandLine);
    ASSERT_EQ(Answers.Messages.size(), 1u);
    // The message, then the reader's reason on a line of its own.
    EXPECT_TRUE(Answers.Messages[0].Text.startsWith("Unable to open file 'missing.pvp'\n\n"))
        << Answers.Messages[0].Text.toStdString();
    EXPECT_GT(Answers.Messages[0].Text.size(), QString("Unable to open file 'missing.pvp'\n\n").size());
    ASSERT_NE(form.NodeTreeView(), nullptr);
    EXPECT_EQ(RootOf(form.NodeTreeView()->FileItem()->Node())->Title(), "Tour");
}

TEST_F(MainFormTest, NoBrowserIsMadeBeforeAPreviewNeedsOne)
{
    TMainForm& form = MakeForm();
    QApplication::processEvents();
    EXPECT_TRUE(form.findChildren<QWebEngineView*>().isEmpty());
}

TEST_F(MainFormTest, DocumentsLeftOpenReopenInOrderAfterTheClosedOnes)
{
    // Listed: Toolbox (open), a closed one, Tour (open). Open entries move to
    // the front in reverse, so Tour opens first, then Toolbox.
    WriteFileEntry(0, Dir / "Toolbox.pvt", false);
    WriteFileEntry(1, Dir / "old.pvp", true);
    WriteFileEntry(2, Dir / "Tour.pvp", false);
    std::vector<QString> loading;
    Form = std::make_unique<TMainForm>(Store);
    Form->OnLoadingMessage = [&loading](const QString& text) { loading.push_back(text); };
    Form->show();
    Form->FirstShowing();
    ASSERT_GE(loading.size(), 2u);
    EXPECT_EQ(loading[0], "Loading Tour.pvp");
    EXPECT_EQ(loading[1], "Loading Toolbox.pvt");
    EXPECT_EQ(OpenCount(), 2);
    EXPECT_TRUE(Answers.Messages.empty());
}

TEST_F(MainFormTest, MaximisedWindowIsRestoredMaximised)
{
    {
        TMainForm& form = MakeForm();
        form.showMaximized();
        QApplication::processEvents();
        form.close();
        Form.reset();
    }
    auto record = Store.OpenKey(registry::ObjectKeyPath(registry::FilesKeyPath(), 0), false);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ReadString(registry::ObjectControlType).value_or(""), "TMainForm");
    EXPECT_EQ(record->ReadInteger(registry::ObjectPosition).value_or(-1), 2);

    TMainForm& again = MakeForm();
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

TEST_F(MainFormTest, CancelInTheSavePromptAtExitKeepsEverythingOpen)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    RootOf(form.NodeTreeView()->FileItem()->Node())->SetTitle("Changed");
    Answers.Answers = {mrCancel};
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
        file->SetChangedByPage(byPage);
        Answers.Messages.clear();
        Answers.Answers = {mrCancel};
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
    EXPECT_TRUE(form.SessionEnding(true));
    EXPECT_EQ(testing::RootOf(LoadDocument(Dir / "Tour.pvp").get())->Title(), "Changed");
}

TEST_F(MainFormTest, EveryModifiedDocumentIsAskedAboutAtExit)
{
    // Closing moves entries to the front of the list; none may be skipped.
    TMainForm& form = MakeForm();
    std::filesystem::copy_file(Dir / "Toolbox.pvt", Dir / "Second.pvt");
    form.OpenDocument(Toolbox());
    form.OpenDocument(QString::fromStdString(Dir / "Second.pvt"));
    for (TFileCollectionItem* item : {form.Files().Items(0), form.Files().Items(1)})
        RootOf(item->Node())->SetTitle("Changed");
    Answers.Answers = {mrNo, mrNo};
    EXPECT_TRUE(form.close());
    EXPECT_EQ(Answers.Messages.size(), 2u);
    EXPECT_EQ(OpenCount(), 0);
}

TEST_F(MainFormTest, RelativeNamesAreKeptAsFullPaths)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Dir.Path());
    TMainForm& form = MakeForm();
    form.OpenDocument("Tour.pvp");
    std::filesystem::current_path(before);
    ASSERT_NE(form.NodeTreeView(), nullptr);
    EXPECT_EQ(form.NodeTreeView()->FileItem()->FileName(), Dir / "Tour.pvp");
    form.OpenDocument(Tour());
    EXPECT_EQ(OpenCount(), 1);
}

TEST_F(MainFormTest, DocumentsOfTheLastRunThatAreGoneOrOpenAlreadyAreSkippedSilently)
{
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
    EXPECT_EQ(entries, 1);
}

TEST_F(MainFormTest, CancellingThePresentationsPromptLeavesNoViewlessDocument)
{
    TTestDocument doc;
    doc.Root->SetTitle("Other");
    doc.Save(Dir / "talk.dat");
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    RootOf(form.NodeTreeView()->FileItem()->Node())->SetTitle("Changed");
    Answers.Answers = {mrCancel};
    form.OpenDocument(QString::fromStdString(Dir / "talk.dat"));
    EXPECT_EQ(OpenCount(), 1);
    EXPECT_EQ(RootOf(form.NodeTreeView()->FileItem()->Node())->Title(), "Changed");
}

TEST_F(MainFormTest, OpeningAnOpenFileOnlyBringsItForward)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    TNode* tree = form.NodeTreeView()->FileItem()->Node();
    EXPECT_NE(form.PageControl()->currentIndex(), fpPreview);
    form.OpenDocument(Tour().toUpper()); // paths compare without regard to case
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
    second->SetParent(doc.File.get());
    doc.Save(Dir / "two.pvp");

    TMainForm& form = MakeForm();
    form.OpenDocument(QString::fromStdString(Dir / "two.pvp"));
    EXPECT_EQ(form.NodeTreeView(), nullptr);
    ASSERT_EQ(form.PageControl()->count(), kFixedPages + 1);
    EXPECT_EQ(form.PageControl()->tabText(kFixedPages), "two");
    TToolboxView2* view = form.PageControl()->widget(kFixedPages)->findChild<TToolboxView2*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TabCount(), 2);
}

TEST_F(MainFormTest, SavingAnUntitledPresentationShowsPropertiesThenTheDialog)
{
    TMainForm& form = MakeForm();
    form.CreateNewPresentation();
    TFileCollectionItem* document = form.NodeTreeView()->FileItem();
    bool propertiesShown = false;
    QTimer::singleShot(0, &form, [&] {
        propertiesShown = form.PropertyDialog().isVisible();
        form.PropertyDialog().reject();
    });
    const std::string saved = Dir / "new.pvp";
    Answers.Files = {QString::fromStdString(Dir / "new")};
    form.FileCommands().Save(document);
    EXPECT_TRUE(propertiesShown);
    ASSERT_EQ(Answers.Requests.size(), 1u);
    EXPECT_EQ(Answers.Requests[0].Title, "Save Presentation As");
    EXPECT_EQ(Answers.Requests[0].FileName, "Untitled");
    EXPECT_EQ(Answers.Requests[0].DefaultExt, "*.pvp");
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(document->FileName(), saved);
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
    ASSERT_EQ(captions.size(), 6 + 1 + 3) << captions.join(", ").toStdString();
    EXPECT_EQ(captions[0], "&1 " + QString::fromStdString(Dir / "p0.pvp"));
    EXPECT_EQ(captions[5], "&6 " + QString::fromStdString(Dir / "p5.pvp"));
    EXPECT_EQ(captions[6], "-");
    EXPECT_EQ(captions[7], "&7 " + QString::fromStdString(Dir / "t0.pvt"));
    EXPECT_EQ(captions[9], "&9 " + QString::fromStdString(Dir / "t2.pvt"));
    EXPECT_FALSE(captions.join(",").contains("Tour.pvp"));
    EXPECT_FALSE(captions.join(",").contains("Untitled"));
    qDeleteAll(items);
}

TEST_F(MainFormTest, UndoFallsBackToTheDocument)
{
    TMainForm& form = MakeForm();
    form.CreateNewToolbox();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    ASSERT_NE(toolbox, nullptr);
    // A tab added through the document's own history; the tree has none.
    form.Action(cmd::NewToolTab)->trigger();
    ASSERT_EQ(toolbox->Node()->Count(), 2);
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::EditUndo)->isEnabled());
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(toolbox->Node()->Count(), 1);
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::EditRedo)->isEnabled());
    form.Action(cmd::EditRedo)->trigger();
    EXPECT_EQ(toolbox->Node()->Count(), 2);
}

TEST_F(MainFormTest, EditKeysInTheTreeRunTheirCommandOnce)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    QApplication::setActiveWindow(&form);
    TNodeTreeView* tree = form.NodeTreeView();
    TNode* root = tree->RootNode();
    const int before = root->Count();
    tree->MakeNodeCurrent(root->Items(1));
    tree->Tree()->setFocus();
    QApplication::processEvents();
    form.UpdateActions();
    QTest::keyClick(tree->Tree(), Qt::Key_Delete);
    EXPECT_EQ(root->Count(), before - 1);
    form.UpdateActions();
    QTest::keyClick(tree->Tree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(root->Count(), before);
    form.UpdateActions();
    QTest::keyClick(tree->Tree(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(root->Count(), before - 1);
}

TEST_F(MainFormTest, EditCommandsReachAFocusedLineEdit)
{
    TMainForm& form = MakeForm();
    auto* edit = new QLineEdit(&form);
    form.statusBar()->show();
    form.statusBar()->addWidget(edit);
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form.ActiveControl(), edit);
    QTest::keyClicks(edit, "abc");

    // Delete clears a selection only; with none it leaves text and history alone.
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::EditDelete)->isEnabled());
    form.Action(cmd::EditDelete)->trigger();
    EXPECT_EQ(edit->text(), "abc");
    edit->setSelection(1, 1);
    form.UpdateActions();
    EXPECT_TRUE(form.Action(cmd::EditCut)->isEnabled());
    form.Action(cmd::EditDelete)->trigger();
    EXPECT_EQ(edit->text(), "ac");
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::EditUndo)->isEnabled());
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(edit->text(), "abc");
}

TEST_F(MainFormTest, CtrlNGoesToNewPresentation)
{
    TMainForm& form = MakeForm();
    QApplication::setActiveWindow(&form);
    form.setFocus();
    QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
    ASSERT_NE(form.NodeTreeView(), nullptr);
    EXPECT_EQ(form.NodeTreeView()->FileItem()->FileName(), "?Untitled.pvp");
    EXPECT_EQ(form.Action(cmd::FileNew)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
}

TEST_F(MainFormTest, DroppedDocumentsOpenAsOpenWould)
{
    TMainForm& form = MakeForm();
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(QString::fromStdString(Dir / "tour.css"))});
    EXPECT_FALSE(TMainForm::HasDroppableDocuments(&other));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Toolbox()), QUrl::fromLocalFile(QString::fromStdString(Dir / "tour.css"))});
    EXPECT_TRUE(TMainForm::HasDroppableDocuments(&data));
    form.OpenDroppedDocuments(&data);
    EXPECT_EQ(OpenCount(), 1);
    EXPECT_EQ(form.PageControl()->tabText(form.PageControl()->currentIndex()), "Toolbox");
}

TEST_F(MainFormTest, ToolboxTabsFollowTheModel)
{
    TMainForm& form = MakeForm();
    form.CreateNewToolbox();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    TToolboxView2* view = form.ToolboxViewOf(toolbox->ID());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TabCount(), 1);
    EXPECT_TRUE(view->ToolPageControl()->isVisible());

    form.Action(cmd::NewToolTab)->trigger();
    ASSERT_EQ(view->TabCount(), 2);
    auto* second = dynamic_cast<TRootNode*>(toolbox->Node()->Items(1));
    second->SetTitle("Second");
    EXPECT_EQ(view->ToolPageControl()->tabText(1), "Second");

    // Moving the root to index 0 moves its tab to the top.
    second->SetIndex(0);
    EXPECT_EQ(view->ToolPageControl()->tabText(0), "Second");

    // Removing the active tab's root activates the next one, undoably.
    view->ToolPageControl()->setCurrentIndex(0);
    ASSERT_EQ(view->ActiveNodeView(), view->NodeViewOf(0));
    form.SetActiveSplitterView(view->NodeViewOf(0));
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::RemoveToolTab)->isEnabled());
    form.Action(cmd::RemoveToolTab)->trigger();
    ASSERT_EQ(toolbox->Node()->Count(), 1);
    ASSERT_EQ(view->TabCount(), 1);
    EXPECT_EQ(view->ActiveNodeView(), view->NodeViewOf(0));
    EXPECT_EQ(view->ToolPageControl()->tabText(0), "Untitled");
    toolbox->TransactionManager().EndTransaction(false);
    EXPECT_EQ(view->TabCount(), 2);
    EXPECT_EQ(view->ToolPageControl()->tabText(0), "Second");
}

TEST_F(MainFormTest, SwitchingToolboxTabsHidesOtherToolboxesButNotThePresentation)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    TToolboxView2* first = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    form.CreateNewToolbox();
    TToolboxView2* second = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    ASSERT_TRUE(first && second);
    second->SetActiveNodeView(nullptr);
    second->SetActiveNodeView(second->NodeViewOf(0));
    EXPECT_FALSE(first->ActiveNodeView() && first->ActiveNodeView()->isVisibleTo(first));
    EXPECT_TRUE(form.PresentationView()->isVisibleTo(&form));
}

TEST_F(MainFormTest, DragRestingOverATabSwitchesWhenTheTimerFires)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    form.PageControl()->setCurrentIndex(fpPreview);

    form.DragOverPage(kFixedPages);
    EXPECT_TRUE(form.TabSwitchTimer.isActive());
    EXPECT_EQ(form.TabSwitchTimer.interval(), 500);
    form.DragOverPage(fpNotes); // moved on: the wait starts again
    EXPECT_EQ(form.PageControl()->currentIndex(), fpPreview);
    form.TabSwitchTimerFired();
    EXPECT_EQ(form.PageControl()->currentIndex(), fpNotes);

    TToolboxView2* toolbox = form.PageControl()->widget(kFixedPages)->findChild<TToolboxView2*>();
    ASSERT_GE(toolbox->TabCount(), 2);
    form.PageControl()->setCurrentIndex(kFixedPages);
    toolbox->ToolPageControl()->setCurrentIndex(0);
    toolbox->DragOverTab(1);
    EXPECT_EQ(toolbox->TabTimer.interval(), 1000);
    EXPECT_EQ(toolbox->ToolPageControl()->currentIndex(), 0);
    toolbox->TabTimerFired();
    EXPECT_EQ(toolbox->ToolPageControl()->currentIndex(), 1);
    EXPECT_EQ(toolbox->ActiveNodeView(), toolbox->NodeViewOf(1));
}

TEST_F(MainFormTest, ChangeViewIsDisabledForThePresentation)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.SetActiveSplitterView(form.PresentationView());
    form.UpdateActions();
    EXPECT_FALSE(form.Action(cmd::ChangeView)->isEnabled());

    form.OpenDocument(Toolbox());
    TToolboxView2* view = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    form.SetActiveSplitterView(view->ActiveNodeView());
    form.UpdateActions();
    EXPECT_TRUE(form.Action(cmd::ChangeView)->isEnabled());
}

TEST_F(MainFormTest, ClosingThePresentationMovesToTheFirstToolboxTab)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    form.PageControl()->setCurrentIndex(fpPreview);
    form.SetActiveSplitterView(form.PresentationView());
    form.Action(cmd::FileClose)->trigger();
    EXPECT_EQ(form.NodeTreeView(), nullptr);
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
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.ToolboxViewOf(toolboxId), nullptr);
    EXPECT_EQ(form.ActiveFileItem(), form.PresentationView()->FileItem());
    EXPECT_EQ(form.ActiveSplitterView(), form.PresentationView());
    EXPECT_TRUE(form.findChildren<TToolboxView2*>().isEmpty());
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
    EXPECT_TRUE(form.PresentationView()->isVisibleTo(&form));
}

TEST_F(MainFormTest, PreviewAndNavigationFollowTheTreesCurrentNode)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    TNodeTreeView* tree = form.NodeTreeView();
    TBrowserView* preview = form.PresentationView()->Preview();
    TNode* root = tree->RootNode();
    ASSERT_GE(root->Count(), 3);
    ASSERT_TRUE(preview->isVisible());

    tree->MakeNodeCurrent(root->Items(2));
    preview->NavigationTimerTimer();
    const auto* third = dynamic_cast<const TPVNode*>(root->Items(2));
    EXPECT_EQ(preview->Caption().left(10), "Preview - ");
    EXPECT_TRUE(preview->Caption().contains(QString::fromStdString(third->Title())));
    EXPECT_EQ(form.ActiveNodeLink().GetNode(), root->Items(2));

    // Home goes to the first node in show order, Forward and Back step.
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::WebHome)->isEnabled());
    form.Action(cmd::WebHome)->trigger();
    EXPECT_EQ(tree->CurrentNodeLink().GetNode(), root->Items(0));
    form.UpdateActions();
    EXPECT_FALSE(form.Action(cmd::WebBack)->isEnabled());
    const auto* next = dynamic_cast<const TPVNode*>(NextInShow(root->Items(0)));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(form.Action(cmd::WebForward)->toolTip(), "Go to " + QString::fromStdString(next->Title()));
    form.Action(cmd::WebForward)->trigger();
    EXPECT_EQ(tree->CurrentNodeLink().GetNode(), next);

    // Print follows what the visible preview shows.
    preview->NavigationTimerTimer();
    form.UpdateActions();
    EXPECT_EQ(form.Action(cmd::FilePrint)->isEnabled(), preview->Node() == next);
}

TEST_F(MainFormTest, FirstShowingOffersThisConfigurationsCommandsOnly)
{
    TMainForm& form = MakeForm();
    EXPECT_EQ(form.UI_Layout(), uiPageControl);
    for (cmd::TCommandId hidden : {cmd::ShowEditor, cmd::FileExport, cmd::FileWebPublish})
        EXPECT_FALSE(form.Action(hidden)->isVisible()) << cmd::CommandName(hidden);
    // A new presentation can get its first page without a toolbox.
    for (cmd::TCommandId shown : {cmd::InsertPage, cmd::InsertLink, cmd::InsertApplication})
        EXPECT_TRUE(form.Action(shown)->isVisible()) << cmd::CommandName(shown);
    for (const char* bar : {"Text Formatting", "Object Palette", "Design Toolbar", "View Toolbar"}) {
        EXPECT_FALSE(form.Toolbar(bar)->isVisible()) << bar;
        EXPECT_FALSE(form.Toolbar(bar)->toggleViewAction()->isVisible()) << bar;
    }
    for (const char* bar : {"Main Toolbar", "Navigation Toolbar", "Toolbox Toolbar"})
        EXPECT_TRUE(form.Toolbar(bar)->isVisible()) << bar;
    EXPECT_FALSE(form.PageControl()->isVisible());
    EXPECT_FALSE(form.PageControl()->isTabVisible(fpEditor));
    // No presentation: no preview or notes to show.
    EXPECT_FALSE(form.Action(cmd::ShowPreview)->isEnabled());
    EXPECT_FALSE(form.Action(cmd::FileSave)->isEnabled());
}

// F1, Index and Search open the help window on their page; it goes with
// the main window.
TEST_F(MainFormTest, TheHelpCommandsOpenTheHelpWindow)
{
    SetHelpCollectionFile(QStringLiteral(PAVILO_HELP_COLLECTION));
    TMainForm& form = MakeForm();
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_F1);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_EQ(HelpWindow()->Tabs()->currentIndex(), 0);
    EXPECT_TRUE(HelpWindow()->CurrentTopic().path().endsWith("/index.htm"));
    form.Action(cmd::HelpIndex)->trigger();
    EXPECT_EQ(HelpWindow()->Tabs()->currentIndex(), 1);
    form.Action(cmd::HelpSearch)->trigger();
    EXPECT_EQ(HelpWindow()->Tabs()->currentIndex(), 2);
    form.close();
    EXPECT_EQ(HelpWindow(), nullptr);
    SetHelpCollectionFile(QString());
}

// The "Link" insert command asks for the link and inserts a link node
// after the current node; cancelled, it inserts nothing.
TEST_F(MainFormTest, InsertLinkAsksForTheLinkAndInsertsALinkNode)
{
    TMainForm& form = MakeFormWithTour();
    TNodeTreeView* tree = form.NodeTreeView();
    ASSERT_NE(tree, nullptr);
    TNode* root = RootOf(tree->FileItem()->Node());
    const int before = root->Count();
    Answers.Links = {QStringLiteral("http://www.example.com/docs/a.htm"), std::nullopt};
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::InsertLink)->isEnabled());
    form.Action(cmd::InsertLink)->trigger();
    EXPECT_EQ(Answers.LinkDialogs, 1);
    auto* link = dynamic_cast<TURLNode*>(tree->CurrentNodeLink().GetNode());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Url(), "http://www.example.com/docs/a.htm");
    EXPECT_EQ(link->Title(), "www.example.com/docs/a.htm");
    EXPECT_TRUE(tree->FileItem()->Modified());
    const int after = root->Count();
    form.Action(cmd::InsertLink)->trigger();
    EXPECT_EQ(Answers.LinkDialogs, 2);
    EXPECT_EQ(root->Count(), after) << "cancelled: nothing inserted";
    EXPECT_GE(after, before);
}

TEST_F(MainFormTest, ToolbarPositionsAreKeptUnderToolbars)
{
    {
        TMainForm& form = MakeForm();
        form.Toolbar("Navigation Toolbar")->hide();
        form.close();
        Form.reset();
    }
    auto key = Store.OpenKey(registry::ToolbarKeyPath("Navigation Toolbar"), false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadInteger(registry::ToolbarVisible).value_or(-1), 0);
    TMainForm& again = MakeForm();
    EXPECT_FALSE(again.Toolbar("Navigation Toolbar")->isVisible());
    EXPECT_TRUE(again.Toolbar("Main Toolbar")->isVisible());
}

TEST_F(MainFormTest, ViewMenuChecksMapToLayouts)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Toolbox());
    TToolboxView2* toolbox = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    TSplitterView* host = toolbox->ActiveNodeView();
    ASSERT_NE(host, nullptr);
    form.SetActiveSplitterView(host);
    // Tree, Preview, Notes -> layout.
    struct TCase {
        bool Tree, Preview, Notes;
        int Layout;
    };
    for (const TCase& c : {TCase{true, false, false, 1}, TCase{false, true, false, 2}, TCase{true, true, false, 4},
                           TCase{true, false, true, 5}, TCase{true, true, true, 6}, TCase{false, true, true, 8},
                           TCase{false, false, true, 3}}) {
        form.Action(cmd::ViewTree)->setChecked(c.Tree);
        form.Action(cmd::ViewPreview)->setChecked(c.Preview);
        form.Action(cmd::ViewNotes)->setChecked(!c.Notes); // triggering toggles it
        form.Action(cmd::ViewNotes)->trigger();
        EXPECT_EQ(host->Layout(), c.Layout);
    }
    // "Change View" goes back to the root's default view.
    form.UpdateActions();
    form.Action(cmd::ChangeView)->trigger();
    EXPECT_EQ(host->Layout(), dynamic_cast<TRootNode*>(host->Node())->DefaultView());
}

TEST_F(MainFormTest, AToolboxWithoutTabsShowsNoTabControlUntilItsFirstRoot)
{
    TMainForm& form = MakeForm();
    form.CreateNewToolbox();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    TToolboxView2* view = form.ToolboxViewOf(toolbox->ID());
    form.UpdateActions();
    form.Action(cmd::RemoveToolTab)->trigger();
    QApplication::processEvents(); // the tab's views go later
    EXPECT_EQ(view->TabCount(), 0);
    EXPECT_FALSE(view->ToolPageControl()->isVisible());
    // Still the active document: its commands stay at hand.
    form.PageControl()->setCurrentIndex(form.PageControl()->currentIndex());
    form.UpdateActions();
    EXPECT_EQ(form.ActiveFileItem(), toolbox);
    EXPECT_TRUE(form.Action(cmd::FileSave)->isEnabled());
    ASSERT_TRUE(form.Action(cmd::NewToolTab)->isEnabled());
    form.Action(cmd::NewToolTab)->trigger();
    EXPECT_EQ(view->TabCount(), 1);
    EXPECT_TRUE(view->ToolPageControl()->isVisible());
}

// Layout numbers -> which views the host shows.
TEST(SplitterViewTest, LayoutsShowTheirViews)
{
    TFileCollection files;
    TFileCollectionItem* item = files.AddNew("?Untitled.pvt");
    auto* root = new TRootNode;
    root->SetTitle("Tab");
    root->SetParent(item->Node());

    TSplitterView view;
    view.resize(600, 400);
    view.show();
    view.AttachRoot(item, 0);
    EXPECT_EQ(view.Caption(), "Tab");
    struct TCase {
        int Layout;
        bool Tree, Preview;
    };
    for (const TCase& c : {TCase{1, true, false}, TCase{2, false, true}, TCase{3, false, false},
                           TCase{4, true, true}, TCase{5, true, false}, TCase{6, true, true},
                           TCase{7, false, false}, TCase{8, false, true}, TCase{0, false, false}}) {
        view.SetLayout(c.Layout);
        QApplication::processEvents();
        EXPECT_EQ(view.Layout(), c.Layout);
        EXPECT_EQ(view.TreeHost()->isVisible(), c.Tree) << "layout " << c.Layout;
        EXPECT_EQ(view.Preview()->isVisible(), c.Preview) << "layout " << c.Layout;
        if (c.Layout == 4 || c.Layout == 6)
            EXPECT_EQ(view.OuterSplitter()->sizes().front(), kTreePaneWidth) << "layout " << c.Layout;
    }
    // The same number again changes nothing.
    view.SetLayout(4);
    QSplitter* splitter = view.OuterSplitter();
    view.SetLayout(4);
    EXPECT_EQ(view.OuterSplitter(), splitter);
}


std::string fileBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

TEST_F(MainFormTest, EditsSurviveACrash)
{
    const std::string recovery = Dir / "state/Pavilo/recovery";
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
    EXPECT_LE(form.RecoveryKeeper()->RecoveryTimer.remainingTime(), 5000);
    form.RecoveryKeeper()->MakeDueNow();
    form.RecoveryKeeper()->RecoveryTimerTimer();
    form.RecoveryKeeper()->WaitForDisk();
    // Gone without the close path, as in a crash.
    Form.reset();
    EXPECT_EQ(fileBytes(Dir / "Tour.pvp"), onDisk);

    Answers.Messages.clear();
    Answers.Answers = {mrRecover};
    TMainForm& again = MakeForm({}, recovery);
    ASSERT_FALSE(Answers.Messages.empty());
    EXPECT_EQ(Answers.Messages[0].Text,
              QString::fromStdString("Pavilo was not closed properly. Recover the unsaved changes of: " + Dir / "Tour.pvp"));
    ASSERT_NE(again.NodeTreeView(), nullptr);
    TFileCollectionItem* recovered = again.NodeTreeView()->FileItem();
    EXPECT_EQ(recovered->FileName(), Dir / "Tour.pvp");
    EXPECT_TRUE(recovered->Modified());
    EXPECT_EQ(dynamic_cast<TPVNode*>(RootOf(recovered->Node())->FirstChild())->Title(), "Renamed before the crash");
    // Restricted or trusted as before: this one came with the samples.
    EXPECT_FALSE(recovered->Trusted());
    // Untouched until the user saves.
    EXPECT_EQ(fileBytes(Dir / "Tour.pvp"), onDisk);
    again.FileCommands().Save(recovered);
    EXPECT_NE(fileBytes(Dir / "Tour.pvp"), onDisk);
    // Offered once: a further start asks nothing.
    Form.reset();
    Answers.Messages.clear();
    MakeForm({}, recovery);
    EXPECT_TRUE(Answers.Messages.empty()) << Answers.Messages[0].Text.toStdString();
}

TEST_F(MainFormTest, DiscardedOrSavedEditsLeaveNoCopy)
{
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
    Answers.Answers = {mrDiscard};
    MakeForm({}, recovery);
    EXPECT_EQ(Answers.Messages.size(), 1u);
    Form.reset();
    Answers.Messages.clear();
    MakeForm({}, recovery);
    EXPECT_TRUE(Answers.Messages.empty());
}

TEST_F(MainFormTest, TheWindowClosesWhileAPageDialogShows)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    TBrowserView* preview = form.findChild<TBrowserView*>();
    ASSERT_NE(preview, nullptr);
    TCustomWebBrowser* browser = preview->findChild<TCustomWebBrowser*>();
    ASSERT_NE(browser, nullptr);
    // The real dialog: the close request comes while it shows.
    bool dialogShown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        if (OpenScriptDialogCount() != 1)
            return;
        poll.stop();
        dialogShown = true;
        form.close();
    });
    poll.start();
    QVariant result;
    bool answered = false;
    browser->page()->runJavaScript("alert('stuck'); 'after'", [&](const QVariant& v) {
        result = v;
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(dialogShown, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 30000);
    EXPECT_EQ(OpenScriptDialogCount(), 0);
    // The page had its answer before its view went with the document.
    QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
}


TEST_F(MainFormTest, LongWindows1252TitlesShowDecodedAndElidedEverywhere)
{
    // "Café " in Windows-1252, two megabytes of it.
    std::string title;
    while (title.size() < (2u << 20))
        title += "Caf\xE9 ";
    auto expectShown = [](const QString& shown, const char* where) {
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Café Café"))) << where << ": " << shown.left(40).toStdString();
        EXPECT_LE(shown.size(), kShownTextLimit) << where;
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << where;
    };
    TMainForm& form = MakeForm();
    form.CreateNewToolbox();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    TToolboxView2* view = form.ToolboxViewOf(toolbox->ID());
    dynamic_cast<TRootNode*>(toolbox->Node()->Items(0))->SetTitle(title);
    expectShown(view->ToolPageControl()->tabText(0), "tool tab");
    form.Menu("&Window")->aboutToShow();
    bool listed = false;
    for (QAction* action : form.Menu("&Window")->actions())
        if (QMenu* sub = action->menu(); sub && action->text() == "Untitled") {
            ASSERT_FALSE(sub->actions().isEmpty());
            expectShown(sub->actions().first()->text(), "Window menu");
            listed = true;
        }
    EXPECT_TRUE(listed);

    form.OpenDocument(Tour());
    TNodeTreeView* tree = form.NodeTreeView();
    auto* page = dynamic_cast<TPVNode*>(RootOf(tree->FileItem()->Node())->FirstChild());
    page->SetTitle(title);
    QAbstractItemModel* model = tree->Tree()->model();
    QModelIndex row = model->index(0, 0);
    if (!row.data(Qt::DisplayRole).toString().startsWith("Caf"))
        row = model->index(0, 0, row);
    expectShown(row.data(Qt::DisplayRole).toString(), "tree row");
    tree->Tree()->setCurrentIndex(row);
    ASSERT_NE(form.PresentationView(), nullptr);
    TBrowserView* preview = form.PresentationView()->Preview();
    ASSERT_NE(preview, nullptr);
    preview->NavigationTimerTimer();
    EXPECT_TRUE(preview->Caption().startsWith("Preview - Caf"));
    EXPECT_LE(preview->Caption().size(), kShownTextLimit + 20);
}


TEST_F(MainFormTest, TheTitleBarNamesTheDocumentAndMarksItModified)
{
    TMainForm& form = MakeForm();
    form.UpdateActions();
    EXPECT_EQ(form.windowTitle(), QApplication::applicationDisplayName());
    form.OpenDocument(Tour());
    form.UpdateActions();
    EXPECT_EQ(form.windowTitle(), "Tour[*]");
    EXPECT_EQ(form.windowFilePath(), Tour());
    EXPECT_FALSE(form.isWindowModified());
    dynamic_cast<TPVNode*>(RootOf(form.NodeTreeView()->FileItem()->Node())->FirstChild())->SetTitle("Changed");
    form.UpdateActions();
    EXPECT_TRUE(form.isWindowModified());
    form.CreateNewPresentation();
    form.UpdateActions();
    EXPECT_EQ(form.windowTitle(), "Untitled[*]");
    EXPECT_TRUE(form.windowFilePath().isEmpty());
}


TEST_F(MainFormTest, FilesThatFailToOpenLeaveNoReopenEntry)
{
    WriteFileEntry(0, Dir / "gone.pvp", true);
    {
        TMainForm& form = MakeForm();
        QFile(QString::fromStdString(Dir / "broken.pvp")).open(QIODevice::WriteOnly);
        form.OpenDocument(QString::fromStdString(Dir / "broken.pvp"));
        form.OpenDocument(QString::fromStdString(Dir / "gone.pvp"));
        ASSERT_EQ(Answers.Messages.size(), 2u);
        QStringList captions;
        const QList<QAction*> items = form.FileCommands().ReopenActions();
        for (QAction* a : items)
            captions << a->text();
        qDeleteAll(items);
        EXPECT_FALSE(captions.join(",").contains("broken.pvp")) << captions.join(",").toStdString();
        EXPECT_FALSE(captions.join(",").contains("gone.pvp")) << captions.join(",").toStdString();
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


TEST_F(MainFormTest, ADropOpensOnceItHasReturnedAndThePreviewTakesNone)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    TBrowserView* preview = form.PresentationView()->Preview();
    preview->ShowHandler();
    TCustomWebBrowser* browser = preview->HeldBrowser();
    ASSERT_NE(browser, nullptr);
    QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
    preview->UpdateView(ukAll);
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_FALSE(browser->findChildren<QWidget*>().isEmpty());
    // The page's widgets leave a dropped file to the window.
    EXPECT_FALSE(browser->acceptDrops());
    for (QWidget* child : browser->findChildren<QWidget*>())
        EXPECT_FALSE(child->acceptDrops()) << child->metaObject()->className();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Toolbox())});
    // As a drag from the file manager arrives: enter, then the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(OpenCount(), 1); // not yet: the drag is still the file manager's
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenCount() == 2; }, 10000));
}


TEST_F(MainFormTest, ALayoutChosenForAToolboxKeepsTheToolboxActive)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    TToolboxView2* toolbox = form.ToolboxViewOf(form.ActiveFileItem()->ID());
    TSplitterView* host = toolbox->ActiveNodeView();
    ASSERT_NE(host, nullptr);
    form.activateWindow();
    host->Tree()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form.ActiveSplitterView(), host);
    // The tree that had the focus goes with the layout.
    form.Action(cmd::ViewTree)->setChecked(false);
    form.Action(cmd::ViewPreview)->setChecked(true);
    form.Action(cmd::ViewNotes)->setChecked(true);
    form.Action(cmd::ViewNotes)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(host->Layout(), 2);
    EXPECT_EQ(form.ActiveSplitterView(), host);
    form.UpdateActions();
    EXPECT_TRUE(form.Action(cmd::ChangeView)->isEnabled());
}


TEST_F(MainFormTest, ThePageControlsTabsTakeOnlyDocumentDrops)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    QTabBar* tabs = form.PageControl()->tabBar();
    const QPoint onTab = tabs->tabRect(0).center();
    QMimeData node;
    node.setData("Pavilo Node Object", QByteArray("block"));
    QMimeData documents;
    documents.setUrls({QUrl::fromLocalFile(Toolbox())});
    struct TCase {
        QMimeData* Data;
        bool Droppable;
    } cases[] = {{&node, false}, {&documents, true}};
    for (const TCase& c : cases) {
        QDragEnterEvent enter(onTab, Qt::CopyAction, c.Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &enter);
        // The drag may rest on a tab to switch to it, whatever it carries.
        EXPECT_TRUE(form.TabSwitchTimer.isActive());
        QDragMoveEvent move(onTab, Qt::CopyAction, c.Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &move);
        EXPECT_EQ(move.isAccepted(), c.Droppable) << c.Data->formats().join(",").toStdString();
        QDragLeaveEvent leave;
        QApplication::sendEvent(tabs, &leave);
    }
}


TEST_F(MainFormTest, AToolboxWhoseLastTabWentStaysWorking)
{
    TMainForm& form = MakeForm();
    form.CreateNewToolbox();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    TToolboxView2* view = form.ToolboxViewOf(toolbox->ID());
    ASSERT_EQ(view->TabCount(), 1);
    // As a user does it: the tool tab's tree has the focus.
    form.activateWindow();
    view->ActiveNodeView()->Tree()->setFocus();
    QApplication::processEvents();
    form.UpdateActions();
    form.Action(cmd::RemoveToolTab)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(view->TabCount(), 0);
    form.UpdateActions();
    EXPECT_EQ(form.ActiveFileItem(), toolbox);
    // Undo brings the tab back; a new one can be made; the toolbox closes.
    ASSERT_TRUE(form.Action(cmd::EditUndo)->isEnabled());
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(view->TabCount(), 1);
    form.UpdateActions();
    form.Action(cmd::RemoveToolTab)->trigger();
    QApplication::processEvents();
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::NewToolTab)->isEnabled());
    ASSERT_TRUE(form.Action(cmd::AddToolTabs)->isEnabled());
    form.Action(cmd::NewToolTab)->trigger();
    EXPECT_EQ(view->TabCount(), 1);
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::FileClose)->isEnabled());
    Answers.Answers = {mrNo};
    form.Action(cmd::FileClose)->trigger();
    EXPECT_EQ(OpenCount(), 0);
}

TEST_F(MainFormTest, EditKeysFollowTheTreeAfterThePreviewTab)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    QApplication::setActiveWindow(&form);
    TNodeTreeView* tree = form.NodeTreeView();
    tree->Tree()->setFocus();
    QApplication::processEvents();
    QTabBar* tabs = form.PageControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(fpPreview).center());
    QApplication::processEvents();
    // The user clicks another node in the tree that kept the focus.
    tree->MakeNodeCurrent(RootOf(tree->FileItem()->Node())->Items(3));
    QApplication::processEvents();
    form.UpdateActions();
    EXPECT_TRUE(form.Action(cmd::EditDelete)->isEnabled());
    EXPECT_TRUE(form.Action(cmd::EditCut)->isEnabled());
}

TEST_F(MainFormTest, AClickOnTheCurrentToolboxTabActivatesItsToolbox)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    QApplication::setActiveWindow(&form);
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    form.NodeTreeView()->Tree()->setFocus();
    QApplication::processEvents();
    form.UpdateActions();
    ASSERT_NE(form.ActiveFileItem(), toolbox);
    QTabBar* tabs = form.PageControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabs->currentIndex()).center());
    QApplication::processEvents();
    form.UpdateActions();
    EXPECT_EQ(form.ActiveFileItem(), toolbox);
    EXPECT_TRUE(form.Action(cmd::NewToolTab)->isEnabled());
}

TEST_F(MainFormTest, ALayoutChangeKeepsTheFocusInItsViewHost)
{
    TMainForm& form = MakeForm();
    // The toolbox first: its widgets come before the presentation's tree in
    // the focus chain.
    form.OpenDocument(Toolbox());
    form.OpenDocument(Tour());
    TFileCollectionItem* toolboxItem = nullptr;
    for (int i = 0; i < form.Files().Count(); ++i)
        if (form.Files().Items(i)->FileName() == Dir / "Toolbox.pvt")
            toolboxItem = form.Files().Items(i);
    ASSERT_NE(toolboxItem, nullptr);
    TToolboxView2* toolbox = form.ToolboxViewOf(toolboxItem->ID());
    form.PageControl()->setCurrentIndex(kFixedPages);
    QApplication::setActiveWindow(&form);
    TSplitterView* host = toolbox->ActiveNodeView();
    host->Tree()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form.ActiveSplitterView(), host);
    form.Action(cmd::ViewTree)->setChecked(true);
    form.Action(cmd::ViewPreview)->setChecked(true);
    form.Action(cmd::ViewNotes)->setChecked(false);
    form.Action(cmd::ViewTree)->trigger(); // unchecks the tree: the preview alone
    QApplication::processEvents();
    form.UpdateActions();
    EXPECT_EQ(host->Layout(), 2);
    EXPECT_EQ(form.ActiveSplitterView(), host);
    EXPECT_TRUE(form.Action(cmd::ChangeView)->isEnabled());
}

TEST_F(MainFormTest, TheUpdatePassLeavesAQuietWindowQuiet)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.UpdateActions();
    // Nothing changed: a further pass changes no window property, so the
    // event loop is not woken again (a title rewrite every pass froze it).
    int changes = 0;
    struct TCounter : QObject {
        int* Changes;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::WindowTitleChange || e->type() == QEvent::ModifiedChange)
                ++*Changes;
            return false;
        }
    } counter;
    counter.Changes = &changes;
    form.installEventFilter(&counter);
    for (int i = 0; i < 5; ++i)
        form.UpdateActions();
    form.removeEventFilter(&counter);
    EXPECT_EQ(changes, 0);
}

TEST_F(MainFormTest, TheEditMenuMovesTheTreesNode)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    QApplication::setActiveWindow(&form);
    TNodeTreeView* tree = form.NodeTreeView();
    tree->Tree()->setFocus();
    QApplication::processEvents();
    TNode* root = RootOf(tree->FileItem()->Node());
    TNode* last = root->Items(root->Count() - 1);
    tree->MakeNodeCurrent(last);
    QApplication::processEvents();
    form.UpdateActions();
    EXPECT_FALSE(form.Action(cmd::EditMoveDown)->isEnabled());
    ASSERT_TRUE(form.Action(cmd::EditMoveUp)->isEnabled());
    form.Action(cmd::EditMoveUp)->trigger();
    EXPECT_EQ(last->Index(), root->Count() - 2);
    // One undoable step.
    form.UpdateActions();
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(last->Index(), root->Count() - 1);
}

// "/run" plays the active node once the window is up; the editor stays when
// the show ends, and its preview shows the page again.
TEST_F(MainFormTest, RunStartsTheShowAndTheEditorStaysWhenItEnds)
{
    TCommandLine commandLine;
    commandLine.RunMode = rmRun;
    commandLine.Documents = {Dir / "Tour.pvp"};
    TMainForm& form = MakeForm(commandLine);
    TFullScreenView* player = form.ShowCommands().Player();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(player->windowTitle(), "Preview - Welcome");
    // Present again while the show runs brings the same player forward.
    EXPECT_EQ(form.ShowCommands().Present(), player);

    // The show steps through the editor's tree.
    QTest::keyClick(player->Stage(), Qt::Key_Right);
    if (player->NavigationTimer.isActive())
        player->NavigationTimerFired();
    EXPECT_EQ(player->windowTitle(), "Preview - Main menu");
    EXPECT_EQ(form.NodeTreeView()->CurrentNodeLink().GetNode(), form.ActiveNodeLink().GetNode());

    player->Action(cmd::FileExit)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.ShowCommands().Player() == nullptr; }, 5000));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(OpenCount(), 1);
}

// Present needs an active node; without a document it stays disabled and
// does nothing.
TEST_F(MainFormTest, PresentWithoutANodeDoesNothing)
{
    TMainForm& form = MakeForm();
    form.UpdateActions();
    EXPECT_FALSE(form.Action(cmd::FullScreenBrowser)->isEnabled());
    EXPECT_EQ(form.ShowCommands().Present(), nullptr);
}

// Paper needs a printer; a PDF file does not. The page shown in the preview
// goes into the file with its title.
TEST_F(MainFormTest, PrintingWithoutAPrinterSaysSoWhilePdfStillWorks)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    TMainForm& form = MakeFormWithTour();
    TBrowserView* preview = form.PresentationView()->Preview();
    ASSERT_TRUE(QTest::qWaitFor([preview] { return preview->DocumentDone(); }, 60000));
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::FilePrint)->isEnabled());
    form.Action(cmd::FilePrint)->trigger();
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_EQ(Answers.Messages[0].Text, "There is no default printer currently selected");

    const QString file = QString::fromStdString(Dir / "Welcome.pdf");
    Answers.Files.push_back(file);
    form.Action(cmd::FilePrintPDF)->trigger();
    ASSERT_EQ(Answers.Requests.size(), 1u);
    EXPECT_EQ(Answers.Requests[0].FileName, "Welcome.pdf");
    EXPECT_TRUE(QFile::exists(file));
}

// Page setup starts from the stored values and stores what was set; the
// printer dialogs are asked through the seam. No printer can run here, so
// the test says one exists.
TEST_F(MainFormTest, PageSetupStartsFromTheStoredValuesAndStoresTheNewOnes)
{
    TMainForm& form = MakeForm();
    form.PrintCommands().PrinterPresent = [] { return true; };
    TPageSetup stored = TPageSetup::Defaults(TMarginUnit::muMillimetres);
    stored.Top = 3000;
    SavePageSetup(Store, stored);
    QMarginsF shown;
    Answers.OnPrinterDialog = [&shown](TPrinterDialogKind kind, QPrinter& printer) {
        if (kind != pdPageSetup)
            return false;
        shown = printer.pageLayout().margins(QPageLayout::Millimeter);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(10, 12, 14, 16), QPageLayout::Millimeter);
        return true;
    };
    form.Action(cmd::FilePageSetup)->trigger();
    EXPECT_DOUBLE_EQ(shown.left(), 25.0);
    EXPECT_DOUBLE_EQ(shown.top(), 30.0);
    TPageSetup saved = LoadPageSetup(Store);
    EXPECT_TRUE(saved.Landscape);
    EXPECT_EQ(saved.Left, 1000);
    EXPECT_EQ(saved.Top, 1200);
    EXPECT_EQ(saved.Right, 1400);
    EXPECT_EQ(saved.Bottom, 1600);

    // Cancelled: nothing changes, and "&Print..." prints nothing.
    Answers.OnPrinterDialog = nullptr;
    form.Action(cmd::FilePageSetup)->trigger();
    form.Action(cmd::FilePrinterSetup)->trigger();
    EXPECT_EQ(LoadPageSetup(Store).Left, 1000);
    EXPECT_EQ(Answers.PrinterDialogs, (std::vector<TPrinterDialogKind>{pdPageSetup, pdPageSetup, pdPrinterSetup}));
    EXPECT_TRUE(Answers.Messages.empty());
}

// The show opens on the screen chosen in "Show on screen", remembered; a
// name that no screen has any longer falls back to the screens there are.
TEST_F(MainFormTest, TheShowsScreenIsChosenAndRemembered)
{
    TMainForm& form = MakeForm();
    QMenu* menu = form.ShowCommands().ScreenMenu();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), QGuiApplication::screens().size());
    EXPECT_TRUE(menu->actions().first()->isChecked());
    menu->actions().first()->trigger();
    auto key = Store.OpenKey(registry::BaseKey() + "\\Show", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadString("Screen").value_or(""), QGuiApplication::screens().first()->name().toStdString());
    EXPECT_EQ(form.ShowCommands().ShowScreen(), QGuiApplication::screens().first());
    Store.OpenKey(registry::BaseKey() + "\\Show", true)->WriteString("Screen", "gone");
    EXPECT_NE(form.ShowCommands().ShowScreen(), nullptr);
}

// The show's document bar lends the editor's trees, read-only and alone,
// and gives them back as they were; a document that closes loses its group.
TEST_F(MainFormTest, TheDocumentBarLendsTreesAndGivesThemBack)
{
    TMainForm& form = MakeFormWithTourAndToolbox();
    TFileCollectionItem* tour = form.PresentationView()->FileItem();
    TFileCollectionItem* tools = OpenToolbox();
    ASSERT_NE(tools, nullptr);
    TToolboxView2* toolbox = form.ToolboxViewOf(tools->ID());
    QWidget* toolboxHome = toolbox->parentWidget();
    QWidget* presentationHome = form.PresentationView()->parentWidget();
    std::vector<int> layouts;
    for (int i = 0; i < toolbox->TabCount(); ++i)
        layouts.push_back(toolbox->NodeViewOf(i)->Layout());
    form.SetActiveSplitterView(form.PresentationView());

    TFullScreenView* player = form.ShowCommands().Present();
    ASSERT_NE(player, nullptr);
    auto* bar = qobject_cast<TFileView*>(player->DocumentBar());
    ASSERT_NE(bar, nullptr);
    player->Action(cmd::FileShowTree)->trigger();
    ASSERT_EQ(bar->GroupCount(), 2);
    EXPECT_FALSE(bar->NoFilesLabel()->isVisible());
    // The active document's group opens first: the presentation's tree.
    EXPECT_EQ(bar->HostedView(), form.PresentationView());
    EXPECT_FALSE(form.NodeTreeView()->Editable());

    const int toolsGroup = bar->GroupDocument(0) == tools->ID() ? 0 : 1;
    bar->OpenGroup(toolsGroup);
    EXPECT_EQ(bar->HostedView(), toolbox);
    EXPECT_TRUE(bar->isAncestorOf(toolbox));
    for (int i = 0; i < toolbox->TabCount(); ++i) {
        EXPECT_EQ(toolbox->NodeViewOf(i)->Layout(), 1);
        EXPECT_FALSE(toolbox->NodeViewOf(i)->Tree()->Editable());
    }
    // The presentation's tree went home as it was.
    EXPECT_EQ(form.PresentationView()->parentWidget(), presentationHome);
    EXPECT_TRUE(form.NodeTreeView()->Editable());
    EXPECT_EQ(form.ActiveFileItem(), tools);

    // Back to the presentation: the toolbox's tabs get their layouts and
    // editing again, in their own page.
    bar->OpenGroup(1 - toolsGroup);
    EXPECT_EQ(toolbox->parentWidget(), toolboxHome);
    for (int i = 0; i < toolbox->TabCount(); ++i) {
        EXPECT_EQ(toolbox->NodeViewOf(i)->Layout(), layouts[i]);
        EXPECT_TRUE(toolbox->NodeViewOf(i)->Tree()->Editable());
    }
    bar->OpenGroup(toolsGroup);

    // Closing the toolbox: its view comes home before it goes, its group goes.
    form.CloseOpenDocument(tools);
    EXPECT_EQ(bar->GroupCount(), 1);
    EXPECT_EQ(bar->GroupDocument(0), tour->ID());

    // The show's end gives everything back.
    player->Action(cmd::FileExit)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.ShowCommands().Player() == nullptr; }, 5000));
    EXPECT_EQ(form.PresentationView()->parentWidget(), presentationHome);
    EXPECT_TRUE(form.NodeTreeView()->Editable());
}

// With no document open the bar says so.
TEST_F(MainFormTest, TheDocumentBarWithoutDocumentsSaysSo)
{
    TNoDocuments owner;
    TFileView bar(owner);
    bar.show();
    bar.UpdateView(ukAll);
    EXPECT_EQ(bar.GroupCount(), 0);
    EXPECT_TRUE(bar.NoFilesLabel()->isVisible());
    EXPECT_EQ(bar.NoFilesLabel()->text(), "No files available...");
}

// A node from another document, chosen in the show's history list, is shown
// from its own document's view, which the document bar opens.
TEST_F(MainFormTest, TheShowGoesToANodeOfAnotherDocumentThroughItsOwnView)
{
    TMainForm& form = MakeFormWithTourAndToolbox();
    TFileCollectionItem* tools = OpenToolbox();
    ASSERT_NE(tools, nullptr);
    TToolboxView2* toolbox = form.ToolboxViewOf(tools->ID());
    TNode* tool = tools->Node()->FirstChild()->FirstChild();
    ASSERT_NE(tool, nullptr);
    form.SetActiveSplitterView(form.PresentationView());
    TFullScreenView* player = form.ShowCommands().Present();
    ASSERT_NE(player, nullptr);
    player->Action(cmd::FileShowTree)->trigger();

    player->GoToNode(tool);
    if (player->NavigationTimer.isActive())
        player->NavigationTimerFired();
    EXPECT_EQ(form.ActiveFileItem(), tools);
    EXPECT_EQ(player->Node(), tool);
    EXPECT_EQ(player->windowTitle(), "Preview - " + ShownText(static_cast<TPVNode*>(tool)->Title()));
    auto* bar = qobject_cast<TFileView*>(player->DocumentBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->HostedView(), toolbox);
    player->close();
}


namespace {

// The Tour's notes tab shown, with its editor focused and ready.
TOutlineView2* ShowNotesTab(TMainForm& form)
{
    form.PageControl()->setCurrentIndex(fpNotes);
    TOutlineView2* notes = form.PresentationView()->Notes();
    if (!notes || !testing::waitUntil([notes] { return notes->OutlineEdit()->DocumentReady(); }))
        return nullptr;
    QApplication::setActiveWindow(&form);
    notes->OutlineEdit()->setFocus();
    testing::waitUntil([notes] { return notes->OutlineEdit()->focusProxy() &&
                                        notes->OutlineEdit()->focusProxy()->hasFocus(); }, 5000);
    form.UpdateActions();
    return notes;
}

// With PAVILO_SCREENSHOTS naming a folder, the window as it looks now.
void Screenshot(QWidget& window, const char* name)
{
    const QString folder = qEnvironmentVariable("PAVILO_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

TPageNode* CurrentPage(TMainForm& form)
{
    return dynamic_cast<TPageNode*>(form.NodeTreeView()->CurrentNodeLink().GetNode());
}

} // namespace

// The formatting commands act on the notes only while the notes view is
// active, and show its state.
TEST_F(MainFormTest, FormattingCommandsFollowTheActiveNotesView)
{
    UseFallbackIconTheme(); // as the program starts, for the screenshot
    TMainForm& form = MakeFormWithTour();
    const cmd::TCommandId formatting[] = {cmd::FontBold, cmd::FontItalic, cmd::FontUnderline, cmd::JustifyLeft,
                                          cmd::JustifyCenter, cmd::JustifyRight, cmd::Justify, cmd::ListOrdered,
                                          cmd::ListUnordered, cmd::IndentDecrease, cmd::IndentIncrease,
                                          cmd::ColorForeground, cmd::ColorBackground, cmd::ParagraphStyle};
    form.NodeTreeView()->setFocus();
    form.UpdateActions();
    for (cmd::TCommandId id : formatting) {
        EXPECT_FALSE(form.Action(id)->isEnabled()) << cmd::CommandName(id);
        EXPECT_FALSE(form.Action(id)->isChecked()) << cmd::CommandName(id);
    }
    TTextFormatCommands& text = form.TextFormatCommands();
    EXPECT_FALSE(text.FontNameList()->isEnabled());
    EXPECT_FALSE(text.FontSizeList()->isEnabled());
    // The toolbar stays hidden at first showing, its commands built all the same.
    EXPECT_FALSE(form.Toolbar("Text Formatting")->isVisible());

    TOutlineView2* notes = ShowNotesTab(form);
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(form.Action(cmd::FontBold)->isEnabled());
    EXPECT_FALSE(form.Action(cmd::FontBold)->isChecked());
    EXPECT_FALSE(form.Action(cmd::Justify)->isEnabled());
    EXPECT_TRUE(text.FontNameList()->isEnabled());

    // Edit commands go to the notes: select all, then bold.
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    form.Action(cmd::EditSelectAll)->trigger();
    ASSERT_TRUE(testing::waitUntil([notes] { return notes->OutlineEdit()->SelectionType() == "text"; }));
    form.Action(cmd::FontBold)->trigger();
    ASSERT_TRUE(testing::waitUntil([page] { return page->OutlineText().Text().find("<b>") != std::string::npos; }));
    ASSERT_TRUE(testing::waitUntil([&] {
        form.UpdateActions();
        return form.Action(cmd::FontBold)->isChecked();
    }));
    EXPECT_TRUE(form.PresentationView()->FileItem()->Modified());

    form.Toolbar("Text Formatting")->show();
    form.UpdateActions();
    Screenshot(form, "formatting-toolbar");
    form.Toolbar("Text Formatting")->hide();

    // A dropped-down size list keeps what it shows.
    QComboBox* sizes = text.FontSizeList();
    sizes->setCurrentIndex(0);
    sizes->showPopup();
    form.UpdateActions();
    EXPECT_EQ(sizes->currentIndex(), 0);
    sizes->hidePopup();
}

TEST_F(MainFormTest, ColoursGoThroughTheColourDialogAndTheSameColourSendsNothing)
{
    TMainForm& form = MakeFormWithTour();
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    page->OutlineText().SetText("<html><body><p><font color=\"#123456\">blue-ish</font></p></body></html>");
    TOutlineView2* notes = ShowNotesTab(form);
    ASSERT_NE(notes, nullptr);
    form.Action(cmd::EditSelectAll)->trigger();
    ASSERT_TRUE(testing::waitUntil([notes] { return notes->Execute(notescmd::GetForeColor) == "#123456"; }));
    const std::string before = page->OutlineText().Text();
    Answers.Colors = {QColor(0x12, 0x34, 0x56)};
    form.Action(cmd::ColorForeground)->trigger();
    ASSERT_EQ(Answers.ColorPresets.size(), 1u);
    EXPECT_EQ(Answers.ColorPresets[0], QColor(0x12, 0x34, 0x56));
    testing::waitUntil([] { return false; }, 300);
    EXPECT_EQ(page->OutlineText().Text(), before);

    Answers.Colors = {QColor(0xAB, 0xCD, 0xEF)};
    form.Action(cmd::ColorForeground)->trigger();
    EXPECT_TRUE(testing::waitUntil([page] { return page->OutlineText().Text().find("#abcdef") != std::string::npos; }))
        << page->OutlineText().Text();
}

TEST(PickColor, ReadsAndWritesTheEditorsColourTexts)
{
    TRecordingAnswerer answers;
    TAnswererScope scope(&answers);
    // Cancel gives the text back.
    EXPECT_EQ(PickColor("#FF0000"), "#FF0000");
    EXPECT_EQ(answers.ColorPresets.back(), QColor(255, 0, 0));
    EXPECT_EQ(PickColor(""), "");
    EXPECT_EQ(answers.ColorPresets.back(), QColor(Qt::white));
    PickColor("", true);
    EXPECT_EQ(answers.ColorPresets.back(), QColor(Qt::black));
    PickColor("Navy");
    EXPECT_EQ(answers.ColorPresets.back(), QColor(0, 0, 0x80));
    answers.Colors = {QColor(0x12, 0x34, 0x56), QColor(255, 0, 0)};
    EXPECT_EQ(PickColor("#FF0000"), "#123456");
    EXPECT_EQ(PickColor("#123456"), "Red");
}

// Typed notes are saved by Save at once, and the view host's layouts 3, 5,
// 6 and 8 show the notes pane.
TEST_F(MainFormTest, SaveRightAfterTypingSavesWhatWasTyped)
{
    TMainForm& form = MakeFormWithTour();
    TOutlineView2* notes = ShowNotesTab(form);
    ASSERT_NE(notes, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "zqx");
    form.Action(cmd::FileSave)->trigger();
    std::unique_ptr<TNode> saved = LoadDocument(Dir / "Tour.pvp");
    ASSERT_TRUE(saved);
    bool found = false;
    saved->ForEachNode([&](TNode* n) {
        if (auto* pv = dynamic_cast<TPVNode*>(n); pv && pv->OutlineText().Text().find("zqx") != std::string::npos)
            found = true;
    });
    EXPECT_TRUE(found);
}

TEST_F(MainFormTest, TheNotesPaneShowsInItsLayouts)
{
    TMainForm& form = MakeFormWithTourAndToolbox();
    ASSERT_NE(OpenToolbox(), nullptr);
    form.PageControl()->setCurrentIndex(kFixedPages);
    TSplitterView* host = form.ToolboxViewOf(OpenToolbox()->ID())->ActiveNodeView();
    ASSERT_NE(host, nullptr);
    for (int layout : {3, 5, 6, 8, 1, 4}) {
        host->SetLayout(layout);
        EXPECT_EQ(host->Notes()->isVisibleTo(host), PanesOfLayout(layout).Notes) << layout;
        if (layout == 6) {
            // The preview keeps the larger part; the notes their height below it.
            EXPECT_GT(host->Preview()->height(), host->Notes()->height());
            testing::waitUntil([host] { return host->Notes()->OutlineEdit()->DocumentReady(); });
            Screenshot(form, "layout-6");
        }
    }
}

// With the notes view active, the print commands print the notes.
TEST_F(MainFormTest, TheNotesViewPrintsItsNotes)
{
    TMainForm& form = MakeFormWithTour();
    TOutlineView2* notes = ShowNotesTab(form);
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(form.Action(cmd::FilePrintPDF)->isEnabled());
    const QString file = QString::fromStdString(Dir / "notes.pdf");
    ASSERT_TRUE(form.PrintCommands().PrintToPdf(file));
    QProcess text;
    text.start("pdftotext", {file, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("Notes - Welcome"));
}

namespace {

// What a printed PDF file says: its header bands (a page is printed as a
// picture).
QString PdfText(const QString& file)
{
    QProcess text;
    text.start("pdftotext", {file, "-"});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

// The tree's "Print" prints its node's page as "&Print" does, onto the
// printer (a file here); a node that no preview shows is not offered.
TEST_F(MainFormTest, TheTreesPrintPrintsItsNodesPageAsPrintDoes)
{
    TMainForm& form = MakeFormWithTour();
    TBrowserView* preview = form.PresentationView()->Preview();
    ASSERT_TRUE(QTest::qWaitFor([preview] { return preview->DocumentDone(); }, 60000));
    const QString paper = QString::fromStdString(Dir / "paper.pdf");
    form.PrintCommands().PrinterPresent = [] { return true; };
    form.PrintCommands().PaperFile = paper;
    TNodeTreeView* tree = form.NodeTreeView();
    TNode* welcome = tree->CurrentNodeLink().GetNode();
    ASSERT_NE(welcome, nullptr);

    // A right-click on another node gives it the selected bit while its
    // popup shows: the preview does not show that one.
    ASSERT_GT(welcome->Parent()->Count(), 1);
    TNode* other = welcome->Parent()->Items(welcome->Index() == 0 ? 1 : 0);
    MoveSelectedBit(welcome, other);
    tree->UpdateActions();
    EXPECT_FALSE(tree->Action(taPrint)->isEnabled());
    MoveSelectedBit(other, welcome);

    tree->UpdateActions();
    ASSERT_TRUE(tree->Action(taPrint)->isEnabled());
    tree->Action(taPrint)->trigger();
    const QString text = PdfText(paper);
    EXPECT_TRUE(text.contains("Welcome")) << text.toStdString();
    EXPECT_TRUE(text.contains("Page 1 of"));
    EXPECT_FALSE(text.contains("Notes - "));
    EXPECT_TRUE(Answers.Messages.empty());
}

// A show started from the notes view prints the page it shows, not the
// notes the editor had active.
TEST_F(MainFormTest, TheShowPrintsThePageItShowsWhenStartedFromTheNotes)
{
    TMainForm& form = MakeFormWithTour();
    ASSERT_NE(ShowNotesTab(form), nullptr);
    ASSERT_NE(qobject_cast<TOutlineView2*>(form.ActiveForm()), nullptr);
    form.Action(cmd::FullScreenBrowser)->trigger();
    TFullScreenView* player = form.ShowCommands().Player();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([player] { return player->Revealed(); }, 60000));
    player->UpdateActions();
    ASSERT_TRUE(player->Action(cmd::FilePrintPDF)->isEnabled());
    const QString file = QString::fromStdString(Dir / "show.pdf");
    Answers.Files.push_back(file);
    player->Action(cmd::FilePrintPDF)->trigger();
    ASSERT_EQ(Answers.Requests.size(), 1u);
    EXPECT_EQ(Answers.Requests[0].FileName, "Welcome.pdf");
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains("Welcome")) << text.toStdString();
    EXPECT_TRUE(text.contains("Page 1 of"));
    EXPECT_FALSE(text.contains("Notes - "));
    player->close();
}

// A node in the show's history whose document has no view in the editor: a
// toolbox gets its view, which the document bar opens and the show
// follows; a presentation while another is shown cannot, which is said,
// and the show stays where it was with no node marked behind its back.
TEST_F(MainFormTest, AHistoryNodeOfADocumentWithoutAViewGetsItsViewOrIsRefused)
{
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(Dir.Path()) / "Toolbox.pvt", fs::path(Dir.Path()) / "Spare.pvt");
    fs::copy_file(fs::path(Dir.Path()) / "Tour.pvp", fs::path(Dir.Path()) / "Other.pvp");
    TMainForm& form = MakeFormWithTour();
    // Open in the collection, without a view.
    TFileCollectionItem* spare = form.Files().OpenFile(Dir / "Spare.pvt", true);
    TFileCollectionItem* other = form.Files().OpenFile(Dir / "Other.pvp", true);
    ASSERT_TRUE(spare->IsOpen());
    ASSERT_TRUE(other->IsOpen());
    ASSERT_EQ(form.ViewOfDocument(spare->ID()), nullptr);
    TNode* welcome = form.ActiveNodeLink().GetNode();
    ASSERT_NE(welcome, nullptr);
    TFullScreenView* player = form.ShowCommands().Present();
    ASSERT_NE(player, nullptr);
    player->Action(cmd::FileShowTree)->trigger();
    auto* bar = qobject_cast<TFileView*>(player->DocumentBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GroupCount(), 3);
    auto settle = [player] {
        if (player->NavigationTimer.isActive())
            player->NavigationTimerFired();
    };
    constexpr uint8_t marks = vfSelected | vfFocused;

    TNode* elsewhere = RootOf(other->Node())->FirstChild();
    player->GoToNode(elsewhere);
    settle();
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_EQ(Answers.Messages[0].Text, "'Welcome' cannot be shown: its document has no view in the editor.");
    EXPECT_EQ(elsewhere->ViewFlags() & marks, 0);
    EXPECT_EQ(welcome->ViewFlags() & marks, marks);
    EXPECT_EQ(player->Node(), welcome);
    EXPECT_EQ(form.ViewOfDocument(other->ID()), nullptr);

    TNode* tool = spare->Node()->FirstChild()->FirstChild();
    ASSERT_NE(tool, nullptr);
    player->GoToNode(tool);
    settle();
    QWidget* view = form.ViewOfDocument(spare->ID());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(bar->HostedView(), view);
    EXPECT_EQ(form.ActiveFileItem(), spare);
    EXPECT_EQ(player->Node(), tool);
    EXPECT_EQ(Answers.Messages.size(), 1u);
    player->close();
}

// The pointer resting at the show's left edge shows the document bar,
// which lends the toolbox it opens once however many ticks the pointer
// rests there, the show staying on its node; the bar hiding gives it back,
// shown in the editor's page again.
TEST_F(MainFormTest, TheDocumentBarLendsOnceWhileItShowsAndGivesBackWhenItHides)
{
    TMainForm& form = MakeFormWithTourAndToolbox();
    TFileCollectionItem* tools = OpenToolbox();
    ASSERT_NE(tools, nullptr);
    TToolboxView2* toolbox = form.ToolboxViewOf(tools->ID());
    QWidget* home = toolbox->parentWidget();
    form.PageControl()->setCurrentIndex(form.PageOfDocument(tools->ID()));
    TSplitterView* host = toolbox->NodeViewOf(0);
    toolbox->SetActiveNodeView(host);
    form.SetActiveSplitterView(host);
    TNode* tool = tools->Node()->FirstChild()->FirstChild();
    ASSERT_NE(tool, nullptr);
    host->Tree()->MakeNodeCurrent(tool);
    ASSERT_TRUE(toolbox->isVisible());
    TFullScreenView* player = form.ShowCommands().Present();
    ASSERT_NE(player, nullptr);
    auto settle = [player] {
        if (player->NavigationTimer.isActive())
            player->NavigationTimerFired();
    };
    settle();
    ASSERT_EQ(player->Node(), tool);
    auto* bar = qobject_cast<TFileView*>(player->DocumentBar());
    ASSERT_NE(bar, nullptr);
    struct TMoves : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            Count += e->type() == QEvent::ParentChange;
            return false;
        }
    } moves;
    toolbox->installEventFilter(&moves);

    QPoint pointer(player->geometry().left(), player->geometry().center().y());
    player->PointerPosition = [&pointer] { return pointer; };
    for (int tick = 0; tick < 8; ++tick) {
        player->ToolbarTimerFired();
        settle();
        EXPECT_EQ(player->Node(), tool) << tick;
        if (bar->isVisible())
            EXPECT_EQ(bar->HostedView(), toolbox) << tick;
    }
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(moves.Count, 1);

    pointer = player->geometry().center();
    player->ToolbarTimerFired();
    player->ToolbarTimerFired();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(moves.Count, 2);
    EXPECT_EQ(toolbox->parentWidget(), home);
    EXPECT_TRUE(toolbox->isVisible());
    EXPECT_EQ(player->Node(), tool);

    player->close();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.ShowCommands().Player() == nullptr; }, 5000));
    toolbox->removeEventFilter(&moves);
    EXPECT_TRUE(toolbox->isVisible());
    EXPECT_TRUE(host->Tree()->Editable());
}

// The Window menu ends with the open toolboxes, each with its tool tabs,
// made anew as it shows; the items before the list stay, also when another
// family adds one.
TEST_F(MainFormTest, TheWindowMenuListsTheOpenToolboxes)
{
    TMainForm& form = MakeFormWithTour();
    QMenu* window = form.Menu("&Window");
    // The visible items, "-" for a separator, "|" between them.
    auto shown = [window] {
        emit window->aboutToShow();
        QStringList texts;
        for (QAction* action : window->actions())
            if (action->isVisible())
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts.join(u'|').toStdString();
    };
    auto listed = [window](const QString& title) -> QMenu* {
        for (QAction* action : window->actions())
            if (action->menu() && action->text() == title)
                return action->menu();
        return nullptr;
    };
    const std::string fixed = shown();
    ASSERT_TRUE(fixed.ends_with("|Toolbars")) << fixed;

    form.OpenDocument(Toolbox());
    TFileCollectionItem* tools = OpenToolbox();
    ASSERT_NE(tools, nullptr);
    form.CreateNewToolbox();
    TFileCollectionItem* untitled = form.ActiveFileItem();
    EXPECT_EQ(shown(), fixed + "|-|Toolbox|Untitled");
    QAction extra("Extra");
    window->insertAction(window->actions().first(), &extra);
    EXPECT_EQ(shown(), "Extra|" + fixed + "|-|Toolbox|Untitled");
    window->removeAction(&extra);

    // A tool tab's item turns to its toolbox and tab.
    TToolboxView2* view = form.ToolboxViewOf(tools->ID());
    QMenu* tabs = listed("Toolbox");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->actions().size(), view->TabCount());
    tabs->actions().last()->trigger();
    EXPECT_EQ(form.PageControl()->currentIndex(), form.PageOfDocument(tools->ID()));
    EXPECT_EQ(view->ActiveNodeView(), view->NodeViewOf(view->TabCount() - 1));

    form.CloseOpenDocument(tools);
    EXPECT_EQ(shown(), fixed + "|-|Untitled");
    form.CloseOpenDocument(untitled);
    EXPECT_EQ(shown(), fixed);
}

// The quick-start page's links run the main window's commands; the open
// dialog starts on the presentations' or the toolboxes' filter.
TEST_F(MainFormTest, QuickStartLinksOpenWithTheirFilter)
{
    TMainForm& form = MakeForm();
    form.AboutBox().OnAction("openpres");
    form.AboutBox().OnAction("opentool");
    ASSERT_EQ(Answers.Requests.size(), 2u);
    EXPECT_EQ(Answers.Requests[0].FilterIndex, 1);
    EXPECT_EQ(Answers.Requests[1].FilterIndex, 2);
    const int before = form.Files().Count();
    form.AboutBox().OnAction("newpres");
    EXPECT_EQ(form.Files().Count(), before + 1);
}

// "&Install Package...": a real package installs into the chosen folder
// and its document opens; a package without its information file fails
// with the installer's message and then "Install package failed.".
TEST_F(MainFormTest, InstallPackageInstallsAndOpensTheDocument)
{
    TMainForm& form = MakeForm();
    testing::TPackage pkg;
    testing::AddPictureDocument(pkg);
    pkg.AddFile("readme.txt", "Welcome.");
    pkg.AddInfo(testing::info("ImportType=2", "L1=0?a.gif?a.gif\r\n",
                              "Publisher=Quorvel\r\nMessageFile=readme.txt\r\nDisplay=1"));
    const std::string dest = Dir / "installed";
    std::filesystem::create_directories(dest);
    Answers.Files = {QString::fromStdString(pkg.Build(true))};
    Answers.Folders = {QString::fromStdString(dest)};
    TInstallPackageDlg& shown = form.FileCommands().Installer();
    QObject::connect(shown.ProgressBar(), &QProgressBar::valueChanged, &shown, [&shown](int value) {
        if (value == 100)
            Screenshot(shown, "install-window");
    });
    form.Action(cmd::FileImport)->trigger();
    EXPECT_TRUE(Answers.Messages.empty()) << (Answers.Messages.empty() ? "" : Answers.Messages[0].Text.toStdString());
    ASSERT_EQ(Answers.Requests.size(), 1u);
    EXPECT_EQ(Answers.Requests[0].Title, "Select Pavilo package file");
    EXPECT_EQ(Answers.FolderTitles, std::vector<QString>{"Select install location"});
    EXPECT_TRUE(std::filesystem::exists(dest + "/a.gif"));
    bool opened = false;
    for (int i = 0; i < form.Files().Count(); ++i)
        opened = opened || form.Files().Items(i)->FileName() == dest + "/demo.pvp";
    EXPECT_TRUE(opened);
    TInstallPackageDlg& window = form.FileCommands().Installer();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.DetailsShown());
    EXPECT_EQ(window.findChild<QLineEdit*>("Publisher")->text(), "Quorvel");
    EXPECT_EQ(window.findChild<QPlainTextEdit*>("Message")->toPlainText(), "Welcome.");

    testing::TPackage broken;
    testing::AddPictureDocument(broken);
    Answers.Files = {QString::fromStdString(broken.Build(true))};
    form.Action(cmd::FileImport)->trigger();
    ASSERT_EQ(Answers.Messages.size(), 2u);
    EXPECT_EQ(Answers.Messages[0].Text, "File demo.cab does not appear to be a Pavilo package file.");
    EXPECT_EQ(Answers.Messages[1].Text, "Install package failed.");
}

// Cancel while a large package extracts: the window answered all along,
// the folder is left as it was and nothing opens or complains.
TEST_F(MainFormTest, CancelWhileAPackageExtractsLeavesNothing)
{
    TMainForm& form = MakeForm();
    testing::TPackage pkg;
    testing::AddPictureDocument(pkg);
    pkg.AddZeros("big.bin", 64u << 20);
    const std::string dest = Dir / "cancelled";
    std::filesystem::create_directories(dest);
    pkg.AddInfo(testing::info("ImportType=2", "L1=0?a.gif?a.gif\r\n"));
    Answers.Files = {QString::fromStdString(pkg.Build(true))};
    Answers.Folders = {QString::fromStdString(dest)};
    const int documents = form.Files().Count();
    TInstallPackageDlg& window = form.FileCommands().Installer();
    // The user presses Cancel once the bar starts to move.
    QObject::connect(window.ProgressBar(), &QProgressBar::valueChanged, &window, [&window](int value) {
        if (value > 0 && window.isVisible())
            window.CancelButton()->click();
    });
    form.Action(cmd::FileImport)->trigger();
    EXPECT_TRUE(Answers.Messages.empty());
    EXPECT_TRUE(window.Cancelled());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(form.Files().Count(), documents);
    EXPECT_TRUE(std::filesystem::is_empty(dest));
}

} // namespace
} // namespace pavilo
