// show: the show player and printing.
//
//   show navigate [PAGES]   key presses in the player over PAGES pages of
//                           about 10 KB each (50 by default), each timed
//                           from the key to the next page's document
//                           complete, the 100 ms navigation timer included
//                           (goal: median at most 160 ms)
//   show preview [PAGES]    the same pages in the editor's preview, update to
//                           document complete, for comparison
//   show print [SHEETS]     a page SHEETS printer sheets tall (5 by default)
//                           printed into a PDF file from its preview, from
//                           the command to the file closed (goal: under 2 s)
//   show handout [PAGES]    a presentation of PAGES pages (50 by default)
//                           printed as a handout into a PDF file (goal for
//                           50: under 20 s)
//   show turns [TURNS]      a presentation of 5 pages played full screen for
//                           TURNS page turns (1,000 by default), each to the
//                           page shown, with the pages next to it prepared
//                           ahead before the next turn; the process's
//                           resident memory after 20, 200, 500 and 1,000
//                           turns (goal: the last within 10% of the first)
//
//   show painted [TURNS]    key to the next page painted on the screen (a
//                           pixel of the screen read back until it takes the
//                           page's colour), over TURNS turns (40 by default)
//                           of a full-screen show, first with every page
//                           loaded as it is shown (cold), then with the next
//                           one prepared ahead (goal: prepared at most 0.2x
//                           cold)
//
// Run under a display (xvfb-run) with QTWEBENGINE_DISABLE_SANDBOX=1 as root;
// turns wants the stage of a lecture hall's projector:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/show turns

#include <QApplication>
#include <QColor>
#include <QScreen>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "LargePresentation.h"
#include "documents/MemorySettingsStore.h"
#include "model/PVPObjModel.h"
#include "support/BrowserTestUtil.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/FullScreenView.h"
#include "playback/print/ui/Handout.h"
#include "playback/print/ui/PageSetupStore.h"
#include "playback/print/ui/PrintForm.h"
#include "tree/ui/NodeTreeView.h"
#include "web/ComposePage.h"
#include "web/MonikerName.h"
#include "web/PvpMon.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/PvpSchemeHandler.h"

using namespace pavilo;

namespace {

// A page of about 10 KB: a heading and paragraphs of text.
std::string TenKilobytePage(int n)
{
    std::string html = "<html><body><h1>Page " + std::to_string(n) + "</h1>";
    while (html.size() < 10000)
        html += "<p>The show steps through its pages as the audience watches; each page is "
                "composed in memory and served through the document protocol.</p>";
    return html + "</body></html>";
}

struct TShowDocument {
    std::unique_ptr<TFileNode> File = std::make_unique<TFileNode>();
    TRootNode* Root = new TRootNode;
    std::vector<TPageNode*> Pages;
    explicit TShowDocument(int pages)
    {
        File->SetFileName((std::filesystem::temp_directory_path() / "show-bench.pvp").string());
        File->SetTrusted(true);
        Root->SetParent(File.get());
        for (int i = 0; i < pages; ++i) {
            auto* page = new TPageNode;
            page->SetTitle("Page " + std::to_string(i + 1));
            page->SetID(1000 + i);
            page->Source().SetText(TenKilobytePage(i + 1));
            page->SetParent(Root);
            Pages.push_back(page);
        }
    }
};

int Navigate(int pages)
{
    TShowDocument doc(pages);
    TNodeTreeView tree;
    tree.SetRootNode(doc.Root);
    tree.MakeNodeCurrent(doc.Pages.front());
    auto* player = new TFullScreenView;
    player->NodeLink().SetTarget(&tree.CurrentNodeLink());
    player->resize(1024, 768);
    player->show();
    testing::waitUntil([player] { return player->Revealed(); }, 60000);
    std::vector<double> times;
    for (int i = 1; i < pages; ++i) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(player->Stage(), Qt::Key_Right);
        // The navigation timer runs as it does for a user.
        testing::waitUntil([player] { return !player->Revealed(); }, 5000);
        testing::waitUntil([player] { return player->Revealed(); }, 60000);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%d pages of about 10 KB: key to document complete, median %.1f ms, 90th percentile %.1f ms, "
                "max %.1f ms (goal: median at most 160 ms)\n",
                pages, bench::Median(times), times[times.size() * 9 / 10], times.back());
    delete player;
    return 0;
}

