#include "tree/ui/NodeTreeView.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <set>

#include "model/PVPObjModel.h"
#include "model/stream/ClipStrm.h"
#include "model/stream/StrmPers.h"
#include "platform/qt/QtClipboard.h"
#include "tree/TreeSelection.h"
#include "tree/ui/NodeDragObject.h"
#include "tree/ui/NodeTreeModel.h"
#include "tree/ui/TreeArtwork.h"
#include "support/DialogAnswerer.h"
#include "support/FakeWizard.h"
#include "support/TestDocument.h"
#include "transactions/TM.h"
#include "web/External.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

QMimeData* foreignBlock(const std::string& bytes)
{
    auto* data = new QMimeData;
    data->setData(NodeMimeFormat(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return data;
}

// The main window as far as a tree asks it: its commands live in home
// (the window whose keys they take), their own widget when none is named.
struct TTestOwner : ITreeViewOwner {
    explicit TTestOwner(QWidget* home = nullptr) : Registry(home ? home : &OwnHome)
    {
        Registry.Add(cmd::ShowPreview, "Preview", {}, [this] { ++Previews; });
        Registry.Add(cmd::FilePrint, "Print", {}, [this] { Prints.push_back(Registry.Context()->ContextNode()); });
        Registry.SetEnabledWhen(cmd::FilePrint, [this] { return CanPrint; });
    }

    QWidget OwnHome;
    TCommandRegistry Registry;
    TNodeTreeView* Presentation = nullptr;
    QWidget* Active = nullptr;
    bool CanPrint = false;
    int Previews = 0;
    std::vector<TNode*> Prints;
    std::vector<TNode*> Properties;

    TCommandRegistry& Commands() override { return Registry; }
    TNodeTreeView* PresentationTree() override { return Presentation; }
    QWidget* ActiveControl() override { return Active; }
    void ShowProperties(TNode* node) override { Properties.push_back(node); }
};

// A toolbox tab: a root in a toolbox document.
struct TToolbox : TTestDocument {
    TToolbox() : TTestDocument("/docs/tools/Tools.pvt") { Root->SetTitle("Tools"); }
};

enum TSpot { spTop, spTopEdge, spMiddle, spBottom, spEmpty };

class NodeTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeView(show.Root, false);
        tester = std::make_unique<QAbstractItemModelTester>(view->Model(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        // A test's owner goes before the fixture's tree.
        view->SetOwner(nullptr);
    }

    std::unique_ptr<TNodeTreeView> makeView(TNode* root, bool toolTab)
    {
        auto v = std::make_unique<TNodeTreeView>();
        v->SetToolTab(toolTab);
        v->SetWizardRunner(wizard.Runner());
        v->resize(320, 420);
        v->SetRootNode(root);
        v->show();
        QApplication::setActiveWindow(v.get());
        v->Tree()->setFocus();
        return v;
    }

    static QPoint spot(TNodeTreeView& v, TNode* node, TSpot where)
    {
        if (where == spEmpty)
            return {60, v.Tree()->viewport()->height() - 4};
        const QRect r = v.Tree()->visualRect(v.Model()->IndexOf(node));
        EXPECT_TRUE(r.isValid());
        const int x = r.left() + 30;
        switch (where) {
        case spTop:
            return {x, r.top() + 2};
        case spTopEdge:
            return {x, r.top() + 5}; // just outside the band: the edges are strict
        case spBottom:
            return {x, r.top() + r.height() - 2};
        default:
            return {x, r.center().y()};
        }
    }
    // On the label of the node's item.
    static QPoint label(TNodeTreeView& v, TNode* node)
    {
        const QRect r = v.Tree()->visualRect(v.Model()->IndexOf(node));
        return {r.left() + 26, r.center().y()};
    }
    static void click(TNodeTreeView& v, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(v.Tree()->viewport(), button, {}, at);
    }
    // The mouse moves over the viewport with no button held.
    static void hover(QWidget* viewport, const QPoint& at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    static bool has(const TNode* node, uint8_t bits) { return (node->ViewFlags() & bits) == bits; }

    TExampleShow show;
    TToolbox toolbox;
    TFakeWizard wizard;
    TRecordingAnswerer answerer;
    TAnswererScope answererScope{&answerer};
    std::unique_ptr<TNodeTreeView> view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(NodeTreeViewTest, BuildingMakesTheFirstChildCurrentAndOpensExpandedBranches)
{
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.A);
    EXPECT_TRUE(has(show.A, vfSelected | vfFocused));
    EXPECT_EQ(view->State().Selected, show.A);

    // A second view of the same root, built while hidden, keeps the current
    // node and honours the expanded bits.
    SetExpanded(show.B, true);
    TNodeTreeView hidden;
    hidden.SetRootNode(show.Root);
    hidden.MakeNodeCurrent(show.B2);
    hidden.EnsureBuilt();
    EXPECT_EQ(hidden.CurrentNodeLink().GetNode(), show.B2);
    EXPECT_TRUE(hidden.Tree()->isExpanded(hidden.Model()->IndexOf(show.B)));
    EXPECT_TRUE(has(show.B2, vfSelected | vfFocused));
    EXPECT_FALSE(show.A->ViewFlags() & (vfSelected | vfFocused));
}

TEST_F(NodeTreeViewTest, DropRules)
{
    auto* element = AddNode<TElementNode>(toolbox.Root, "Element", 40);
    AddNode(toolbox.Root, "Tool", 41);
    auto tools = makeView(toolbox.Root, true);
    struct TCase {
        const char* Name;
        TNode* Dragged;
        TNodeTreeView* Into;
        TNode* Target; // none: empty space
        TSpot Where;
        bool Accepted;
        TInsertMark Mark;
    };
    const TCase cases[] = {
        {"upper edge of the previous sibling", show.C, view.get(), show.B, spTop, true, imBefore},
        {"lower edge of the previous sibling", show.C, view.get(), show.B, spBottom, false, imNone},
        {"upper edge of the next sibling", show.B, view.get(), show.C, spTop, false, imNone},
        {"lower edge of the next sibling", show.A, view.get(), show.B, spBottom, true, imAfter},
        {"5 px from the top is onto the item", show.C, view.get(), show.B, spTopEdge, true, imNone},
        {"onto another item", show.A, view.get(), show.C, spMiddle, true, imNone},
        {"onto itself", show.A, view.get(), show.A, spMiddle, false, imNone},
        {"into its own descendant", show.B, view.get(), show.B1, spMiddle, false, imNone},
        {"the root's last child on empty space", show.C, view.get(), nullptr, spEmpty, false, imNone},
        {"another child of the root on empty space", show.A, view.get(), nullptr, spEmpty, true, imNone},
        {"an element outside a toolbox", element, view.get(), show.C, spMiddle, false, imNone},
        {"an element inside a toolbox", element, tools.get(), nullptr, spEmpty, true, imNone},
    };
    SetExpanded(show.B, true);
    for (const TCase& c : cases) {
        TNodeDragObject drag(c.Dragged, view.get());
        const QPoint at = spot(*c.Into, c.Target, c.Where);
        EXPECT_EQ(c.Into->DragOver(&drag, at), c.Accepted) << c.Name;
        EXPECT_EQ(c.Into->InsertMark(), c.Mark) << c.Name;
        if (c.Mark != imNone) {
            EXPECT_EQ(c.Into->Model()->NodeOf(c.Into->InsertMarkItem()), c.Target) << c.Name;
        }
        c.Into->DragLeave();
        EXPECT_EQ(c.Into->InsertMark(), imNone);
    }
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"})) << "drag-over changes nothing";

    // Nothing is taken into a root that may not change.
    show.Root->SetAllowChange(false);
    TNodeDragObject drag(show.A, view.get());
    EXPECT_FALSE(view->DragOver(&drag, spot(*view, nullptr, spEmpty)));
}

TEST_F(NodeTreeViewTest, AMoveAndItsUndoRestorePlaceAndId)
{
    struct TCase {
        const char* Name;
        TNode* Dragged;
        TNode* Target;
        TSpot Where;
        std::vector<std::string> After;
    };
    const std::vector<std::string> before{"A", "B", "C"};
    const TCase cases[] = {
        {"up by one on the previous sibling's upper edge", show.C, show.B, spTop, {"A", "C", "B"}},
        {"to the end on empty space", show.A, nullptr, spEmpty, {"B", "C", "A"}},
        {"into another item", show.C, show.A, spMiddle, {"A", "B"}},
    };
    for (const TCase& c : cases) {
        const int32_t id = c.Dragged->ID();
        const int oldIndex = c.Dragged->Index();
        TNodeDragObject drag(c.Dragged, view.get());
        const QPoint at = spot(*view, c.Target, c.Where);
        ASSERT_TRUE(view->DragOver(&drag, at)) << c.Name;
        TNode* moved = view->Drop(&drag, at);
        drag.EndDrag(moved != nullptr);
        ASSERT_NE(moved, nullptr) << c.Name;
        EXPECT_EQ(ChildTitles(show.Root), c.After) << c.Name;
        EXPECT_EQ(moved->ID(), id) << c.Name;
        EXPECT_EQ(c.Dragged->Parent(), nullptr) << c.Name << ": the dragged node left";
        EXPECT_EQ(view->CurrentNodeLink().GetNode(), moved);
        EXPECT_TRUE(has(moved, vfSelected | vfFocused));

        view->UpdateActions();
        ASSERT_TRUE(view->Action(taUndo)->isEnabled());
        view->Action(taUndo)->trigger();
        EXPECT_EQ(ChildTitles(show.Root), before) << c.Name;
        EXPECT_EQ(c.Dragged->Parent(), show.Root) << c.Name;
        EXPECT_EQ(c.Dragged->Index(), oldIndex) << c.Name;
        EXPECT_EQ(c.Dragged->ID(), id) << c.Name;
        ASSERT_TRUE(IsInside(view->CurrentNodeLink().GetNode(), show.Root)) << c.Name;
    }
    // Redo moves it again.
    view->UpdateActions();
    ASSERT_TRUE(view->Action(taRedo)->isEnabled());
    view->Action(taRedo)->trigger();
    EXPECT_EQ(ChildTitles(show.A), (std::vector<std::string>{"A1", "A2", "C"}));
}

// A drag that starts in a tree and stays there: Qt's first event to the
// tree, the enter, comes where the drag began, over the dragged item
// itself; a refused enter would leave the tree without any further event.
TEST_F(NodeTreeViewTest, ADragWithinItsOwnTreeShowsTheMarkAndDrops)
{
    auto* tool1 = AddNode(toolbox.Root, "Tool 1", 40);
    AddNode(toolbox.Root, "Tool 2", 41);
    auto* tool3 = AddNode(toolbox.Root, "Tool 3", 42);
    auto tools = makeView(toolbox.Root, true);
    struct TCase {
        const char* Name;
        TNodeTreeView* Tree;
        TNode* Dragged;
        TNode* Target;
        std::vector<std::string> After;
    };
    const TCase cases[] = {
        {"presentation", view.get(), show.A, show.C, {"B", "C", "A"}},
        {"toolbox", tools.get(), tool3, tool1, {"Tool 1", "Tool 3", "Tool 2"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget* viewport = c.Tree->Tree()->viewport();
        const QPoint from = label(*c.Tree, c.Dragged);
        const int32_t id = c.Dragged->ID();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        std::unique_ptr<TNodeDragObject> drag = c.Tree->BeginDrag();
        ASSERT_NE(drag, nullptr);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;

        QDragEnterEvent enter(from, actions, drag.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(enter.isAccepted()) << "the tree takes the drag in";
        EXPECT_EQ(c.Tree->InsertMark(), imNone) << "no mark over the dragged item";

        const QPoint to = spot(*c.Tree, c.Target, spBottom);
        QDragMoveEvent move(to, actions, drag.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_EQ(move.dropAction(), Qt::MoveAction);
        EXPECT_EQ(c.Tree->InsertMark(), imAfter);
        EXPECT_EQ(c.Tree->Model()->NodeOf(c.Tree->InsertMarkItem()), c.Target);

        QDropEvent drop(QPointF(to), actions, drag.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        EXPECT_TRUE(drop.isAccepted());
        drag->EndDrag(drop.isAccepted());
        EXPECT_EQ(c.Tree->InsertMark(), imNone);
        EXPECT_EQ(ChildTitles(c.Tree->RootNode()), c.After);
        TNode* moved = c.Tree->CurrentNodeLink().GetNode();
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->ID(), id) << "a move keeps the id";
        EXPECT_EQ(moved->Parent(), c.Tree->RootNode());
        // The drag ate the release; the pointer leaves.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c.Tree->Tree(), &leave);
    }
}

TEST_F(NodeTreeViewTest, ACopyBetweenTreesGetsNewIds)
{
    auto* tool = AddNode(toolbox.Root, "Tool", 50);
    AddNode(tool, "Inner", 51);
    auto tools = makeView(toolbox.Root, true);

    TNodeDragObject drag(tool, tools.get());
    const QPoint at = spot(*view, show.A, spBottom);
    ASSERT_TRUE(view->DragOver(&drag, at));
    TNode* copy = view->Drop(&drag, at);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "Tool", "B", "C"}));
    EXPECT_EQ(ChildTitles(copy), (std::vector<std::string>{"Inner"}));
    EXPECT_EQ(ChildTitles(toolbox.Root), (std::vector<std::string>{"Tool"})) << "the tool stays";
    std::set<int32_t> ids;
    int count = 0;
    show.File->ForEachNode([&](TNode* n) {
        ids.insert(n->ID());
        ++count;
    });
    EXPECT_EQ(static_cast<int>(ids.size()), count) << "ids stay unique";
    EXPECT_FALSE(ids.count(50) || ids.count(51));
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), copy);

    // Another program's drop carries only the record: always a copy, even
    // of a node of this very document.
    std::unique_ptr<QMimeData> foreign(foreignBlock(NodeRecord(show.B)));
    const QPoint end = spot(*view, nullptr, spEmpty);
    ASSERT_TRUE(view->DragOver(foreign.get(), end));
    TNode* again = view->Drop(foreign.get(), end);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "Tool", "B", "C", "B"}));
    EXPECT_NE(again->ID(), show.B->ID());
    EXPECT_EQ(show.B->Parent(), show.Root);
}

