#pragma once
// The whole presentation as a handout in a PDF file.

#include <QString>

#include <functional>
#include <string>

#include "playback/print/PrintLayout.h"

namespace pavilo {

class TNode;

// Every page node in tree order, each laid out from a sheet of its own,
// launcher pages too. Addresses and elements are left out and named to
// skipped. False with the reason when the file could not be written,
// whatever was under its name then as it was; written as every PDF file of
// a print is (TPdfOutput). With notes, each page's notes (when it has any)
// follow it, printed the same way under "Notes - " and its title.
bool ExportHandoutPdf(TNode* document, const QString& pdfFile, const TPageSetup& setup, std::string& error,
                      const std::function<void(const std::string&)>& skipped, bool withNotes = false);

} // namespace pavilo
