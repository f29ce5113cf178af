#pragma once
// Painting page pictures onto sheets: each picture scaled to the width
// between the margins, cut into as many sheets as its height needs, each
// with a header band holding the title and "Page %d of %d". The same layout
// goes to a printer or into a PDF file, which is written as every output
// file is (see base/OutputFile.h): it replaces what was under its name once
// complete, a link there included, and a print that fails leaves that as
// it was.

#include <QImage>
#include <QString>

#include <string>

#include "base/OutputFile.h"
#include "playback/print/PrintLayout.h"

class QPainter;
class QPrinter;

namespace pavilo {

// The printer's orientation and document name, and for a PDF file no
// unprintable edge.
void PreparePrinter(QPrinter& printer, bool toPdf, const QString& title, const TPageSetup& setup);
// One page picture onto the sheets of an open painter, the first on a new
// sheet when asked; the number of sheets.
int PaintPageImage(QPainter& painter, QPrinter& printer, const QImage& image, const QString& title,
                   const TPageSetup& setup, bool newSheetFirst);
// Prints the page image onto printer (a job of its own) with the title in
// every header; the number of sheets printed, 0 when the printer failed.
int PrintPageImage(QPrinter& printer, const QImage& image, const QString& title, const TPageSetup& setup);
// Prints the page image into pdfFile when one is named, else onto the
// printer; the number of sheets, 0 when nothing was printed, with the
// reason when a PDF file could not be written.
int PrintImageTo(QPrinter& printer, const QString& pdfFile, const QImage& image, const QString& title,
                 const TPageSetup& setup, std::string& reason);

// The PDF file a print writes. The printer writes into a fresh file beside
// the chosen one, which replaces it once the print is complete: a link
// planted under the chosen name is replaced, never written through, and a
// print that fails leaves what was there.
class TPdfOutput {
public:
    explicit TPdfOutput(const QString& pdfFile);

    // Points the printer at the fresh file; false with the reason.
    bool Begin(QPrinter& printer, std::string& reason);
    // Makes the fresh file for a writer of its own, which writes it at
    // TemporaryPath(); false with the reason.
    bool Begin(std::string& reason);
    QString TemporaryPath() const;

    // After the printer's job ended well: the finished file takes the
    // chosen name. False with the reason.
    bool Commit(std::string& reason);

private:
    std::string failure(int error) const;

    QString m_name;
    TOutputFile m_file;
};

} // namespace pavilo