TEST_F(NodeTreeViewTest, APageWizardPastedIntoAToolTabExpandsWhileDraggedItStaysAWizard)
{
    TToolbox source;
    auto* pageWizard = AddNode<TPageWizardNode>(source.Root, "PageWizard", 60);
    auto* element = AddNode<TElementNode>(source.Root, "Element", 61);
    auto sources = makeView(source.Root, true);
    auto tools = makeView(toolbox.Root, true);

    sources->MakeNodeCurrent(pageWizard);
    sources->UpdateActions();
    sources->Action(taCopy)->trigger();
    tools->UpdateActions();
    ASSERT_TRUE(tools->Action(taPaste)->isEnabled());
    tools->Action(taPaste)->trigger();
    ASSERT_EQ(wizard.Params.size(), 1u);
    EXPECT_EQ(wizard.Params[0].rfind("BaseURL=\"", 0), 0u) << wizard.Params[0];
    EXPECT_NE(wizard.Params[0].find("; DocPath=\""), std::string::npos);
    ASSERT_EQ(toolbox.Root->Count(), 1);
    EXPECT_EQ(toolbox.Root->Items(0)->ClassId(), TNodeClass::ncPageNode);
    EXPECT_EQ(ChildTitles(toolbox.Root), (std::vector<std::string>{"From PageWizard"}));

    TNodeDragObject drag(pageWizard, sources.get());
    const QPoint end = spot(*tools, nullptr, spEmpty);
    ASSERT_TRUE(tools->DragOver(&drag, end));
    TNode* dropped = tools->Drop(&drag, end);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->ClassId(), TNodeClass::ncPageWizardNode);
    EXPECT_EQ(wizard.Params.size(), 1u) << "not run";

    // Into a presentation the dragged wizard is run.
    const QPoint showEnd = spot(*view, nullptr, spEmpty);
    ASSERT_TRUE(view->DragOver(&drag, showEnd));
    TNode* expanded = view->Drop(&drag, showEnd);
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(expanded->ClassId(), TNodeClass::ncPageNode);
    EXPECT_EQ(wizard.Params.size(), 2u);

    // An element pasted into a presentation vanishes without a word.
    sources->MakeNodeCurrent(element);
    sources->UpdateActions();
    sources->Action(taCopy)->trigger();
    const auto before = ChildTitles(show.Root);
    view->UpdateActions();
    view->Action(taPaste)->trigger();
    EXPECT_EQ(ChildTitles(show.Root), before);
    EXPECT_TRUE(answerer.Messages.empty());
}

