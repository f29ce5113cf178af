#include "playback/print/ui/Handout.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineScript>

#include <algorithm>
#include <memory>
#include <vector>

#include "gui/ShownText.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "notes/ui/NotesPicture.h"
#include "playback/ShowableNodes.h"
#include "playback/print/ui/PagePainter.h"
#include "playback/ui/BrowserView.h"
#include "web/ComposePage.h"
#include "web/MonikerName.h"
#include "web/qt/BrowserPicture.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/ScriptAnswer.h"

namespace pavilo {

namespace {

// How long a page is given to tell its height.
constexpr int kScriptAnswerMs = 10000;

} // namespace

bool ExportHandoutPdf(TNode* document, const QString& pdfFile, const TPageSetup& setup, std::string& error,
                      const std::function<void(const std::string&)>& skipped, bool withNotes)
{
    std::vector<TNode*> pages;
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
    PreparePrinter(printer, true, first ? ShownText(first->Title()) : QString(), setup);
    TPdfOutput output(pdfFile);
    if (!output.Begin(printer, error))
        return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = "Cannot write " + pdfFile.toStdString();
        return false;
    }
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
        const int width = page->Width() > 0 ? page->Width() : 1024;
        browser->resize(width, page->Height() > 0 ? page->Height() : 768);
        ComposePage(node);
        bool loaded = false;
        QEventLoop loading;
        const QMetaObject::Connection done = QObject::connect(browser.get(), &QWebEngineView::loadFinished, &loading, [&] {
            loaded = true;
            loading.quit();
        });
        browser->Navigate(page->Source().Text().empty() ? QStringLiteral("about:blank")
                                                         : QString::fromStdString(RootUrl()));
        QTimer::singleShot(30000, &loading, &QEventLoop::quit);
        if (!loaded)
            loading.exec();
        QObject::disconnect(done);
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
        anySheet = PaintPageImage(painter, printer, image, ShownText(page->Title()), setup, anySheet) > 0 || anySheet;
        if (withNotes && HasPrintableNotes(node)) {
            const QImage notes = RenderNotes(node);
            const QString title = QCoreApplication::translate("TPrintForm2", "Notes - ") + ShownText(page->Title());
            anySheet = PaintPageImage(painter, printer, notes, title, setup, anySheet) > 0 || anySheet;
        }
    }
    if (!painter.end()) {
        error = "Cannot write " + pdfFile.toStdString();
        return false;
    }
    return output.Commit(error);
}

} // namespace pavilo