double ResidentMB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// A lesson's worth of page turns in the player as pvview shows it, full
// screen: forward to the last page, then Home, and on. Each turn waits for
// its page, then the player takes the page's picture for the next change
// (its timer fired at once, as a lesson's pause between turns would).
int Turns(int turns)
{
    TShowDocument doc(5);
    // Pages that fill the stage and pages of a fixed size, as a lesson has.
    doc.Pages[1]->SetWidth(640);
    doc.Pages[1]->SetHeight(480);
    doc.Pages[3]->SetWidth(1024);
    doc.Pages[3]->SetHeight(768);
    TNodeTreeView tree;
    tree.SetRootNode(doc.Root);
    tree.MakeNodeCurrent(doc.Pages.front());
    auto* player = new TFullScreenView;
    player->NodeLink().SetTarget(&tree.CurrentNodeLink());
    player->showFullScreen();
    testing::waitUntil([player] { return player->Revealed(); }, 60000);
    std::printf("stage %d x %d, %.0f MB resident at the first page\n", player->Stage()->width(),
                player->Stage()->height(), ResidentMB());
    const std::vector<int> marks = {20, 200, 500, 1000, 2000, 5000};
    double first = 0, last = 0;
    for (int i = 1; i <= turns; ++i) {
        const bool atEnd = player->Node() == doc.Pages.back();
        // The pages ahead ready, as between a presenter's turns.
        testing::waitUntil([player] { return !player->AheadTimer.isActive() && player->Stage()->AheadCount(true) >= 1; }, 5000);
        QTest::keyClick(player->Stage(), atEnd ? Qt::Key_Home : Qt::Key_Right);
        player->NavigationTimerFired();
        if (!testing::waitUntil([player] { return player->Revealed(); }, 60000)) {
            std::fprintf(stderr, "turn %d: the page never showed\n", i);
            return 1;
        }
        if (std::find(marks.begin(), marks.end(), i) != marks.end() || i == turns) {
            last = ResidentMB();
            if (first == 0)
                first = last;
            std::printf("after %5d turns: %6.0f MB resident\n", i, last);
            std::fflush(stdout);
        }
    }
    std::printf("growth after the first 20 turns: %+.1f%% (goal: within 10%%)\n", (last / first - 1) * 100);
    delete player;
    return 0;
}

// The same pages in the editor's preview, for comparison: the view's
// update straight to document complete, without the show's timer.
int Preview(int pages)
{
    TShowDocument doc(pages);
    TBrowserView preview;
    preview.resize(1024, 768);
    preview.show();
    std::vector<double> times;
    for (int i = 0; i < pages; ++i) {
        QElapsedTimer t;
        t.start();
        preview.NodeLink().SetTarget(&doc.Pages[i]->NodeLink());
        preview.UpdateView(ukAll);
        testing::waitUntil([&preview] { return preview.DocumentDone(); }, 60000);
        if (i > 0)
            times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("%d pages in the preview: update to document complete, median %.1f ms\n", pages,
                bench::Median(times));
    return 0;
}

// The engine alone: the same page as a data address, through the document
// protocol, and through the document protocol in a plain view.
int Engine(int pages)
{
    TShowDocument doc(pages);
    auto time = [pages](QWebEngineView& view, const std::function<QString(int)>& url) {
        std::vector<double> times;
        for (int i = 0; i < pages; ++i) {
            bool done = false;
            auto c = QObject::connect(&view, &QWebEngineView::loadFinished, [&done] { done = true; });
            QElapsedTimer t;
            t.start();
            view.load(QUrl(url(i)));
            testing::waitUntil([&done] { return done; }, 60000);
            QObject::disconnect(c);
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        return bench::Median(times);
    };
    TCustomWebBrowser browser;
    browser.resize(1024, 768);
    browser.show();
    const double data = time(browser, [&doc](int i) {
        return QStringLiteral("data:text/html,") +
               QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(doc.Pages[i]->Source().Text())));
    });
    const double pvp = time(browser, [&doc](int i) {
        ComposePage(doc.Pages[i]);
        return QString::fromStdString(RootUrl());
    });
    QWebEngineView plain;
    plain.resize(1024, 768);
    plain.show();
    const double bare = time(plain, [&doc](int i) {
        return QStringLiteral("data:text/html,") +
               QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(doc.Pages[i]->Source().Text())));
    });
    std::printf("%d pages: data address %.1f ms, document protocol %.1f ms, data address in a plain view %.1f ms "
                "(median)\n",
                pages, data, pvp, bare);
    return 0;
}

// A page of about 10 KB in a colour of its own.
QColor PageColour(int n)
{
    return QColor::fromHsv((n * 67) % 360, 200, 200);
}

