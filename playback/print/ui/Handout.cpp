#include "playback/print/ui/Handout.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

// qpdf without its old pointer type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "base/TextCodec.h"
#include "gui/ShownText.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "notes/NotesDocument.h"
#include "notes/ui/NotesPicture.h"
#include "playback/ShowableNodes.h"
#include "playback/print/ui/PagePainter.h"
#include "web/ComposePage.h"
#include "web/MonikerName.h"
#include "web/ShowOrder.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/ScriptAnswer.h"

namespace pavilo {

namespace {

// Sheets are drawn in tenths of a point.
constexpr int kDpi = 720;
// How long a page is given to tell its size, and the engine to print it.
constexpr int kScriptAnswerMs = 10000;
constexpr int kPrintMs = 30000;
// A CSS pixel is three quarters of a point.
constexpr double kPointsPerPixel = 0.75;
// The tallest page a PDF reader takes (200 inches); a taller page comes
// from the engine in parts that are stacked again on the sheet.
constexpr double kTallestPagePoints = 14400;
// Notes are laid out as on a screen and drawn scaled onto the sheet, so
// that sizes in pixels and in points both read as they do on screen.
constexpr double kNotesDpi = 96;

int points(double pt)
{
    return static_cast<int>(std::lround(pt * kDpi / 72.0));
}

QRectF toQRect(const TLayoutRect& r)
{
    return QRectF(r.Left, r.Top, r.Width(), r.Height());
}

// One thing the handout prints: a page by the engine, or a text cell.
struct TItem {
    TNode* Node = nullptr;
    QString Title;
    // A text cell's lines (a launcher's program, an address); empty for a page.
    QString Label, Value;
    // The page's own PDF and its pages' sizes in points, stacked top down.
    QString PdfFile;
    struct TPart {
        double Left = 0, Bottom = 0, Width = 0, Height = 0;
    };
    std::vector<TPart> Parts;
    double Width = 0, Height = 0;
    // Laid out when printed, with where it is cut between sheets.
    std::shared_ptr<QTextDocument> Notes;
    std::vector<std::pair<int, int>> NotesSlices;
    bool IsText() const { return PdfFile.isEmpty(); }
};

// One sheet: the items in its cells, or a part of one item's notes.
struct TSheet {
    std::vector<int> Items;
    int NotesItem = -1;
    int NotesSlice = 0;
};

// A document's notes never load anything: no pictures, no style sheets.
class TSealedTextDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Every content node, as the show plays them: from each root's home
// forward; a menu page's children, which the show reaches by jumps (each
// leads back to the menu), right after it in the menu's order.
void addInShowOrder(TNode* first, std::vector<TNode*>& out, std::unordered_set<TNode*>& seen)
{
    for (TNode* n = first; n && seen.insert(n).second; n = ShowStepTarget(ssForward, n, nullptr)) {
        out.push_back(n);
        const TPVNode* pv = AsPVNode(n);
        if (pv && pv->HasMenu())
            for (TNode* child : n->Children())
                addInShowOrder(child, out, seen);
    }
}

std::vector<TNode*> nodesInShowOrder(TNode* document)
{
    std::vector<TNode*> out;
    std::unordered_set<TNode*> seen;
    if (document->ClassId() == TNodeClass::ncRootNode)
        addInShowOrder(ShowStepTarget(ssHome, nullptr, document), out, seen);
    else
        for (TNode* root : document->Children())
            addInShowOrder(ShowStepTarget(ssHome, nullptr, root), out, seen);
    return out;
}

QString presentationTitle(TNode* document)
{
    TNode* root = document->ClassId() == TNodeClass::ncRootNode ? document : document->FirstChild();
    if (root && root->ClassId() == TNodeClass::ncRootNode) {
        const std::string& title = static_cast<const TRootNode*>(root)->Title();
        if (!title.empty())
            return ShownText(title);
    }
    const TFileNode* file = DocumentOf(document);
    return file ? ShownText(file->FileName().substr(file->FileName().find_last_of('/') + 1)) : QString();
}

bool blank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// What a page's script world tells of it: its size in CSS pixels, and
// whether it shows anything at all. Run apart from the page's own scripts.
const char* kMeasureScript = R"((function () {
  var d = document.documentElement, b = document.body;
  var w = Math.max(d ? d.scrollWidth : 0, b ? b.scrollWidth : 0);
  var h = Math.max(d ? d.scrollHeight : 0, b ? b.scrollHeight : 0);
  var text = !!(b && (b.innerText || '').trim().length);
  var things = !!document.querySelector('img,svg,canvas,video,audio,iframe,object,embed,input,button,select,textarea,hr,table');
  var painted = [d, b].some(function (e) {
    if (!e) return false;
    var s = getComputedStyle(e);
    return s.backgroundImage !== 'none' ||
           (s.backgroundColor !== 'rgba(0, 0, 0, 0)' && s.backgroundColor !== 'rgb(255, 255, 255)');
  });
  return [w, h, text || things || painted];
})())";

