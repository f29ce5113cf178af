#include "shell/ui/PrintCommands.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>

#include "model/ContentNodes.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/FullScreenView.h"
#include "playback/print/ui/NotesPrinting.h"
#include "playback/print/ui/PageSetupStore.h"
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
    PrinterPresent = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
    commands.Add(cmd::FilePageSetup, CommandText("Page setup..."), {}, [this] { pageSetup(); });
    commands.Add(cmd::FilePrinterSetup, CommandText("Printer setup..."), {}, [this] { printerSetup(); });
    commands.Add(cmd::FilePrintSel, CommandText("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Print(true); });
    commands.Add(cmd::FilePrint, CommandText("&Print"), {}, [this] { Print(false); })
        ->setIcon(ThemeIcon("document-print", QStyle::SP_FileIcon));
    commands.Add(cmd::FilePrintPDF, CommandText("Print to PDF..."), {}, [this] { PrintToPdf(); })
        ->setIcon(ThemeIcon("application-pdf", QStyle::SP_FileIcon));
    for (cmd::TCommandId id : {cmd::FilePrint, cmd::FilePrintSel, cmd::FilePrintPDF})
        commands.SetEnabledWhen(id, [this] { return CanPrint(ActiveSubject()); });
    commands.AddUpdate([this] { update(); });
}

bool TPrintCommands::havePrinter() const
{
    if (PrinterPresent())
        return true;
    MessageDlg(CommandText("There is no default printer currently selected"), mtError, mbOK);
    return false;
}

TPrintSubject TPrintCommands::ActiveSubject() const
{
    // The context's own node first: a tree's popup prints the node it
    // opened on, which need not be the active one.
    const ICommandContext* context = m_commands.Context();
    TNode* node = context && context->ContextNode() ? context->ContextNode() : m_form.ActiveNodeLink().GetNode();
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
    return (preview && preview->isVisible() && preview->Node() == node) ||
           (player && player->isVisible() && player->Node() == node);
}

void TPrintCommands::Print(const TPrintSubject& subject, bool withDialog)
{
    if (!havePrinter())
        return;
    if (withDialog) {
        QPrinter printer;
        if (!RunPrinterDialog(pdPrint, printer))
            return;
    }
    print(subject, PaperFile);
}

void TPrintCommands::PrintToPdf(const TPrintSubject& subject)
{
    if (!CanPrint(subject))
        return;
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdSave;
    request.Title = CommandText("Print to PDF");
    request.Filter = CommandText("PDF (*.pdf)|*.pdf|All Files (*.*)|*.*");
    request.DefaultExt = "*.pdf";
    const TPVNode* pv = AsPVNode(subject.Node);
    request.FileName = (pv && !pv->Title().empty() ? ShownText(pv->Title()) : CommandText("Page")) + QStringLiteral(".pdf");
    if (const std::optional<QString> chosen = RunFileDialog(request))
        PrintToPdf(subject, WithDefaultExtension(*chosen, request.DefaultExt));
}

bool TPrintCommands::PrintToPdf(const TPrintSubject& subject, const QString& file)
{
    return !file.isEmpty() && print(subject, file);
}

bool TPrintCommands::print(const TPrintSubject& subject, const QString& pdfFile)
{
    if (subject.Notes) {
        // What was typed last is in the node before it prints.
        m_form.Documents().FlushBeforeSave();
        return PrintNotes(subject.Node, LoadPageSetup(m_form.Store()), pdfFile) > 0;
    }
    TPrintForm2 form(m_form.Store(), &m_form);
    return form.Prepare(subject.Node, pdfFile) && form.Run();
}

void TPrintCommands::pageSetup()
{
    if (!havePrinter())
        return;
    TPageSetup setup = LoadPageSetup(m_form.Store());
    QPrinter printer;
    const QPageLayout::Unit unit = setup.Unit == TMarginUnit::muInches ? QPageLayout::Inch : QPageLayout::Millimeter;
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
}

void TPrintCommands::printerSetup()
{
    if (!havePrinter())
        return;
    QPrinter printer;
    RunPrinterDialog(pdPrinterSetup, printer);
}

void TPrintCommands::update()
{
    const bool print = CanPrint(ActiveSubject());
    for (cmd::TCommandId id : {cmd::FilePrint, cmd::FilePrintSel, cmd::FilePrintPDF})
        m_commands.Action(id)->setEnabled(print);
    const QString printer = QPrinterInfo::defaultPrinterName();
    m_commands.Action(cmd::FilePrint)->setToolTip(printer.isEmpty() ? CommandText("Print") : CommandText("Print (%1)").arg(printer));
}

} // namespace pavilo
