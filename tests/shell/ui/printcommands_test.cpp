// The print commands: printing without a printer, page setup, and what the
// tree, the notes view and the show print.

#include <gtest/gtest.h>

#include <QAction>
#include <QPrinter>
#include <QPrinterInfo>
#include <QDir>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "MainFormFixture.h"
#include "gui/CommandIds.h"
#include "playback/print/ui/PageSetupStore.h"
#include "playback/print/ui/PrintChoice.h"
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
    // The message offers "Print to PDF..."; No does nothing more.
    form.Action(cmd::FilePrint)->trigger();
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_TRUE(Answers.Messages[0].Text.startsWith("There is no default printer currently selected\n\n"))
        << Answers.Messages[0].Text.toStdString();
    EXPECT_TRUE(Answers.Messages[0].Text.contains("\"Print to PDF...\" writes the same into a PDF file"));
    EXPECT_EQ(Answers.Messages[0].Buttons, mbYes | mbNo);
    EXPECT_TRUE(Answers.Requests.empty());
    EXPECT_TRUE(Answers.ChoiceItems.empty());

    // Yes prints to PDF: what to print, then the file.
    const QString offered = QString::fromStdString(Dir / "Offered.pdf");
    Answers.Answers.push_back(mrYes);
    Answers.Choices.push_back(0);
    Answers.Files.push_back(offered);
    form.Action(cmd::FilePrintSel)->trigger();
    ASSERT_EQ(Answers.Messages.size(), 2u);
    EXPECT_EQ(Answers.Messages[1].Text, Answers.Messages[0].Text);
    ASSERT_EQ(Answers.Requests.size(), 1u);
    EXPECT_EQ(Answers.Requests[0].FileName, "Welcome.pdf");
    EXPECT_TRUE(PdfText(offered).contains("Page 1 of"));
    EXPECT_TRUE(Answers.PrinterDialogs.empty());

    const QString file = QString::fromStdString(Dir / "Welcome.pdf");
    Answers.Choices.push_back(0);
    Answers.Files.push_back(file);
    form.Action(cmd::FilePrintPDF)->trigger();
    ASSERT_EQ(Answers.Requests.size(), 2u);
    EXPECT_EQ(Answers.Requests[1].FileName, "Welcome.pdf");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(Answers.Messages.size(), 2u);
}

// What a PDF file's first sheet measures, "W x H" in points.
QString PdfPageSize(const QString& file)
{
    QProcess info;
    info.start("pdfinfo", {file});
    info.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression("Page size:\\s+([0-9.]+ x [0-9.]+)").match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.captured(1);
}

int PdfSheets(const QString& file)
{
    QProcess info;
    info.start("pdfinfo", {file});
    info.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A PDF file in the printer's place, the one stand-in for hardware: the
// dialog sets it up as a user would set up a printer.
void SetUpAsPrinter(QPrinter& printer, const QString& file, QPageLayout::Orientation orientation)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageOrientation(orientation);
    printer.setResolution(100);
}

