/*
 * Prints pages as images taken from the browser that shows them, sliced onto sheets with a header
 * band, either to a printer or into a PDF written beside the chosen file and moved into place only
 * when complete. TPrintForm2 runs one print: Prepare records the node and sets up a printer, then
 * Run shows a small modal status window, finds a visible preview or player holding the node's
 * page, waits until it is ready, grabs its picture and prints it. Notes are rendered through an
 * offscreen notes editor. ExportHandoutPdf loads every page of a document in one offscreen browser
 * and paints them, optionally with their notes, into a single PDF. Margins and orientation are
 * stored in the settings store.
 */
#include "playback/ui/PrintForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <QWebEngineScript>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/OutputFile.h"
#include "base/TextCodec.h"
#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "model/NodeLink.h"
#include "model/StringList.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/FullScreenView.h"
#include "shell/ui/Dialogs.h"
#include "shell/ui/ShownText.h"
#include "tools/notes/NotesDocument.h"
#include "web/ComposePage.h"
#include "web/MonikerName.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/NotesEditor.h"
#include "web/qt/ScriptAnswer.h"

namespace pavilo {

namespace {

// How long waitReady polls for the page to become ready before asking the user to abort or retry.
constexpr int kWatchdogMs = 10000;
// How long a page is given to tell its height.
constexpr int kScriptAnswerMs = 10000;

// Runs the event loop for about ms, returning early when the program quits.
void RunEventsFor(int ms)
{
    QEventLoop loop;
    // A 0 ms timer lets pending events run once and then returns, which showStatus uses to get its
    // window painted.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
}

// All values are in device pixels. The offsets are the unprintable edge: a paper rect starting at
// 0 and a page rect starting at 100 give OffsetX 100.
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
    // The header font is 10 points converted to device pixels: at 600 dpi that is 10 * 600 / 72 =
    // 83.3, rounded to 83.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(10.0 * metrics.DpiY / 72))));
    int sheet = 0;
    for (const TPrintSlicing::TSlice& slice : slicing.Slices) {
        // Later slices of one image always start a new sheet. The first does only when asked, so
        // one painter can carry several images in a row.
        if (sheet > 0 || newSheetFirst)
            printer.newPage();
        ++sheet;
        const QFont previous = painter.font();
        painter.setFont(font);
        const QRect band(header.Left, header.Top, header.Width(), header.Height());
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter,
                         QCoreApplication::translate("TPrintForm2", "Page %1 of %2").arg(sheet).arg(slicing.PageCount));
        painter.setFont(previous);
        // Each slice is drawn at the slicing's scale: with Scale 2 a 500-pixel-high strip starting
        // at slice.Top fills 1000 device pixels under the top margin.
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

// The PDF file a print writes. The printer writes into a fresh file beside
// the chosen one, which replaces it once the print is complete: a link
// planted under the chosen name is replaced, never written through, and a
// print that fails leaves what was there.
class TPdfOutput {
public:
    explicit TPdfOutput(const QString& pdfFile)
        : m_name(pdfFile), m_file(NativeFileSystem(), QFile::encodeName(pdfFile).toStdString())
    {
    }

    // Points the printer at the fresh file; false with the reason.
    bool Begin(QPrinter& printer, std::string& reason)
    {
        errno = 0;
        // errno is cleared first so failure reports Create's own error; a failure that sets none
        // is reported as EIO.
        if (!m_file.Create()) {
            reason = failure(errno);
            return false;
        }
        printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(m_file.TemporaryPath())));
        return true;
    }

    // After the printer's job ended well: the finished file takes the
    // chosen name. False with the reason.
    bool Commit(std::string& reason)
    {
        // The printer does not tell when the disk refused its last bytes; a
        // PDF written whole ends with its end-of-file marker.
        QFile written(QFile::decodeName(QByteArray::fromStdString(m_file.TemporaryPath())));
        // A file shorter than 16 bytes, one that cannot be read, or one whose tail lacks the
        // marker all count as cut short, and the failure is reported as no space left.
        if (!written.open(QIODevice::ReadOnly) || written.size() < 16 || !written.seek(written.size() - 16) ||
            !written.read(16).contains("%%EOF")) {
            reason = failure(ENOSPC);
            return false;
        }
        errno = 0;
        if (!m_file.Commit()) {
            reason = failure(errno);
            return false;
        }
        return true;
    }

private:
    std::string failure(int error) const
    {
        // Every message carries a reason: an error of 0 is turned into EIO's text.
        return "Cannot write " + m_name.toStdString() + ": " + std::strerror(error ? error : EIO);
    }

