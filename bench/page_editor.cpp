// page_editor: the page editor against the preview.
//
//   page_editor open [PAGES]   each of PAGES pages (10 KB, 20 by default)
//                              from the view's update to a page ready to
//                              edit, next to the preview's update to
//                              document complete (goal: at most 1.2 times
//                              the preview)
//   page_editor type [KEYS]    KEYS key presses (100 by default) into a
//                              10 KB page and into a 1 MB page, each timed
//                              from the key until the page node holds it
//                              (the editor's write included; goal: p95 at
//                              most 50 ms)
//   page_editor plain [KEYS]   the same key presses into a bare engine view
//                              of the same pages in design mode, no editor
//                              around it: what the engine itself takes
//   page_editor source [RUNS]  a 1 MB page switched to its source view and,
//                              with an edit of its text or of its head, back
//                              to the page ready to edit (goal: each under
//                              300 ms)
//
// Run under a display (xvfb-run) with QTWEBENGINE_DISABLE_SANDBOX=1 as root.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/ui/PageEditor.h"
#include "editor/ui/PageSource.h"
#include "gui/NodeLinkForm.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "notes/ui/NotesEditor.h"
#include "playback/ui/BrowserView.h"
#include "support/BrowserTestUtil.h"
#include "web/qt/PvpSchemeHandler.h"

using namespace pavilo;

