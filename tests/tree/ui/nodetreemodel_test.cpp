#include "tree/ui/NodeTreeModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "model/PVPObjModel.h"
#include "support/TestDocument.h"
#include "transactions/TM.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// The rows under index mirror node's children, all the way down.
void expectMirrors(TNodeTreeModel& model, const QModelIndex& index, const TNode* node)
{
    ASSERT_EQ(model.rowCount(index), node->Count()) << TNodeTreeModel::Caption(node).toStdString();
    for (int i = 0; i < node->Count(); ++i) {
        const QModelIndex child = model.index(i, 0, index);
        ASSERT_EQ(model.NodeOf(child), node->Items(i));
        EXPECT_EQ(model.data(child).toString(), TNodeTreeModel::Caption(node->Items(i)));
        EXPECT_EQ(model.parent(child), index);
        expectMirrors(model, child, node->Items(i));
    }
}

class NodeTreeModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        show.File->ForEachNode([this](TNode* n) { n->SetTransactionManager(&tm); });
        model.SetRootNode(show.Root);
        QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [this] { ++resets; });
    }
    // One structure edit as one transaction.
    template <class F>
    void edit(F&& steps)
    {
        tm.BeginTransaction();
        steps();
        tm.EndTransaction(true);
    }

    TExampleShow show;
    TTransactionManager tm;
    TNodeTreeModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    int resets = 0;
};

} // namespace

TEST_F(NodeTreeModelTest, RowsMirrorTheTree)
{
    expectMirrors(model, {}, show.Root);
    EXPECT_EQ(model.IndexOf(show.B2), model.index(1, 0, model.index(1, 0)));
    EXPECT_FALSE(model.IndexOf(show.Root).isValid());
    TPageNode outside;
    EXPECT_FALSE(model.IndexOf(&outside).isValid());
    EXPECT_EQ(TNodeTreeModel::Caption(show.File.get()), "TFileNode");
    EXPECT_EQ(TNodeTreeModel::Caption(nullptr), "[Node]");
}

TEST_F(NodeTreeModelTest, EditsUndoAndRedoMoveOnlyTheirRows)
{
    // Rows of B and C are asked for before the edits, A's are not.
    expectMirrors(model, model.index(1, 0), show.B);
    auto* fresh = new TPageNode;
    fresh->SetTitle("Fresh");
    fresh->SetTransactionManager(&tm);
    const std::vector<std::function<void()>> edits = {
        [&] { fresh->SetParent(show.B); fresh->SetIndex(0); },          // insert at the front
        [&] { show.C->SetIndex(0); },                                  // move up among siblings
        [&] { show.A1->SetParent(show.C); },                           // move to another parent
        [&] { show.B2->SetParent(nullptr); show.B2->SetIndex(-1); },   // delete
        [&] { show.B->SetParent(show.A); show.B->SetIndex(0); },       // a whole branch moves
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE("edit " + std::to_string(i));
        edit(edits[i]);
        expectMirrors(model, {}, show.Root);
    }
    for (size_t i = 0; i < edits.size(); ++i) {
        tm.EndTransaction(false);
        expectMirrors(model, {}, show.Root);
    }
    EXPECT_EQ(TNodeTreeModel::Caption(show.Root->Items(0)), "A");
    for (size_t i = 0; i < edits.size(); ++i) {
        tm.EndTransaction(true);
        expectMirrors(model, {}, show.Root);
    }
    EXPECT_EQ(resets, 0);
}

TEST_F(NodeTreeModelTest, RenameChangesOnlyItsRow)
{
    expectMirrors(model, {}, show.Root);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    show.B1->SetTitle("Renamed");
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex(), model.IndexOf(show.B1));
    EXPECT_EQ(model.data(model.IndexOf(show.B1)).toString(), "Renamed");
    EXPECT_EQ(inserted.count(), 0);
}

TEST_F(NodeTreeModelTest, ViewStateOnlyReportsViewState)
{
    expectMirrors(model, {}, show.Root);
    QSignalSpy state(&model, &TNodeTreeModel::ViewStateChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    show.A2->SetViewFlags(show.A2->ViewFlags() | vfSelected | vfFocused);
    ASSERT_EQ(state.count(), 1);
    EXPECT_EQ(state.first().at(0).toModelIndex(), model.IndexOf(show.A2));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(NodeTreeModelTest, DestroyedNodesLeaveTheirRows)
{
    expectMirrors(model, {}, show.Root);
    delete show.B; // with B1 and B2
    expectMirrors(model, {}, show.Root);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(resets, 0);

    // A node freed and another made at once, possibly at the same address.
    delete show.C;
    auto* other = new TPageNode;
    other->SetTitle("Other");
    other->SetParent(show.Root);
    expectMirrors(model, {}, show.Root);

    // The root going empties the model.
    show.File.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.RootNode(), nullptr);
    EXPECT_EQ(resets, 1);
}

TEST(NodeTreeModel, RowsAreMadeWhenAsked)
{
    TExampleShow show;
    TNodeTreeModel model; // no model tester here: it would ask for every row
    model.SetRootNode(show.Root);
    // A collapsed branch says it has rows without making them.
    const QModelIndex a = model.index(0, 0);
    EXPECT_TRUE(model.hasChildren(a));
    EXPECT_FALSE(model.hasChildren(model.index(2, 0)));
    // A change under a branch nobody asked for gives no row signals.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    auto* deep = new TPageNode;
    deep->SetParent(show.A1);
    EXPECT_EQ(inserted.count(), 0);
    expectMirrors(model, {}, show.Root);
}
