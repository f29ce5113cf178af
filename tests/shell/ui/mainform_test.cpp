// The main window's frame driven in-process: its first showing, the window
// and toolbar layout kept between runs, the title, the active view and the
// focus, the page control, and documents dropped on the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineView>

#include <functional>
#include <map>

#include "MainFormFixture.h"
#include "gui/CommandIds.h"
#include "gui/ShownText.h"
#include "playback/ui/BrowserView.h"
#include "support/TestDocument.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/PvpWebPage.h"

namespace pavilo {
namespace {

using testing::RootOf;

TEST_F(MainFormTest, NoBrowserIsMadeBeforeAPreviewNeedsOne)
{
    TMainForm& form = MakeForm();
    QApplication::processEvents();
    // After construction and one pass of the event loop the form has no web view child, so the
    // browser is made only when a preview asks for one.
    EXPECT_TRUE(form.findChildren<QWebEngineView*>().isEmpty());
}

TEST_F(MainFormTest, MaximisedWindowIsRestoredMaximised)
{
    {
        TMainForm& form = MakeForm();
        form.showMaximized();
        QApplication::processEvents();
        form.close();
        // Resetting the fixture's form destroys it, so its window record is in Store when it is
        // read below.
        Form.reset();
    }
    auto record = Store.OpenKey(registry::ObjectKeyPath(registry::FilesKeyPath(), 0), false);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ReadString(registry::ObjectControlType).value_or(""), "TMainForm");
    // The record for object 0 under the files key names the main form and holds a position of 2,
    // which the next form made from the same store turns back into a maximised window.
    EXPECT_EQ(record->ReadInteger(registry::ObjectPosition).value_or(-1), 2);

    TMainForm& again = MakeForm();
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

TEST_F(MainFormTest, DroppedDocumentsOpenAsOpenWould)
{
    TMainForm& form = MakeForm();
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(QString::fromStdString(Dir / "tour.css"))});
    // A stylesheet alone is not a droppable document; a list with one toolbox among other files
    // is.
    EXPECT_FALSE(TMainForm::HasDroppableDocuments(&other));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Toolbox()), QUrl::fromLocalFile(QString::fromStdString(Dir / "tour.css"))});
    EXPECT_TRUE(TMainForm::HasDroppableDocuments(&data));
    form.OpenDroppedDocuments(&data);
    // Only the toolbox opens and its tab becomes current; the stylesheet in the same drop is
    // ignored.
    EXPECT_EQ(OpenCount(), 1);
    EXPECT_EQ(form.PageControl()->tabText(form.PageControl()->currentIndex()), "Toolbox");
}

TEST_F(MainFormTest, DragRestingOverATabSwitchesWhenTheTimerFires)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    form.PageControl()->setCurrentIndex(fpPreview);

    // Resting over the first document page starts the 500 ms tab timer without switching yet.
    form.DragOverPage(kFixedPages);
    EXPECT_TRUE(form.PageControl()->TabSwitchTimer.isActive());
    EXPECT_EQ(form.PageControl()->TabSwitchTimer.interval(), 500);
    form.DragOverPage(fpNotes); // moved on: the wait starts again
    EXPECT_EQ(form.PageControl()->currentIndex(), fpPreview);
    // Firing the timer switches to the page the drag last rested on, fpNotes, not the one that
    // started the wait.
    form.TabSwitchTimerFired();
    EXPECT_EQ(form.PageControl()->currentIndex(), fpNotes);

    TToolboxView2* toolbox = form.PageControl()->widget(kFixedPages)->findChild<TToolboxView2*>();
    ASSERT_GE(toolbox->TabCount(), 2);
    form.PageControl()->setCurrentIndex(kFixedPages);
    toolbox->ToolPageControl()->setCurrentIndex(0);
    // Inside the toolbox, resting over tool tab 1 uses a 1000 ms timer and leaves tab 0 current
    // until the timer fires, which also makes tab 1's node view the active one.
    toolbox->DragOverTab(1);
    EXPECT_EQ(toolbox->TabTimer.interval(), 1000);
    EXPECT_EQ(toolbox->ToolPageControl()->currentIndex(), 0);
    toolbox->TabTimerFired();
    EXPECT_EQ(toolbox->ToolPageControl()->currentIndex(), 1);
    EXPECT_EQ(toolbox->ActiveNodeView(), toolbox->NodeViewOf(1));
}

