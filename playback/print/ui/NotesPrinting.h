#pragma once
// Printing a node's speaker's notes.

#include <QString>

#include "playback/print/PrintLayout.h"

namespace pavilo {

class TNode;

// Prints the node's notes with "Notes - " and its title in every header:
// to the default printer, or into pdfFile when one is named. The number of
// sheets, 0 when nothing was printed; a PDF file that could not be written
// is reported with MessageDlg.
int PrintNotes(TNode* node, const TPageSetup& setup, const QString& pdfFile = {});

} // namespace pavilo
