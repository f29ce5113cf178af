/*
 * Tests the link-insertion dialog's File and Web tabs, and the list of typed addresses it keeps in
 * a settings store. Each fixture run makes a temporary folder holding one subfolder and four
 * one-byte files. It opens a dialog over a memory store, points it at that folder and waits for
 * the asynchronous listing to show all five entries. Tests that need the dialog's own modal loop
 * queue a zero-delay timer before Execute, so their checks run inside that loop and end it by a
 * button, a key or accept. The Web tab test serves its pages from a loopback server.
 */
#include "tools/ui/PVPInsertLink.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include "documents/MemorySettingsStore.h"
#include "documents/TypedAddresses.h"
#include "support/BrowserTestUtil.h"
#include "support/Files.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "web/qt/CustomWebBrowser.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

class InsertLinkTest : public ::testing::Test {
protected:
    // Five entries are expected: the folder "sub" plus a.htm, b.gif, c.gif and d.jpg. The listing
    // fills in asynchronously, so the wait allows up to ten seconds and prints the joined names if
    // it never gets there.
    void SetUp() override
    {
        // mkpath makes docs and docs/sub in one call, so the four files below have a folder to go
        // into.
        QDir().mkpath(QString::fromStdString(dir / "docs/sub"));
        for (const char* name : {"docs/a.htm", "docs/b.gif", "docs/c.gif", "docs/d.jpg"})
            WriteFileBytes(dir / name, "x");
        docs = QString::fromStdString(dir / "docs");
        dialog = std::make_unique<TPVPInsertLink>(&store);
        // The File tab (index 0) is put in front before the folder is set; showFileTab repeats
        // this because showing the dialog brings the Web tab forward.
        dialog->Tabs()->setCurrentIndex(0);
        dialog->SetFolder(docs);
        ASSERT_TRUE(waitUntil([&] { return dialog->ListedNames().size() == 5; }, 10000))
            << dialog->ListedNames().join(',').toStdString();
    }

    // Leaves the file name edit as the user does: the focus goes elsewhere.
    void leaveFileName()
    {
        // Focus changes only take effect in a shown, active window. Focusing the name edit and
        // then the protocol combo, with events processed after each, gives the edit the focus-out
        // on which the tests expect a typed mask to be applied.
        showFileTab();
        QApplication::setActiveWindow(dialog.get());
        dialog->FileName()->setFocus();
        QApplication::processEvents();
        dialog->Protocol()->setFocus();
        QApplication::processEvents();
    }

    // Shown, the File tab in front (the Web tab comes first on showing).
    void showFileTab()
    {
        dialog->show();
        dialog->Tabs()->setCurrentIndex(0);
        QApplication::processEvents();
    }

    // Keeps only names that are regular files under docs, so the folder "sub" is left out when
    // comparing against an expected file list.
    QStringList listedFiles() const
    {
        QStringList files;
        for (const QString& name : dialog->ListedNames())
            if (QFileInfo(docs + "/" + name).isFile())
                files << name;
        return files;
    }

    // The dialog holds a pointer to store; members are destroyed in reverse order, so dialog goes
    // before store.
    TTempDir dir;
    QString docs;
    TMemorySettingsStore store;
    std::unique_ptr<TPVPInsertLink> dialog;
};

} // namespace