TEST_F(NodeTreeViewTest, RenamingToEmptyTextKeepsTheTitle)
{
    view->MakeNodeCurrent(show.B);
    view->UpdateActions();
    ASSERT_TRUE(view->Action(taRename)->isEnabled());
    EXPECT_EQ(view->Action(taRename)->shortcut(), QKeySequence(Qt::Key_F2));

    const struct {
        QString Typed;
        std::string Title;
    } cases[] = {{"", "B"}, {"Renamed", "Renamed"}, {QString::fromUtf8("Zürich"), "Zürich"}};
    for (const auto& c : cases) {
        view->Action(taRename)->trigger();
        ASSERT_TRUE(view->IsRenaming());
        QLineEdit* edit = view->RenameEdit();
        EXPECT_EQ(edit->text().toStdString(), show.B->Title());
        edit->setText(c.Typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents(); // the edit box hands its text over queued
        EXPECT_FALSE(view->IsRenaming());
        EXPECT_EQ(show.B->Title(), c.Title);
        EXPECT_EQ(view->Model()->data(view->Model()->IndexOf(show.B)).toString().toStdString(), c.Title);
    }
    // Escape leaves the title as it was.
    view->Action(taRename)->trigger();
    view->RenameEdit()->setText("Dropped");
    QTest::keyClick(view->RenameEdit(), Qt::Key_Escape);
    EXPECT_EQ(show.B->Title(), "Zürich");
    // A node that may not change is not renamed.
    show.B->SetAllowChange(false);
    view->UpdateActions();
    EXPECT_FALSE(view->Action(taRename)->isEnabled());
    view->Action(taRename)->trigger();
    EXPECT_FALSE(view->IsRenaming());
}

// A rename is one step of the tree's undo: Ctrl+Z takes the title back,
// Ctrl+Y brings it again, in the tree's rows too.
TEST_F(NodeTreeViewTest, ARenameIsOneUndoableStep)
{
    view->MakeNodeCurrent(show.B);
    view->UpdateActions();
    view->Action(taRename)->trigger();
    ASSERT_TRUE(view->IsRenaming());
    view->RenameEdit()->setText("Intro");
    QTest::keyClick(view->RenameEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(show.B->Title(), "Intro");
    auto shown = [this] { return view->Model()->data(view->Model()->IndexOf(show.B)).toString().toStdString(); };

    view->UpdateActions();
    ASSERT_TRUE(view->Action(taUndo)->isEnabled());
    view->Action(taUndo)->trigger();
    EXPECT_EQ(show.B->Title(), "B");
    EXPECT_EQ(shown(), "B");
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"}));
    view->UpdateActions();
    view->Action(taRedo)->trigger();
    EXPECT_EQ(show.B->Title(), "Intro");
    EXPECT_EQ(shown(), "Intro");
}

// A rename that leaves the title as shown writes nothing: a title of the
// original platform keeps its Windows-1252 bytes, a title longer than a row
// shows keeps its whole length, and the document stays unmodified.
TEST_F(NodeTreeViewTest, ARenameLeavingTheTitleAsShownWritesNothing)
{
    const std::string longTitle(3000, 'x');
    const struct {
        const char* What;
        std::string Stored;
    } cases[] = {
        {"Windows-1252", "Caf\xe9 cr\xe8me"},
        {"longer than a row shows", longTitle},
    };
    view->MakeNodeCurrent(show.B);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        show.B->SetTitle(c.Stored);
        show.File->ForEachNode([](TNode* n) { n->SetModified(false); });
        view->UpdateActions();
        ASSERT_TRUE(view->Action(taRename)->isEnabled());
        view->Action(taRename)->trigger();
        ASSERT_TRUE(view->IsRenaming());
        QTest::keyClick(view->RenameEdit(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(view->IsRenaming());
        EXPECT_EQ(show.B->Title(), c.Stored);
        EXPECT_FALSE(view->HasModifiedNodes());
    }
    // An edit is written, as UTF-8.
    view->Action(taRename)->trigger();
    view->RenameEdit()->setText(QString::fromUtf8("Caf\xc3\xa9"));
    QTest::keyClick(view->RenameEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(show.B->Title(), "Caf\xc3\xa9");
    EXPECT_TRUE(view->HasModifiedNodes());
}

TEST_F(NodeTreeViewTest, ASlowSecondClickOnTheCurrentItemStartsRenaming)
{
    QSignalSpy changed(view.get(), &TNodeTreeView::CurrentNodeChanged);
    click(*view, label(*view, show.B));
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.B);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(has(show.B, vfSelected | vfFocused));
    EXPECT_FALSE(show.A->ViewFlags() & (vfSelected | vfFocused));
    EXPECT_FALSE(view->RenameTimer().isActive()) << "a click on another item only selects it";

    click(*view, label(*view, show.B));
    EXPECT_TRUE(view->RenameTimer().isActive());
    view->FireRenameTimer();
    EXPECT_TRUE(view->IsRenaming());

    // A click elsewhere ends it and selects only.
    click(*view, label(*view, show.C));
    EXPECT_FALSE(view->IsRenaming());
    EXPECT_FALSE(view->RenameTimer().isActive());
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.C);

    // A double-click is no slow second click.
    QTest::mouseDClick(view->Tree()->viewport(), Qt::LeftButton, {}, label(*view, show.C));
    EXPECT_FALSE(view->RenameTimer().isActive());
    EXPECT_FALSE(view->IsRenaming());
}

// Only the left button makes a node current: the preview, the show and the
// navigation stay where they are while a right-click shows the popup for
// the node under the pointer, whose commands act on that node.
TEST_F(NodeTreeViewTest, ARightClickShowsThePopupWithoutMakingTheNodeCurrent)
{
    TTestOwner owner;
    view->SetOwner(&owner);
    // A click on the current node: no button is held from an earlier test.
    click(*view, label(*view, show.A));
    QSignalSpy changed(view.get(), &TNodeTreeView::CurrentNodeChanged);
    click(*view, label(*view, show.C), Qt::RightButton);
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.A);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(has(show.A, vfFocused));
    EXPECT_FALSE(show.C->ViewFlags() & vfFocused);
    EXPECT_EQ(view->State().Selected, show.C);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the popup shows";

    // Properties, picked in the popup, is about the node under the pointer;
    // once the popup has gone the selection is the current node's again.
    const QRect properties = menu->actionGeometry(view->Action(taProperties));
    ASSERT_TRUE(properties.isValid());
    QTest::mouseClick(menu, Qt::LeftButton, {}, properties.center());
    ASSERT_EQ(owner.Properties.size(), 1u);
    EXPECT_EQ(owner.Properties[0], show.C);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(has(show.A, vfSelected | vfFocused));
    EXPECT_FALSE(show.C->ViewFlags() & (vfSelected | vfFocused));
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.A);
    EXPECT_EQ(changed.count(), 0);

    // The left button makes it current.
    click(*view, label(*view, show.C));
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.C);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(NodeTreeViewTest, TheMouseMovesTheSelectedBitAndLeavingGivesItBack)
{
    QTest::mousePress(view->Tree()->viewport(), Qt::LeftButton, {}, label(*view, show.C));
    EXPECT_TRUE(has(show.C, vfSelected));
    EXPECT_FALSE(show.C->ViewFlags() & vfFocused);
    EXPECT_TRUE(has(show.A, vfFocused));
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.A) << "the current node stays while pressed";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->Tree(), &leave);
    EXPECT_FALSE(show.C->ViewFlags() & vfSelected);
    EXPECT_TRUE(has(show.A, vfSelected | vfFocused));
    EXPECT_EQ(view->HotNode(), nullptr);
    QTest::mouseRelease(view->Tree()->viewport(), Qt::LeftButton, {}, label(*view, show.C));
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.C);

    // The drag candidate starts a drag object, which gives the selected bit
    // back when the drag ends.
    QTest::mousePress(view->Tree()->viewport(), Qt::LeftButton, {}, label(*view, show.A));
    std::unique_ptr<TNodeDragObject> drag = view->BeginDrag();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(TNodeDragObject::Active(), drag.get());
    EXPECT_EQ(drag->Node(), show.A);
    EXPECT_EQ(view->BeginDrag(), nullptr) << "the candidate is used up";
    drag->EndDrag(false);
    EXPECT_FALSE(show.A->ViewFlags() & vfSelected);
    EXPECT_TRUE(has(show.C, vfSelected | vfFocused));
    drag.reset();
    EXPECT_EQ(TNodeDragObject::Active(), nullptr);
    QTest::mouseRelease(view->Tree()->viewport(), Qt::LeftButton, {}, label(*view, show.C));
}