int Painted(int turns)
{
    // Forward only: every turn's page is the next one in show order.
    TShowDocument doc(turns + 1);
    for (size_t i = 0; i < doc.Pages.size(); ++i) {
        std::string text = TenKilobytePage(static_cast<int>(i) + 1);
        text.insert(text.find("<body") + 5, " style=\"background:" + PageColour(static_cast<int>(i)).name().toStdString() + "\"");
        doc.Pages[i]->Source().SetText(text);
    }
    auto run = [&](bool ahead) {
        TNodeTreeView tree;
        tree.SetRootNode(doc.Root);
        tree.MakeNodeCurrent(doc.Pages.front());
        auto* player = new TFullScreenView;
        player->PrepareAhead = ahead;
        player->NodeLink().SetTarget(&tree.CurrentNodeLink());
        player->showFullScreen();
        testing::waitUntil([player] { return player->Revealed(); }, 60000);
        QScreen* screen = player->screen();
        // Inside the page, clear of its text.
        const QPoint probe = player->mapToGlobal(QPoint(player->width() / 2, player->height() - 12));
        auto pixel = [&] { return screen->grabWindow(0, probe.x(), probe.y(), 1, 1).toImage().pixelColor(0, 0); };
        std::vector<double> times;
        for (int i = 0; i < turns; ++i) {
            const QColor want = PageColour(i + 1);
            // Let the pages ahead load, as a presenter talks before turning.
            testing::waitUntil([&] {
                return !ahead || (!player->AheadTimer.isActive() && player->Stage()->AheadCount(true) >= (i == 0 ? 1 : 2));
            }, 10000);
            QTest::qWait(200);
            QElapsedTimer t;
            t.start();
            TCustomWebBrowser* leaving = player->HeldBrowser();
            QTest::keyClick(player->Stage(), Qt::Key_Right);
            double swapped = 0;
            while (pixel().rgb() != want.rgb() && t.elapsed() < 10000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                if (!swapped && player->HeldBrowser() != leaving)
                    swapped = t.nsecsElapsed() / 1e6;
            }
            if (std::getenv("SHOW_BENCH_TRACE"))
                std::fprintf(stderr, "turn %d: swapped %.1f ms, painted %.1f ms\n", i, swapped, t.nsecsElapsed() / 1e6);
            if (t.elapsed() >= 10000)
                std::fprintf(stderr, "turn %d: the screen shows %s, not %s\n", i, qPrintable(pixel().name()),
                             qPrintable(want.name()));
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        delete player;
        std::sort(times.begin(), times.end());
        return times;
    };
    const std::vector<double> cold = run(false);
    const std::vector<double> prepared = run(true);
    std::printf("%d turns, key to the next page painted: cold median %.1f ms (90th %.1f), prepared ahead median "
                "%.1f ms (90th %.1f); prepared / cold %.2f (goal: at most 0.20)\n",
                turns, bench::Median(cold), cold[cold.size() * 9 / 10], bench::Median(prepared),
                prepared[prepared.size() * 9 / 10], bench::Median(prepared) / bench::Median(cold));
    return 0;
}

int Print(int sheets)
{
    TShowDocument doc(1);
    TPageNode* page = doc.Pages.front();
    // About 1120 rows of an 800-pixel page fill an A4 or Letter sheet.
    page->SetWidth(800);
    page->SetHeight(sheets * 1100);
    page->Source().SetText("<html><body style=\"margin:0\"><div style=\"height:" + std::to_string(sheets * 1100) +
                           "px;background:linear-gradient(#fff,#88f)\">" + TenKilobytePage(1) + "</div></body></html>");
    TBrowserView preview;
    preview.resize(900, 700);
    preview.show();
    preview.NodeLink().SetTarget(&page->NodeLink());
    preview.UpdateView(ukAll);
    testing::waitUntil([&preview] { return preview.DocumentDone(); }, 60000);
    const QString file = QString::fromStdString((std::filesystem::temp_directory_path() / "show-bench.pdf").string());
    std::vector<double> times;
    int printed = 0;
    for (int i = 0; i < 5; ++i) {
        TMemorySettingsStore store;
        QElapsedTimer t;
        t.start();
        TPrintForm2 form(store);
        form.Prepare(page, file);
        form.Run();
        printed = form.SheetsPrinted();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("a page %d sheets tall (%d printed) into a PDF file: median %.0f ms, file %.1f MB (goal: under 2000 ms)\n",
                sheets, printed, bench::Median(times), QFile(file).size() / 1e6);
    QFile::remove(file);
    return 0;
}

int Handout(int pages)
{
    TShowDocument doc(pages);
    const QString file = QString::fromStdString((std::filesystem::temp_directory_path() / "show-handout.pdf").string());
    QElapsedTimer t;
    t.start();
    std::string error;
    TMemorySettingsStore store;
    const bool ok = ExportHandoutPdf(doc.File.get(), file, LoadPageSetup(store), error, [](const std::string&) {});
    std::printf("a handout of %d pages: %s in %.1f s, file %.1f MB (goal for 50: under 20 s)\n", pages,
                ok ? "written" : error.c_str(), t.nsecsElapsed() / 1e9, QFile(file).size() / 1e6);
    QFile::remove(file);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "navigate";
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterPvpScheme();
    QApplication app(argc, argv);
    StartDocumentProtocol();
    int rc = 2;
    if (mode == "navigate")
        rc = Navigate(count > 1 ? count : 50);
    else if (mode == "engine")
        rc = Engine(count > 1 ? count : 10);
    else if (mode == "preview")
        rc = Preview(count > 1 ? count : 50);
    else if (mode == "print")
        rc = Print(count > 0 ? count : 5);
    else if (mode == "turns")
        rc = Turns(count > 0 ? count : 1000);
    else if (mode == "painted")
        rc = Painted(count > 0 ? count : 40);
    else if (mode == "handout")
        rc = Handout(count > 0 ? count : 50);
    else
        std::fprintf(stderr, "usage: show navigate|preview|print|handout|turns|painted [N]\n");
    StopDocumentProtocol();
    return rc;
}