    QString m_name;
    TOutputFile m_file;
};

// Prints the page image into pdfFile when one is named, else onto the
// printer; the number of sheets, 0 when nothing was printed, with the
// reason when a PDF file could not be written.
int PrintImageTo(QPrinter& printer, const QString& pdfFile, const QImage& image, const QString& title,
                 const TPageSetup& setup, std::string& reason)
{
    // A null image prints nothing and leaves reason empty, so the callers show no error for it.
    if (image.isNull())
        return 0;
    if (pdfFile.isEmpty())
        return PrintPageImage(printer, image, title, setup);
    TPdfOutput output(pdfFile);
    if (!output.Begin(printer, reason))
        return 0;
    const int sheets = PrintPageImage(printer, image, title, setup);
    // Zero sheets means the painter could not start or end the job, so the fresh file is not
    // committed.
    if (sheets == 0) {
        reason = "Cannot write " + pdfFile.toStdString();
        return 0;
    }
    return output.Commit(reason) ? sheets : 0;
}

} // namespace

TPageSetup LoadPageSetup(TSettingsStore& store)
{
    std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::PageSetupKeyPath(), false);
    // A stored 2 means inches; anything else, or no key at all, means millimetres with that unit's
    // default margins.
    const int unit = key ? key->ReadInteger(registry::PageMeasurements).value_or(1) : 1;
    TPageSetup setup = TPageSetup::Defaults(unit == 2 ? TMarginUnit::muInches : TMarginUnit::muMillimetres);
    if (!key)
        return setup;
    // Only a stored 1 means landscape; each margin that is not stored keeps the unit's default.
    setup.Landscape = key->ReadInteger(registry::PageOrientation).value_or(0) == 1;
    setup.Left = key->ReadInteger(registry::PageMarginsLeft).value_or(setup.Left);
    setup.Right = key->ReadInteger(registry::PageMarginsRight).value_or(setup.Right);
    setup.Top = key->ReadInteger(registry::PageMarginsTop).value_or(setup.Top);
    setup.Bottom = key->ReadInteger(registry::PageMarginsBottom).value_or(setup.Bottom);
    return setup;
}

void SavePageSetup(TSettingsStore& store, const TPageSetup& setup)
{
    std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::PageSetupKeyPath(), true);
    // With no key, nothing is saved and the caller is not told.
    if (!key)
        return;
    key->WriteInteger(registry::PageOrientation, setup.Landscape ? 1 : 0);
    key->WriteInteger(registry::PageMeasurements, setup.Unit == TMarginUnit::muInches ? 2 : 1);
    key->WriteInteger(registry::PageMarginsLeft, setup.Left);
    key->WriteInteger(registry::PageMarginsRight, setup.Right);
    key->WriteInteger(registry::PageMarginsTop, setup.Top);
    key->WriteInteger(registry::PageMarginsBottom, setup.Bottom);
}

bool IsPrintableNode(const TNode* node)
{
    // A node without a parent, such as a document's root, is never printable.
    return node && node->Parent() && IsShowableKind(node);
}

int PrintPageImage(QPrinter& printer, const QImage& image, const QString& title, const TPageSetup& setup)
{
    QPainter painter;
    // If painter.end() fails, the result is 0, so a job the printer did not finish counts as
    // nothing printed.
    if (image.isNull() || !painter.begin(&printer))
        return 0;
    const int sheets = PaintPageImage(painter, printer, image, title, setup, false);
    return painter.end() ? sheets : 0;
}

QImage RenderBrowser(QWebEngineView* browser)
{
    // The same picture twice in a row: the frame of the last load is drawn.
    QImage last;
    // Up to 40 grabs, the first after 10 ms and the rest after 50 ms each (about 2 s in all). The
    // first grab equal to the one before is taken as settled; otherwise the last grab is returned,
    // or a null image if none was taken.
    for (int i = 0; i < 40 && browser; ++i) {
        RunEventsFor(i == 0 ? 10 : 50);
        if (!browser)
            break;
        QImage now = browser->grab().toImage();
        if (!last.isNull() && now == last)
            return now;
        last = std::move(now);
    }
    return last;
}