// Prints pages one after the other in one hidden browser, sealed as the
// show's pages are.
class TPagePrinter {
public:
    TPagePrinter(bool restricted, int loadLimitMs) : m_loadLimitMs(loadLimitMs)
    {
        m_browser->SetSilent(true);
        m_browser->SetScrollBars(false);
        // Pages of a document from anywhere reach nothing outside it.
        m_browser->SetRestricted(restricted);
        m_browser->setAttribute(Qt::WA_DontShowOnScreen);
        m_browser->resize(1024, 768);
        m_browser->show();
    }

    enum TResult { prPrinted, prEmpty, prFailed };

    TResult Print(TNode* node, TItem& item, const QString& pdfFile, std::string& error)
    {
        const auto* page = static_cast<const TPageNode*>(node);
        const int width = page->Width() > 0 ? page->Width() : 1024;
        m_browser->resize(width, page->Height() > 0 ? page->Height() : 768);
        ComposePage(node);
        bool loaded = false;
        QEventLoop loading;
        const QMetaObject::Connection done =
            QObject::connect(m_browser.get(), &QWebEngineView::loadFinished, &loading, [&] {
                loaded = true;
                loading.quit();
            });
        m_browser->Navigate(QString::fromStdString(RootUrl()));
        QTimer::singleShot(m_loadLimitMs, &loading, &QEventLoop::quit);
        if (!loaded)
            loading.exec();
        QObject::disconnect(done);
        if (!loaded) {
            error = "The page \"" + page->Title() + "\" did not finish loading.";
            return prFailed;
        }
        const QVariantList measured = RunScriptAndWait(m_browser->page(), QString::fromLatin1(kMeasureScript),
                                                       QWebEngineScript::ApplicationWorld, kScriptAnswerMs)
                                          .Value.toList();
        if (measured.size() == 3 && !measured[2].toBool())
            return prEmpty;
        // The page's own width, as tall as its content, so that nothing is
        // cut; wider content than the page is taken in whole.
        const int contentWidth = measured.size() == 3 ? measured[0].toInt() : 0;
        const int contentHeight = measured.size() == 3 ? measured[1].toInt() : 0;
        const double w = std::clamp(std::max(width, contentWidth), 1, 4 * width) * kPointsPerPixel;
        const double h = std::clamp(std::max({contentHeight, page->Height(), 1}), 1, 1000000) * kPointsPerPixel;
        const QPageLayout layout(QPageSize(QSizeF(w, std::min(h, kTallestPagePoints)), QPageSize::Point, QString(),
                                           QPageSize::ExactMatch),
                                 QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        QWebEnginePage* engine = m_browser->page();
        const TScriptAnswer printed = WaitForScriptAnswer(
            [engine, layout](TScriptAnswerSink sink) {
                engine->printToPdf([sink](const QByteArray& pdf) { sink(pdf); }, layout);
            },
            kPrintMs);
        const QByteArray pdf = printed.Value.toByteArray();
        if (pdf.isEmpty()) {
            error = "The page \"" + page->Title() + "\" could not be printed.";
            return prFailed;
        }
        QFile out(pdfFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.flush()) {
            error = "Cannot write " + pdfFile.toStdString();
            return prFailed;
        }
        item.PdfFile = pdfFile;
        // The sizes the engine gave its pages.
        QPDF parsed;
        parsed.setSuppressWarnings(true);
        parsed.processMemoryFile(pdfFile.toStdString().c_str(), pdf.constData(), static_cast<size_t>(pdf.size()));
        for (QPDFPageObjectHelper& p : QPDFPageDocumentHelper(parsed).getAllPages()) {
            const QPDFObjectHandle::Rectangle box = p.getMediaBox().getArrayAsRectangle();
            item.Parts.push_back({box.llx, box.lly, box.urx - box.llx, box.ury - box.lly});
            item.Width = std::max(item.Width, box.urx - box.llx);
            item.Height += box.ury - box.lly;
        }
        if (item.Parts.empty()) {
            error = "The page \"" + page->Title() + "\" could not be printed.";
            return prFailed;
        }
        return prPrinted;
    }

private:
    std::unique_ptr<TCustomWebBrowser> m_browser = std::make_unique<TCustomWebBrowser>();
    int m_loadLimitMs;
};

// The notes of a node laid out width dots wide, with the bottoms of its
// lines; none when it has no notes worth printing.
std::shared_ptr<QTextDocument> layOutNotes(TNode* node, int width, std::vector<int>& lineBottoms)
{
    const TPVNode* pv = AsPVNode(node);
    if (!pv || !HasPrintableNotes(node))
        return nullptr;
    std::string notes = text::ToUtf8(pv->OutlineText().Text());
    if (IsRichTextNotes(notes))
        notes = ConvertRichTextNotes(notes);
    auto doc = std::make_shared<TSealedTextDocument>();
    static QImage screen = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(static_cast<int>(std::lround(kNotesDpi / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(kNotesDpi / 0.0254)));
        return image;
    }();
    doc->documentLayout()->setPaintDevice(&screen);
    doc->setUseDesignMetrics(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(11);
    doc->setDefaultFont(font);
    doc->setHtml(QString::fromStdString(notes));
    const double scale = kDpi / kNotesDpi;
    doc->setTextWidth(width / scale);
    if (doc->toPlainText().trimmed().isEmpty())
        return nullptr;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QRectF box = doc->documentLayout()->blockBoundingRect(b);
        const QTextLayout* layout = b.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lineBottoms.push_back(static_cast<int>(std::ceil((box.top() + line.y() + line.height()) * scale)));
        }
    }
    std::sort(lineBottoms.begin(), lineBottoms.end());
    return doc;
}

