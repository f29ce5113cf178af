// The print commands: printing without a printer, page setup, and what the
// tree, the notes view and the show print.

#include <gtest/gtest.h>

#include <QAction>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTest>

#include "MainFormFixture.h"
#include "gui/CommandIds.h"
#include "playback/print/ui/PageSetupStore.h"
#include "playback/print/ui/PrintForm.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/FullScreenView.h"
#include "shell/ui/PrintCommands.h"
#include "shell/ui/ShowCommands.h"
#include "tree/TreeSelection.h"

namespace pavilo {
namespace {

using testing::ShowNotesTab;

// What a printed PDF file says: its header bands (a page is printed as a
// picture).
QString PdfText(const QString& file)
{
    QProcess text;
    text.start("pdftotext", {file, "-"});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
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

} // namespace
} // namespace pavilo
