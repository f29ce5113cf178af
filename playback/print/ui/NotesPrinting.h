#pragma once
// Printing a node's speaker's notes.

#include <QString>

class QPrinter;

#include "playback/print/PrintLayout.h"

namespace pavilo {

class TNode;

// Prints the node's notes with "Notes - " and its title in every header:
// into pdfFile when one is named, else onto paper as the user set it up
// (none: the default printer). The number of sheets, 0 when nothing was
// printed; a PDF file that could not be written is reported with
// MessageDlg.
int PrintNotes(TNode* node, const TPageSetup& setup, const QString& pdfFile = {}, QPrinter* paper = nullptr);

} // namespace pavilo