TEST_F(NodeTreeViewTest, TheExpandButtonTogglesTheExpandedBit)
{
    const QModelIndex a = view->Model()->IndexOf(show.A);
    const QPoint button = view->Tree()->visualRect(a).topLeft() + QPoint(-8, 12);
    // The cursor says what a press does there.
    QWidget* viewport = view->Tree()->viewport();
    hover(viewport, button);
    EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(viewport->cursor().pixmap().toImage(), TreeCursor(tcPlusArrow).pixmap().toImage());
    hover(viewport, label(*view, show.C));
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(view->HotNode(), show.C);
    hover(viewport, spot(*view, nullptr, spEmpty));
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);

    click(*view, button);
    EXPECT_TRUE(show.A->ViewFlags() & vfExpanded);
    EXPECT_TRUE(view->Tree()->isExpanded(a));
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.A) << "its node was current already";
    hover(viewport, button + QPoint(1, 0));
    EXPECT_EQ(viewport->cursor().pixmap().toImage(), TreeCursor(tcMinusArrow).pixmap().toImage());

    // Collapsing over the current node makes the collapsed node current.
    click(*view, label(*view, show.A2));
    ASSERT_EQ(view->CurrentNodeLink().GetNode(), show.A2);
    click(*view, button);
    EXPECT_FALSE(show.A->ViewFlags() & vfExpanded);
    EXPECT_FALSE(view->Tree()->isExpanded(a));
    EXPECT_FALSE(show.A2->ViewFlags() & (vfSelected | vfFocused));
    EXPECT_TRUE(has(show.A, vfSelected | vfFocused));
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.A);

    // The keyboard opens it too, and the bit follows.
    QTest::keyClick(view->Tree(), Qt::Key_Right);
    EXPECT_TRUE(show.A->ViewFlags() & vfExpanded);

    // The release after a press on a button selects as any release does.
    const QPoint other = view->Tree()->visualRect(view->Model()->IndexOf(show.B)).topLeft() + QPoint(-8, 12);
    click(*view, other);
    EXPECT_TRUE(show.B->ViewFlags() & vfExpanded);
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.B);
    EXPECT_TRUE(has(show.B, vfSelected | vfFocused));
    EXPECT_FALSE(show.A->ViewFlags() & (vfSelected | vfFocused));

    // A row never opened that gets its first child can be opened.
    const QModelIndex c = view->Model()->IndexOf(show.C);
    ASSERT_TRUE(view->Tree()->visualRect(c).isValid()); // laid out: the control knows it childless
    view->MakeNodeCurrent(show.C);
    AddNode(show.C, "C1", 90);
    QTest::keyClick(view->Tree(), Qt::Key_Right);
    EXPECT_TRUE(view->Tree()->isExpanded(c));
    EXPECT_TRUE(show.C->ViewFlags() & vfExpanded);
    EXPECT_EQ(view->Model()->rowCount(c), 1);
}

TEST_F(NodeTreeViewTest, TheKeyboardMovesTheCurrentNode)
{
    QSignalSpy changed(view.get(), &TNodeTreeView::CurrentNodeChanged);
    QTest::keyClick(view->Tree(), Qt::Key_Down);
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.B);
    EXPECT_TRUE(has(show.B, vfSelected | vfFocused));
    EXPECT_FALSE(show.A->ViewFlags() & (vfSelected | vfFocused));
    EXPECT_EQ(changed.count(), 1);
    QTest::keyClick(view->Tree(), Qt::Key_End);
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.C);

    // A node marked from outside (a script's jump) becomes current.
    SetExpanded(show.B, true);
    show.C->SetViewFlags(0);
    show.B1->SetViewFlags(vfSelected | vfFocused);
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.B1);
    EXPECT_EQ(view->Model()->NodeOf(view->Tree()->currentIndex()), show.B1);
}

