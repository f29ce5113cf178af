// editor: the editor's main window on large presentations.
//
//   editor open [chapters...]   load alone, then the document opened in the
//                               main window until its tree is painted, and
//                               single structure edits in that tree
//   editor memory CHAPTERS      peak memory with the document open (0: the
//                               empty editor), and the file's size
//   editor title MB             a page whose title is MB megabytes (Windows-1252
//                               text) opened until its tree and preview caption
//                               show, beside the same with a short title
//
// Chapters hold 99 pages each: 2,000 chapters are 200,000 nodes.
// Run under a display (xvfb-run) with QTWEBENGINE_DISABLE_SANDBOX=1 as root.

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "documents/MemorySettingsStore.h"
#include "bench/LargePresentation.h"
#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "shell/ui/Dialogs.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/NodeTreeView.h"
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

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct TFigures {
    double LoadMs = 0, OpenMs = 0;
    double EditUs[5] = {};
};

const char* const kEdits[5] = {"insert", "move", "delete", "undo", "redo"};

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
        TMemorySettingsStore store;
        TMainForm form(store);
        form.resize(1000, 700);
        form.show();
        form.FirstShowing();
        settle();
        QElapsedTimer t;
        t.start();
        form.OpenDocument(QString::fromStdString(path));
        TNodeTreeView* tree = form.NodeTreeView();
        tree->Tree()->repaint();
        opens.push_back(t.nsecsElapsed() / 1e6);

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
        std::vector<double> times[5];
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
                QElapsedTimer e;
                e.start();
                steps[k]();
                tree->Tree()->repaint();
                times[k].push_back(e.nsecsElapsed() / 1e3);
            }
            // Put the moved page back for the next round.
            tm.BeginTransaction();
            moved->SetParent(chapter);
            moved->SetIndex(5);
            tm.EndTransaction(true);
        }
        for (int k = 0; k < 5; ++k)
            f.EditUs[k] = bench::Median(times[k]);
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
        TMemorySettingsStore store;
        TMainForm form(store);
        form.resize(1000, 700);
        form.show();
        form.FirstShowing();
        settle();
        QElapsedTimer t;
        t.start();
        form.OpenDocument(QString::fromStdString(path));
        TNodeTreeView* tree = form.NodeTreeView();
        tree->Tree()->setCurrentIndex(tree->Tree()->model()->index(0, 0));
        tree->Tree()->repaint();
        form.UpdateActions();
        settle();
        opens.push_back(t.nsecsElapsed() / 1e6);
        form.CloseCurrentPresentation();
    }
    return bench::Median(opens);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterPvpScheme();
    QApplication app(argc, argv);
    SetDialogAnswerer(&g_answerer);
    StartDocumentProtocol();
    const std::string mode = argc > 1 ? argv[1] : "open";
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
        TMemorySettingsStore store;
        TMainForm form(store);
        form.resize(1000, 700);
        form.show();
        form.FirstShowing();
        if (!path.empty())
            form.OpenDocument(QString::fromStdString(path));
        settle();
        const long size = path.empty() ? 0 : static_cast<long>(std::filesystem::file_size(path));
        std::printf("chapters %d  file %.1f MB  peak %.1f MB%s\n", chapters, size / 1e6, peakKb() / 1e3,
                    residentSplit().c_str());
        StopDocumentProtocol();
        return 0;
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
            std::printf("  %-6s median %.1f us\n", kEdits[k], f.EditUs[k]);
    }
    if (all.size() == 2)
        for (int k = 0; k < 5; ++k)
            std::printf("%-6s %d / %d nodes: %.2f\n", kEdits[k], sizes[1] * 100, sizes[0] * 100,
                        all[1].EditUs[k] / all[0].EditUs[k]);
    StopDocumentProtocol();
    return 0;
}
