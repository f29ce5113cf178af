// editor: the editor's main window on large presentations.
//
//   editor open [chapters...]   load alone, then the document opened in the
//                               main window until its tree is painted, and
//                               single structure edits in that tree, each
//                               with the update pass after it (goal: under
//                               1 ms)
//   editor memory CHAPTERS      peak memory with the document open (0: the
//                               empty editor), and the file's size
//   editor title MB             a page whose title is MB megabytes (Windows-1252
//                               text) opened until its tree and preview caption
//                               show, beside the same with a short title
//   editor cpu [CHAPTERS]       CPU (user and system) of a whole editor process
//                               from its start until idle with the document
//                               opened, less the same with a one-page
//                               presentation, beside pavilo-doc show-order on
//                               that document; then 60 mouse moves and 60 key
//                               presses over its tree, each followed by the
//                               update pass, beside the same over a small one
//   editor events [CHAPTERS]    only the mouse moves and key presses of "cpu"
//
// Chapters hold 99 pages each: 2,000 chapters are 200,000 nodes.
// Run under a display (xvfb-run) with QTWEBENGINE_DISABLE_SANDBOX=1 as root;
// "cpu" also runs with QT_QPA_PLATFORM=offscreen, which leaves out what the
// X server's round trips cost (the editor processes take the platform too).

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "documents/MemorySettingsStore.h"
#include "bench/LargePresentation.h"
#include "bench/ProcessFigures.h"
#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "gui/Dialogs.h"
#include "shell/ui/MainForm.h"
#include "tree/ui/NodeTreeView.h"
#include "transactions/TM.h"
#include "web/PvpMon.h"
#include "web/qt/PvpSchemeHandler.h"

using namespace pavilo;

namespace {

// Questions are answered No (a save prompt when closing) and counted.
struct TNoAnswerer : TDialogAnswerer {
    int Asked = 0;
    int Message(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        ++Asked;
        std::fprintf(stderr, "asked: %s\n", text.toUtf8().constData());
        return mrNo;
    }
    std::optional<QString> FileDialog(const TFileDialogRequest&) override { return std::nullopt; }
} g_answerer;

double threadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct TFigures {
    double LoadMs = 0, OpenMs = 0;
    // Each edit with the tree's repaint and the main window's update pass
    // that follows it, and that pass alone.
    double EditUs[5] = {};
    double PassUs[5] = {};
    double EditCpuUs[5] = {}; // the thread's CPU time: what other processes leave alone
};

const char* const kEdits[5] = {"insert", "move", "delete", "undo", "redo"};

// The editor as a user meets it: shown, its first showing done.
struct TShownEditor {
    TMemorySettingsStore Store;
    TMainForm Form{Store};
    TShownEditor()
    {
        Form.resize(1000, 700);
        Form.show();
        Form.FirstShowing();
    }
};

// Opens the document in the editor; the milliseconds until its tree is
// painted (and, with firstPage, the first page chosen and the update pass
// and the events it queued done).
double timedOpen(TMainForm& form, const std::string& path, bool firstPage)
{
    QElapsedTimer t;
    t.start();
    form.OpenDocument(QString::fromStdString(path));
    TNodeTreeView* tree = form.NodeTreeView();
    if (firstPage)
        tree->Tree()->setCurrentIndex(tree->Tree()->model()->index(0, 0));
    tree->Tree()->repaint();
    if (firstPage) {
        form.UpdateActions();
        settle();
    }
    return t.nsecsElapsed() / 1e6;
}

TFigures measureOpen(const std::string& folder, int chapters)
{
    const std::string path = bench::WriteLargePresentation(folder, "editor", chapters);
    TFigures f;
    std::vector<double> loads;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<TNode> doc = LoadDocument(path);
        loads.push_back(t.nsecsElapsed() / 1e6);
    }
    f.LoadMs = bench::Median(loads);