// "&Print..." prints on the printer and with the settings chosen in its
// dialog; "Printer setup..." chooses the printer that "&Print" prints on.
TEST_F(MainFormTest, ThePrinterChosenInADialogIsThePrinterPrintedOn)
{
    TMainForm& form = MakeFormWithTour();
    TBrowserView* preview = form.PresentationView()->Preview();
    ASSERT_TRUE(QTest::qWaitFor([preview] { return preview->DocumentDone(); }, 60000));
    form.PrintCommands().PrinterPresent = [] { return true; };
    form.UpdateActions();
    struct TCase {
        const char* Name;
        TPrinterDialogKind Dialog;
        std::vector<cmd::TCommandId> Commands;
    };
    const TCase cases[] = {
        {"print dialog", pdPrint, {cmd::FilePrintSel}},
        {"printer setup", pdPrinterSetup, {cmd::FilePrinterSetup, cmd::FilePrint}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString paper = QString::fromStdString(Dir / (std::string(c.Name) + ".pdf"));
        Answers.OnPrinterDialog = [&](TPrinterDialogKind kind, QPrinter& printer) {
            if (kind != c.Dialog)
                return false;
            SetUpAsPrinter(printer, paper, QPageLayout::Landscape);
            return true;
        };
        Answers.Choices.push_back(0);
        for (cmd::TCommandId id : c.Commands)
            form.Action(id)->trigger();
        const QString text = PdfText(paper);
        EXPECT_TRUE(text.contains("Welcome")) << text.toStdString();
        EXPECT_TRUE(text.contains("Page 1 of"));
        EXPECT_EQ(PdfPageSize(paper).toStdString(), "842 x 595");
        EXPECT_TRUE(Answers.Messages.empty());
    }
}

// A handout, chosen beside the page shown, into a PDF file and onto the
// chosen printer: the choice is kept for the next print, the file is named
// after the presentation, and the printer gets the handout's sheets.
TEST_F(MainFormTest, AHandoutGoesIntoAPdfFileAndOntoTheChosenPrinter)
{
    TMainForm& form = MakeFormWithTour();
    TBrowserView* preview = form.PresentationView()->Preview();
    ASSERT_TRUE(QTest::qWaitFor([preview] { return preview->DocumentDone(); }, 60000));
    form.UpdateActions();
    const TPrintChoice twoASheet{true, THandoutLayout::hlTwo, false};
    const int two = static_cast<int>(std::find(PrintChoices().begin(), PrintChoices().end(), twoASheet) - PrintChoices().begin());
    ASSERT_LT(two, static_cast<int>(PrintChoices().size()));

    const QString handout = QString::fromStdString(Dir / "handout.pdf");
    Answers.Choices.push_back(two);
    Answers.Files.push_back(handout);
    form.Action(cmd::FilePrintPDF)->trigger();
    ASSERT_EQ(Answers.ChoiceItems.size(), 1u);
    EXPECT_EQ(Answers.ChoiceItems[0], PrintChoiceLabels());
    ASSERT_EQ(Answers.Requests.size(), 1u);
    EXPECT_EQ(Answers.Requests[0].FileName, "Tour.pdf");
    EXPECT_TRUE(Answers.Messages.empty());
    const int sheets = PdfSheets(handout);
    EXPECT_GE(sheets, 2);
    const QString text = PdfText(handout);
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(sheets))) << text.toStdString();
    EXPECT_TRUE(LoadPrintChoice(Store) == twoASheet);

    // The same choice onto the printer chosen in the print dialog.
    form.PrintCommands().PrinterPresent = [] { return true; };
    const QString paper = QString::fromStdString(Dir / "paper.pdf");
    Answers.OnPrinterDialog = [&](TPrinterDialogKind kind, QPrinter& printer) {
        SetUpAsPrinter(printer, paper, QPageLayout::Portrait);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return kind == pdPrint;
    };
    Answers.Choices.push_back(two);
    form.Action(cmd::FilePrintSel)->trigger();
    EXPECT_TRUE(Answers.Messages.empty());
    EXPECT_EQ(PdfSheets(paper), sheets);
    EXPECT_EQ(PdfPageSize(paper).toStdString(), "595 x 842");

    // Cancelled in its progress window: nothing is written, nothing said.
    const QString cancelled = QString::fromStdString(Dir / "cancelled.pdf");
    Answers.Choices.push_back(two);
    Answers.Files.push_back(cancelled);
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w))
                progress->cancel();
    });
    canceller.start(0);
    form.Action(cmd::FilePrintPDF)->trigger();
    canceller.stop();
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_TRUE(Answers.Messages.empty());
    EXPECT_EQ(QDir(QString::fromStdString(Dir.Path())).entryList({"cancelled*", ".cancelled*"}, QDir::Files | QDir::Hidden),
              QStringList());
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
    SetUpAsPrinter(form.PrintCommands().Printer(), paper, QPageLayout::Portrait);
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
    Answers.Choices.push_back(0);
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
