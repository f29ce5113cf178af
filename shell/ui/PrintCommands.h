#pragma once
// The print commands: "&Print" (no dialog), "&Print..." (the printer
// dialog first), "Print to PDF..." (a file instead of paper, with or
// without printers), "Page setup..." and "Printer setup...". They print
// the active node: its page as an open preview or the show shows it, or
// its notes while the notes view is the active view. The structure tree's
// "Print" and the show's print commands print their own node's page the
// same way.

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;

namespace pavilo {

class TCommandRegistry;
class TMainForm;
class TNode;
struct TPrintChoice;

// What a print takes: a node's page, or its notes.
struct TPrintSubject {
    TNode* Node = nullptr;
    bool Notes = false;
};

class TPrintCommands {
    Q_DECLARE_TR_FUNCTIONS(TPrintCommands)

public:
    TPrintCommands(TMainForm& form, TCommandRegistry& commands);
    ~TPrintCommands();

    // The active node; its notes while the notes view is the active view.
    TPrintSubject ActiveSubject() const;
    // Notes print for any content node in a tree; a page or an address (no
    // wizard) prints while the active view host's visible preview or the
    // show shows it.
    bool CanPrint(const TPrintSubject& subject) const;

    // Prints subject (the active one when none is named) on paper; with the
    // printer dialog first when asked, and for a page what to print (the
    // page shown or a handout). Without a printer, offers "Print to PDF...".
    void Print(const TPrintSubject& subject, bool withDialog);
    void Print(bool withDialog) { Print(ActiveSubject(), withDialog); }
    // Asks what to print (for a page) and for a file, and prints into it.
    void PrintToPdf(const TPrintSubject& subject);
    void PrintToPdf() { PrintToPdf(ActiveSubject()); }
    // The page shown, or the notes, into the named file; false when nothing
    // was written.
    bool PrintToPdf(const TPrintSubject& subject, const QString& file);
    bool PrintToPdf(const QString& file) { return PrintToPdf(ActiveSubject(), file); }

    // Whether a printer exists; the paper commands say so when none does.
    std::function<bool()> PrinterPresent;
    // The printer of the session: set up by "Printer setup..." and the
    // print dialog, and used by every print on paper.
    QPrinter& Printer();

private:
    bool havePrinter() const;
    // The one way of printing: onto the session's printer, or into pdfFile
    // when one is named.
    bool print(const TPrintSubject& subject, const TPrintChoice& choice, const QString& pdfFile);
    void pageSetup();
    void printerSetup();
    void update();

    TMainForm& m_form;
    TCommandRegistry& m_commands;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace pavilo