// The sheets' decorations: header, footer, frames, titles, lines, text
// cells and notes, as vector text in one PDF, fonts embedded once.
class TSheetPainter {
public:
    TSheetPainter(QPainter& painter, const THandoutSheet& sheet, const QString& title, int sheetCount, bool small)
        : m_painter(painter), m_sheet(sheet), m_title(title), m_sheetCount(sheetCount)
    {
        m_small.setFamily(QStringLiteral("DejaVu Sans"));
        m_small.setPointSizeF(small ? 8 : 9);
        m_bold = m_small;
        m_bold.setBold(true);
        m_bold.setPointSizeF(small ? 9 : 11);
    }

    void Decorate(int sheetNumber)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        const QRectF header = toQRect(m_sheet.Header);
        const QFontMetricsF metrics(font, m_painter.device());
        m_painter.drawText(header, Qt::AlignLeft | Qt::AlignTop,
                           metrics.elidedText(m_title, Qt::ElideRight, header.width()));
        m_painter.setPen(QPen(Qt::darkGray, points(0.5)));
        m_painter.drawLine(QPointF(header.left(), header.bottom()), QPointF(header.right(), header.bottom()));
        m_painter.setPen(Qt::black);
        m_painter.drawText(toQRect(m_sheet.Footer), Qt::AlignHCenter | Qt::AlignBottom,
                           QCoreApplication::translate("TPrintForm2", "Page %1 of %2").arg(sheetNumber).arg(m_sheetCount));
    }

    // A page's frame and title; where the page goes.
    TLayoutRect Cell(const THandoutCell& cell, const TItem& item)
    {
        const TPlacedPage placed = item.IsText() ? PlaceInCell(cell, 4, 3) : PlaceInCell(cell, item.Width, item.Height);
        m_painter.setPen(QPen(Qt::darkGray, points(0.75)));
        m_painter.setBrush(Qt::NoBrush);
        const double out = points(0.75) / 2.0;
        m_painter.drawRect(toQRect(placed.Page).adjusted(-out, -out, out, out));
        m_painter.setFont(m_small);
        m_painter.setPen(Qt::black);
        const QRectF title = toQRect(placed.Title);
        const QFontMetricsF metrics(m_small, m_painter.device());
        m_painter.drawText(title, Qt::AlignHCenter | Qt::AlignVCenter,
                           metrics.elidedText(item.Title, Qt::ElideRight, title.width()));
        if (item.IsText())
            textCell(placed.Page, item);
        m_painter.setPen(QPen(Qt::lightGray, points(0.5)));
        for (int y : cell.Rules)
            m_painter.drawLine(QPointF(cell.Notes.Left, y), QPointF(cell.Notes.Right, y));
        return placed.Page;
    }

    // A part of an item's notes in box, under a heading when asked.
    void Notes(const TItem& item, int slice, TLayoutRect box, bool heading)
    {
        if (heading) {
            m_painter.setFont(m_bold);
            m_painter.setPen(Qt::black);
            const QFontMetricsF metrics(m_bold, m_painter.device());
            const QRectF line(box.Left, box.Top, box.Width(), metrics.height());
            m_painter.drawText(line, Qt::AlignLeft | Qt::AlignTop,
                               metrics.elidedText(NotesHeading(item), Qt::ElideRight, line.width()));
            box.Top += static_cast<int>(std::ceil(metrics.height())) + points(6);
        }
        if (!item.Notes || slice >= static_cast<int>(item.NotesSlices.size()))
            return;
        const auto [top, bottom] = item.NotesSlices[slice];
        const double scale = kDpi / kNotesDpi;
        m_painter.save();
        m_painter.translate(box.Left, box.Top - top);
        m_painter.scale(scale, scale);
        item.Notes->drawContents(&m_painter, QRectF(0, top / scale, box.Width() / scale, (bottom - top) / scale));
        m_painter.restore();
    }

    static QString NotesHeading(const TItem& item)
    {
        return QCoreApplication::translate("TPrintForm2", "Notes - ") + item.Title;
    }

    // How much a notes heading takes from a box.
    static int HeadingHeight(QPaintDevice* device, bool small)
    {
        QFont bold(QStringLiteral("DejaVu Sans"));
        bold.setBold(true);
        bold.setPointSizeF(small ? 9 : 11);
        return static_cast<int>(std::ceil(QFontMetricsF(bold, device).height())) + points(6);
    }