    std::vector<double> opens;
    for (int i = 0; i < 3; ++i) {
        TShownEditor editor;
        TMainForm& form = editor.Form;
        settle();
        opens.push_back(timedOpen(form, path, false));
        TNodeTreeView* tree = form.NodeTreeView();

        if (i + 1 < 3) {
            form.CloseCurrentPresentation();
            continue;
        }
        // Edits in the middle of the tree, each one transaction of the
        // tree's own manager, the view following each.
        TTransactionManager& tm = tree->ViewTransactions();
        TNode* root = tree->RootNode();
        TNode* chapter = root->Items(chapters / 2);
        tree->Tree()->expand(tree->Tree()->model()->index(chapters / 2, 0));
        settle();
        std::vector<double> times[5], passes[5], cpus[5];
        for (int round = 0; round < 30; ++round) {
            auto* fresh = new TPageNode;
            fresh->SetTitle("Fresh");
            fresh->SetTransactionManager(&tm);
            TNode* moved = chapter->Items(5);
            moved->SetTransactionManager(&tm);
            const std::function<void()> steps[5] = {
                [&] { tm.BeginTransaction(); fresh->SetParent(chapter); fresh->SetIndex(10); tm.EndTransaction(true); },
                [&] { tm.BeginTransaction(); moved->SetParent(root->Items(1)); tm.EndTransaction(true); },
                [&] { tm.BeginTransaction(); fresh->SetParent(nullptr); fresh->SetIndex(-1); tm.EndTransaction(true); },
                [&] { tm.EndTransaction(false); },
                [&] { tm.EndTransaction(true); },
            };
            for (int k = 0; k < 5; ++k) {
                const double cpu0 = threadCpuUs();
                QElapsedTimer e;
                e.start();
                steps[k]();
                tree->Tree()->repaint();
                const qint64 edited = e.nsecsElapsed();
                form.UpdateActions();
                times[k].push_back(e.nsecsElapsed() / 1e3);
                passes[k].push_back((e.nsecsElapsed() - edited) / 1e3);
                cpus[k].push_back(threadCpuUs() - cpu0);
            }
            // Put the moved page back for the next round.
            tm.BeginTransaction();
            moved->SetParent(chapter);
            moved->SetIndex(5);
            tm.EndTransaction(true);
        }
        for (int k = 0; k < 5; ++k) {
            f.EditUs[k] = bench::Median(times[k]);
            f.PassUs[k] = bench::Median(passes[k]);
            f.EditCpuUs[k] = bench::Median(cpus[k]);
        }
        form.CloseCurrentPresentation();
    }
    f.OpenMs = bench::Median(opens);
    return f;
}

// The resident memory now, split into the process's own (anonymous) pages
// and pages of mapped files (program and library code).
std::string residentSplit()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return {};
    char line[256];
    long anon = 0, file = 0;
    while (std::fgets(line, sizeof line, status)) {
        std::sscanf(line, "RssAnon: %ld", &anon);
        std::sscanf(line, "RssFile: %ld", &file);
    }
    std::fclose(status);
    return "  now: own " + std::to_string(anon / 1000) + " MB, mapped files " + std::to_string(file / 1000) + " MB";
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A presentation of one page whose title is titleBytes long.
std::string writeTitledPresentation(const std::string& folder, size_t titleBytes)
{
    auto file = std::make_unique<TFileNode>();
    auto* root = new TRootNode;
    root->SetParent(file.get());
    auto* page = new TPageNode;
    std::string title;
    title.reserve(titleBytes);
    while (title.size() < titleBytes)
        title += "Caf\xE9 ";
    title.resize(titleBytes);
    page->SetTitle(title);
    page->Source().SetText(std::string_view("<html><body>A page</body></html>"));
    page->SetParent(root);
    const std::string path = folder + "/editor-title-" + std::to_string(titleBytes) + ".pvp";
    SaveDocument(path, file.get());
    return path;
}

// Opening the document until its tree is painted and the preview's caption
// is set; the median of three.
double measureTitleOpen(const std::string& path)
{
    std::vector<double> opens;
    for (int i = 0; i < 3; ++i) {
        TShownEditor editor;
        settle();
        opens.push_back(timedOpen(editor.Form, path, true));
        editor.Form.CloseCurrentPresentation();
    }
    return bench::Median(opens);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto secs = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return secs(usage.ru_utime) + secs(usage.ru_stime);
}

