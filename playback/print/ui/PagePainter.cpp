/*
 * Lays one image over printed sheets. MetricsOf reads the printer's geometry. PaintPageImage turns
 * that geometry into margins, a header band and image slices, and draws each slice under a header.
 * PrintPageImage wraps this in one painter job. PrintImageTo adds the PDF path: TPdfOutput::Begin
 * points the printer at a temporary file, and Commit moves it to the chosen name only after the
 * sheets are painted and the file's end marker is found.
 */
#include "playback/print/ui/PagePainter.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace pavilo {

namespace {

// All values are in device pixels. The offsets measure how far in from the paper's corner the
// printable area begins.
TPrinterMetrics MetricsOf(QPrinter& printer)
{
    TPrinterMetrics m;
    m.DpiX = printer.logicalDpiX();
    m.DpiY = printer.logicalDpiY();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    m.PhysicalWidth = paper.width();
    m.PhysicalHeight = paper.height();
    m.OffsetX = page.left() - paper.left();
    m.OffsetY = page.top() - paper.top();
    m.PrintableWidth = page.width();
    m.PrintableHeight = page.height();
    return m;
}

} // namespace

// One page image onto the sheets of an open painter; the first on a new
// sheet when asked.
int PaintPageImage(QPainter& painter, QPrinter& printer, const QImage& image, const QString& title,
                   const TPageSetup& setup, bool newSheetFirst)
{
    const TPrinterMetrics metrics = MetricsOf(printer);
    const TLayoutRect margins = MarginRect(setup, metrics);
    const TLayoutRect header = HeaderBand(metrics);
    const TPrintSlicing slicing = SlicePageImage(margins, image.width(), image.height());
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    // A 10-point header: pixels = 10 × dpi / 72. At 1200 dpi that is 166.67, rounded to 167.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(10.0 * metrics.DpiY / 72))));
    int sheet = 0;
    for (const TPrintSlicing::TSlice& slice : slicing.Slices) {
        // A new page comes before every slice but the first, and before the first as well when the
        // painter already holds earlier pages.
        if (sheet > 0 || newSheetFirst)
            printer.newPage();
        ++sheet;
        // The caller's font is restored afterwards, so the painter is handed back as it was given.
        const QFont previous = painter.font();
        painter.setFont(font);
        const QRect band(header.Left, header.Top, header.Width(), header.Height());
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter,
                         QCoreApplication::translate("TPrintForm2", "Page %1 of %2").arg(sheet).arg(slicing.PageCount));
        painter.setFont(previous);
        // slice.Top and slice.Height pick rows of the image. The target is those rows scaled by
        // Scale, truncated to whole pixels.
        const QRect target(margins.Left, margins.Top, static_cast<int>(std::trunc(image.width() * slicing.Scale)),
                           static_cast<int>(std::trunc(slice.Height * slicing.Scale)));
        painter.drawImage(target, image, QRect(0, slice.Top, image.width(), slice.Height));
    }
    return sheet;
}

void PreparePrinter(QPrinter& printer, bool toPdf, const QString& title, const TPageSetup& setup)
{
    if (toPdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A file has no unprintable edge: the margins of the setup are all.
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    printer.setDocName(title);
    printer.setPageOrientation(setup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

TPdfOutput::TPdfOutput(const QString& pdfFile)
    : m_name(pdfFile), m_file(NativeFileSystem(), QFile::encodeName(pdfFile).toStdString())
{
}

bool TPdfOutput::Begin(QPrinter& printer, std::string& reason)
{
    // errno is cleared so that a Create failure which sets no errno is reported by failure() as
    // EIO.
    errno = 0;
    if (!m_file.Create()) {
        reason = failure(errno);
        return false;
    }
    // The printer writes to the temporary path, never to the chosen name.
    printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(m_file.TemporaryPath())));
    return true;
}

bool TPdfOutput::Begin(std::string& reason)
{
    errno = 0;
    if (!m_file.Create()) {
        reason = failure(errno);
        return false;
    }
    return true;
}

QString TPdfOutput::TemporaryPath() const
{
    return QFile::decodeName(QByteArray::fromStdString(m_file.TemporaryPath()));
}

bool TPdfOutput::Commit(std::string& reason)
{
    // The printer does not tell when the disk refused its last bytes; a
    // PDF written whole ends with its end-of-file marker.
    QFile written(QFile::decodeName(QByteArray::fromStdString(m_file.TemporaryPath())));
    // A file shorter than 16 bytes, or one whose last 16 bytes lack "%%EOF", is reported as a full
    // disk.
    if (!written.open(QIODevice::ReadOnly) || written.size() < 16 || !written.seek(written.size() - 16) ||
        !written.read(16).contains("%%EOF")) {
        reason = failure(ENOSPC);
        return false;
    }
    errno = 0;
    // Only now does the finished file take the chosen name.
    if (!m_file.Commit()) {
        reason = failure(errno);
        return false;
    }
    return true;
}

std::string TPdfOutput::failure(int error) const
{
    // A zero error becomes EIO, so the reason always carries a system message.
    return "Cannot write " + m_name.toStdString() + ": " + std::strerror(error ? error : EIO);
}

int PrintImageTo(QPrinter& printer, const QString& pdfFile, const QImage& image, const QString& title,
                 const TPageSetup& setup, std::string& reason)
{
    if (image.isNull())
        return 0;
    // With no file named, the printer is used as it is set up, without TPdfOutput.
    if (pdfFile.isEmpty())
        return PrintPageImage(printer, image, title, setup);
    TPdfOutput output(pdfFile);
    if (!output.Begin(printer, reason))
        return 0;
    const int sheets = PrintPageImage(printer, image, title, setup);
    // Commit is skipped here, so whatever is under the chosen name stays as it was.
    if (sheets == 0) {
        reason = "Cannot write " + pdfFile.toStdString();
        return 0;
    }
    return output.Commit(reason) ? sheets : 0;
}

int PrintPageImage(QPrinter& printer, const QImage& image, const QString& title, const TPageSetup& setup)
{
    QPainter painter;
    // A null image or a printer that will not start gives 0 with nothing painted.
    if (image.isNull() || !painter.begin(&printer))
        return 0;
    const int sheets = PaintPageImage(painter, printer, image, title, setup, false);
    // If the job fails to close, the sheets already painted are counted as 0.
    return painter.end() ? sheets : 0;
}

} // namespace pavilo