// A page script's jump moves the marks from the current node to the node it
// names; the tree follows them, also into branches it never opened, and the
// views that follow its current node move on with it.
TEST_F(NodeTreeViewTest, APageScriptsJumpTakesTheTreeAlong)
{
    TPageNode* b21 = AddNode(show.B2, "B21", 8);
    // A fresh tree: the model tester has walked every branch of the first.
    tester.reset();
    view = makeView(show.Root, false);
    TExternal page;
    page.NodeLink().SetTarget(&view->CurrentNodeLink());
    // Shows the current node as the preview does: it loads a node that
    // announces both marks.
    constexpr uint8_t announced = vfSelected | vfFocused | vfViewChange;
    std::vector<TNode*> loaded;
    TNodeLink preview(TLinkOwnerKind::lokWindow);
    preview.SetTarget(&view->CurrentNodeLink());
    preview.OnChange = [&](TNodeLink& link) {
        if (TNode* n = link.GetNode(); n && (n->ViewFlags() & announced) == announced)
            loaded.push_back(n);
    };
    ASSERT_EQ(page.CurrentNode(), show.A);
    ASSERT_FALSE(view->Tree()->isExpanded(view->Model()->IndexOf(show.B)));

    // Ordinary notices start no search.
    show.B->SetTitle("Chapter B");
    SetExpanded(show.C, true);
    EXPECT_FALSE(view->MarkTimer().isActive());

    struct TJump {
        const char* What;
        TNode* CloseFirst;
        int32_t Id;
        TNode* Current;
        bool AtOnce;  // the row was there: current before the search
        bool Marked;  // the current node carries both marks afterwards
        std::vector<TNode*> Opened;
    };
    const TJump jumps[] = {
        {"into two branches never opened", nullptr, 8, b21, false, true, {show.B, show.B2}},
        {"to a row shown", nullptr, 7, show.C, true, true, {}},
        {"into a branch opened before and closed since", show.B, 5, show.B1, true, true, {show.B}},
        // The show stays where it was: the page keeps its current node, which
        // takes the focused bit back so that the next jump is heard.
        {"to an id no node has", nullptr, 999, show.B1, true, false, {}},
        {"on from there into a branch never opened", nullptr, 2, show.A1, false, true, {show.A}},
    };
    for (const TJump& j : jumps) {
        SCOPED_TRACE(j.What);
        if (j.CloseFirst)
            SetExpanded(j.CloseFirst, false);
        const size_t loads = loaded.size();
        page.JumpTo(TScriptValue(j.Id));
        EXPECT_EQ(view->CurrentNodeLink().GetNode() == j.Current, j.AtOnce);
        ASSERT_TRUE(view->MarkTimer().isActive()) << "the current node gave up its focused bit";
        view->FireMarkTimer();

        EXPECT_EQ(view->CurrentNodeLink().GetNode(), j.Current);
        EXPECT_EQ(page.CurrentNode(), j.Current);
        const QModelIndex row = view->Model()->IndexOf(j.Current);
        EXPECT_EQ(view->Tree()->currentIndex(), row);
        EXPECT_TRUE(view->Tree()->visualRect(row).isValid()) << "shown, in no closed branch";
        EXPECT_EQ(has(j.Current, vfSelected | vfFocused), j.Marked);
        EXPECT_TRUE(j.Current->ViewFlags() & vfFocused);
        std::vector<TNode*> marked;
        show.Root->ForEachNode([&](TNode* n) {
            if (n->ViewFlags() & (vfSelected | vfFocused))
                marked.push_back(n);
        });
        EXPECT_EQ(marked, std::vector<TNode*>{j.Current});
        for (TNode* branch : j.Opened) {
            EXPECT_TRUE(branch->ViewFlags() & vfExpanded);
            EXPECT_TRUE(view->Tree()->isExpanded(view->Model()->IndexOf(branch)));
        }
        if (j.Marked) {
            EXPECT_EQ(view->State().Selected, j.Current);
            ASSERT_EQ(loaded.size(), loads + 1);
            EXPECT_EQ(loaded.back(), j.Current);
        } else {
            EXPECT_EQ(view->State().Selected, nullptr);
            EXPECT_EQ(loaded.size(), loads) << "the page is not loaded again";
        }
    }
}

TEST_F(NodeTreeViewTest, DoubleClickInsertsAToolIntoThePresentationOrPreviews)
{
    TTestOwner owner;
    owner.Presentation = view.get();
    auto* tool = AddNode(toolbox.Root, "Tool", 50);
    AddNode(tool, "Inner", 51);
    auto* element = AddNode<TElementNode>(toolbox.Root, "Element", 52);
    auto* pageWizard = AddNode<TPageWizardNode>(toolbox.Root, "PageWizard", 53);
    auto tools = makeView(toolbox.Root, true);
    view->SetOwner(&owner);
    tools->SetOwner(&owner);

    view->MakeNodeCurrent(show.A);
    QTest::mouseDClick(tools->Tree()->viewport(), Qt::LeftButton, {}, label(*tools, tool));
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "Tool", "B", "C"}));
    TNode* copy = show.Root->Items(1);
    EXPECT_NE(copy->ID(), 50);
    EXPECT_EQ(copy->Items(0)->ID(), 51) << "the tool's pages keep their ids";
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), copy);
    EXPECT_EQ(ChildTitles(toolbox.Root), (std::vector<std::string>{"Tool", "Element", "PageWizard"}));
    EXPECT_EQ(owner.Previews, 0);

    // An element stays out; a page wizard is run.
    QTest::mouseDClick(tools->Tree()->viewport(), Qt::LeftButton, {}, label(*tools, element));
    EXPECT_EQ(show.Root->Count(), 4);
    QTest::mouseDClick(tools->Tree()->viewport(), Qt::LeftButton, {}, label(*tools, pageWizard));
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "Tool", "From PageWizard", "B", "C"}));

    // Outside a tool tab a double-click previews.
    QTest::mouseDClick(view->Tree()->viewport(), Qt::LeftButton, {}, label(*view, show.B));
    EXPECT_EQ(owner.Previews, 1);
    EXPECT_EQ(show.Root->Count(), 5);
}

// Enter on a node does what a double-click on it does: a tool's copy goes
// into the presentation, any other node is previewed.
TEST_F(NodeTreeViewTest, EnterDoesWhatADoubleClickDoes)
{
    TTestOwner owner;
    owner.Presentation = view.get();
    auto* tool = AddNode(toolbox.Root, "Tool", 50);
    AddNode(tool, "Inner", 51);
    auto tools = makeView(toolbox.Root, true);
    tools->SetOwner(&owner);
    view->SetOwner(&owner);

    view->MakeNodeCurrent(show.A);
    tools->MakeNodeCurrent(tool);
    QTest::keyClick(tools->Tree(), Qt::Key_Return);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "Tool", "B", "C"}));
    TNode* copy = show.Root->Items(1);
    EXPECT_NE(copy->ID(), 50);
    EXPECT_EQ(copy->Items(0)->ID(), 51);
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), copy);
    EXPECT_EQ(owner.Previews, 0);

    QTest::keyClick(view->Tree(), Qt::Key_Enter);
    EXPECT_EQ(owner.Previews, 1);
    EXPECT_EQ(show.Root->Count(), 4);
}

// Ctrl+Shift+Down, Right, Up and Left (window managers keep Alt+Shift+arrows)
// move the selected node down, into its previous sibling, up, and out of
// its parent: the node itself with its id, one undoable step each, and it
// stays the current node.
TEST_F(NodeTreeViewTest, TheKeyboardMovesANodeUpDownInAndOut)
{
    QSignalSpy changed(view.get(), &TNodeTreeView::CurrentNodeChanged);
    const int32_t id = show.A->ID();
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct TStep {
        Qt::Key Key;
        std::vector<std::string> Root;
        std::vector<std::string> B;
    };
    const TStep steps[] = {
        {Qt::Key_Down, {"B", "A", "C"}, {"B1", "B2"}},
        {Qt::Key_Right, {"B", "C"}, {"B1", "B2", "A"}},
        {Qt::Key_Up, {"B", "C"}, {"B1", "A", "B2"}},
        {Qt::Key_Left, {"B", "A", "C"}, {"B1", "B2"}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(QKeySequence(step.Key).toString().toStdString());
        QTest::keyClick(view->Tree(), step.Key, ctrlShift);
        EXPECT_EQ(ChildTitles(show.Root), step.Root);
        EXPECT_EQ(ChildTitles(show.B), step.B);
        EXPECT_EQ(ChildTitles(show.A), (std::vector<std::string>{"A1", "A2"}));
        EXPECT_EQ(show.A->ID(), id);
        EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.A);
        EXPECT_TRUE(has(show.A, vfSelected | vfFocused));
        EXPECT_TRUE(view->Tree()->visualRect(view->Model()->IndexOf(show.A)).isValid()) << "shown";
    }
    EXPECT_EQ(changed.count(), 0);

    for (int i = 0; i < 4; ++i) {
        view->UpdateActions();
        ASSERT_TRUE(view->Action(taUndo)->isEnabled());
        view->Action(taUndo)->trigger();
    }
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ChildTitles(show.B), (std::vector<std::string>{"B1", "B2"}));
    view->UpdateActions();
    EXPECT_FALSE(view->Action(taUndo)->isEnabled());

    // Picked in the popup of a right-click, a move is about the node under
    // the pointer; the current node stays current.
    click(*view, label(*view, show.A));
    click(*view, label(*view, show.C), Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(view->Action(taMoveDown)->isEnabled()) << "C is the last";
    ASSERT_TRUE(view->Action(taMoveUp)->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(view->Action(taMoveUp)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.A);
    EXPECT_TRUE(has(show.A, vfSelected | vfFocused));
    EXPECT_FALSE(show.C->ViewFlags() & (vfSelected | vfFocused));
    EXPECT_EQ(changed.count(), 0);
    view->Action(taUndo)->trigger();

    // A root that may not change keeps its nodes where they are.
    view->MakeNodeCurrent(show.B);
    show.Root->SetAllowChange(false);
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left})
        QTest::keyClick(view->Tree(), key, ctrlShift);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ChildTitles(show.A), (std::vector<std::string>{"A1", "A2"}));
}

