// tree_view: the structure tree's model and view on large presentations.
//
// For 50,000 and 200,000 nodes (chapters of 99 pages): the document load,
// then the tree shown (model set, view painted once) and its ratio to the
// load; then single structure edits (insert, move, delete, undo, redo) as
// transactions with the view following, their median cost and the ratio of
// the large tree's cost to the small one's.
//
//   QT_QPA_PLATFORM=offscreen tree_view [scratch folder]

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/LargePresentation.h"
#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "tree/ui/NodeTreeModel.h"
#include "transactions/TM.h"

using namespace pavilo;

namespace {

struct TFigures {
    double LoadMs = 0, ShowMs = 0;
    double EditUs[5] = {};
};

TFigures measure(const std::string& path)
{
    TFigures f;
    QElapsedTimer t;
    t.start();
    std::unique_ptr<TNode> top = LoadDocument(path);
    f.LoadMs = t.nsecsElapsed() / 1e6;
    TNode* root = top->Items(0);

    TTransactionManager tm;
    top->ForEachNode([&](TNode* n) { n->SetTransactionManager(&tm); });

    TNodeTreeModel model;
    QTreeView view;
    view.resize(400, 800);
    t.restart();
    model.SetRootNode(root);
    view.setModel(&model);
    view.expand(model.index(0, 0));
    view.show();
    QApplication::processEvents();
    view.repaint();
    f.ShowMs = t.nsecsElapsed() / 1e6;

    // Edits in the middle of the tree, each one transaction, the view expanded there.
    TNode* chapter = root->Items(root->Count() / 2);
    view.expand(model.IndexOf(chapter));
    QApplication::processEvents();
    const int rounds = 41;
    std::vector<double> times[5];
    for (int r = 0; r < rounds; ++r) {
        auto* fresh = new TPageNode;
        fresh->SetTransactionManager(&tm);
        const std::function<void()> steps[] = {
            [&] { tm.BeginTransaction(); fresh->SetParent(chapter); fresh->SetIndex(10); tm.EndTransaction(true); },
            [&] { tm.BeginTransaction(); fresh->SetParent(root->Items(1)); tm.EndTransaction(true); },
            [&] { tm.BeginTransaction(); fresh->SetParent(nullptr); fresh->SetIndex(-1); tm.EndTransaction(true); },
            [&] { tm.EndTransaction(false); },
            [&] { tm.EndTransaction(true); },
        };
        for (int k = 0; k < 5; ++k) {
            t.restart();
            steps[k]();
            times[k].push_back(t.nsecsElapsed() / 1e3);
        }
    }
    for (int k = 0; k < 5; ++k)
        f.EditUs[k] = bench::Median(times[k]);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const char* names[5] = {"insert", "move", "delete", "undo", "redo"};
    TFigures small = measure(bench::WriteLargePresentation(folder, "tree_view", 500));
    TFigures large = measure(bench::WriteLargePresentation(folder, "tree_view", 2000));
    for (const auto& [label, f] : {std::pair{"50,000 nodes", small}, std::pair{"200,000 nodes", large}}) {
        std::printf("%s: load %.0f ms, tree shown %.0f ms (tree/load %.2f)\n", label, f.LoadMs, f.ShowMs,
                    f.ShowMs / f.LoadMs);
        for (int k = 0; k < 5; ++k)
            std::printf("  %-6s median %.1f us\n", names[k], f.EditUs[k]);
    }
    for (int k = 0; k < 5; ++k)
        std::printf("%-6s 200,000 / 50,000: %.2f\n", names[k], large.EditUs[k] / small.EditUs[k]);
    return 0;
}
