#pragma once
// The whole presentation as a handout in a PDF file: its pages in show
// order, several to a sheet or one with its notes, each printed by the
// browser engine itself so that its text stays text.

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "playback/print/PrintLayout.h"

namespace pavilo {

class TNode;

// What the user chose for a handout.
struct THandoutOptions {
    THandoutLayout Layout = THandoutLayout::hlOne;
    QPageSize Paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    // With one page a sheet: each page's notes (when it has any) follow it.
    bool WithNotes = false;
    // How long a page is given to finish loading.
    int LoadLimitMs = 30000;
    // Told how many of the presentation's pages are done, out of how many,
    // after each page and before the sheets are written; false cancels.
    std::function<bool(int done, int total)> Progress;
};

// Letter where the locale's country writes on it (the United States and
// Canada), A4 elsewhere.
QPageSize DefaultHandoutPaper(const QLocale& locale = QLocale());
// "A4", "Letter", "A3", "A5" or "Legal" (any letter case); none otherwise.
std::optional<QPageSize> HandoutPaperFromName(const QString& name);

// Writes the handout of the document into pdfFile, within the margins of
// setup (its orientation is the options'). Pages come in show order, each
// framed with its title under it; a launcher page shows its title and the
// program it starts, an address its title and the address; empty pages
// and elements are left out and named to skipped. A header holds the
// presentation's title, a footer "Page n of m". The pages load sealed as
// in the show; one that does not finish loading within the limit fails the
// handout with its title named. False with the reason when the file could
// not be written, whatever was under its name then as it was; written as
// every PDF file of a print is (TPdfOutput). The pages' own PDF files are
// kept in a temporary folder until the sheets are written, so memory stays
// bounded by a few pages however long the presentation. Cancelled through
// the options' Progress: false with no reason, nothing under pdfFile
// touched.
bool ExportHandoutPdf(TNode* document, const QString& pdfFile, const TPageSetup& setup,
                      const THandoutOptions& options, std::string& error,
                      const std::function<void(const std::string&)>& skipped);

// One page a sheet on the default paper, oriented as setup says.
bool ExportHandoutPdf(TNode* document, const QString& pdfFile, const TPageSetup& setup, std::string& error,
                      const std::function<void(const std::string&)>& skipped, bool withNotes = false);

} // namespace pavilo