TEST_F(InsertLinkTest, AProtocolGoesInFrontOfThePickedFileAndReplacesTheLastOne)
{
    // The protocol combo starts with no selection (index -1), so picking a file gives the bare
    // path.
    EXPECT_EQ(dialog->Protocol()->currentIndex(), -1) << "no protocol at first";
    dialog->SelectInList("a.htm");
    EXPECT_EQ(dialog->FileName()->text(), docs + "/a.htm");
    dialog->ChooseProtocol("file://");
    EXPECT_EQ(dialog->FileName()->text(), "file://" + docs + "/a.htm");
    dialog->ChooseProtocol("http://");
    EXPECT_EQ(dialog->FileName()->text(), "http://" + docs + "/a.htm");
    // A protocol chosen first goes in front of the file picked after it.
    dialog->SelectInList("d.jpg");
    EXPECT_EQ(dialog->FileName()->text(), "http://" + docs + "/d.jpg");
    // "(other)" leaves the current text unchanged, yet it counts as the chosen protocol, so the
    // next pick comes out with no prefix.
    dialog->ChooseProtocol("(other)");
    EXPECT_EQ(dialog->FileName()->text(), "http://" + docs + "/d.jpg") << "(other) changes nothing";
    dialog->SelectInList("a.htm");
    EXPECT_EQ(dialog->FileName()->text(), docs + "/a.htm") << "(other) puts no protocol in front";
    // Picking a folder leaves the name as it is.
    dialog->SelectInList("sub");
    EXPECT_EQ(dialog->FileName()->text(), docs + "/a.htm");
}

TEST_F(InsertLinkTest, AMaskTypedAsTheNameFiltersTheList)
{
    // The mask takes effect on leaving the edit, not on typing. Folders stay in the list alongside
    // the filtered files.
    dialog->FileName()->setText("*.gif");
    leaveFileName();
    ASSERT_TRUE(waitUntil([&] { return listedFiles() == QStringList{"b.gif", "c.gif"}; }, 10000))
        << dialog->ListedNames().join(',').toStdString();
    EXPECT_TRUE(dialog->ListedNames().contains("sub")) << "folders stay to move through";
    // Ok with a mask filters rather than choosing it.
    dialog->FileName()->setText("?.jpg");
    dialog->Accept();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(waitUntil([&] { return listedFiles() == QStringList{"d.jpg"}; }, 10000));
}

TEST_F(InsertLinkTest, OkOnTheFileTabChoosesTheNameAndDoubleClickDoesTheSame)
{
    // Accepting after a selection gives the full path as the link, with no protocol because none
    // was chosen.
    dialog->SelectInList("c.gif");
    dialog->Accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->ChosenLink(), docs + "/c.gif");

    // The fixture's dialog is already accepted, so a second dialog over the same store is set up
    // the same way for the double-click checks.
    TPVPInsertLink second(&store);
    second.Tabs()->setCurrentIndex(0);
    second.SetFolder(docs);
    ASSERT_TRUE(waitUntil([&] { return second.ListedNames().size() == 5; }, 10000));
    second.show();
    second.Tabs()->setCurrentIndex(0);
    // Double-clicking a folder opens it; a file is the link.
    second.SelectInList("sub");
    // Emitting activated on the current row stands for the double-click. On "sub" it enters the
    // folder, so the listing changes and must be reloaded for b.gif.
    Q_EMIT second.FileList()->activated(second.FileList()->currentIndex());
    EXPECT_EQ(second.Folder(), docs + "/sub");
    // Going back to docs starts a fresh asynchronous listing, so the five entries are waited for
    // again before b.gif is selected.
    second.SetFolder(docs);
    ASSERT_TRUE(waitUntil([&] { return second.ListedNames().size() == 5; }, 10000));
    second.SelectInList("b.gif");
    Q_EMIT second.FileList()->activated(second.FileList()->currentIndex());
    EXPECT_EQ(second.result(), QDialog::Accepted);
    EXPECT_EQ(second.ChosenLink(), docs + "/b.gif");
}