// Runs the event loop until the process is idle: three tenths of a second
// in a row, each using under 5% of a core; 30 s at most.
bool waitIdle()
{
    QElapsedTimer wall;
    wall.start();
    int quiet = 0;
    double last = cpuSeconds();
    while (quiet < 3 && wall.elapsed() < 30000) {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        const double now = cpuSeconds();
        quiet = now - last < 0.005 ? quiet + 1 : 0;
        last = now;
    }
    if (quiet < 3)
        std::fprintf(stderr, "never idle in %.0f s\n", wall.elapsed() / 1e3);
    return quiet >= 3;
}

// A presentation of chapters, each holding pagesEach pages; without
// chapters, a single page.
std::string writeSmallPresentation(const std::string& folder, int chapters, int pagesEach)
{
    TFileNode file;
    auto* root = new TRootNode;
    root->SetTitle("Small");
    root->SetParent(&file);
    for (int c = 0; c < std::max(chapters, 1); ++c) {
        auto* chapter = new TPageNode;
        chapter->SetTitle("Chapter " + std::to_string(c));
        chapter->SetParent(root);
        for (int p = 0; p < pagesEach; ++p) {
            auto* page = new TPageNode;
            page->SetTitle("Page " + std::to_string(p));
            page->Source().SetText("<html><body><p>page</p></body></html>");
            page->SetParent(chapter);
        }
    }
    const std::string path =
        folder + "/editor-small-" + std::to_string(chapters) + "x" + std::to_string(pagesEach) + ".pvp";
    if (!SaveDocument(path, &file))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return path;
}

// The child of "cpu": the editor started, the document opened (none for
// "-"), the process idle; prints its CPU seconds so far.
int idleChild(const std::string& path)
{
    TShownEditor editor;
    TMainForm& form = editor.Form;
    if (path != "-")
        form.OpenDocument(QString::fromStdString(path));
    const bool idle = waitIdle();
    std::printf("%.4f %d\n", cpuSeconds(), idle ? 1 : 0);
    std::fflush(stdout);
    _exit(0); // the tree goes with the process
}

struct TEventFigures {
    double MouseMs = 0, KeysMs = 0;
};

// CPU of the window's thread for 60 mouse moves over the tree's first two
// rows and for 60 key presses (Down, Up, ...) between them, each followed by
// the events it queued and by the main window's update pass; the median of
// eleven rounds. The preview's browser works on threads of its own.
// One turn of the event loop as the program runs it: the events and the
// paint, then a wait, on whose start (aboutToBlock) the main window's and the
// tree's update passes run, as they do there.
void turnEventLoop()
{
    QEventLoop loop;
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec();
}

TEventFigures measureEvents(const std::string& path)
{
    TShownEditor editor;
    TMainForm& form = editor.Form;
    settle();
    form.OpenDocument(QString::fromStdString(path));
    TNodeTreeView* tree = form.NodeTreeView();
    QTreeView* view = tree->Tree();
    tree->MakeNodeCurrent(tree->RootNode()->Items(0));
    view->setFocus();
    waitIdle();
    QPoint rows[2];
    for (int r = 0; r < 2; ++r)
        rows[r] = view->visualRect(view->model()->index(r, 0)).topLeft() + QPoint(40, 5);
    // The first round warms the caches; the median of the others counts.
    std::vector<double> mouse, keys;
    for (int round = 0; round < 12; ++round) {
        double c0 = threadCpuUs();
        for (int i = 0; i < 60; ++i) {
            QTest::mouseMove(view->viewport(), rows[i % 2]);
            turnEventLoop();
        }
        mouse.push_back((threadCpuUs() - c0) / 1e3);
        c0 = threadCpuUs();
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(view, i % 2 ? Qt::Key_Up : Qt::Key_Down);
            turnEventLoop();
        }
        keys.push_back((threadCpuUs() - c0) / 1e3);
    }
    mouse.erase(mouse.begin());
    keys.erase(keys.begin());
    TEventFigures f{bench::Median(mouse), bench::Median(keys)};
    if (view->currentIndex().row() != 0)
        std::fprintf(stderr, "the keys did not move between the first rows\n");
    form.CloseCurrentPresentation();
    return f;
}