bool HasPrintableNotes(const TNode* node)
{
    const TPVNode* pv = AsPVNode(node);
    if (!pv || pv->OutlineText().Empty())
        return false;
    // Notes identical to the normalized default notes document count as no notes, so an untouched
    // page prints no notes sheet.
    return pv->OutlineText().Text() != TStringList::Normalize(kDefaultNotesDocument);
}

QImage RenderNotes(TNode* node, int width)
{
    const TPVNode* pv = AsPVNode(node);
    if (!pv)
        return {};
    // The notes are written to a temporary file as UTF-8 because the editor loads documents from a
    // file; QTemporaryFile removes it when the function returns.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/pvpXXXXXX"));
    const std::string text = text::ToUtf8(pv->OutlineText().Text());
    if (!file.open() || file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush())
        return {};
    TNotesEditor editor;
    // The editor is shown so that it lays out and renders, but never on screen.
    editor.setAttribute(Qt::WA_DontShowOnScreen);
    editor.SetBrowseMode(true);
    editor.resize(width, 600);
    editor.show();
    if (!editor.LoadDocument(file.fileName(), node))
        return {};
    // Waits for DocumentComplete, at most 30 s, unless the document is already ready; a document
    // still not ready gives an empty image.
    QEventLoop loading;
    QObject::connect(&editor, &TNotesEditor::DocumentComplete, &loading, &QEventLoop::quit);
    QTimer::singleShot(30000, &loading, &QEventLoop::quit);
    if (!editor.DocumentReady())
        loading.exec();
    if (!editor.DocumentReady())
        return {};
    const QVariant height = RunScriptAndWait(editor.page(), QStringLiteral("document.documentElement.scrollHeight"),
                                             QWebEngineScript::MainWorld, kScriptAnswerMs)
                                .Value;
    // The editor is made as tall as its content, from 1 to 32000 pixels. A script that gives no
    // answer yields 0, which becomes 1.
    editor.resize(width, std::clamp(height.toInt(), 1, 32000));
    return RenderBrowser(&editor);
}

int PrintNotes(TNode* node, const TPageSetup& setup, const QString& pdfFile)
{
    const TPVNode* pv = AsPVNode(node);
    if (!pv)
        return 0;
    const QString title = QCoreApplication::translate("TPrintForm2", "Notes - ") + ShownText(pv->Title());
    const QImage image = RenderNotes(node);
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, !pdfFile.isEmpty(), title, setup);
    std::string reason;
    const int sheets = PrintImageTo(printer, pdfFile, image, title, setup, reason);
    // Only PDF write failures set a reason; a note that failed to render returns 0 without a
    // message.
    if (!reason.empty())
        MessageDlg(WithReason(QCoreApplication::translate("TPrintForm2", "Error occured while printing document."), reason),
                   mtError, mbOK);
    return sheets;
}

// ---------------------------------------------------------------------------
// The print form

TPrintForm2::TPrintForm2(TSettingsStore& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_printNode(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this))
{
    setObjectName(QStringLiteral("PrintForm2"));
    setWindowTitle(tr("Print preview"));
    m_status = new QLabel(this);
    m_status->setFixedHeight(41);
    m_status->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_status);
    setFixedWidth(200);
    // A single shot: Timer1Fired only sets m_expired, which ends waitReady's polling loop.
    Timer1.setInterval(kWatchdogMs);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TPrintForm2::Timer1Fired);
}

TPrintForm2::~TPrintForm2()
{
    Timer1.stop();
    m_printNode->SetTarget(nullptr);
}

bool TPrintForm2::Prepare(TNode* node, const QString& pdfFile)
{
    if (!IsPrintableNode(node))
        return false;
    // The node is kept through a link rather than a raw pointer; sourceBrowser reads it back from
    // this link and gives no browser when the link yields no node.
    m_printNode->SetTarget(&node->NodeLink());
    const TPVNode* pv = AsPVNode(node);
    m_title = pv ? ShownText(pv->Title()) : tr("(untitled)");
    setWindowTitle(tr("Print - ") + m_title);
    // A new printer is made on each call. Run refuses to print until Prepare has made one.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pdfFile = pdfFile;
    PreparePrinter(*m_printer, !pdfFile.isEmpty(), m_title, LoadPageSetup(m_store));
    m_status->setText(tr("Preparing document for printing..."));
    return true;
}