TEST_F(InsertLinkTest, TheFolderToolsAndViewStyles)
{
    showFileTab();
    // The FolderTree button toggles: the first click shows the tree at width 150, the second hides
    // it again.
    EXPECT_FALSE(dialog->FolderTreeShown()) << "the tree is hidden at first";
    dialog->findChild<QToolButton*>("FolderTree")->click();
    EXPECT_EQ(dialog->FolderTree()->width(), 150);
    dialog->findChild<QToolButton*>("FolderTree")->click();
    EXPECT_FALSE(dialog->FolderTreeShown());

    // Each view-style button switches the list's style, and the list must stay visible through
    // every switch.
    EXPECT_EQ(dialog->ViewStyle(), TPVPInsertLink::vsDetails) << "details at first";
    for (const char* name : {"LargeIcons", "SmallIcons", "List", "Details"}) {
        dialog->findChild<QToolButton*>(name)->click();
        EXPECT_TRUE(dialog->FileList()->isVisible()) << name;
    }
    // The folder tree clears the name while it chooses the folder.
    dialog->SelectInList("a.htm");
    // The tree's current index is cleared, and clicked is emitted directly with the model's index
    // for docs/sub. The folder, the name edit and the Look in combo are all expected to follow
    // that one click.
    dialog->FolderTree()->setCurrentIndex(QModelIndex());
    Q_EMIT dialog->FolderTree()->clicked(
        static_cast<QFileSystemModel*>(dialog->FolderTree()->model())->index(docs + "/sub"));
    EXPECT_EQ(dialog->Folder(), docs + "/sub");
    EXPECT_EQ(dialog->FileName()->text(), "");
    EXPECT_EQ(dialog->LookIn()->currentData().toString(), docs + "/sub");

    // A new folder in the list's folder, numbered when the name is taken.
    const QString first = dialog->NewFolder();
    // The first new folder takes the plain name; the second, finding it taken, gets " (2)". Up
    // then returns from sub to docs.
    EXPECT_EQ(first, docs + "/sub/New Folder");
    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_EQ(dialog->NewFolder(), docs + "/sub/New Folder (2)");
    dialog->findChild<QToolButton*>("Up")->click();
    EXPECT_EQ(dialog->Folder(), docs);
    // A folder typed as the name is gone to, and nothing is chosen.
    dialog->FileName()->setText("sub");
    dialog->Accept();
    EXPECT_EQ(dialog->Folder(), docs + "/sub");
    EXPECT_EQ(dialog->FileName()->text(), "");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(InsertLinkTest, CancelAfterTypingAnAddressGivesNothing)
{
    // On Execute the Web tab is in front (index 1). The queued lambda types an address and presses
    // that tab's Cancel, so Execute returns false, no link is chosen and nothing enters the
    // typed-address list.
    QTimer::singleShot(0, qApp, [this] {
        EXPECT_EQ(dialog->Tabs()->currentIndex(), 1) << "the Web tab is in front";
        dialog->Address()->setEditText("http://www.example.com/");
        dialog->findChild<QPushButton*>("WebCancel")->click();
    });
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->ChosenLink(), "");
    EXPECT_TRUE(LoadTypedAddresses(store).empty());
}

