// notes: the notes view.
//
//   notes switch [PAGES]   selecting the next page of PAGES pages (20 by
//                          default) whose notes are about 20 KB each, timed
//                          from the selection to the notes shown, the view's
//                          500 ms timer running as for a user (goal: median
//                          at most 600 ms)
//   notes type [KEYS]      KEYS key presses (100 by default) into the notes,
//                          each timed from the key to the change in the
//                          page's notes (goal: median at most 50 ms)
//
// Run under a display (xvfb-run) with QTWEBENGINE_DISABLE_SANDBOX=1 as root.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "model/PVPObjModel.h"
#include "support/BrowserTestUtil.h"
#include "tree/ui/NodeTreeView.h"
#include "notes/ui/OutlineView.h"
#include "notes/ui/NotesEditor.h"
#include "web/qt/PvpSchemeHandler.h"

using namespace pavilo;

namespace {

// Paragraphs are added until the text reaches 20000 bytes, then the closing tags, so the notes are
// slightly over 20 KB.
std::string TwentyKilobyteNotes(int n)
{
    std::string html = "<html><head><title>Notes</title></head><body><h2>Notes " + std::to_string(n) + "</h2>";
    while (html.size() < 20000)
        html += "<p>Say what the slide leaves out: the <b>reason</b>, an <i>example</i>, and the question the "
                "audience will ask next.</p>";
    return html + "</body></html>";
}

// Needs at least one sample; with 19 samples the median is index 9 and the p90 index 17.
void Report(const char* what, std::vector<double> times, double goal)
{
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%s: %zu samples, min %.1f ms, median %.1f ms, p90 %.1f ms, max %.1f ms (goal: median <= %.0f ms)\n",
                what, times.size(), times.front(), median, times[times.size() * 9 / 10], times.back(), goal);
}

// Members are built in order, so File and Root exist before the constructor fills them, and Tree
// exists before View is linked to it.
struct TNotesBench {
    std::unique_ptr<TFileNode> File = std::make_unique<TFileNode>();
    TRootNode* Root = new TRootNode;
    std::vector<TPageNode*> Pages;
    TNodeTreeView Tree;
    TOutlineView2 View;

    explicit TNotesBench(int pages)
    {
        File->SetFileName((std::filesystem::temp_directory_path() / "notes-bench.pvp").string());
        Root->SetParent(File.get());
        for (int i = 0; i < pages; ++i) {
            auto* page = new TPageNode;
            page->SetTitle("Page " + std::to_string(i + 1));
            page->Source().SetText("<html><body>page</body></html>");
            page->OutlineText().SetText(TwentyKilobyteNotes(i + 1));
            page->SetParent(Root);
            Pages.push_back(page);
        }
        Tree.SetRootNode(Root);
        Tree.MakeNodeCurrent(Pages.front());
        // The view follows the tree's current node, so MakeNodeCurrent on Tree is what makes it
        // show another page's notes.
        View.NodeLink().SetTarget(&Tree.CurrentNodeLink());
        View.resize(800, 600);
        View.show();
        // Waits up to 60 s for the first page's notes; the result is not checked.
        testing::waitUntil([this] { return View.OutlineEdit()->DocumentReady(); }, 60000);
    }
};

int Switch(int pages)
{
    TNotesBench bench(pages);
    std::vector<double> times;
    // Page 0 is already current, so PAGES pages give PAGES - 1 samples.
    for (int i = 1; i < pages; ++i) {
        QElapsedTimer t;
        t.start();
        bench.Tree.MakeNodeCurrent(bench.Pages[i]);
        // Waits first for the ready state to drop, so the next wait sees the new page's load and
        // not the old page still marked ready; a timeout here is not treated as a failure.
        testing::waitUntil([&] { return !bench.View.OutlineEdit()->DocumentReady(); }, 5000);
        if (!testing::waitUntil([&] { return bench.View.OutlineEdit()->DocumentReady(); }, 30000)) {
            std::fprintf(stderr, "notes of page %d never showed\n", i + 1);
            return 1;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    Report("switch (20 KB notes, 500 ms timer included)", times, 600);
    return 0;
}

int Type(int keys)
{
    TNotesBench bench(1);
    // The window is made active and the editor focused so that key clicks go to the engine widget
    // through its focus proxy.
    QApplication::setActiveWindow(&bench.View);
    bench.View.OutlineEdit()->setFocus();
    testing::waitUntil([&] { return bench.View.OutlineEdit()->focusProxy() && bench.View.OutlineEdit()->focusProxy()->hasFocus(); },
              5000);
    QWidget* target = QApplication::focusWidget();
    TPageNode* page = bench.Pages.front();
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        // Any difference in the page's notes text counts as the key having arrived.
        const std::string before = page->OutlineText().Text();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(target, Qt::Key_A);
        if (!testing::waitUntil([&] { return page->OutlineText().Text() != before; }, 5000)) {
            std::fprintf(stderr, "key %d never reached the notes\n", i + 1);
            return 1;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    Report("type (20 KB notes)", times, 50);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "switch";
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterPvpScheme();
    QApplication app(argc, argv);
    if (mode == "switch")
        return Switch(count > 1 ? count : 20);
    if (mode == "type")
        return Type(count > 0 ? count : 100);
    std::fprintf(stderr, "usage: notes switch|type [N]\n");
    return 2;
}