TEST_F(MainFormTest, FirstShowingOffersThisConfigurationsCommandsOnly)
{
    TMainForm& form = MakeForm();
    EXPECT_EQ(form.UI_Layout(), uiPageControl);
    for (cmd::TCommandId hidden : {cmd::FileExport, cmd::FileWebPublish})
        EXPECT_FALSE(form.Action(hidden)->isVisible()) << cmd::CommandName(hidden);
    // A new presentation can get its first page without a toolbox, and its
    // content in the page editor.
    for (cmd::TCommandId shown : {cmd::InsertPage, cmd::InsertLink, cmd::InsertApplication, cmd::ShowEditor})
        EXPECT_TRUE(form.Action(shown)->isVisible()) << cmd::CommandName(shown);
    // The view toolbar and its toggle are both hidden, so it cannot be turned on through its
    // toggle either.
    EXPECT_FALSE(form.Toolbar("View Toolbar")->isVisible());
    EXPECT_FALSE(form.Toolbar("View Toolbar")->toggleViewAction()->isVisible());
    // The page editor's bars come with an editor; their toggles are offered.
    for (const char* bar : {"Text Formatting", "Object Palette", "Design Toolbar"}) {
        EXPECT_FALSE(form.Toolbar(bar)->isVisible()) << bar;
        EXPECT_TRUE(form.Toolbar(bar)->toggleViewAction()->isVisible()) << bar;
    }
    for (const char* bar : {"Main Toolbar", "Navigation Toolbar", "Toolbox Toolbar"})
        EXPECT_TRUE(form.Toolbar(bar)->isVisible()) << bar;
    // With no document open, the page control is hidden and its editor tab is not offered.
    EXPECT_FALSE(form.PageControl()->isVisible());
    EXPECT_FALSE(form.PageControl()->isTabVisible(fpEditor));
    // No presentation: no preview or notes to show.
    EXPECT_FALSE(form.Action(cmd::ShowPreview)->isEnabled());
    EXPECT_FALSE(form.Action(cmd::FileSave)->isEnabled());
}