namespace {

std::string PageOf(int n, size_t bytes)
{
    std::string html = "<html><head><title>Page " + std::to_string(n) +
                       "</title><style>body{font-family:sans-serif}</style></head><body><h1>Page " +
                       std::to_string(n) + "</h1>";
    while (html.size() < bytes)
        html += "<p>A paragraph of the lesson with <b>bold</b> and <i>slanted</i> words, a "
                "<a href=\"#n\">link</a> and enough text to wrap over a line or two.</p>\n";
    return html + "<p id=\"end\">The end.</p></body></html>";
}

struct TDocument {
    std::unique_ptr<TFileNode> File = std::make_unique<TFileNode>();
    TRootNode* Root = new TRootNode;
    std::vector<TPageNode*> Pages;
    TDocument(int pages, size_t bytes)
    {
        File->SetFileName((std::filesystem::temp_directory_path() / "page-editor-bench.pvp").string());
        File->SetTrusted(true);
        Root->SetParent(File.get());
        for (int i = 0; i < pages; ++i) {
            auto* page = new TPageNode;
            page->SetTitle("Page " + std::to_string(i + 1));
            page->SetID(1000 + i);
            page->Source().SetText(PageOf(i + 1, bytes));
            page->SetParent(Root);
            Pages.push_back(page);
        }
    }
};

struct TFigures {
    std::vector<double> Times;
    double At(double share)
    {
        std::sort(Times.begin(), Times.end());
        return Times[std::min(Times.size() - 1, size_t(share * Times.size()))];
    }
};

bool ShowPage(TPageEditor& editor, TPageNode* page)
{
    editor.NodeLink().SetTarget(&page->NodeLink());
    editor.UpdateView(ukAll);
    return testing::waitUntil([&editor] { return editor.Editor()->DocumentReady(); }, 60000);
}

int Open(int pages)
{
    TDocument doc(pages, 10000);
    TPageEditor editor;
    editor.resize(1024, 768);
    editor.show();
    TBrowserView preview;
    preview.resize(1024, 768);
    preview.show();
    TFigures edit, shown;
    for (int i = 0; i < pages; ++i) {
        QElapsedTimer t;
        t.start();
        if (!ShowPage(editor, doc.Pages[i])) {
            std::fprintf(stderr, "page %d never became editable\n", i + 1);
            return 1;
        }
        const double editing = t.nsecsElapsed() / 1e6;
        t.restart();
        preview.NodeLink().SetTarget(&doc.Pages[i]->NodeLink());
        preview.UpdateView(ukAll);
        testing::waitUntil([&preview] { return preview.DocumentDone(); }, 60000);
        // The first of each warms its engine up.
        if (i > 0) {
            edit.Times.push_back(editing);
            shown.Times.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    const double e = edit.At(0.5), p = shown.At(0.5);
    std::printf("%d pages of 10 KB: editable after %.1f ms, previewed after %.1f ms (median), ratio %.2f "
                "(goal: at most 1.20)\n",
                pages, e, p, e / p);
    return 0;
}

int TypeInto(size_t bytes, int keys, const char* what)
{
    TDocument doc(1, bytes);
    TPageEditor editor;
    editor.resize(1024, 768);
    editor.show();
    if (!ShowPage(editor, doc.Pages.front()))
        return 1;
    QApplication::setActiveWindow(&editor);
    editor.Editor()->setFocus();
    testing::waitUntil([&editor] { return editor.Editor()->focusProxy() && editor.Editor()->focusProxy()->hasFocus(); },
                       5000);
    // The caret after "The end.", by a click as a user puts it there.
    testing::evaluate(editor.Editor(), "document.getElementById('end').scrollIntoView()");
    testing::clickAfterText(editor.Editor());
    QWidget* target = QApplication::focusWidget();
    TPageNode* page = doc.Pages.front();
    TFigures figures, pushed, asked;
    int pushes = 0;
    QObject::connect(editor.Editor(), &TNotesEditor::TextTouched, [&pushes] { ++pushes; });
    for (int i = 0; i < keys; ++i) {
        const size_t before = page->Source().Text().size();
        const int pushesBefore = pushes;
        QElapsedTimer t;
        t.start();
        QTest::keyClick(target, Qt::Key_A);
        // The editor learns of the change (its page tells of it)...
        testing::waitUntil([&] { return pushes > pushesBefore; }, 5000);
        pushed.Times.push_back(t.nsecsElapsed() / 1e6);
        QElapsedTimer q;
        q.start();
        editor.Editor()->CurrentHTML();
        asked.Times.push_back(q.nsecsElapsed() / 1e6);
        // ...and the page node holds it once the editor writes.
        editor.CommitEdits();
        if (page->Source().Text().size() == before &&
            !testing::waitUntil([&] { editor.CommitEdits(); return page->Source().Text().size() != before; }, 5000)) {
            std::fprintf(stderr, "key %d never reached the page\n", i + 1);
            return 1;
        }
        figures.Times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("type into %s: %d keys; key until the editor knows of the change: median %.1f ms, p95 %.1f ms; the page's "
                "text asked for: median %.1f ms; key until the node holds it (the editor's write included): median "
                "%.1f ms, p95 %.1f ms, max %.1f ms (goal: p95 at most 50 ms)\n",
                what, keys, pushed.At(0.5), pushed.At(0.95), asked.At(0.5), figures.At(0.5), figures.At(0.95),
                figures.At(1.0));
    return 0;
}

// The engine alone: a view of the page in design mode whose only script
// tells of each change by the page's title.
int PlainTypeInto(size_t bytes, int keys, const char* what)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.html"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        std::string html = PageOf(1, bytes);
        html.insert(html.find("</body>"), "<script>var n = 0; document.designMode = 'on';"
                                          "document.addEventListener('input', function () { document.title = 'k' + (++n); });"
                                          "</script>");
        out.write(html.data(), qint64(html.size()));
    }
    QWebEngineView view;
    view.resize(1024, 768);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&loaded] { loaded = true; });
    QElapsedTimer load;
    load.start();
    view.load(QUrl::fromLocalFile(file));
    if (!testing::waitUntil([&loaded] { return loaded; }, 60000))
        return 1;
    const double loadMs = load.nsecsElapsed() / 1e6;
    QApplication::setActiveWindow(&view);
    view.setFocus();
    testing::waitUntil([&view] { return view.focusProxy() && view.focusProxy()->hasFocus(); }, 5000);
    testing::evaluate(&view, "document.getElementById('end').scrollIntoView()");
    testing::clickAfterText(&view);
    QWidget* target = QApplication::focusWidget();
    TFigures figures;
    for (int i = 0; i < keys; ++i) {
        const QString expected = QStringLiteral("k%1").arg(i + 1);
        QElapsedTimer t;
        t.start();
        QTest::keyClick(target, Qt::Key_A);
        if (!testing::waitUntil([&] { return view.title() == expected; }, 5000)) {
            std::fprintf(stderr, "key %d never changed the page\n", i + 1);
            return 1;
        }
        figures.Times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("bare engine, %s: loaded in %.1f ms; %d keys; key until the page tells of the change: median %.1f ms, "
                "p95 %.1f ms\n",
                what, loadMs, keys, figures.At(0.5), figures.At(0.95));
    return 0;
}

int Source(int runs)
{
    TDocument doc(1, 1 << 20);
    TPageEditor editor;
    editor.resize(1024, 768);
    editor.show();
    if (!ShowPage(editor, doc.Pages.front()))
        return 1;
    TFigures toSource, toPage, toLoaded;
    for (int i = 0; i < runs * 2; ++i) {
        // An edit of the text as authors make them, and one of the page's
        // head, which loads the page anew.
        const bool inBody = i % 2 == 0;
        QElapsedTimer t;
        t.start();
        editor.SetSourceShown(true);
        toSource.Times.push_back(t.nsecsElapsed() / 1e6);
        QsciScintilla* text = editor.Source()->Text();
        int line = 0, index = 0;
        if (inBody)
            text->lineIndexFromPosition(int(text->text().lastIndexOf(QStringLiteral("The end."))), &line, &index);
        text->insertAt(QStringLiteral("x"), line, index);
        const quint64 generation = editor.Editor()->Generation();
        t.restart();
        editor.SetSourceShown(false);
        if (!testing::waitUntil([&editor] { return editor.Editor()->DocumentReady(); }, 60000))
            return 1;
        (editor.Editor()->Generation() == generation ? toPage : toLoaded).Times.push_back(t.nsecsElapsed() / 1e6);
    }
    if (toPage.Times.empty() || toLoaded.Times.empty()) {
        std::fprintf(stderr, "the edits did not take their ways back\n");
        return 1;
    }
    std::printf("1 MB page, %d runs each: to the source %.1f ms; back to the page with an edit of its text %.1f ms, of "
                "its head (loaded anew) %.1f ms (median; max %.1f, %.1f and %.1f ms; goal: under 300 ms)\n",
                runs, toSource.At(0.5), toPage.At(0.5), toLoaded.At(0.5), toSource.At(1.0), toPage.At(1.0),
                toLoaded.At(1.0));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "open";
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterPvpScheme();
    QApplication app(argc, argv);
    if (mode == "open")
        return Open(count > 1 ? count : 20);
    if (mode == "type") {
        const int keys = count > 0 ? count : 100;
        const int small = TypeInto(10000, keys, "a 10 KB page");
        return small != 0 ? small : TypeInto(1 << 20, keys, "a 1 MB page");
    }
    if (mode == "plain") {
        const int keys = count > 0 ? count : 100;
        const int small = PlainTypeInto(10000, keys, "a 10 KB page");
        return small != 0 ? small : PlainTypeInto(1 << 20, keys, "a 1 MB page");
    }
    if (mode == "source")
        return Source(count > 0 ? count : 5);
    std::fprintf(stderr, "usage: page_editor open|type|plain|source [N]\n");
    return 2;
}
