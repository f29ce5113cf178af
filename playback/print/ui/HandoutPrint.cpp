/*
 * Writes a presentation's handout into a PDF file or onto a printer while a progress window runs.
 * WriteHandout climbs from the given node to the root and lets ExportHandoutPdf write the file
 * directly. PrintHandout first writes the handout into a temporary folder, using the printer's own
 * paper and orientation, and then PrintPdfSheets draws each sheet of that file onto the printer in
 * bands. One TProgress serves both stages, with its label changed between them. outcome tells a
 * cancel from a failure by whether the work left an error reason.
 */
#include "playback/print/ui/HandoutPrint.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/Node.h"

namespace pavilo {

namespace {

// How many pixels a band of a sheet holds while it is drawn: 32 MB.
constexpr qint64 kBandPixels = 8 * 1024 * 1024;

// The print's progress window: shown when the work takes a while, its
// Cancel ending the work.
class TProgress {
public:
    // The range starts as 0 to 1 and is reset by the first callback to the real total. The window
    // appears only once 500 ms have passed.
    explicit TProgress(QWidget* parent)
        : m_dialog(QCoreApplication::translate("TPrintForm2", "Preparing document for printing..."),
                   QCoreApplication::translate("TPrintForm2", "Cancel"), 0, 1, parent)
    {
        m_dialog.setWindowTitle(QCoreApplication::translate("TPrintChoice", "Print"));
        m_dialog.setAccessibleName(m_dialog.windowTitle());
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(500);
        // Without these two settings, reaching the maximum at the end of the export stage would
        // hide the window or start it over before the printing stage begins.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }

    void SetLabel(const QString& text) { m_dialog.setLabelText(text); }

    // The callback the work calls: false once the user cancelled.
    std::function<bool(int, int)> Callback()
    {
        // The lambda captures this, so it must not be called after the TProgress is gone; both
        // callers keep it local to the call that uses it. With a total of 0 the maximum becomes 1,
        // which keeps the range valid. For example, a call with 3 done out of 10 sets the maximum
        // to 10 and the value to 3. processEvents lets the window repaint and lets a Cancel click
        // be seen.
        return [this](int done, int total) {
            if (m_dialog.maximum() != total)
                m_dialog.setMaximum(std::max(1, total));
            m_dialog.setValue(std::clamp(done, 0, m_dialog.maximum()));
            QCoreApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }

    bool Cancelled() const { return m_dialog.wasCanceled(); }
    QProgressDialog& Dialog() { return m_dialog; }

private:
    QProgressDialog m_dialog;
};

// A cancel counts only when no reason was set. The export returns false with an empty error when
// cancelled, and PrintPdfSheets clears error when cancelled; a cancel that comes together with a
// reason is reported as a failure.
TPrintOutcome outcome(bool done, const std::string& error, const TProgress& progress)
{
    if (done)
        return TPrintOutcome::poPrinted;
    return progress.Cancelled() && error.empty() ? TPrintOutcome::poCancelled : TPrintOutcome::poFailed;
}

} // namespace

// Follows Parent() links up to the root. A null node returns null.
TNode* PresentationOf(TNode* node)
{
    while (node && node->Parent())
        node = node->Parent();
    return node;
}

// options is taken by value, so replacing Progress leaves the caller's copy untouched. The names
// of skipped pages are discarded.
TPrintOutcome WriteHandout(TNode* node, const QString& pdfFile, const TPageSetup& setup, THandoutOptions options,
                           std::string& error, QWidget* parent)
{
    TProgress progress(parent);
    options.Progress = progress.Callback();
    const bool written = ExportHandoutPdf(PresentationOf(node), pdfFile, setup, options, error, [](const std::string&) {});
    return outcome(written, error, progress);
}

TPrintOutcome PrintHandout(TNode* node, QPrinter& printer, const TPageSetup& setup, THandoutOptions options,
                           std::string& error, QWidget* parent)
{
    // The folder, together with handout.pdf, is removed when work goes out of scope. That happens
    // after PrintPdfSheets has finished reading the file.
    QTemporaryDir work;
    if (!work.isValid()) {
        error = "No temporary folder for the handout";
        return TPrintOutcome::poFailed;
    }
    // The printer's paper as it was chosen.
    options.Paper = printer.pageLayout().pageSize();
    options.Orientation = printer.pageLayout().orientation();
    const QString file = work.filePath(QStringLiteral("handout.pdf"));
    TProgress progress(parent);
    options.Progress = progress.Callback();
    if (!ExportHandoutPdf(PresentationOf(node), file, setup, options, error, [](const std::string&) {}))
        return outcome(false, error, progress);
    // The export stage is over at this point; the same window now counts printed sheets.
    progress.SetLabel(QCoreApplication::translate("TPrintForm2", "Printing document..."));
    return outcome(PrintPdfSheets(file, printer, error, progress.Callback()) > 0, error, progress);
}

int PrintPdfSheets(const QString& pdfFile, QPrinter& printer, std::string& error,
                   const std::function<bool(int done, int total)>& progress)
{
    QPdfDocument pdf;
    if (pdf.load(pdfFile) != QPdfDocument::Error::None || pdf.pageCount() <= 0) {
        error = "Cannot read " + pdfFile.toStdString();
        return 0;
    }
    // The printer numbers sheets from 1, while QPdfDocument counts from 0, hence sheet - 1 below.
    // With 5 sheets: from 2 to 0 prints 2 to 5; from 2 to 9 is clipped to 5; from 7 fails, because
    // first is greater than last.
    int first = 1;
    int last = pdf.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first > last) {
        error = "The handout has no sheet " + std::to_string(first);
        return 0;
    }
    const int total = last - first + 1;
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = "The printer did not start the print";
        return 0;
    }
    // The sheets carry their own margins: they fill the paper, drawn from
    // its corner rather than from where the printer's printable area begins.
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect printable = printer.pageRect(QPrinter::DevicePixel).toRect();
    // The painter's origin is the printable area's corner. With the printable area at (100,120),
    // corner is (-100,-120), so each sheet is drawn from the paper's own corner.
    const QPoint corner = paper.topLeft() - printable.topLeft();
    int printed = 0;
    for (int sheet = first; sheet <= last; ++sheet) {
        // Called before each sheet with the sheets done so far. On a cancel the job is aborted and
        // error is cleared, so the caller sees a cancellation rather than a failure.
        if (progress && !progress(printed, total)) {
            printer.abort();
            painter.end();
            error.clear();
            return 0;
        }
        // painter.begin has already opened the first page, so a new page is needed only between
        // sheets.
        if (printed > 0 && !printer.newPage()) {
            error = "The printer took no further sheet";
            painter.end();
            return 0;
        }
        const QSizeF points = pdf.pagePointSize(sheet - 1);
        // The sheet is fitted to the paper while keeping its shape. For example, 595x842 pt onto
        // 4960x7016 px gives min(8.336, 8.3325) = 8.3325, so the size is 4958x7016.
        const double perPoint = std::min(paper.width() / points.width(), paper.height() / points.height());
        const QSize size(std::max(1, int(std::lround(points.width() * perPoint))),
                         std::max(1, int(std::lround(points.height() * perPoint))));
        // Each band holds at most kBandPixels pixels, with at least 16 rows and no more than the
        // sheet's height. At width 4958 that is 1691 rows per band, so a height of 7016 takes five
        // bands, the last one 252 rows.
        const int band = static_cast<int>(std::clamp<qint64>(kBandPixels / size.width(), 16, size.height()));
        for (int top = 0; top < size.height(); top += band) {
            const int height = std::min(band, size.height() - top);
            QPdfDocumentRenderOptions options;
            options.setScaledSize(size);
            // The whole sheet's scale is kept and only this band's rows are clipped, so the bands
            // join without seams.
            options.setScaledClipRect(QRect(0, top, size.width(), height));
            const QImage rendered = pdf.render(sheet - 1, QSize(size.width(), height), options);
            // The engine leaves the paper transparent: white under it, so
            // that the printer gets plain colour.
            QImage opaque(rendered.size(), QImage::Format_RGB32);
            opaque.fill(Qt::white);
            QPainter(&opaque).drawImage(0, 0, rendered);
            painter.drawImage(corner + QPoint(0, top), opaque);
        }
        ++printed;
    }
    // A final report that fills the bar.
    if (progress)
        progress(total, total);
    // A job the printer could not close counts as nothing printed.
    if (!painter.end()) {
        error = "The printer did not finish the print";
        return 0;
    }
    return printed;
}

} // namespace pavilo