TEST_F(NodeTreeViewTest, TheModelStaysSoundWhileEditingAndUndoing)
{
    auto trigger = [&](TTreeAction action) {
        view->UpdateActions();
        ASSERT_TRUE(view->Action(action)->isEnabled()) << view->Action(action)->text().toStdString();
        view->Action(action)->trigger();
    };
    SetExpanded(show.A, true);
    SetExpanded(show.B, true);
    view->MakeNodeCurrent(show.A1);
    trigger(taCut);
    EXPECT_EQ(ChildTitles(show.A), (std::vector<std::string>{"A2"}));
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), show.A2) << "the selection moves on";
    view->MakeNodeCurrent(show.B1);
    trigger(taPaste);
    EXPECT_EQ(ChildTitles(show.B), (std::vector<std::string>{"B1", "A1", "B2"}));
    TNode* pasted = show.B->Items(1);
    EXPECT_NE(pasted->ID(), 2);
    EXPECT_EQ(view->CurrentNodeLink().GetNode(), pasted);
    view->MakeNodeCurrent(show.B);
    trigger(taDelete);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(IsInside(view->CurrentNodeLink().GetNode(), show.Root));
    view->UpdateActions();
    EXPECT_TRUE(view->Action(taInsertElement)->isEnabled()) << "paste and drop keep elements out, not the command";
    view->MakeNodeCurrent(show.A);
    trigger(taInsertPageWizard);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "PageWizard", "C"}));
    EXPECT_EQ(show.Root->Items(1)->ClassId(), TNodeClass::ncPageWizardNode);

    for (int i = 0; i < 4; ++i)
        trigger(taUndo);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ChildTitles(show.A), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(ChildTitles(show.B), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_EQ(show.A->Items(0), show.A1);
    view->UpdateActions();
    EXPECT_FALSE(view->Action(taUndo)->isEnabled());
    for (int i = 0; i < 4; ++i)
        trigger(taRedo);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "PageWizard", "C"}));
    view->UpdateActions();
    EXPECT_FALSE(view->Action(taRedo)->isEnabled());
    // The rows mirror the nodes all the way.
    EXPECT_EQ(view->Model()->rowCount(), 3);
    EXPECT_EQ(view->Model()->rowCount(view->Model()->IndexOf(show.A)), 1);
}

TEST_F(NodeTreeViewTest, ABadDropBlockInsertsNothing)
{
    const std::string good = NodeRecord(show.B);
    const struct {
        const char* Name;
        std::string Bytes;
        bool Reported;
    } cases[] = {
        {"garbage", "not a node record at all", true},
        {"a record cut short", good.substr(0, good.size() / 2), true},
        {"a record of a root", NodeRecord(show.Root), false},
    };
    for (const auto& c : cases) {
        answerer.Messages.clear();
        std::unique_ptr<QMimeData> data(foreignBlock(c.Bytes));
        const QPoint end = spot(*view, nullptr, spEmpty);
        view->DragOver(data.get(), end);
        EXPECT_EQ(view->Drop(data.get(), end), nullptr) << c.Name;
        EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"})) << c.Name;
        if (c.Reported) {
            ASSERT_EQ(answerer.Messages.size(), 1u) << c.Name;
            EXPECT_EQ(answerer.Messages[0].Text, "Invalid node class");
        } else {
            EXPECT_TRUE(answerer.Messages.empty()) << c.Name;
        }
    }
    view->UpdateActions();
    EXPECT_FALSE(view->Action(taUndo)->isEnabled()) << "no transaction was left behind";

    // Other kinds of data are not taken at all.
    QMimeData text;
    text.setText("hello");
    EXPECT_FALSE(view->DragOver(&text, spot(*view, nullptr, spEmpty)));
}

// A drop brings the trust its mark vouches for: a drag carries its
// document's mark in its MIME data, which another instance reads as this
// one does; a block without a mark, or under another block's, counts as
// restricted. A move within the document changes nothing.
TEST_F(NodeTreeViewTest, ADropBringsTheTrustItsMarkVouchesFor)
{
    enum TDrag { drTool, drToolAsAnotherInstanceSeesIt, drNoMark, drMarkOfOtherBytes, drWithin };
    struct TCase {
        const char* Name;
        TDrag Drag;
        bool ToolboxTrusted;
        bool ShowTrustedAfter;
    };
    const TCase cases[] = {
        {"a tool of a restricted toolbox", drTool, false, false},
        {"a tool of a trusted toolbox", drTool, true, true},
        {"from another instance, of a restricted toolbox", drToolAsAnotherInstanceSeesIt, false, false},
        {"from another instance, of a trusted toolbox", drToolAsAnotherInstanceSeesIt, true, true},
        {"a block without a mark", drNoMark, true, false},
        {"a block under a mark made for other bytes", drMarkOfOtherBytes, true, false},
        {"a move within the presentation", drWithin, false, true},
    };
    auto* tool = AddNode(toolbox.Root, "Tool", 50);
    auto tools = makeView(toolbox.Root, true);
    for (const TCase& c : cases) {
        show.File->SetTrusted(true);
        toolbox.File->SetTrusted(c.ToolboxTrusted);
        TNodeDragObject toolDrag(tool, tools.get());
        std::unique_ptr<QMimeData> data;
        switch (c.Drag) {
        case drToolAsAnotherInstanceSeesIt:
            data = std::make_unique<QMimeData>();
            for (const QString& format : toolDrag.formats())
                data->setData(format, toolDrag.data(format));
            break;
        case drNoMark:
            data.reset(foreignBlock(NodeRecord(tool)));
            break;
        case drMarkOfOtherBytes:
            data.reset(foreignBlock(NodeRecord(tool)));
            data->setData(NodeTrustMimeFormat(), QByteArray::fromStdString(NodeTrustMark(NodeRecord(show.C), true)));
            break;
        default:
            break;
        }
        std::unique_ptr<TNodeDragObject> within;
        if (c.Drag == drWithin)
            within = std::make_unique<TNodeDragObject>(show.A, view.get());
        const QMimeData* dropped = data ? data.get() : within ? within.get() : &toolDrag;
        const QPoint end = spot(*view, nullptr, spEmpty);
        view->DragEnter(dropped);
        ASSERT_TRUE(view->DragOver(dropped, end)) << c.Name;
        ASSERT_NE(view->Drop(dropped, end), nullptr) << c.Name;
        EXPECT_EQ(show.File->Trusted(), c.ShowTrustedAfter) << c.Name;
        EXPECT_EQ(toolbox.File->Trusted(), c.ToolboxTrusted) << c.Name;
    }
}