// Every item of the menus can be reached by its letter, no two items of a
// menu share one, and the desktop's standard keys are the program's; no key
// is on two commands, and none is one a window manager takes.
TEST_F(MainFormTest, EveryMenuItemHasItsLetterAndEveryKeyOneCommand)
{
    TMainForm& form = MakeFormWithTourAndToolbox();
    // The walk is held in a std::function so the lambda can call itself for submenus, passing the
    // path of titles along for the failure messages.
    std::function<void(QMenu*, const QString&)> walk = [&walk](QMenu* menu, const QString& path) {
        // Emitting aboutToShow lets menus that fill themselves on demand add their items before
        // they are checked.
        emit menu->aboutToShow();
        QString used;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            const QString where = path + " > " + item->text();
            const QChar letter = MnemonicOf(item->text());
            // The open toolboxes are listed by their documents' names.
            if (item->menu() && path.endsWith("&Window") && item->text() == "Toolbox")
                continue;
            EXPECT_FALSE(letter.isNull()) << where.toStdString();
            // A missing letter is reported only by the check above; this one flags a letter
            // already used earlier in the same menu.
            EXPECT_FALSE(!letter.isNull() && used.contains(letter)) << where.toStdString();
            used += letter;
            if (QMenu* sub = item->menu())
                walk(sub, where);
        }
    };
    int menus = 0;
    for (QAction* top : form.menuBar()->actions()) {
        ASSERT_TRUE(top->menu());
        EXPECT_FALSE(MnemonicOf(top->text()).isNull()) << top->text().toStdString();
        walk(top->menu(), top->text());
        ++menus;
    }
    // At least five top menus must have been walked, so an empty menu bar cannot pass.
    EXPECT_GE(menus, 5);
    // Source texts stay as written; only the letter is added.
    EXPECT_EQ(QString(form.Action(cmd::NewToolTab)->text()).remove(u'&'), "New tool tab");
    EXPECT_EQ(form.Action(cmd::FullScreenBrowser)->iconText(), "Present");

    // The expected keys of each command are compared as whole lists, so Redo must have Ctrl+Y
    // first and Ctrl+Shift+Z second.
    const struct {
        cmd::TCommandId Id;
        QList<QKeySequence> Keys;
    } keys[] = {
        {cmd::FileClose, {QKeySequence("Ctrl+W")}},
        {cmd::FileExit, {QKeySequence("Ctrl+Q")}},
        {cmd::FileSaveAs, {QKeySequence("Ctrl+Shift+S")}},
        {cmd::EditRedo, {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
        {cmd::EditUndo, {QKeySequence("Ctrl+Z")}},
        {cmd::EditMoveUp, {QKeySequence("Ctrl+Shift+Up")}},
        {cmd::EditMoveDown, {QKeySequence("Ctrl+Shift+Down")}},
        {cmd::EditIndent, {QKeySequence("Ctrl+Shift+Right")}},
        {cmd::EditOutdent, {QKeySequence("Ctrl+Shift+Left")}},
    };
    for (const auto& k : keys)
        EXPECT_EQ(form.Action(k.Id)->shortcuts(), k.Keys) << cmd::CommandName(k.Id);
    std::map<QString, cmd::TCommandId> owner;
    // Each key text maps to the first command seen with it; a failed emplace means a second
    // command has the same key, and both names are reported.
    for (const auto& [key, id] : form.Commands().Keys()) {
        const QString text = key.toString();
        // Keys starting with Alt+Shift are rejected in either written order.
        EXPECT_FALSE(text.startsWith("Alt+Shift+") || text.startsWith("Shift+Alt+")) << text.toStdString();
        const auto [at, added] = owner.emplace(text, id);
        EXPECT_TRUE(added) << text.toStdString() << " is on " << cmd::CommandName(at->second) << " and "
                           << cmd::CommandName(id);
    }
    // At least twenty distinct keys must be bound, so an empty key list cannot pass.
    EXPECT_GE(owner.size(), 20u);
}

TEST_F(MainFormTest, ToolbarPositionsAreKeptUnderToolbars)
{
    {
        TMainForm& form = MakeForm();
        form.Toolbar("Navigation Toolbar")->hide();
        form.close();
        // Destroying the form writes the hidden toolbar's state, and the key is read only after
        // that.
        Form.reset();
    }
    auto key = Store.OpenKey(registry::ToolbarKeyPath("Navigation Toolbar"), false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadInteger(registry::ToolbarVisible).value_or(-1), 0);
    TMainForm& again = MakeForm();
    // The next form made from the same store keeps the navigation toolbar hidden while the main
    // toolbar still shows.
    EXPECT_FALSE(again.Toolbar("Navigation Toolbar")->isVisible());
    EXPECT_TRUE(again.Toolbar("Main Toolbar")->isVisible());
}

TEST_F(MainFormTest, TheWindowClosesWhileAPageDialogShows)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    TBrowserView* preview = form.findChild<TBrowserView*>();
    ASSERT_NE(preview, nullptr);
    TCustomWebBrowser* browser = preview->findChild<TCustomWebBrowser*>();
    ASSERT_NE(browser, nullptr);
    // The real dialog: the close request comes while it shows.
    bool dialogShown = false;
    QTimer poll;
    poll.setInterval(10);
    // Every 10 ms the timer checks for exactly one open script dialog; once the alert shows, it
    // stops and closes the form while the dialog is still up.
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        if (OpenScriptDialogCount() != 1)
            return;
        poll.stop();
        dialogShown = true;
        form.close();
    });
    poll.start();
    QVariant result;
    bool answered = false;
    // The script waits on its alert, so this callback can only run once the dialog has gone.
    browser->page()->runJavaScript("alert('stuck'); 'after'", [&](const QVariant& v) {
        result = v;
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(dialogShown, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 30000);
    EXPECT_EQ(OpenScriptDialogCount(), 0);
    // The page had its answer before its view went with the document.
    QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
}

TEST_F(MainFormTest, LongWindows1252TitlesShowDecodedAndElidedEverywhere)
{
    // "Café " in Windows-1252, two megabytes of it.
    std::string title;
    // Each "Caf\xE9 " piece is 5 bytes, so the loop stops after 419,431 pieces, at 2,097,155
    // bytes, just past 2u << 20.
    while (title.size() < (2u << 20))
        title += "Caf\xE9 ";
    // A shown text must start with the decoded words, stay within kShownTextLimit characters and
    // end with an ellipsis, U+2026, where it was cut.
    auto expectShown = [](const QString& shown, const char* where) {
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Café Café"))) << where << ": " << shown.left(40).toStdString();
        EXPECT_LE(shown.size(), kShownTextLimit) << where;
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << where;
    };
    TMainForm& form = MakeForm();
    form.CreateNewToolbox();
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    TToolboxView2* view = form.ToolboxViewOf(toolbox->ID());
    // The toolbox's first item is its root node, whose title is shown as the first tool tab's
    // text.
    dynamic_cast<TRootNode*>(toolbox->Node()->Items(0))->SetTitle(title);
    expectShown(view->ToolPageControl()->tabText(0), "tool tab");
    // The Window menu fills its entries when about to show; the untitled toolbox appears as a
    // submenu whose first item shows the title.
    form.Menu("&Window")->aboutToShow();
    bool listed = false;
    for (QAction* action : form.Menu("&Window")->actions())
        if (QMenu* sub = action->menu(); sub && action->text() == "Untitled") {
            ASSERT_FALSE(sub->actions().isEmpty());
            expectShown(sub->actions().first()->text(), "Window menu");
            listed = true;
        }
    EXPECT_TRUE(listed);

    form.OpenDocument(Tour());
    TNodeTreeView* tree = form.NodeTreeView();
    auto* page = dynamic_cast<TPVNode*>(RootOf(tree->FileItem()->Node())->FirstChild());
    page->SetTitle(title);
    QAbstractItemModel* model = tree->Tree()->model();
    QModelIndex row = model->index(0, 0);
    // If the first row is not the page, it is treated as the parent row and its first child is
    // used instead.
    if (!row.data(Qt::DisplayRole).toString().startsWith("Caf"))
        row = model->index(0, 0, row);
    expectShown(row.data(Qt::DisplayRole).toString(), "tree row");
    tree->Tree()->setCurrentIndex(row);
    ASSERT_NE(form.PresentationView(), nullptr);
    TBrowserView* preview = form.PresentationView()->Preview();
    ASSERT_NE(preview, nullptr);
    // Calling the timer handler directly sets the caption without waiting for the timer.
    preview->NavigationTimerTimer();
    EXPECT_TRUE(preview->Caption().startsWith("Preview - Caf"));
    // The caption may pass the limit by 20 characters, which leaves room for the "Preview - "
    // prefix.
    EXPECT_LE(preview->Caption().size(), kShownTextLimit + 20);
}

TEST_F(MainFormTest, TheTitleBarNamesTheDocumentAndMarksItModified)
{
    TMainForm& form = MakeForm();
    form.UpdateActions();
    EXPECT_EQ(form.windowTitle(), QApplication::applicationDisplayName());
    form.OpenDocument(Tour());
    form.UpdateActions();
    // Qt shows the modified mark at the "[*]" placeholder, and only while isWindowModified is
    // true.
    EXPECT_EQ(form.windowTitle(), "Tour[*]");
    EXPECT_EQ(form.windowFilePath(), Tour());
    EXPECT_FALSE(form.isWindowModified());
    // Retitling the first page modifies the document, and the next update pass carries that to the
    // window's modified flag.
    dynamic_cast<TPVNode*>(RootOf(form.NodeTreeView()->FileItem()->Node())->FirstChild())->SetTitle("Changed");
    form.UpdateActions();
    EXPECT_TRUE(form.isWindowModified());
    form.CreateNewPresentation();
    form.UpdateActions();
    EXPECT_EQ(form.windowTitle(), "Untitled[*]");
    // An untitled presentation has no file, so the window's file path is cleared.
    EXPECT_TRUE(form.windowFilePath().isEmpty());
}

TEST_F(MainFormTest, ADropOpensOnceItHasReturnedAndThePreviewTakesNone)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    TBrowserView* preview = form.PresentationView()->Preview();
    preview->ShowHandler();
    TCustomWebBrowser* browser = preview->HeldBrowser();
    ASSERT_NE(browser, nullptr);
    QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
    preview->UpdateView(ukAll);
    // The preview must load a page first, so the browser has child widgets whose drop setting can
    // be checked.
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_FALSE(browser->findChildren<QWidget*>().isEmpty());
    // The page's widgets leave a dropped file to the window.
    EXPECT_FALSE(browser->acceptDrops());
    for (QWidget* child : browser->findChildren<QWidget*>())
        EXPECT_FALSE(child->acceptDrops()) << child->metaObject()->className();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Toolbox())});
    // As a drag from the file manager arrives: enter, then the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    ASSERT_TRUE(enter.isAccepted());
    // The enter event must be accepted before the drop, which is then accepted but not acted on at
    // once.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(OpenCount(), 1); // not yet: the drag is still the file manager's
    // The toolbox opens later, within ten seconds, raising the open count from the tour's 1 to 2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenCount() == 2; }, 10000));
}