private:
    void textCell(const TLayoutRect& frame, const TItem& item)
    {
        const QRectF inner = toQRect(frame).adjusted(points(8), points(8), -points(8), -points(8));
        m_painter.setFont(m_bold);
        m_painter.setPen(Qt::black);
        QRectF used;
        m_painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item.Title, &used);
        m_painter.setFont(m_small);
        const QRectF rest = inner.adjusted(0, used.height() + points(6), 0, 0);
        m_painter.drawText(rest, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, item.Label + "\n" + item.Value);
    }

    QPainter& m_painter;
    const THandoutSheet& m_sheet;
    QString m_title;
    int m_sheetCount;
    QFont m_small, m_bold;
};

// Where each page goes on each sheet, in dots from the paper's top left.
struct TPlacement {
    int Sheet = 0;
    int Item = 0;
    TLayoutRect Page;
};

// How many pages' PDF files are open at once while they are laid onto the
// sheets: a batch is written out before the next is opened, which bounds
// the memory and the open files however long the handout.
constexpr size_t kPagesPerBatch = 48;

// Lays the engine's page PDFs into their places on the sheets and writes
// the whole into outFile.
void overlayPages(const QString& sheetsFile, const std::vector<TItem>& items,
                  const std::vector<TPlacement>& placements, const QString& outFile, const QString& workFolder)
{
    const double perDot = 72.0 / kDpi;
    QString input = sheetsFile;
    int next = 0;
    for (size_t first = 0, batch = 0; first < placements.size() || batch == 0; first += kPagesPerBatch, ++batch) {
        const size_t last = std::min(placements.size(), first + kPagesPerBatch);
        QPDF sheets;
        sheets.setSuppressWarnings(true);
        sheets.processFile(QFile::encodeName(input).constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(sheets).getAllPages();
        // The forms drawn from the pages read their sources until written.
        std::vector<std::unique_ptr<QPDF>> sources;
        std::map<int, std::string> drawn;
        for (size_t k = first; k < last; ++k) {
            const TPlacement& placed = placements[k];
            const TItem& item = items[placed.Item];
            if (placed.Sheet >= static_cast<int>(pages.size()) || item.Width <= 0)
                continue;
            QPDFPageObjectHelper& sheet = pages[placed.Sheet];
            const QPDFObjectHandle::Rectangle media = sheet.getMediaBox().getArrayAsRectangle();
            // The sheet's resources as its own, so that pages do not pile
            // up in a dictionary every sheet shares.
            QPDFObjectHandle resources = sheet.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                sheet.getObjectHandle().replaceKey("/Resources", resources);
            }
            QPDFObjectHandle xobjects = resources.hasKey("/XObject") ? resources.getKey("/XObject").shallowCopy()
                                                                     : QPDFObjectHandle::newDictionary();
            auto& source = sources.emplace_back(std::make_unique<QPDF>());
            source->setSuppressWarnings(true);
            source->processFile(QFile::encodeName(item.PdfFile).constData());
            std::vector<QPDFPageObjectHelper> parts = QPDFPageDocumentHelper(*source).getAllPages();
            const double scale = placed.Page.Width() * perDot / item.Width;
            double top = media.ury - placed.Page.Top * perDot;
            const double left = media.llx + placed.Page.Left * perDot;
            std::string& content = drawn[placed.Sheet];
            for (size_t i = 0; i < parts.size() && i < item.Parts.size(); ++i) {
                const TItem::TPart& part = item.Parts[i];
                QPDFObjectHandle form = sheets.copyForeignObject(parts[i].getFormXObjectForPage());
                const std::string name = "/HandoutPage" + std::to_string(next++);
                xobjects.replaceKey(name, form);
                const double bottom = top - part.Height * scale;
                char matrix[160];
                std::snprintf(matrix, sizeof matrix, "q %.5f 0 0 %.5f %.3f %.3f cm ", scale, scale,
                              left - part.Left * scale, bottom - part.Bottom * scale);
                content += matrix + name + " Do Q\n";
                top = bottom;
            }
            resources.replaceKey("/XObject", xobjects);
        }
        for (const auto& [sheet, content] : drawn) {
            // The sheet's own drawing keeps its state to itself.
            pages[sheet].addPageContents(QPDFObjectHandle::newStream(&sheets, "q\n"), true);
            pages[sheet].addPageContents(QPDFObjectHandle::newStream(&sheets, "Q\n" + content), false);
        }
        const bool final = last >= placements.size();
        const QString output = final ? outFile : workFolder + QStringLiteral("/merged-%1.pdf").arg(batch % 2);
        QPDFWriter writer(sheets, QFile::encodeName(output).constData());
        if (final) {
            writer.setObjectStreamMode(qpdf_o_generate);
            writer.setCompressStreams(true);
        }
        writer.write();
        if (final)
            break;
        input = output;
    }
}

} // namespace