TEST_F(NodeTreeViewTest, ThePopupMenuAndTheOwnersCommands)
{
    auto visibleTexts = [](QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    };
    EXPECT_EQ(visibleTexts(view->PopupMenu()),
              (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "Rename", "-", "Mo&ve Up",
                           "Move Do&wn", "&Indent", "&Outdent", "-", "Print", "-", "Properties", "Links"}));
    EXPECT_FALSE(view->Action(taSaveAsHtml)->isEnabled());

    TTestOwner owner;
    QAction* ownerUndo = owner.Registry.Add(cmd::EditUndo, "&Undo");
    owner.CanPrint = true;
    view->SetOwner(&owner);
    EXPECT_TRUE(view->PopupMenu()->actions().contains(ownerUndo));
    EXPECT_FALSE(view->PopupMenu()->actions().contains(view->Action(taUndo)));

    view->MakeNodeCurrent(show.C);
    view->UpdateActions();
    ASSERT_TRUE(view->Action(taPrint)->isEnabled());
    view->Action(taPrint)->trigger();
    EXPECT_EQ(owner.Prints, std::vector<TNode*>{show.C});
    view->Action(taProperties)->trigger();
    ASSERT_EQ(owner.Properties.size(), 1u);
    EXPECT_EQ(owner.Properties[0], show.C);
    show.C->SetViewFlags(0);
    view->Action(taProperties)->trigger();
    EXPECT_EQ(owner.Properties.back(), show.Root) << "nothing selected: the root";

    // A tree that is not editable takes no drops and renames nothing.
    view->SetEditable(false);
    view->MakeNodeCurrent(show.B);
    view->UpdateActions();
    EXPECT_FALSE(view->Action(taRename)->isEnabled());
    TNodeDragObject drag(show.A, view.get());
    EXPECT_FALSE(view->DragOver(&drag, spot(*view, nullptr, spEmpty)));
    EXPECT_EQ(view->Drop(&drag, spot(*view, nullptr, spEmpty)), nullptr);
    view->SetEditable(true);

    // The active control draws the selection; F4 reaches Properties.
    owner.Active = view->Tree();
    EXPECT_TRUE(view->IsActiveControl());
    EXPECT_EQ(view->Action(taProperties)->shortcut(), QKeySequence(Qt::Key_F4));
}

TEST_F(NodeTreeViewTest, TheHostFollowsItsRoot)
{
    auto doc = std::make_unique<TExampleShow>();
    doc->Root->SetTitle("Tour");
    QPointer<TNodeTreeView2> host = new TNodeTreeView2;
    host->NodeLink().SetTarget(&doc->Root->NodeLink());
    host->InnerTree()->SetRootNode(doc->Root);
    host->show();
    EXPECT_EQ(host->Caption(), "Tour");
    EXPECT_EQ(host->windowTitle(), "Tour");
    EXPECT_EQ(host->CloseButton()->toolTip(), "Close View");
    EXPECT_EQ(host->CloseButton()->size(), QSize(16, 16));
    doc->Root->SetTitle("Grand tour");
    EXPECT_EQ(host->Caption(), "Grand tour");

    QApplication::setActiveWindow(host);
    host->InnerTree()->Tree()->setFocus();
    EXPECT_TRUE(host->CaptionLabel()->font().bold());
    QApplication::setActiveWindow(view.get());
    view->Tree()->setFocus();
    EXPECT_FALSE(host->CaptionLabel()->font().bold());

    // A tool tab's host hides when its root goes; any other host closes.
    host->InnerTree()->SetToolTab(true);
    auto tab = std::make_unique<TToolbox>();
    host->NodeLink().SetTarget(&tab->Root->NodeLink());
    tab.reset();
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->isVisible());

    host->InnerTree()->SetToolTab(false);
    host->NodeLink().SetTarget(&doc->Root->NodeLink());
    host->show();
    doc.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(host) << "closed and freed";
}

TEST_F(NodeTreeViewTest, ScreenshotOfTheSamples)
{
    std::unique_ptr<TNode> tour = LoadDocument(PAVILO_SAMPLES_DIR "/Tour.pvp");
    std::unique_ptr<TNode> tools = LoadDocument(PAVILO_SAMPLES_DIR "/Toolbox.pvt");
    ASSERT_TRUE(tour && tools);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* left = new TNodeTreeView(&window);
    auto* right = new TNodeTreeView(&window);
    auto* own = new TNodeTreeView(&window);
    layout->addWidget(left);
    layout->addWidget(right);
    layout->addWidget(own);
    // Our own pictures: no glyphs on this root, one node of each kind, one
    // that may not change.
    AddNode<TURLNode>(show.Root, "Link", 20);
    AddNode<TApplicationNode>(show.Root, "Application", 21);
    AddNode<TElementWizardNode>(show.Root, "Element wizard", 22);
    show.C->SetAllowChange(false);
    SetExpanded(show.B, true);
    own->SetRootNode(show.Root);
    left->SetRootNode(tour->Items(0));
    right->SetToolTab(true);
    right->SetRootNode(tools->Items(0));
    window.resize(760, 420);
    window.show();
    QApplication::setActiveWindow(&window);
    left->Tree()->setFocus();
    left->Tree()->expandAll();
    right->Tree()->expandAll();
    ASSERT_GT(left->Model()->rowCount(), 0);
    ASSERT_GT(right->Model()->rowCount(), 0);
    // A hot item and a drag's insertion mark, to see them drawn.
    hover(left->Tree()->viewport(), label(*left, left->Model()->NodeOf(left->Model()->index(1, 0))));
    TNodeDragObject drag(right->Model()->NodeOf(right->Model()->index(0, 0)), right);
    EXPECT_TRUE(right->DragOver(&drag, spot(*right, right->Model()->NodeOf(right->Model()->index(2, 0)), spTop)));
    EXPECT_EQ(right->InsertMark(), imBefore);
    EXPECT_TRUE(window.grab().save("/tmp/tree.png"));

    // Opening branches is no change of the document; a new title is.
    EXPECT_FALSE(left->HasModifiedNodes());
    static_cast<TPVNode*>(left->Model()->NodeOf(left->Model()->index(0, 0)))->SetTitle("Hello");
    EXPECT_TRUE(left->HasModifiedNodes());
}

namespace {

// A branch glyph as a document holds it: a 16 x 16 BMP on its key colour
// (the program writes magenta), a box with a minus or a plus on it.
std::string glyphBitmap(QColor key, bool expanded)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(key);
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::white);
    painter.drawRect(3, 3, 9, 9);
    painter.setPen(Qt::black);
    painter.drawLine(5, 8, 10, 8);
    if (!expanded)
        painter.drawLine(8, 5, 8, 10);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

} // namespace

// The key colour of a root's branch glyphs, the colour of their
// bottom-left pixel, is drawn transparent: the tree's background shows.
TEST_F(NodeTreeViewTest, ARootsBranchGlyphsAreDrawnWithoutTheirKeyColour)
{
    const QColor background(0xF0, 0xF0, 0xE0);
    show.Root->SetBgColor(TColor(background.red() | background.green() << 8 | background.blue() << 16));
    SetExpanded(show.B, true);
    for (const QColor key : {QColor(255, 0, 255), QColor(0, 128, 128)}) {
        SCOPED_TRACE(key.name().toStdString());
        show.Root->CollapsedGlyph().SetBitmap(glyphBitmap(key, false));
        show.Root->ExpandedGlyph().SetBitmap(glyphBitmap(key, true));
        view->Tree()->viewport()->update();
        const QImage shot = view->Tree()->viewport()->grab().toImage();
        int keyPixels = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                keyPixels += shot.pixelColor(x, y).rgb() == key.rgb();
        EXPECT_EQ(keyPixels, 0);
        // The glyphs are drawn: their boxes' grey edges show left of A and B.
        for (TNode* branch : {static_cast<TNode*>(show.A), static_cast<TNode*>(show.B)}) {
            const QRect item = view->Tree()->visualRect(view->Model()->IndexOf(branch));
            const QRect square(item.left() - 17, item.top() + 4, 16, 16);
            EXPECT_EQ(shot.pixelColor(square.left() + 3, square.top() + 3), QColor(128, 128, 128));
            EXPECT_EQ(shot.pixelColor(square.left(), square.bottom()), background) << "the key colour's corner";
        }
    }
}