std::string thisProgram()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// The mouse and the keys over the presentation at path, beside the same
// over a small one.
void reportEvents(const std::string& folder, const std::string& path, int chapters)
{
    const std::string small = writeSmallPresentation(folder, 2, 1);
    // Taken in turns, so that what other processes do meanwhile falls on both.
    std::vector<double> largeMouse, largeKeys, fewMouse, fewKeys;
    for (int turn = 0; turn < 3; ++turn) {
        const TEventFigures l = measureEvents(path);
        const TEventFigures f = measureEvents(small);
        largeMouse.push_back(l.MouseMs);
        largeKeys.push_back(l.KeysMs);
        fewMouse.push_back(f.MouseMs);
        fewKeys.push_back(f.KeysMs);
    }
    const TEventFigures large{bench::Median(largeMouse), bench::Median(largeKeys)};
    const TEventFigures few{bench::Median(fewMouse), bench::Median(fewKeys)};
    std::printf("each followed by a turn of the event loop (paint, the update passes as it waits), over %d nodes and "
                "over 2 chapters of a page:\n",
                chapters * 100);
    std::printf("  60 mouse moves: %.2f ms and %.2f ms CPU (%.2fx; goal at most 1.2x)\n", large.MouseMs, few.MouseMs,
                large.MouseMs / few.MouseMs);
    std::printf("  60 key presses: %.2f ms and %.2f ms CPU (%.2fx; goal at most 1.2x)\n", large.KeysMs, few.KeysMs,
                large.KeysMs / few.KeysMs);
    std::filesystem::remove(small);
}

