// The File menu's commands: new and save, the quick-start links, and
// "&Install Package...", which installs one package at a time whichever way
// it is asked for.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <QTimer>

#include <filesystem>
#include <memory>

#include "MainFormFixture.h"
#include "documents/MemorySettingsStore.h"
#include "gui/CommandIds.h"
#include "model/stream/StrmPers.h"
#include "shell/ui/AboutDlg.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/MainForm.h"
#include "support/DialogAnswerer.h"
#include "support/Packages.h"
#include "support/TempDir.h"
#include "tools/ui/InstallPackageDlg.h"
#include "tools/ui/PropertyDialog.h"

namespace pavilo {
namespace {

using testing::TAnswererScope;
using testing::TRecordingAnswerer;
using testing::Screenshot;
using testing::ShowNotesTab;
using testing::TTempDir;

// Runs without the fixture: the test builds its own settings store, dialog answerer and main
// window, and shows the window before installing.
TEST(FileCommandsTest, OnePackageInstallsAtATime)
{
    TTempDir dir;
    TMemorySettingsStore store;
    TRecordingAnswerer answers;
    // While this scope lives, the dialogs the form opens are answered from the answerer's queued
    // files and folders and recorded in its lists.
    TAnswererScope answersScope(&answers);
    TMainForm form(store);
    form.show();
    form.FirstShowing();

    testing::TPackage pkg;
    testing::AddPictureDocument(pkg);
    // 8u << 20 is 8,388,608 bytes of zeros, so extraction is still running when the progress bar
    // first moves and the hook below fires.
    pkg.AddZeros("big.bin", 8u << 20);
    pkg.AddInfo(testing::info("ImportType=2", "L1=0?a.gif?a.gif\r\n"));
    const std::string dest = dir / "installed";
    std::filesystem::create_directories(dest);
    // One package file and one install folder are queued, for the single install the test expects
    // to ask for them.
    answers.Files = {QString::fromStdString(pkg.Build(true))};
    answers.Folders = {QString::fromStdString(dest)};
    QAction* install = form.Action(cmd::FileImport);
    form.UpdateActions();
    ASSERT_TRUE(install->isEnabled());

    // Once the bar moves, every way in is tried: the menu, the quick-start
    // link, the command itself and the window.
    TInstallPackageDlg& window = form.FileCommands().Installer();
    bool tried = false;
    bool enabledWhileExtracting = true;
    // The hook runs once, at the first nonzero progress value while the install is still
    // extracting; the tried flag stops later values from repeating it.
    QObject::connect(window.ProgressBar(), &QProgressBar::valueChanged, &window, [&](int value) {
        if (value == 0 || tried)
            return;
        tried = true;
        // The pass runs before isEnabled is read, so the check sees the command's state during
        // extraction.
        form.UpdateActions();
        enabledWhileExtracting = install->isEnabled();
        install->trigger();
        form.AboutBox().OnAction("install");
        form.FileCommands().InstallPackage();
        // Asking the window itself for a second install must be refused while the first one runs.
        EXPECT_FALSE(window.InstallPackage());
    });
    install->trigger();

    EXPECT_TRUE(tried);
    EXPECT_FALSE(enabledWhileExtracting);
    // Four attempts were made, yet only one file request and one folder request were recorded, and
    // only one information message resulted.
    EXPECT_EQ(answers.Requests.size(), 1u) << "no second package was asked for";
    EXPECT_EQ(answers.FolderTitles.size(), 1u);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Text, kInstallRunning);
    EXPECT_EQ(answers.Messages[0].Type, mtInformation);
    // The whole 8,388,608-byte file arrived, so the attempts during extraction did not cut the
    // first install short.
    EXPECT_EQ(std::filesystem::file_size(dest + "/big.bin"), 8u << 20);
    // The installed page's image source points to the copy of a.gif in the install folder.
    EXPECT_EQ(testing::pageSource(dest + "/demo.pvp"), "<img src=" + dest + "/a.gif>\r\n");
    bool opened = false;
    // The document counts as opened if any open file's name is the installed demo.pvp.
    for (int i = 0; i < form.Files().Count(); ++i)
        opened = opened || form.Files().Items(i)->FileName() == dest + "/demo.pvp";
    EXPECT_TRUE(opened);

