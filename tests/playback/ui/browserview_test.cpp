/*
 * Exercises TBrowserView, the preview pane, through a fixture whose view follows a window-owned
 * link standing in for the structure tree's current node, so select() drives it as the tree would.
 * A selection only arms the 500 ms NavigationTimer and sets PendingUpdate; fire() calls the timer
 * slot directly, and waitForLoad() waits for the held browser's loadFinished. Rename, element,
 * wizard, deleted, sized, hidden, URL and empty nodes are covered, with the caption strip and its
 * progress text. The file also covers closing the view, a sample document with a style sheet,
 * network access that depends on trust, and a help-book page example.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "playback/ui/BrowserView.h"
#include "support/BrowserTestUtil.h"
#include "support/LoopbackServer.h"
#include "playback/ui/RestrictedBar.h"
#include "web/qt/CustomWebBrowser.h"
#include "support/TestDocument.h"
#include "web/External.h"
#include "web/MonikerName.h"
#include "web/PageBuffer.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Puts the same text in the document title and the body, so pageTitle() can tell which node's page
// was loaded.
std::string page(const std::string& title)
{
    return "<html><head><title>" + title + "</title></head><body><p>" + title + "</p></body></html>";
}

QString str(const QVariant& v)
{
    return v.toString();
}

// A preview in a view host of its own, following the tree's current node as
// the host makes it: the view's link targets the tree's current-node link.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The document lives in a temporary folder, so relative addresses in URL nodes resolve to
        // files the tests write there.
        doc = std::make_unique<TTestDocument>((folder.path() + "/Tour.pvp").toStdString());
        intro = doc->AddPage(page("Intro page"));
        intro->SetTitle("Intro");
        second = doc->AddPage(page("Second page"));
        second->SetTitle("Second");
        view = new TBrowserView;
        view->resize(400, 300);
        // The view is linked to treeCurrent and not to a node, so retargeting treeCurrent in
        // select() is how the view learns of a new selection.
        view->NodeLink().SetTarget(&treeCurrent);
        view->show();
        // Waiting for exposure matters because a hidden view holds no browser and loads nothing,
        // as the hiding test shows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    // view is a QPointer: after a test has closed or deleted the view, data() is null and this
    // delete does nothing.
    void TearDown() override { delete view.data(); }

    // What the structure tree does when the user clicks a node.
    void select(TNode* node)
    {
        // Clears the old node's selected and focused flags first, so only the new node carries
        // them, as after a click in the tree.
        if (TNode* old = treeCurrent.GetNode())
            old->SetViewFlags(old->ViewFlags() & ~(vfSelected | vfFocused));
        // A null node detaches the link, which leaves the view with no node.
        treeCurrent.SetTarget(node ? &node->NodeLink() : nullptr);
        if (node)
            node->SetViewFlags(node->ViewFlags() | vfSelected | vfFocused);
    }
    // Fires the delay timer as if half a second had passed.
    void fire()
    {
        // Asserting that the timer is running proves that the change before it actually scheduled
        // an update, rather than just calling the slot.
        ASSERT_TRUE(view->NavigationTimer.isActive());
        view->NavigationTimerTimer();
        EXPECT_FALSE(view->NavigationTimer.isActive());
    }
    // Fires the delay timer and waits for the page it loads.
    bool fireAndLoad()
    {
        fire();
        return waitForLoad();
    }
    bool waitForLoad()
    {
        TCustomWebBrowser* browser = view->HeldBrowser();
        // Nodes without a preview, and a hidden view, leave no browser, so there is nothing to
        // wait for and the result is false.
        if (!browser)
            return false;
        QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
        // True only if a load finishes within kBrowserTimeoutMs and reports success.
        return loaded.wait(kBrowserTimeoutMs) && loaded.first().first().toBool();
    }
    QString pageTitle() { return str(evaluate(view->HeldBrowser(), "document.title")); }

    QTemporaryDir folder;
    std::unique_ptr<TTestDocument> doc;
    TPageNode* intro = nullptr;
    TPageNode* second = nullptr;
    // Stands in for the structure tree's current-node link.
    TNodeLink treeCurrent{TLinkOwnerKind::lokWindow};
    QPointer<TBrowserView> view;
};

} // namespace

TEST_F(PreviewTest, StartsWithoutPreview)
{
    EXPECT_EQ(view->Caption(), "Preview");
    EXPECT_EQ(view->CaptionLabel()->text(), "Preview");
    EXPECT_TRUE(view->Shown());
    EXPECT_FALSE(view->DocumentDone());
    EXPECT_EQ(view->HeldBrowser(), nullptr);
    EXPECT_FALSE(view->ScrollBox1()->isVisible());
    EXPECT_TRUE(view->NoPreviewLabel()->isVisible());
    EXPECT_EQ(view->NoPreviewLabel()->text(), "No preview available...");
    // The delay that folds a burst of selections into one update is 500 ms.
    EXPECT_EQ(view->NavigationTimer.interval(), 500);
    EXPECT_FALSE(view->NavigationTimer.isActive());
    // The script object follows the view.
    select(intro);
    EXPECT_EQ(view->External().CurrentNode(), intro);
}

TEST_F(PreviewTest, SelectionsWithinTheDelayLoadOnlyTheLast)
{
    select(intro);
    EXPECT_TRUE(view->NavigationTimer.isActive());
    select(second);
    // The second selection inside the delay keeps the full update pending, and still no browser
    // exists.
    EXPECT_EQ(view->PendingUpdate, ukAll);
    EXPECT_EQ(view->HeldBrowser(), nullptr);
    ASSERT_TRUE(fireAndLoad());
    EXPECT_EQ(view->PendingUpdate, ukNone);
    EXPECT_EQ(CurrentPageNode(), second);
    EXPECT_EQ(pageTitle(), "Second page");
    // The root page, under the name of the document's trust.
    const TFileNode* document = DocumentOf(second);
    // The root URL depends on trust, and a node outside any document counts as untrusted, because
    // the argument is true when document is null.
    EXPECT_EQ(view->HeldBrowser()->url().toString().toStdString(), RootUrlFor(!document || !document->Trusted()));
    EXPECT_EQ(view->Caption(), "Preview - Second");
    EXPECT_EQ(view->CaptionLabel()->text(), "Preview - Second");
    EXPECT_TRUE(view->DocumentDone());
    EXPECT_TRUE(view->ScrollBox1()->isVisible());
    EXPECT_FALSE(view->NoPreviewLabel()->isVisible());
}

TEST_F(PreviewTest, RenameUpdatesTheCaptionWithoutReloading)
{
    select(intro);
    ASSERT_TRUE(fireAndLoad());
    TCustomWebBrowser* browser = view->HeldBrowser();
    evaluate(browser, "window.marker = 7");
    // Ampersand, angle brackets and a percent sign must appear in the caption literally. Renaming
    // the current node schedules only a caption update.
    intro->SetTitle("Intro & <more> %2");
    EXPECT_EQ(view->PendingUpdate, ukCaptions);
    fire();
    EXPECT_EQ(view->Caption(), "Preview - Intro & <more> %2");
    EXPECT_EQ(view->CaptionLabel()->text(), "Preview - Intro & <more> %2");
    EXPECT_EQ(view->HeldBrowser(), browser);
    EXPECT_TRUE(view->DocumentDone());
    // The marker set before the rename survives, which shows the page was not reloaded.
    EXPECT_EQ(evaluate(browser, "window.marker").toInt(), 7);
    // A change to a node that is not the current one is no notice at all.
    second->SetTitle("Other");
    EXPECT_FALSE(view->NavigationTimer.isActive());
}

TEST_F(PreviewTest, ElementShowsNoPreviewAndAPageMakesANewBrowser)
{
    auto* element = doc->Add<TElementNode>();
    element->SetTitle("Logo");
    select(intro);
    ASSERT_TRUE(fireAndLoad());
    QPointer<TCustomWebBrowser> first = view->HeldBrowser();

    select(element);
    fire();
    // An element node has no preview. The browser is released, and the pointer check below shows
    // it is deleted later, not at once.
    EXPECT_EQ(view->HeldBrowser(), nullptr);
    EXPECT_FALSE(view->ScrollBox1()->isVisible());
    EXPECT_TRUE(view->NoPreviewLabel()->isVisible());
    EXPECT_EQ(view->Caption(), "Preview - Logo");
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, kBrowserTimeoutMs));

    select(second);
    ASSERT_TRUE(fireAndLoad());
    // The next page node gets a new browser, because the old one has been deleted.
    EXPECT_NE(view->HeldBrowser(), nullptr);
    EXPECT_EQ(pageTitle(), "Second page");
    EXPECT_TRUE(view->ScrollBox1()->isVisible());
}

TEST_F(PreviewTest, NodesWithoutAPreview)
{
    auto* wizard = doc->Add<TPageWizardNode>();
    wizard->SetTitle("Wizard");
    wizard->Source().SetText(std::string_view(page("Wizard")));
    auto* elementWizard = doc->Add<TElementWizardNode>();
    elementWizard->SetTitle("Element wizard");
    auto* loose = new TPageNode;
    loose->SetTitle("Loose");
    std::unique_ptr<TPageNode> owner(loose);
    // Each row starts from a loaded intro page, so the row shows a held browser being dropped. The
    // root and a page without a parent give the bare caption, while wizard nodes keep their titles
    // but show no page.
    const struct {
        TNode* Node;
        const char* Caption;
    } rows[] = {
        {doc->Root, "Preview"},
        {wizard, "Preview - Wizard"},
        {elementWizard, "Preview - Element wizard"},
        {loose, "Preview"}, // no parent
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Caption);
        select(intro);
        ASSERT_TRUE(fireAndLoad());
        select(row.Node);
        fire();
        EXPECT_EQ(view->Caption(), row.Caption);
        EXPECT_EQ(view->HeldBrowser(), nullptr);
        EXPECT_TRUE(view->NoPreviewLabel()->isVisible());
    }
}

TEST_F(PreviewTest, DeletedNodeLeavesNoPreview)
{
    select(intro);
    ASSERT_TRUE(fireAndLoad());
    // Deleting the current node clears the view's node and the script object's node at once,
    // before any timer tick.
    delete intro;
    EXPECT_EQ(view->Node(), nullptr);
    EXPECT_EQ(view->External().CurrentNode(), nullptr);
    fire();
    EXPECT_EQ(view->Caption(), "Preview");
    EXPECT_EQ(view->HeldBrowser(), nullptr);
    EXPECT_TRUE(view->NoPreviewLabel()->isVisible());
}

TEST_F(PreviewTest, SizedPageScrollsAndUnsizedPageFills)
{
    // A page with both a width and a height keeps that size inside the scroll box, so a 1000 x 800
    // page in a 400 x 300 view can scroll both ways.
    intro->SetWidth(1000);
    intro->SetHeight(800);
    intro->SetScrollbars(false);
    select(intro);
    ASSERT_TRUE(fireAndLoad());
    QScrollArea* box = view->ScrollBox1();
    EXPECT_EQ(view->HeldBrowser()->size(), QSize(1000, 800));
    EXPECT_FALSE(view->HeldBrowser()->ScrollBars());
    EXPECT_GT(box->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    box->horizontalScrollBar()->setValue(200);
    box->verticalScrollBar()->setValue(100);
    // Scrolling by 200 and 100 moves the browser's origin to -200, -100 in the viewport.
    EXPECT_EQ(view->HeldBrowser()->mapTo(box->viewport(), QPoint(0, 0)), QPoint(-200, -100));

    select(second);
    ASSERT_TRUE(fireAndLoad());
    EXPECT_TRUE(view->HeldBrowser()->ScrollBars());
    // An unsized page fills the viewport, leaves nothing to scroll, and follows the view when it
    // is resized.
    EXPECT_EQ(view->HeldBrowser()->size(), box->viewport()->size());
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(box->verticalScrollBar()->maximum(), 0);
    view->resize(500, 350);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->HeldBrowser()->size() == box->viewport()->size(); }, kBrowserTimeoutMs));

    // Back to the large page: it starts at its top left corner again.
    select(intro);
    ASSERT_TRUE(fireAndLoad());
    // Returning to the sized page resets the scroll box, even though it was left scrolled.
    EXPECT_EQ(view->HeldBrowser()->mapTo(box->viewport(), QPoint(0, 0)), QPoint(0, 0));
}

TEST_F(PreviewTest, ProgressCaption)
{
    select(intro);
    fire();
    TCustomWebBrowser* browser = view->HeldBrowser();
    ASSERT_NE(browser, nullptr);
    QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
    // Emits progress by hand, so the caption's percent form is checked before the real load ends.
    // The caption goes back to the plain title when the load finishes.
    Q_EMIT browser->loadProgress(40);
    EXPECT_EQ(view->Caption(), "Preview - Intro (40%)");
    EXPECT_EQ(view->CaptionLabel()->text(), "Preview - Intro (40%)");
    EXPECT_FALSE(view->DocumentDone());
    ASSERT_TRUE(loaded.wait(kBrowserTimeoutMs));
    EXPECT_EQ(view->Caption(), "Preview - Intro");
    EXPECT_TRUE(view->DocumentDone());
}

TEST(PreviewProgress, PercentRoundsHalvesAwayFromZero)
{
    const struct {
        int32_t Progress, Maximum;
        // The result is 64-bit, because the percent can exceed int range: 2147483647 of 1 gives
        // 214748364700.
        int64_t Percent;
    } rows[] = {
        {40, 100, 40},       {0, 100, 0},         {1, 3, 33},          {2, 3, 67},
        {1, 8, 13},          {-1, 8, -13},        {3, 8, 38},          {1, 200, 1},
        {1, 201, 0},         {2147483647, 2147483647, 100},           {2147483647, 1, 214748364700},
        {1073741824, 2147483647, 50},
    };
    // Rounding on the rows: 1 of 8 is 12.5 and gives 13, -1 of 8 gives -13, 1 of 200 is 0.5 and
    // gives 1, 1 of 201 is about 0.4975 and gives 0, and 2 of 3 is 66.67 and gives 67.
    for (const auto& row : rows)
        EXPECT_EQ(PreviewProgressPercent(row.Progress, row.Maximum), row.Percent)
            << row.Progress << " of " << row.Maximum;
}

TEST_F(PreviewTest, HiddenPreviewDoesNotReloadAndShowingLoadsTheCurrentNode)
{
    select(intro);
    ASSERT_TRUE(fireAndLoad());
    QPointer<TCustomWebBrowser> before = view->HeldBrowser();
    // Hiding drops the held browser and clears DocumentDone, but the browser object stays alive
    // until a new one is made.
    view->hide();
    EXPECT_FALSE(view->Shown());
    EXPECT_FALSE(view->DocumentDone());
    EXPECT_EQ(view->HeldBrowser(), nullptr);
    EXPECT_FALSE(before.isNull()); // still owned, freed when a browser is next made

    // While hidden, a timer tick loads nothing and leaves the full update pending.
    select(second);
    fire();
    EXPECT_EQ(view->HeldBrowser(), nullptr);
    EXPECT_EQ(CurrentPageNode(), intro);
    EXPECT_EQ(view->PendingUpdate, ukAll); // kept for no one: showing reloads anyway

    // Showing loads the current node without the timer, and the old browser is deleted once the
    // new one exists.
    view->show();
    EXPECT_TRUE(view->Shown());
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(CurrentPageNode(), second);
    EXPECT_EQ(pageTitle(), "Second page");
    EXPECT_EQ(view->Caption(), "Preview - Second");
    EXPECT_TRUE(QTest::qWaitFor([&] { return before.isNull(); }, kBrowserTimeoutMs));
    // A host telling the shown view again that it shows does not reload it.
    evaluate(view->HeldBrowser(), "window.marker = 3");
    // ShowHandler on a view that is already shown leaves the page alone, so the marker survives.
    view->ShowHandler();
    EXPECT_EQ(evaluate(view->HeldBrowser(), "window.marker").toInt(), 3);
    // Hidden, the handler does nothing.
    view->hide();
    view->ShowHandler();
    EXPECT_FALSE(view->Shown());
    EXPECT_EQ(view->HeldBrowser(), nullptr);
}

TEST_F(PreviewTest, KindOneNeverNavigates)
{
    select(intro);
    // Stops the timer so that only the explicit UpdateView calls act.
    view->NavigationTimer.stop();
    // A caption update creates a browser and sets the caption, but navigates nowhere: the URL
    // stays empty and the current page node does not change. ukNone also leaves the URL empty.
    view->UpdateView(ukCaptions);
    TCustomWebBrowser* browser = view->HeldBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->url().isEmpty());
    EXPECT_NE(CurrentPageNode(), intro);
    EXPECT_EQ(view->Caption(), "Preview - Intro");
    view->UpdateView(ukNone);
    EXPECT_TRUE(browser->url().isEmpty());
    // Refresh (kind 2) does.
    view->UpdateView(ukAll);
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(pageTitle(), "Intro page");
}

TEST_F(PreviewTest, EmptyPageAndUrlNodes)
{
    const QString local = folder.path() + "/away.htm";
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page("Away").c_str());
    }
    auto* address = doc->Add<TURLNode>();
    address->SetTitle("Address");
    // An absolute local path loads as a file URL, and the caption uses the node's title, not the
    // address.
    address->SetUrl(local.toStdString());
    select(address);
    ASSERT_TRUE(fireAndLoad());
    EXPECT_EQ(view->HeldBrowser()->url(), QUrl::fromLocalFile(local));
    EXPECT_EQ(pageTitle(), "Away");
    EXPECT_EQ(view->Caption(), "Preview - Address");

    // A relative address is a reference from the document, not a host name.
    QDir(folder.path()).mkdir("pages");
    {
        QFile f(folder.path() + "/pages/a.htm");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page("Relative").c_str());
    }
    auto* relative = doc->Add<TURLNode>();
    relative->SetTitle("Relative");
    // Surrounding spaces are trimmed, and the relative path resolves against the document's
    // folder.
    relative->SetUrl(" pages/a.htm ");
    select(relative);
    ASSERT_TRUE(fireAndLoad());
    EXPECT_EQ(view->HeldBrowser()->url(), QUrl::fromLocalFile(folder.path() + "/pages/a.htm"));
    EXPECT_EQ(pageTitle(), "Relative");

    auto* empty = doc->Add<TPageNode>();
    empty->SetTitle("Empty");
    select(empty);
    ASSERT_TRUE(fireAndLoad());
    // A page node with no source shows about:blank.
    EXPECT_EQ(view->HeldBrowser()->url(), QUrl("about:blank"));
}

TEST_F(PreviewTest, PageScriptClosingItsWindowDropsTheBrowser)
{
    select(intro);
    ASSERT_TRUE(fireAndLoad());
    QPointer<TCustomWebBrowser> browser = view->HeldBrowser();
    QSignalSpy closed(browser.data(), &TCustomWebBrowser::closeBrowser);
    // A script's window.close() emits closeBrowser. The view lets go of the browser and it is
    // deleted, and the next update builds a fresh one.
    browser->page()->runJavaScript("window.close()");
    ASSERT_TRUE(closed.wait(kBrowserTimeoutMs));
    EXPECT_EQ(view->HeldBrowser(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.isNull(); }, kBrowserTimeoutMs));
    // The next update makes a new one.
    select(second);
    ASSERT_TRUE(fireAndLoad());
    EXPECT_EQ(pageTitle(), "Second page");
}

TEST_F(PreviewTest, CaptionStripAndClosing)
{
    QFrame* strip = view->CaptionPanel();
    QToolButton* close = view->CloseButton();
    // Strip layout: the strip is 22 px high, and the 16 x 16 close button sits 2 px from the right
    // edge. The caption label ends 2 px before the button.
    EXPECT_EQ(strip->height(), 22);
    EXPECT_EQ(close->size(), QSize(16, 16));
    EXPECT_EQ(close->toolTip(), "Close View");
    EXPECT_EQ(close->geometry().right(), strip->width() - 1 - 2);
    EXPECT_EQ(view->CaptionLabel()->geometry().right() + 1, close->x() - 2);

    // The view is active while the focus is inside it.
    QLineEdit tree;
    tree.show();
    tree.activateWindow();
    tree.setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree.hasFocus(); }, 10000));
    // A bold caption marks the view as active. It follows focus entering the view, whether through
    // the close button or a click on the label, and goes back to normal when focus moves to
    // another window.
    EXPECT_FALSE(view->CaptionLabel()->font().bold());
    view->activateWindow();
    close->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->CaptionLabel()->font().bold(); }, 10000));
    tree.activateWindow();
    tree.setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->CaptionLabel()->font().bold(); }, 10000));
    view->activateWindow();
    QTest::mouseClick(view->CaptionLabel(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->CaptionLabel()->font().bold(); }, 10000));

    select(intro);
    ASSERT_TRUE(fireAndLoad());
    QPointer<TCustomWebBrowser> browser = view->HeldBrowser();
    // Clicking close clears DocumentDone and leads to both the view and its browser being deleted.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(view->DocumentDone());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.isNull(); }, 10000));
}

TEST_F(PreviewTest, DestroyedWithTheFocusOnItsPage)
{
    select(intro);
    ASSERT_TRUE(fireAndLoad());
    view->activateWindow();
    view->HeldBrowser()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->CaptionLabel()->font().bold(); }, 10000));
    // Deleting the view while its page holds focus must work. The node and the link that follow
    // must still accept changes with no view attached.
    delete view.data();
    EXPECT_TRUE(view.isNull());
    // The node and the tree's link live on without the view.
    intro->SetTitle("After");
    select(second);
}

// The sample's styled page as the preview shows it; the picture is also
// written for a person to look at.
TEST(PreviewSample, ShowsTheTourPageWithItsStyleSheet)
{
    // Loads the sample presentation from the samples folder and picks the first page that has a
    // parent and a style sheet.
    const std::string sample = std::string(PAVILO_SAMPLES_DIR) + "/Tour.pvp";
    std::unique_ptr<TNode> file = LoadDocument(sample);
    ASSERT_NE(file, nullptr);
    TPageNode* styled = nullptr;
    file->ForEachNode([&](TNode* n) {
        if (!styled && n->ClassId() == TNodeClass::ncPageNode && n->Parent() &&
            !static_cast<TPageNode*>(n)->CSSFileName().empty())
            styled = static_cast<TPageNode*>(n);
    });
    ASSERT_NE(styled, nullptr);
    // Linking and then showing loads the page without the delay timer, so a browser exists as soon
    // as the view is exposed.
    TBrowserView view;
    view.resize(760, 560);
    TNodeLink current{TLinkOwnerKind::lokWindow};
    current.SetTarget(&styled->NodeLink());
    view.NodeLink().SetTarget(&current);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_NE(view.HeldBrowser(), nullptr);
    QSignalSpy loaded(view.HeldBrowser(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(loaded.wait(kBrowserTimeoutMs));
    EXPECT_EQ(view.Caption(), "Preview - " + QString::fromStdString(styled->Title()));
    // The frame of loadFinished may still be the empty one; the sheet
    // paints the page's background.
    const QColor paper(0xf4, 0xf1, 0xea);
    // Polls the pixel at 5,5 until it has the sheet's background colour. The first frame after
    // loadFinished may still be blank.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view.HeldBrowser()->grab().toImage().pixelColor(5, 5) == paper; }, kBrowserTimeoutMs));
    // The picture is written to /tmp/preview.png for a person to inspect.
    EXPECT_TRUE(view.grab().save("/tmp/preview.png"));
}

TEST_F(PreviewTest, ADocumentFromElsewhereReachesTheNetworkOnlyOnceTrusted)
{
    // The loopback server logs each request, so an empty log shows that the page's image was never
    // fetched.
    TLoopbackServer server;
    intro->Source().SetText(std::string_view(
        "<html><head><title>Web picture</title></head><body><img id=\"web\" src=\"http://" +
        server.Address().toStdString() + "/picture.png\"></body></html>"));
    select(intro);
    ASSERT_TRUE(fireAndLoad());
    // Restricted: the bar says so, and the picture never leaves.
    EXPECT_TRUE(view->RestrictedBar()->isVisible());
    EXPECT_EQ(view->RestrictedBar()->Message()->text(),
              "This presentation came from elsewhere. Its pages cannot reach the network.");
    // Gives the restricted page 300 ms in which it could have sent a request before the log is
    // checked.
    QTest::qWait(300);
    EXPECT_TRUE(server.Log.isEmpty()) << server.Log.toStdString();

    QSignalSpy loaded(view->findChild<TCustomWebBrowser*>(), &QWebEngineView::loadFinished);
    // Trusting marks the document's file as trusted, hides the bar, and lets a reload fetch the
    // picture.
    view->RestrictedBar()->TrustButton()->click();
    EXPECT_TRUE(doc->File->Trusted());
    EXPECT_FALSE(view->RestrictedBar()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(server.Log.contains("GET /picture.png"), kBrowserTimeoutMs);
}

// The help book's example of Back and Next buttons works as the book says
// in a page of a presentation: each button names the page it leads to, is
// off where there is none, and goes there.
TEST_F(PreviewTest, TheHelpBooksBackAndNextExampleWorks)
{
    QFile example(QStringLiteral(PAVILO_SOURCE_DIR "/resources/help/examples/next-button.htm"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    // Second's source is the help book's example page, loaded from the source folder.
    second->Source().SetText(example.readAll().toStdString());
    TPageNode* third = doc->AddPage(page("Third page"));
    third->SetTitle("Third");
    // Jumps find their node by its ID, as in a saved document.
    int id = 100;
    // Gives the three pages the IDs 101, 102 and 103. Jumps find their targets by ID, and a
    // freshly added node is not known to carry one.
    for (TNode* node : {static_cast<TNode*>(intro), static_cast<TNode*>(second), static_cast<TNode*>(third)})
        node->SetID(++id);
    select(second);
    ASSERT_TRUE(fireAndLoad());
    TCustomWebBrowser* browser = view->HeldBrowser();
    // The example names its neighbours in the buttons' titles, and next is enabled because a third
    // page exists.
    EXPECT_EQ(str(evaluate(browser, "document.getElementById('back').title")), "Go to Intro");
    EXPECT_EQ(str(evaluate(browser, "document.getElementById('next').title")), "Go to Third");
    EXPECT_FALSE(evaluate(browser, "document.getElementById('next').disabled").toBool());
    evaluate(browser, "document.getElementById('next').click()");
    // The jump marks the next page, which the structure tree then selects.
    EXPECT_TRUE(waitUntil([&] { return (third->ViewFlags() & vfFocused) != 0; }));
}