namespace {

// Another program's block, counting how often it is fetched.
struct TCountingBlock : QMimeData {
    explicit TCountingBlock(std::string bytes) : Bytes(std::move(bytes)) {}
    std::string Bytes;
    mutable int Fetches = 0;
    QStringList formats() const override { return {NodeMimeFormat()}; }
    bool hasFormat(const QString& format) const override { return format == NodeMimeFormat(); }

protected:
    QVariant retrieveData(const QString&, QMetaType) const override
    {
        ++Fetches;
        return QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    }
};

} // namespace

// Another program's block is fetched and read once per drag, however often
// the mouse moves; an unreadable one is not read again, an oversized one is
// refused.
TEST_F(NodeTreeViewTest, AForeignBlockIsFetchedOncePerDrag)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Accepted;
        bool Placed;
        bool Reported;
    };
    const TCase cases[] = {
        {"a record", NodeRecord(show.B), true, true, false},
        {"garbage", "not a node record at all", true, false, true},
        {"more than a record may hold", std::string(static_cast<size_t>(kMaxForeignRecord) + 1, 'x'), false, false,
         false},
    };
    for (const TCase& c : cases) {
        answerer.Messages.clear();
        TCountingBlock block(c.Bytes);
        const QPoint end = spot(*view, nullptr, spEmpty);
        view->DragEnter(&block);
        for (int move = 0; move < 3; ++move)
            EXPECT_EQ(view->DragOver(&block, end), c.Accepted) << c.Name;
        if (c.Accepted)
            EXPECT_EQ(view->Drop(&block, end) != nullptr, c.Placed) << c.Name;
        else
            view->DragLeave();
        EXPECT_EQ(block.Fetches, 1) << c.Name;
        EXPECT_EQ(answerer.Messages.size(), c.Reported ? 1u : 0u) << c.Name;
    }
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C", "B"}));

    // The next drag fetches its block anew.
    TCountingBlock next(NodeRecord(show.C));
    view->DragEnter(&next);
    EXPECT_TRUE(view->DragOver(&next, spot(*view, nullptr, spEmpty)));
    view->DragLeave();
    EXPECT_EQ(next.Fetches, 1);
}

// The view's manager goes with it: no node keeps it, not even after a drag
// that was cancelled.
TEST_F(NodeTreeViewTest, AViewGoingTakesItsManagerFromTheNodes)
{
    auto other = makeView(show.Root, false);
    QTest::mousePress(other->Tree()->viewport(), Qt::LeftButton, {}, label(*other, show.B));
    std::unique_ptr<TNodeDragObject> drag = other->BeginDrag();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(show.B->TransactionManager(), &other->ViewTransactions());
    drag->EndDrag(false);
    QTest::mouseRelease(other->Tree()->viewport(), Qt::LeftButton, {}, label(*other, show.B));
    drag.reset();
    other.reset();
    EXPECT_EQ(show.B->TransactionManager(), nullptr);

    // The node moves as ever through the tree that stays.
    TNodeDragObject again(show.B, view.get());
    const QPoint end = spot(*view, nullptr, spEmpty);
    ASSERT_TRUE(view->DragOver(&again, end));
    ASSERT_NE(view->Drop(&again, end), nullptr);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "C", "B"}));
}

// A tree inside the owner's window leaves the keys of the owner's commands
// to them (two commands on one key would run neither); on its own, or
// without an owner, it keeps them.
TEST_F(NodeTreeViewTest, TheOwnersCommandsKeepTheirKeysInItsWindow)
{
    QWidget window;
    TTestOwner owner(&window);
    owner.Registry.Add(cmd::EditUndo, "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    owner.Registry.Add(cmd::ShowProperties, "Properties", QKeySequence(Qt::Key_F4));
    auto tree = std::make_unique<TNodeTreeView>();
    auto keys = [&tree] {
        return std::vector<QKeySequence>{tree->Action(taUndo)->shortcut(), tree->Action(taRedo)->shortcut(),
                                         tree->Action(taProperties)->shortcut(), tree->Action(taRename)->shortcut()};
    };
    const std::vector<QKeySequence> own{QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y),
                                        QKeySequence(Qt::Key_F4), QKeySequence(Qt::Key_F2)};
    tree->setParent(&window);
    EXPECT_EQ(keys(), own) << "no owner";

    tree->SetOwner(&owner);
    tree->setParent(nullptr);
    EXPECT_EQ(keys(), own) << "a window of its own";
    tree->setParent(&window);
    EXPECT_EQ(keys(), (std::vector<QKeySequence>{{}, own[1], {}, own[3]})) << "inside the owner's window";
    tree->setParent(nullptr);
    EXPECT_EQ(keys(), own) << "out again";
    // Handed its owner inside the owner's window, the tree yields at once.
    tree->SetOwner(nullptr);
    tree->setParent(&window);
    EXPECT_EQ(keys(), own);
    tree->SetOwner(&owner);
    EXPECT_EQ(keys(), (std::vector<QKeySequence>{{}, own[1], {}, own[3]}));
    tree->SetOwner(nullptr);
}

// The owner a tree is handed, by itself or through its host, is the one it
// asks; a tree handed none has none.
TEST_F(NodeTreeViewTest, ATreeAsksTheOwnerItIsHanded)
{
    TTestOwner handed;
    EXPECT_EQ(view->Owner(), nullptr);
    view->SetOwner(&handed);
    EXPECT_EQ(view->Owner(), &handed);
    QTest::mouseDClick(view->Tree()->viewport(), Qt::LeftButton, {}, label(*view, show.B));
    EXPECT_EQ(handed.Previews, 1);

    TNodeTreeView2 host;
    EXPECT_EQ(host.InnerTree()->Owner(), nullptr);
    host.SetOwner(&handed);
    EXPECT_EQ(host.InnerTree()->Owner(), &handed);
    host.SetOwner(nullptr);
    EXPECT_EQ(host.InnerTree()->Owner(), nullptr);
}

// The host of a tree may close while the tree's own drag runs (its root
// went): the drag ends without touching what went.
TEST_F(NodeTreeViewTest, AHostClosedDuringItsTreesDragIsLeftAlone)
{
    QPointer<TNodeTreeView2> host = new TNodeTreeView2;
    TNodeTreeView* tree = host->InnerTree();
    tree->SetRootNode(show.Root);
    host->resize(320, 420);
    host->show();
    QApplication::setActiveWindow(host);
    QWidget* viewport = tree->Tree()->viewport();
    const QPoint from = label(*tree, show.B);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    bool closed = false;
    QTimer::singleShot(0, [&] {
        host->close(); // deletes itself on close
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closed = !host;
        // The user gives up the drag.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(view->Tree(), &escape);
    });
    const QPoint to = from + QPoint(0, 40);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewport->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move); // runs the drag until it ends
    EXPECT_TRUE(closed);
    EXPECT_FALSE(host);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TNodeDragObject::Active(), nullptr);
    EXPECT_EQ(ChildTitles(show.Root), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(show.B->TransactionManager(), nullptr);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
