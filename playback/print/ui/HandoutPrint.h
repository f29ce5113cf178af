#pragma once
// A handout made from the print commands: into a PDF file, or onto the
// printer the user chose. Long work shows its progress and can be
// cancelled; a cancelled or failed print leaves no file behind.

#include <QString>

#include <functional>
#include <string>

#include "playback/print/ui/Handout.h"

class QPrinter;
class QWidget;

namespace pavilo {

enum class TPrintOutcome { poPrinted, poCancelled, poFailed };

// The handout of the presentation that holds node, into pdfFile, with a
// progress window over parent while it is made. The reason when it failed.
TPrintOutcome WriteHandout(TNode* node, const QString& pdfFile, const TPageSetup& setup, THandoutOptions options,
                           std::string& error, QWidget* parent);

// The same onto printer: written into a temporary PDF file first, then
// each sheet drawn onto the printer (PrintPdfSheets).
TPrintOutcome PrintHandout(TNode* node, QPrinter& printer, const TPageSetup& setup, THandoutOptions options,
                           std::string& error, QWidget* parent);

// Every sheet of a PDF file onto printer as one job, drawn at the
// printer's own resolution in bands, so that memory stays bounded; the
// printer's page range is honoured, its copies are the print system's.
// progress is told the sheets done out of the sheets to print; false
// cancels (the job is aborted). The number of sheets printed, 0 with the
// reason when none was.
int PrintPdfSheets(const QString& pdfFile, QPrinter& printer, std::string& error,
                   const std::function<bool(int done, int total)>& progress = {});

// The presentation (the file node) that holds node.
TNode* PresentationOf(TNode* node);

} // namespace pavilo