TEST_F(MainFormTest, ThePageControlsTabsTakeOnlyDocumentDrops)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    QTabBar* tabs = form.PageControl()->tabBar();
    const QPoint onTab = tabs->tabRect(0).center();
    QMimeData node;
    // A node dragged within the program carries its own data format and no file URLs, so it is not
    // a document drop.
    node.setData("Pavilo Node Object", QByteArray("block"));
    QMimeData documents;
    documents.setUrls({QUrl::fromLocalFile(Toolbox())});
    struct TCase {
        QMimeData* Data;
        bool Droppable;
    } cases[] = {{&node, false}, {&documents, true}};
    for (const TCase& c : cases) {
        QDragEnterEvent enter(onTab, Qt::CopyAction, c.Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &enter);
        // The drag may rest on a tab to switch to it, whatever it carries.
        EXPECT_TRUE(form.PageControl()->TabSwitchTimer.isActive());
        QDragMoveEvent move(onTab, Qt::CopyAction, c.Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &move);
        // Only a move carrying document files is accepted on a tab; the node drag is refused.
        EXPECT_EQ(move.isAccepted(), c.Droppable) << c.Data->formats().join(",").toStdString();
        QDragLeaveEvent leave;
        // The leave event ends each case, so the next enter starts with no drag in progress.
        QApplication::sendEvent(tabs, &leave);
    }
}

