#pragma once
// The print commands: "&Print" (no dialog), "&Print..." (the printer
// dialog first), "Print to PDF..." (a file instead of paper, with or
// without printers), "Page setup..." and "Printer setup...". The page of
// the active node is printed as an open preview or the show shows it.

#include <functional>

class QString;

namespace pavilo {

class TCommandRegistry;
class TMainForm;

class TPrintCommands {
public:
    TPrintCommands(TMainForm& form, TCommandRegistry& commands);

    // Prints the active node's page; with the printer dialog first when asked.
    void Print(bool withDialog);
    // Asks for a file and prints the active node's page into it.
    void PrintToPdf();
    // The same into the named file; false when nothing was written.
    bool PrintToPdf(const QString& file);

    // Whether a printer exists; the paper commands say so when none does.
    std::function<bool()> PrinterPresent;

private:
    bool havePrinter() const;
    void pageSetup();
    void printerSetup();
    void update();

    TMainForm& m_form;
    TCommandRegistry& m_commands;
};

} // namespace pavilo