void TPrintForm2::Timer1Fired()
{
    Timer1.stop();
    m_expired = true;
}

// Only visible views that show this exact node and hold a browser count. A preview wins over a
// player; a preview is ready when its document is done, a player when the page is revealed.
TCustomWebBrowser* TPrintForm2::sourceBrowser(bool& ready)
{
    TNode* node = m_printNode->GetNode();
    ready = false;
    if (!node)
        return nullptr;
    // A preview first, then a player.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* preview = qobject_cast<TBrowserView*>(w);
            preview && preview->isVisible() && preview->Node() == node && preview->HeldBrowser()) {
            ready = preview->DocumentDone();
            return preview->HeldBrowser();
        }
    for (QWidget* w : QApplication::allWidgets())
        if (auto* player = qobject_cast<TFullScreenView*>(w);
            player && player->isVisible() && player->Node() == node && player->HeldBrowser()) {
            ready = player->Revealed();
            return player->HeldBrowser();
        }
    return nullptr;
}

bool TPrintForm2::waitReady(TCustomWebBrowser*& browser)
{
    // Each round polls every 50 ms until the page is ready, its browser disappears, or the 10 s
    // watchdog expires. After a timeout the user is asked; Retry starts a fresh 10 s round.
    for (;;) {
        m_expired = false;
        Timer1.start();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool ready = false;
        while (!m_expired) {
            browser = sourceBrowser(ready);
            if (!browser || ready)
                break;
            RunEventsFor(50);
        }
        Timer1.stop();
        QApplication::restoreOverrideCursor();
        if (ready)
            return true;
        // A browser that disappeared while waiting ends the print silently, without the abort or
        // retry question.
        if (!browser)
            return false;
        if (MessageDlg(tr("The requested document is not ready."), mtInformation, mbAbort | mbRetry) != mrRetry)
            return false;
    }
}

bool TPrintForm2::Run()
{
    m_sheets = 0;
    if (!m_printer)
        return false;
    // The status window is shown before the work starts, and hidden afterwards whether or not
    // anything was printed.
    showStatus();
    const bool printed = print();
    hide();
    return printed;
}

QString TPrintForm2::StatusText() const
{
    return m_status->text();
}

void TPrintForm2::showStatus()
{
    // Only the status text shows, centred on the screen, while the user
    // waits; the rest of the program takes no input meanwhile.
    setWindowModality(Qt::ApplicationModal);
    // The window shrinks to the 200-pixel-wide status line; 41 is the status label's fixed height.
    setFixedSize(200, m_status->height());
    CenterOnScreen(*this);
    show();
    raise();
    // Lets the status window paint before the work that follows keeps the event loop busy.
    RunEventsFor(0);
}

bool TPrintForm2::print()
{
    bool ready = false;
    TCustomWebBrowser* browser = sourceBrowser(ready);
    if (!browser) {
        MessageDlg(tr("Error occured while printing document."), mtError, mbOK);
        return false;
    }
    m_status->setText(tr("Printing document..."));
    // waitReady may replace browser with the one it finds last.
    if (!ready && !waitReady(browser))
        return false;
    if (!browser) {
        MessageDlg(tr("Error occured while printing document."), mtError, mbOK);
        return false;
    }
    const QImage image = RenderBrowser(browser);
    std::string reason;
    // The page setup is read again here, so margins changed since Prepare apply; orientation stays
    // as Prepare set it.
    m_sheets = PrintImageTo(*m_printer, m_pdfFile, image, m_title, LoadPageSetup(m_store), reason);
    if (!reason.empty())
        MessageDlg(WithReason(tr("Error occured while printing document."), reason), mtError, mbOK);
    // Success means at least one sheet was printed.
    return m_sheets > 0;
}

// ---------------------------------------------------------------------------
// The handout

