/*
 * Provides the file menu's print commands: page setup, printer setup, print with and without the
 * dialog, and print to PDF. It keeps their enabled state and the print tooltip up to date. The
 * subject is the command context's node, or else the main form's active node, flagged as notes
 * when the context shows notes. Both Print and PrintToPdf work out a print choice and pass it to
 * print, which picks notes printing, the page print form, or a handout sent to the printer or
 * written to a PDF. One QPrinter is created on first use and kept for the session, so dialog
 * changes carry over to later prints.
 */
#include "shell/ui/PrintCommands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>

#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/FullScreenView.h"
#include "playback/print/ui/HandoutPrint.h"
#include "playback/print/ui/NotesPrinting.h"
#include "playback/print/ui/PageSetupStore.h"
#include "playback/print/ui/PrintChoice.h"
#include "playback/print/ui/PrintForm.h"
#include "gui/CommandRegistry.h"
#include "gui/Dialogs.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ShowCommands.h"
#include "gui/ShownText.h"
#include "gui/ThemeIcon.h"
#include "notes/ui/OutlineView.h"
#include "tools/ui/SplitterView.h"

namespace pavilo {

TPrintCommands::TPrintCommands(TMainForm& form, TCommandRegistry& commands) : m_form(form), m_commands(commands)
{
    // A stored function, replaceable, that havePrinter, Print and print consult; by default it
    // checks that any printer is installed.
    PrinterPresent = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
    commands.Add(cmd::FilePageSetup, tr("Page setup..."), {}, [this] { pageSetup(); });
    commands.Add(cmd::FilePrinterSetup, tr("Printer setup..."), {}, [this] { printerSetup(); });
    // The selection variant asks for a choice and a printer dialog; plain Print goes straight out
    // with a default choice.
    commands.Add(cmd::FilePrintSel, tr("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Print(true); });
    commands.Add(cmd::FilePrint, tr("&Print"), {}, [this] { Print(false); })
        ->setIcon(ThemeIcon("document-print", QStyle::SP_FileIcon));
    commands.Add(cmd::FilePrintPDF, tr("Print to PDF..."), {}, [this] { PrintToPdf(); })
        ->setIcon(ThemeIcon("application-pdf", QStyle::SP_FileIcon));
    // Each of the three print commands is enabled only while CanPrint accepts the current subject;
    // update applies the same test on every update pass.
    for (cmd::TCommandId id : {cmd::FilePrint, cmd::FilePrintSel, cmd::FilePrintPDF})
        commands.SetEnabledWhen(id, [this] { return CanPrint(ActiveSubject()); });
    commands.AddUpdate([this] { update(); });
}

TPrintCommands::~TPrintCommands() = default;

QPrinter& TPrintCommands::Printer()
{
    if (!m_printer) {
        // Created at high resolution on first use; its orientation comes from the stored page
        // setup only at creation, and later changes come from the dialogs.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Until a dialog says otherwise, the page setup's orientation.
        m_printer->setPageOrientation(LoadPageSetup(m_form.Store()).Landscape ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
    }
    return *m_printer;
}

bool TPrintCommands::havePrinter() const
{
    if (PrinterPresent())
        return true;
    // Used only by the two setup commands. Unlike Print, it offers no PDF fallback and just
    // reports the error.
    MessageDlg(tr("There is no default printer currently selected"), mtError, mbOK);
    return false;
}

TPrintSubject TPrintCommands::ActiveSubject() const
{
    // The context's own node first: a tree's popup prints the node it
    // opened on, which need not be the active one.
    const ICommandContext* context = m_commands.Context();
    TNode* node = context && context->ContextNode() ? context->ContextNode() : m_form.ActiveNodeLink().GetNode();
    // The notes flag comes only from the context; without one, the subject is always printed as a
    // page.
    return {node, context && context->ShowsNotes()};
}

bool TPrintCommands::CanPrint(const TPrintSubject& subject) const
{
    TNode* node = subject.Node;
    if (subject.Notes)
        return node && node->Parent() && node->InheritsFrom(TNodeClass::ncPVNode);
    // A page or address that a visible preview or the show shows right now;
    // wizards have nothing to print.
    if (!node || !IsShowableKind(node))
        return false;
    TSplitterView* host = m_form.ActiveSplitterView();
    TBrowserView* preview = host ? host->Preview() : nullptr;
    TFullScreenView* player = m_form.ShowCommands().Player();
    // For example, with the preview showing page A and the subject being page B, the result is
    // false unless the visible player shows B.
    return (preview && preview->isVisible() && preview->Node() == node) ||
           (player && player->isVisible() && player->Node() == node);
}

namespace {

// What the print of subject takes: a notes print is the notes; a page asks.
std::optional<TPrintChoice> choiceFor(const TPrintSubject& subject, TSettingsStore& store)
{
    // Notes skip the question and use a default-constructed choice.
    if (subject.Notes)
        return TPrintChoice{};
    // An empty result means the user cancelled, and every caller then stops.
    return AskPrintChoice(store);
}

QString printError()
{
    return QCoreApplication::translate("TPrintForm2", "Error occured while printing document.");
}

} // namespace

void TPrintCommands::Print(const TPrintSubject& subject, bool withDialog)
{
    if (!PrinterPresent()) {
        // A PDF file takes the same print.
        const QString text = tr("There is no default printer currently selected") + QStringLiteral("\n\n") +
                             tr("\"%1\" writes the same into a PDF file. Print to a PDF file now?")
                                 .arg(tr("Print to PDF..."));
        if (MessageDlg(text, mtConfirmation, mbYes | mbNo) == mrYes)
            PrintToPdf(subject);
        return;
    }
    TPrintChoice choice;
    if (withDialog) {
        const std::optional<TPrintChoice> asked = choiceFor(subject, m_form.Store());
        // Short-circuits: cancelling the choice never opens the printer dialog, and cancelling the
        // printer dialog discards the choice.
        if (!asked || !RunPrinterDialog(pdPrint, Printer()))
            return;
        choice = *asked;
    }
    print(subject, choice, {});
}

void TPrintCommands::PrintToPdf(const TPrintSubject& subject)
{
    // Checked here as well because Print reaches this overload when there is no printer, without
    // testing the subject itself.
    if (!CanPrint(subject))
        return;
    const std::optional<TPrintChoice> choice = choiceFor(subject, m_form.Store());
    if (!choice)
        return;
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdSave;
    request.Title = tr("Print to PDF");
    request.Filter = tr("PDF (*.pdf)|*.pdf|All Files (*.*)|*.*");
    request.DefaultExt = "*.pdf";
    const TPVNode* pv = AsPVNode(subject.Node);
    // For example, a page titled Intro becomes Intro.pdf. A handout instead takes its document's
    // file name, and completeBaseName strips only the last suffix, so a.b.x gives a.b.pdf.
    QString name = pv && !pv->Title().empty() ? ShownText(pv->Title()) : tr("Page");
    // A handout is named after its presentation.
    if (const TFileNode* file = choice->Handout ? DocumentOf(subject.Node) : nullptr)
        name = QFileInfo(ShownText(file->FileName())).completeBaseName();
    request.FileName = name + QStringLiteral(".pdf");
    if (const std::optional<QString> chosen = RunFileDialog(request))
        print(subject, *choice, WithDefaultExtension(*chosen, request.DefaultExt));
}

bool TPrintCommands::PrintToPdf(const TPrintSubject& subject, const QString& file)
{
    // Writes without any dialog, using a default choice; an empty file name prints nothing and
    // returns false.
    return !file.isEmpty() && print(subject, TPrintChoice{}, file);
}

bool TPrintCommands::print(const TPrintSubject& subject, const TPrintChoice& choice, const QString& pdfFile)
{
    TSettingsStore& store = m_form.Store();
    if (subject.Notes) {
        // What was typed last is in the node before it prints.
        m_form.Documents().FlushBeforeSave();
        // Success means at least one page was printed. The session printer is passed only when no
        // PDF file is given.
        return PrintNotes(subject.Node, LoadPageSetup(store), pdfFile, pdfFile.isEmpty() ? &Printer() : nullptr) > 0;
    }
    if (!choice.Handout) {
        TPrintForm2 form(store, &m_form);
        // Run is reached only when Prepare succeeds for the printer or the file.
        return pdfFile.isEmpty() ? form.Prepare(subject.Node, Printer()) && form.Run()
                                 : form.Prepare(subject.Node, pdfFile) && form.Run();
    }
    // Notes typed last are in the nodes before the handout prints them.
    m_form.Documents().FlushBeforeSave();
    const TPageSetup setup = LoadPageSetup(store);
    THandoutOptions options;
    options.Layout = choice.Layout;
    options.WithNotes = choice.WithNotes;
    std::string error;
    TPrintOutcome outcome;
    if (pdfFile.isEmpty()) {
        outcome = PrintHandout(subject.Node, Printer(), setup, options, error, &m_form);
    } else {
        // The paper of the session's printer where there is one.
        options.Paper = PrinterPresent() ? Printer().pageLayout().pageSize() : DefaultHandoutPaper();
        options.Orientation = setup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        outcome = WriteHandout(subject.Node, pdfFile, setup, options, error, &m_form);
    }
    // Only a failure is reported; any other outcome that is not poPrinted returns false without a
    // message.
    if (outcome == TPrintOutcome::poFailed)
        MessageDlg(WithReason(printError(), error), mtError, mbOK);
    return outcome == TPrintOutcome::poPrinted;
}

void TPrintCommands::pageSetup()
{
    if (!havePrinter())
        return;
    TPageSetup setup = LoadPageSetup(m_form.Store());
    // The dialog shows the session's printer and paper; only the paper and
    // orientation go back to it, the margins go to the store.
    QPrinter printer;
    printer.setPrinterName(Printer().printerName());
    printer.setPageSize(Printer().pageLayout().pageSize());
    const QPageLayout::Unit unit = setup.Unit == TMarginUnit::muInches ? QPageLayout::Inch : QPageLayout::Millimeter;
    // Stored margins are integers in thousandths of an inch or hundredths of a millimetre. For
    // example, Left 750 in inches is 0.75 in; a 0.5 in result from the dialog stores 500, and the
    // cast truncates 0.4999 to 499.
    const double per = setup.Unit == TMarginUnit::muInches ? 1000.0 : 100.0;
    printer.setPageOrientation(setup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(setup.Left / per, setup.Top / per, setup.Right / per, setup.Bottom / per), unit);
    if (!RunPrinterDialog(pdPageSetup, printer))
        return;
    const QMarginsF margins = printer.pageLayout().margins(unit);
    setup.Landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    setup.Left = static_cast<int>(margins.left() * per);
    setup.Top = static_cast<int>(margins.top() * per);
    setup.Right = static_cast<int>(margins.right() * per);
    setup.Bottom = static_cast<int>(margins.bottom() * per);
    SavePageSetup(m_form.Store(), setup);
    // Only paper size and orientation go back to the session printer; the margins live only in the
    // store.
    Printer().setPageSize(printer.pageLayout().pageSize());
    Printer().setPageOrientation(printer.pageLayout().orientation());
}

void TPrintCommands::printerSetup()
{
    if (!havePrinter())
        return;
    RunPrinterDialog(pdPrinterSetup, Printer());
}

void TPrintCommands::update()
{
    const bool print = CanPrint(ActiveSubject());
    for (cmd::TCommandId id : {cmd::FilePrint, cmd::FilePrintSel, cmd::FilePrintPDF})
        m_commands.Action(id)->setEnabled(print);
    // The printer chosen in this session, else the default one.
    QString printer = m_printer ? m_printer->printerName() : QString();
    // No printer chosen in this session and no default printer gives the plain Print tooltip.
    if (printer.isEmpty())
        printer = QPrinterInfo::defaultPrinterName();
    m_commands.Action(cmd::FilePrint)->setToolTip(printer.isEmpty() ? tr("Print") : tr("Print (%1)").arg(printer));
}

} // namespace pavilo