TEST_F(MainFormTest, AClickOnTheCurrentToolboxTabActivatesItsToolbox)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    QApplication::setActiveWindow(&form);
    TFileCollectionItem* toolbox = form.ActiveFileItem();
    form.NodeTreeView()->Tree()->setFocus();
    QApplication::processEvents();
    form.UpdateActions();
    // With the tree focused, the active file is the presentation, not the toolbox opened last.
    ASSERT_NE(form.ActiveFileItem(), toolbox);
    QTabBar* tabs = form.PageControl()->tabBar();
    // The click lands on the tab that is already current, so no page changes; the click alone must
    // activate the toolbox.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabs->currentIndex()).center());
    QApplication::processEvents();
    form.UpdateActions();
    EXPECT_EQ(form.ActiveFileItem(), toolbox);
    EXPECT_TRUE(form.Action(cmd::NewToolTab)->isEnabled());
}

TEST_F(MainFormTest, TheUpdatePassLeavesAQuietWindowQuiet)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    form.UpdateActions();
    // Nothing changed: a further pass changes no window property, so the
    // event loop is not woken again (a title rewrite every pass froze it).
    int changes = 0;
    // A local event filter counts title and modified-state change events on the form; it returns
    // false, so every event still reaches the form.
    struct TCounter : QObject {
        int* Changes;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::WindowTitleChange || e->type() == QEvent::ModifiedChange)
                ++*Changes;
            return false;
        }
    } counter;
    counter.Changes = &changes;
    form.installEventFilter(&counter);
    for (int i = 0; i < 5; ++i)
        form.UpdateActions();
    form.removeEventFilter(&counter);
    // Five passes with nothing changed must raise neither event.
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace pavilo