QPageSize DefaultHandoutPaper(const QLocale& locale)
{
    const QLocale::Territory t = locale.territory();
    return QPageSize(t == QLocale::UnitedStates || t == QLocale::Canada ? QPageSize::Letter : QPageSize::A4);
}

std::optional<QPageSize> HandoutPaperFromName(const QString& name)
{
    static const std::pair<const char*, QPageSize::PageSizeId> kPapers[] = {
        {"a4", QPageSize::A4}, {"letter", QPageSize::Letter}, {"a3", QPageSize::A3},
        {"a5", QPageSize::A5}, {"legal", QPageSize::Legal},
    };
    for (const auto& [text, id] : kPapers)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return QPageSize(id);
    return std::nullopt;
}

bool ExportHandoutPdf(TNode* document, const QString& pdfFile, const TPageSetup& setup,
                      const THandoutOptions& options, std::string& error,
                      const std::function<void(const std::string&)>& skipped)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        error = "Cannot write " + pdfFile.toStdString() + ": no temporary folder";
        return false;
    }
    // What is printed, in show order.
    std::vector<TItem> items;
    TPagePrinter printer(IsRestricted(document), options.LoadLimitMs);
    const std::vector<TNode*> nodes = nodesInShowOrder(document);
    const int total = static_cast<int>(nodes.size());
    int done = 0;
    // The last step, writing the sheets, counts as one more.
    const auto goOn = [&options, &error, total](int n) {
        if (!options.Progress || options.Progress(n, total + 1))
            return true;
        error.clear();
        return false;
    };
    for (TNode* node : nodes) {
        if (!goOn(done++))
            return false;
        const TPVNode* pv = AsPVNode(node);
        const std::string title = pv ? pv->Title() : std::string();
        TItem item;
        item.Node = node;
        item.Title = ShownText(title);
        if (node->InheritsFrom(TNodeClass::ncElementNode)) {
            skipped(title);
            continue;
        }
        if (!IsShowableKind(node))
            continue;
        if (node->InheritsFrom(TNodeClass::ncApplicationNode)) {
            // A launcher is never started for a handout: it is named.
            const std::string& program = static_cast<const TApplicationNode*>(node)->FileName();
            item.Label = QCoreApplication::translate("THandout", "Starts the program:");
            item.Value = blank(program) ? QCoreApplication::translate("THandout", "(none)") : ShownText(program);
        } else if (node->InheritsFrom(TNodeClass::ncURLNode)) {
            const std::string& url = static_cast<const TURLNode*>(node)->Url();
            if (blank(url)) {
                skipped(title);
                continue;
            }
            item.Label = QCoreApplication::translate("THandout", "Opens the address:");
            item.Value = ShownText(url);
        } else {
            if (blank(static_cast<const TPageNode*>(node)->Source().Text())) {
                skipped(title);
                continue;
            }
            const QString file = work.filePath(QStringLiteral("page-%1.pdf").arg(items.size()));
            const TPagePrinter::TResult result = printer.Print(node, item, file, error);
            if (result == TPagePrinter::prFailed)
                return false;
            if (result == TPagePrinter::prEmpty) {
                skipped(title);
                continue;
            }
        }
        items.push_back(std::move(item));
    }

    if (!goOn(total))
        return false;

    // The sheets, laid out within the margins.
    QPdfWriter writer(work.filePath(QStringLiteral("sheets.pdf")));
    writer.setResolution(kDpi);
    writer.setCreator(QStringLiteral("Pavilo"));
    writer.setTitle(presentationTitle(document));
    writer.setPageLayout(QPageLayout(options.Paper, options.Orientation, QMarginsF(0, 0, 0, 0)));
    const QRect paper = writer.pageLayout().fullRectPixels(kDpi);
    TPrinterMetrics metrics;
    metrics.DpiX = metrics.DpiY = kDpi;
    metrics.PhysicalWidth = metrics.PrintableWidth = paper.width();
    metrics.PhysicalHeight = metrics.PrintableHeight = paper.height();
    const TLayoutRect margins = MarginRect(setup, metrics);
    const THandoutSheet layout = LayOutHandoutSheet(options.Layout, margins, kDpi);
    if (layout.Cells.empty()) {
        error = "The margins leave no room on the paper for " + pdfFile.toStdString();
        return false;
    }
    const bool small = options.Layout == THandoutLayout::hlSix || options.Layout == THandoutLayout::hlNine;

    // Which items go on which sheet, the notes cut between sheets.
    std::vector<TSheet> sheets;
    const bool notesLayout = options.Layout == THandoutLayout::hlNotes;
    const bool notesAfter = options.WithNotes && options.Layout == THandoutLayout::hlOne;
    const int headingHeight = TSheetPainter::HeadingHeight(&writer, small);
    const int perSheet = PagesPerSheet(options.Layout);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (!notesLayout && !notesAfter) {
            if (i % perSheet == 0)
                sheets.emplace_back();
            sheets.back().Items.push_back(i);
            continue;
        }
        TItem& item = items[i];
        const TLayoutRect first = notesLayout ? layout.Cells[0].Notes : layout.Body;
        std::vector<int> lines;
        item.Notes = layOutNotes(item.Node, first.Width(), lines);
        const int next = layout.Body.Height() - headingHeight;
        item.NotesSlices = SliceTextLines(lines, notesLayout ? first.Height() : next, next);
        sheets.push_back({{i}, notesLayout ? i : -1, 0});
        for (int s = notesLayout ? 1 : 0; s < static_cast<int>(item.NotesSlices.size()); ++s)
            sheets.push_back({{}, i, s});
    }
    if (sheets.empty()) {
        error = "The presentation has no pages to print.";
        return false;
    }

    QPainter painter;
    if (!painter.begin(&writer)) {
        error = "Cannot write " + pdfFile.toStdString();
        return false;
    }
    std::vector<TPlacement> placements;
    TSheetPainter decorations(painter, layout, presentationTitle(document), static_cast<int>(sheets.size()), small);
    for (int s = 0; s < static_cast<int>(sheets.size()); ++s) {
        if (s > 0)
            writer.newPage();
        decorations.Decorate(s + 1);
        const TSheet& sheet = sheets[s];
        for (size_t c = 0; c < sheet.Items.size(); ++c) {
            const TItem& item = items[sheet.Items[c]];
            const TLayoutRect page = decorations.Cell(layout.Cells[c], item);
            if (!item.IsText())
                placements.push_back({s, sheet.Items[c], page});
        }
        if (sheet.NotesItem >= 0) {
            const bool onItsSheet = !sheet.Items.empty();
            const TLayoutRect box = onItsSheet ? layout.Cells[0].Notes : layout.Body;
            decorations.Notes(items[sheet.NotesItem], sheet.NotesSlice, box, !onItsSheet);
        }
    }
    if (!painter.end()) {
        error = "Cannot write " + pdfFile.toStdString();
        return false;
    }

    TPdfOutput output(pdfFile);
    if (!output.Begin(error))
        return false;
    try {
        overlayPages(work.filePath(QStringLiteral("sheets.pdf")), items, placements, output.TemporaryPath(), work.path());
    } catch (const std::exception& e) {
        error = "Cannot write " + pdfFile.toStdString() + ": " + e.what();
        return false;
    }
    if (!goOn(total + 1))
        return false;
    return output.Commit(error);
}

bool ExportHandoutPdf(TNode* document, const QString& pdfFile, const TPageSetup& setup, std::string& error,
                      const std::function<void(const std::string&)>& skipped, bool withNotes)
{
    THandoutOptions options;
    options.Paper = DefaultHandoutPaper();
    options.Orientation = setup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    options.WithNotes = withNotes;
    return ExportHandoutPdf(document, pdfFile, setup, options, error, skipped);
}

} // namespace pavilo