// The Web tab browses; Insert takes the address, which the list keeps,
// newest first, for the next time.
TEST_F(InsertLinkTest, TheWebTabBrowsesAndInsertsTheAddress)
{
    // one.htm links to two.htm through the element with id l. The old address is stored before the
    // dialog opens, so the address combo starts with that one entry.
    TLoopbackServer server;
    server.Pages["/one.htm"] = "<html><body><a id=l href='two.htm'>two</a></body></html>";
    server.Pages["/two.htm"] = "<html><body>two</body></html>";
    RememberTypedAddress(store, "http://old.example/");
    const QString one = "http://" + server.Address() + "/one.htm";
    const QString two = "http://" + server.Address() + "/two.htm";
    bool checked = false;
    // checked is set only after the Insert click, proving the lambda ran to its end and the dialog
    // did not close some other way.
    QTimer::singleShot(0, qApp, [&] {
        TCustomWebBrowser* browser = dialog->Browser();
        EXPECT_EQ(dialog->Address()->count(), 1);
        EXPECT_EQ(dialog->Address()->itemText(0), "http://old.example/");
        for (const char* always : {"Back", "Forward", "Home"})
            EXPECT_TRUE(dialog->WebButton(always)->isEnabled()) << always;
        // The program's own home page: nothing is loaded from elsewhere.
        EXPECT_TRUE(waitUntil([&] { return browser->url().scheme() == "res"; }));
        // An empty server log shows the home page came from the res scheme, not from the loopback
        // server.
        EXPECT_TRUE(server.Log.isEmpty());
        dialog->Address()->lineEdit()->setFocus();
        dialog->Address()->setEditText(one);
        // Return in the address edit navigates. The wait ends once the browser reports one.htm and
        // Refresh is enabled; Search is then enabled and Stop disabled.
        QTest::keyClick(dialog->Address()->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return browser->url().toString() == one && dialog->WebButton("Refresh")->isEnabled(); }));
        EXPECT_TRUE(dialog->WebButton("Search")->isEnabled());
        EXPECT_FALSE(dialog->WebButton("Stop")->isEnabled());
        // The page goes on by itself: the box follows while it has no focus.
        browser->setFocus();
        // Waiting for element l to exist makes sure the page has loaded before the script clicks
        // it. The click moves the browser to two.htm, and with focus on the browser the address
        // box is expected to follow.
        EXPECT_TRUE(waitUntil([&] {
            return evaluate(browser, "document.getElementById('l') ? 'two' : ''").toString() == "two";
        }));
        evaluate(browser, "document.getElementById('l').click()");
        EXPECT_TRUE(waitUntil([&] { return dialog->Address()->currentText() == two; }, 10000))
            << browser->url().toString().toStdString() << " " << server.Log.toStdString();
        dialog->findChild<QPushButton*>("Insert")->click();
        checked = true;
    });
    // Insert ends Execute with true and the link is two.htm's address; the store then holds it
    // first, with the old address behind it.
    ASSERT_TRUE(dialog->Execute());
    ASSERT_TRUE(checked);
    EXPECT_EQ(dialog->ChosenLink(), two);
    const std::vector<std::string> kept = LoadTypedAddresses(store);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept[0], two.toStdString());
}

// Thirty addresses are remembered, so the newest 25 are 30 down to 6. Remembering 10 again moves
// it to the front without a second copy, giving 10, 30 … 11, 9 … 6, still 25 long. The empty
// address leaves the list unchanged.
TEST(TypedAddresses, TheNewestFirstAndAtMostTwentyFive)
{
    TMemorySettingsStore store;
    EXPECT_TRUE(LoadTypedAddresses(store).empty());
    for (int i = 1; i <= 30; ++i)
        RememberTypedAddress(store, "http://e.example/" + std::to_string(i));
    RememberTypedAddress(store, "http://e.example/10");
    RememberTypedAddress(store, "");
    const std::vector<std::string> list = LoadTypedAddresses(store);
    ASSERT_EQ(list.size(), 25u);
    EXPECT_EQ(list[0], "http://e.example/10") << "typed again moves up";
    EXPECT_EQ(list[1], "http://e.example/30");
    EXPECT_EQ(list[24], "http://e.example/6");
    EXPECT_EQ(std::count(list.begin(), list.end(), "http://e.example/10"), 1);
}

// Esc cancels the dialog while its home page has the keyboard.
TEST_F(InsertLinkTest, EscWhileThePageHasTheKeyboardCancels)
{
    bool pressed = false;
    QTimer::singleShot(0, qApp, [&] {
        // A dialog left open fails the test rather than hanging it.
        QTimer::singleShot(kBrowserTimeoutMs, dialog.get(), [this] { dialog->accept(); });
        TCustomWebBrowser* browser = dialog->Browser();
        // Esc is only pressed after the home page has finished loading (Stop disabled). Focus
        // counts when it lands on the browser or on any widget inside it.
        ASSERT_TRUE(waitUntil([&] { return browser->url().scheme() == "res" && !dialog->WebButton("Stop")->isEnabled(); }));
        QApplication::setActiveWindow(dialog.get());
        browser->setFocus();
        ASSERT_TRUE(waitUntil([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && (focus == browser || browser->isAncestorOf(focus));
        }));
        // The key goes to whichever widget actually holds focus, so the Esc passes through the
        // page's widget, not the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        pressed = true;
    });
    // Should Esc fail, the inner timer's accept makes Execute return true, so this check reports
    // it.
    EXPECT_FALSE(dialog->Execute());
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(dialog->ChosenLink().isEmpty());
}