    // Done: the command is there again.
    form.UpdateActions();
    EXPECT_TRUE(install->isEnabled());
    form.close();
}

TEST_F(MainFormTest, SavingAnUntitledPresentationShowsPropertiesThenTheDialog)
{
    TMainForm& form = MakeForm();
    form.CreateNewPresentation();
    TFileCollectionItem* document = form.NodeTreeView()->FileItem();
    bool propertiesShown = false;
    // This zero-delay timer fires while Save is still running, with the property dialog up; it
    // records that the dialog was showing and rejects it, and the save then carries on to the file
    // dialog.
    QTimer::singleShot(0, &form, [&] {
        propertiesShown = form.PropertyDialog().isVisible();
        form.PropertyDialog().reject();
    });
    const std::string saved = Dir / "new.pvp";
    // The answer has no extension, yet the file ends up as new.pvp, matching the request's default
    // extension.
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

// The XML export's dialog starts in the document's folder; an untitled
// document's starts where the dialog starts, never in the program's folder
// (an installed program's is the system's).
TEST_F(MainFormTest, TheXmlExportStartsInTheDocumentsFolderNeverTheProgramsFolder)
{
    TMainForm& form = MakeFormWithTour();
    // Two exports are made, one of the saved tour and one of a new untitled presentation, each
    // recording one file request.
    form.FileCommands().ExportXml(form.NodeTreeView()->FileItem());
    form.CreateNewPresentation();
    form.FileCommands().ExportXml(form.NodeTreeView()->FileItem());
    ASSERT_EQ(Answers.Requests.size(), 2u);
    EXPECT_EQ(Answers.Requests[0].Title, "Export to XML");
    EXPECT_EQ(Answers.Requests[0].FileName, "Tour.xml");
    // Both sides are made canonical so the dialog's folder and the test folder compare equal
    // whatever form of the same path each holds.
    EXPECT_EQ(QDir(Answers.Requests[0].InitialDir).canonicalPath().toStdString(),
              QDir(QString::fromStdString(Dir.Path())).canonicalPath().toStdString());
    EXPECT_EQ(Answers.Requests[1].FileName, "Untitled.xml");
    EXPECT_TRUE(Answers.Requests[1].InitialDir.isEmpty()) << Answers.Requests[1].InitialDir.toStdString();
}

TEST_F(MainFormTest, CtrlNGoesToNewPresentation)
{
    TMainForm& form = MakeForm();
    QApplication::setActiveWindow(&form);
    form.setFocus();
    // The key goes to the form itself, so the shortcut works with no view holding the focus.
    QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
    ASSERT_NE(form.NodeTreeView(), nullptr);
    EXPECT_EQ(form.NodeTreeView()->FileItem()->FileName(), "?Untitled.pvp");
    EXPECT_EQ(form.Action(cmd::FileNew)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
}

// Typed notes are saved by Save at once, and the view host's layouts 3, 5,
// 6 and 8 show the notes pane.
TEST_F(MainFormTest, SaveRightAfterTypingSavesWhatWasTyped)
{
    TMainForm& form = MakeFormWithTour();
    TOutlineView2* notes = ShowNotesTab(form);
    ASSERT_NE(notes, nullptr);
    // The keys go to whichever widget holds the focus after ShowNotesTab, which is the notes
    // editor the test expects to receive them.
    QTest::keyClicks(QApplication::focusWidget(), "zqx");
    form.Action(cmd::FileSave)->trigger();
    // The saved file is loaded back from disk and every node's outline text is searched, so the
    // check does not depend on which node took the text.
    std::unique_ptr<TNode> saved = LoadDocument(Dir / "Tour.pvp");
    ASSERT_TRUE(saved);
    bool found = false;
    saved->ForEachNode([&](TNode* n) {
        if (auto* pv = dynamic_cast<TPVNode*>(n); pv && pv->OutlineText().Text().find("zqx") != std::string::npos)
            found = true;
    });
    EXPECT_TRUE(found);
}

// The quick-start page's links run the main window's commands; the open
// dialog starts on the presentations' or the toolboxes' filter.
TEST_F(MainFormTest, QuickStartLinksOpenWithTheirFilter)
{
    TMainForm& form = MakeForm();
    form.AboutBox().OnAction("openpres");
    form.AboutBox().OnAction("opentool");
    ASSERT_EQ(Answers.Requests.size(), 2u);
    // Index 1 is the filter the presentations link starts on and index 2 the one the toolboxes
    // link starts on.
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
    // The information file names a publisher and a message file, readme.txt, whose text the window
    // shows once the install is done.
    pkg.AddInfo(testing::info("ImportType=2", "L1=0?a.gif?a.gif\r\n",
                              "Publisher=Quorvel\r\nMessageFile=readme.txt\r\nDisplay=1"));
    const std::string dest = Dir / "installed";
    std::filesystem::create_directories(dest);
    Answers.Files = {QString::fromStdString(pkg.Build(true))};
    Answers.Folders = {QString::fromStdString(dest)};
    TInstallPackageDlg& shown = form.FileCommands().Installer();
    // A screenshot of the window is taken when the progress bar reaches 100.
    QObject::connect(shown.ProgressBar(), &QProgressBar::valueChanged, &shown, [&shown](int value) {
        if (value == 100)
            Screenshot(shown, "install-window");
    });
    form.Action(cmd::FileImport)->trigger();
    // On failure, the first message's text is printed to show why.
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
    // The window is hidden after the install but keeps its details, filled from the package's
    // information file.
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.DetailsShown());
    EXPECT_EQ(window.findChild<QLineEdit*>("Publisher")->text(), "Quorvel");
    EXPECT_EQ(window.findChild<QPlainTextEdit*>("Message")->toPlainText(), "Welcome.");

    // The second package is built the same way but gets no information file.
    testing::TPackage broken;
    testing::AddPictureDocument(broken);
    Answers.Files = {QString::fromStdString(broken.Build(true))};
    form.Action(cmd::FileImport)->trigger();
    // The first install showed no messages, so both of these come from the failed install, the
    // installer's own message first.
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
    // 64u << 20 is 67,108,864 bytes, so extraction is far from done when the bar first moves.
    pkg.AddZeros("big.bin", 64u << 20);
    const std::string dest = Dir / "cancelled";
    std::filesystem::create_directories(dest);
    pkg.AddInfo(testing::info("ImportType=2", "L1=0?a.gif?a.gif\r\n"));
    Answers.Files = {QString::fromStdString(pkg.Build(true))};
    Answers.Folders = {QString::fromStdString(dest)};
    // The open document count is taken before the install, so the check at the end can show that
    // nothing was opened.
    const int documents = form.Files().Count();
    TInstallPackageDlg& window = form.FileCommands().Installer();
    // The user presses Cancel once the bar starts to move.
    QObject::connect(window.ProgressBar(), &QProgressBar::valueChanged, &window, [&window](int value) {
        // The visibility check stops a second click once the first has closed the window.
        if (value > 0 && window.isVisible())
            window.CancelButton()->click();
    });
    form.Action(cmd::FileImport)->trigger();
    EXPECT_TRUE(Answers.Messages.empty());
    EXPECT_TRUE(window.Cancelled());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(form.Files().Count(), documents);
    // No file of the package remains in the install folder.
    EXPECT_TRUE(std::filesystem::is_empty(dest));
}

} // namespace
} // namespace pavilo