int measureCpu(bench::TLauncher& launcher, const std::string& folder, int chapters)
{
    const std::string big = bench::WriteLargePresentation(folder, "editor", chapters);
    const std::string one = writeSmallPresentation(folder, 0, 0);
    const int runs = 5;
    int neverIdle = 0;
    auto idleCpu = [&](const std::string& path) {
        std::vector<double> cpu;
        for (int r = 0; r < runs; ++r) {
            const bench::TProcessFigures p = launcher.Run({thisProgram(), "idle", path}, true);
            double seconds = 0;
            int idle = 0;
            if (!p.Ok || std::sscanf(p.Output.c_str(), "%lf %d", &seconds, &idle) != 2)
                std::fprintf(stderr, "the editor process failed on %s\n", path.c_str());
            neverIdle += idle ? 0 : 1;
            cpu.push_back(seconds);
        }
        return bench::medianOf(cpu);
    };
    const double bigCpu = idleCpu(big);
    const double oneCpu = idleCpu(one);
    const std::string tool = std::filesystem::path(thisProgram()).parent_path().string() + "/../app/pavilo-doc/pavilo-doc";
    const bench::TProcessFigures order = launcher.RunMedian({tool, "show-order", big}, runs, [] {});
    std::vector<double> loads;
    for (int i = 0; i < 3; ++i) {
        const double c0 = cpuSeconds();
        std::unique_ptr<TNode> doc = LoadDocument(big);
        loads.push_back(cpuSeconds() - c0);
    }
    const double load = bench::Median(loads);
    const double document = bigCpu - oneCpu;
    std::printf("%d nodes, CPU (user+sys), median of %d processes:\n", chapters * 100, runs);
    std::printf("  editor from start until idle: %.2f s with it open, %.2f s with one page: the document costs %.2f s\n",
                bigCpu, oneCpu, document);
    if (neverIdle > 0)
        std::printf("  (%d of %d editor processes never went idle: each figure holds 30 s of a busy event loop)\n",
                    neverIdle, 2 * runs);
    std::printf("  pavilo-doc show-order: %.2f s%s; the editor's share is %.2fx of it (goal at most 1.5x)\n",
                order.Cpu, order.Ok ? "" : " FAILED", document / order.Cpu);
    std::printf("  LoadDocument alone: %.2f s; the editor's share is %.2fx of it\n", load, document / load);
    std::fflush(stdout);

    reportEvents(folder, big, chapters);
    for (const std::string& path : {big, one})
        std::filesystem::remove(path);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "open";
    // Editor processes are started by a launcher forked while this one is small.
    std::optional<bench::TLauncher> launcher;
    if (mode == "cpu")
        launcher.emplace();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterPvpScheme();
    QApplication app(argc, argv);
    SetDialogAnswerer(&g_answerer);
    StartDocumentProtocol();
    const std::string folder = std::filesystem::temp_directory_path().string();

    if (mode == "memory") {
        const int chapters = argc > 2 ? std::atoi(argv[2]) : 2000;
        const char* child = std::getenv("PAVILO_BENCH_CHILD");
        const std::string path = child ? std::string(child) : chapters > 0 ? bench::WriteLargePresentation(folder, "editor", chapters) : std::string();
        // Generating the document costs memory of its own: start afresh.
        if (!path.empty() && !child) {
            setenv("PAVILO_BENCH_CHILD", path.c_str(), 1);
            execv("/proc/self/exe", argv);
        }
        TShownEditor editor;
        TMainForm& form = editor.Form;
        if (!path.empty())
            form.OpenDocument(QString::fromStdString(path));
        settle();
        const long size = path.empty() ? 0 : static_cast<long>(std::filesystem::file_size(path));
        std::printf("chapters %d  file %.1f MB  peak %.1f MB%s\n", chapters, size / 1e6, peakKb() / 1e3,
                    residentSplit().c_str());
        StopDocumentProtocol();
        return 0;
    }

    if (mode == "idle")
        return idleChild(argc > 2 ? argv[2] : "-");
    if (mode == "events") {
        const int chapters = argc > 2 ? std::atoi(argv[2]) : 2000;
        const std::string big = bench::WriteLargePresentation(folder, "editor", chapters);
        reportEvents(folder, big, chapters);
        std::filesystem::remove(big);
        StopDocumentProtocol();
        return 0;
    }
    if (mode == "cpu") {
        const int result = measureCpu(*launcher, folder, argc > 2 ? std::atoi(argv[2]) : 2000);
        StopDocumentProtocol();
        return result;
    }

    if (mode == "title") {
        const size_t megabytes = argc > 2 ? static_cast<size_t>(std::atoi(argv[2])) : 50;
        const std::string big = writeTitledPresentation(folder, megabytes << 20);
        const std::string small = writeTitledPresentation(folder, 20);
        const double bigMs = measureTitleOpen(big);
        const double smallMs = measureTitleOpen(small);
        std::printf("title of %zu MB: opened and shown in %.0f ms; a 20-byte title: %.0f ms; peak %.1f MB\n",
                    megabytes, bigMs, smallMs, peakKb() / 1e3);
        std::filesystem::remove(big);
        std::filesystem::remove(small);
        StopDocumentProtocol();
        return 0;
    }

    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {500, 2000};
    std::vector<TFigures> all;
    for (int chapters : sizes) {
        const TFigures f = measureOpen(folder, chapters);
        all.push_back(f);
        std::printf("%d nodes: load %.0f ms, open until the tree is painted %.0f ms, tree part %.0f ms "
                    "(%.2f of the load)\n",
                    chapters * 100, f.LoadMs, f.OpenMs, f.OpenMs - f.LoadMs, (f.OpenMs - f.LoadMs) / f.LoadMs);
        for (int k = 0; k < 5; ++k)
            std::printf("  %-6s median %.1f us with the update pass (the pass %.1f us; CPU %.1f us)%s\n", kEdits[k],
                        f.EditUs[k], f.PassUs[k], f.EditCpuUs[k], f.EditUs[k] < 1000 ? "" : "  over 1 ms");
    }
    if (all.size() == 2)
        for (int k = 0; k < 5; ++k)
            std::printf("%-6s %d / %d nodes: %.2f\n", kEdits[k], sizes[1] * 100, sizes[0] * 100,
                        all[1].EditUs[k] / all[0].EditUs[k]);
    StopDocumentProtocol();
    return 0;
}