bool ExportHandoutPdf(TNode* document, const QString& pdfFile, const TPageSetup& setup, std::string& error,
                      const std::function<void(const std::string&)>& skipped, bool withNotes)
{
    std::vector<TNode*> pages;
    // Showable page nodes are collected in ForEachNode's order. URL and element nodes cannot be
    // printed from here, so they are reported to skipped with their title, or an empty title when
    // they are not TPVNodes. The document itself and parentless nodes are ignored.
    document->ForEachNode([&](TNode* n) {
        if (n == document || !n->Parent())
            return;
        if (IsShowableKind(n) && n->InheritsFrom(TNodeClass::ncPageNode))
            pages.push_back(n);
        else if (n->InheritsFrom(TNodeClass::ncURLNode) || n->InheritsFrom(TNodeClass::ncElementNode))
            skipped(AsPVNode(n) ? AsPVNode(n)->Title() : std::string());
    });
    QPrinter printer(QPrinter::HighResolution);
    const TPVNode* first = pages.empty() ? nullptr : AsPVNode(pages.front());
    // The PDF's document name is the first page's title, or empty when there are no pages.
    PreparePrinter(printer, true, first ? ShownText(first->Title()) : QString(), setup);
    TPdfOutput output(pdfFile);
    if (!output.Begin(printer, error))
        return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = "Cannot write " + pdfFile.toStdString();
        return false;
    }
    // One offscreen browser is reused for every page, restricted when the document is.
    auto browser = std::make_unique<TCustomWebBrowser>();
    browser->SetSilent(true);
    browser->SetScrollBars(false);
    // Pages of a document from anywhere reach nothing outside it.
    browser->SetRestricted(IsRestricted(document));
    browser->setAttribute(Qt::WA_DontShowOnScreen);
    browser->resize(1024, 768);
    browser->show();
    bool anySheet = false;
    for (TNode* node : pages) {
        const auto* page = static_cast<const TPageNode*>(node);
        // A width or height of 0 or less falls back to 1024 by 768.
        const int width = page->Width() > 0 ? page->Width() : 1024;
        browser->resize(width, page->Height() > 0 ? page->Height() : 768);
        // The page is composed before navigation. A page with an empty source loads about:blank;
        // the others load RootUrl().
        ComposePage(node);
        bool loaded = false;
        QEventLoop loading;
        // loadFinished sets loaded whether or not the load succeeded; the 30 s timer below limits
        // the wait.
        const QMetaObject::Connection done = QObject::connect(browser.get(), &QWebEngineView::loadFinished, &loading, [&] {
            loaded = true;
            loading.quit();
        });
        browser->Navigate(page->Source().Text().empty() ? QStringLiteral("about:blank")
                                                         : QString::fromStdString(RootUrl()));
        QTimer::singleShot(30000, &loading, &QEventLoop::quit);
        if (!loaded)
            loading.exec();
        // Disconnected so this page's handler, which refers to this loop and flag, does not fire
        // for the next page's load.
        QObject::disconnect(done);
        // A page that does not load in 30 s ends the whole export. The painter is ended and the
        // fresh file is not committed.
        if (!loaded) {
            error = "The page \"" + page->Title() + "\" did not finish loading.";
            painter.end();
            return false;
        }
        // A page without a fixed height is printed as tall as its text.
        if (page->Height() <= 0) {
            const QVariant height = RunScriptAndWait(browser->page(), QStringLiteral("document.documentElement.scrollHeight"),
                                                     QWebEngineScript::MainWorld, kScriptAnswerMs)
                                        .Value;
            const int tall = std::clamp(height.toInt(), 1, 32000);
            browser->resize(width, tall);
        }
        const QImage image = RenderBrowser(browser.get());
        // anySheet is passed as newSheetFirst, so only the very first image starts on the first
        // sheet. A page of 2 slices fills sheets 1 and 2, and the next page opens on sheet 3. Once
        // set, anySheet stays true even if a later image gives no sheet.
        anySheet = PaintPageImage(painter, printer, image, ShownText(page->Title()), setup, anySheet) > 0 || anySheet;
        if (withNotes && HasPrintableNotes(node)) {
            const QImage notes = RenderNotes(node);
            const QString title = QCoreApplication::translate("TPrintForm2", "Notes - ") + ShownText(page->Title());
            anySheet = PaintPageImage(painter, printer, notes, title, setup, anySheet) > 0 || anySheet;
        }
    }
    // A failed end means the PDF was not written out; Commit then checks the file's end marker
    // before moving it into place.
    if (!painter.end()) {
        error = "Cannot write " + pdfFile.toStdString();
        return false;
    }
    return output.Commit(error);
}

} // namespace pavilo
