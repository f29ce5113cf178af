#pragma once
// The print commands: "&Print" (no dialog), "&Print..." (the printer
// dialog first), "Print to PDF..." (a file instead of paper, with or
// without printers), "Page setup..." and "Printer setup...". They print
// the active node: its page as an open preview or the show shows it, or
// its notes while the notes view is the active view. The structure tree's
// "Print" and the show's print commands print their own node's page the
// same way.

#include <QString>

#include <functional>

namespace pavilo {

class TCommandRegistry;
class TMainForm;
class TNode;

// What a print takes: a node's page, or its notes.
struct TPrintSubject {
    TNode* Node = nullptr;
    bool Notes = false;
};

class TPrintCommands {
public:
    TPrintCommands(TMainForm& form, TCommandRegistry& commands);

    // The active node; its notes while the notes view is the active view.
    TPrintSubject ActiveSubject() const;
    // Notes print for any content node in a tree; a page or an address (no
    // wizard) prints while the active view host's visible preview or the
    // show shows it.
    bool CanPrint(const TPrintSubject& subject) const;

    // Prints subject (the active one when none is named) on paper; with the
    // printer dialog first when asked.
    void Print(const TPrintSubject& subject, bool withDialog);
    void Print(bool withDialog) { Print(ActiveSubject(), withDialog); }
    // Asks for a file and prints subject into it.
    void PrintToPdf(const TPrintSubject& subject);
    void PrintToPdf() { PrintToPdf(ActiveSubject()); }
    // The same into the named file; false when nothing was written.
    bool PrintToPdf(const TPrintSubject& subject, const QString& file);
    bool PrintToPdf(const QString& file) { return PrintToPdf(ActiveSubject(), file); }

    // Whether a printer exists; the paper commands say so when none does.
    std::function<bool()> PrinterPresent;
    // Where paper goes: the default printer, or this PDF file when one is
    // named (tests stand a file in for the printer).
    QString PaperFile;

private:
    bool havePrinter() const;
    // The one way of printing: onto the default printer, or into pdfFile
    // when one is named.
    bool print(const TPrintSubject& subject, const QString& pdfFile);
    void pageSetup();
    void printerSetup();
    void update();

    TMainForm& m_form;
    TCommandRegistry& m_commands;
};

} // namespace pavilo
