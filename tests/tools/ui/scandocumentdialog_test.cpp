/*
 * Tests the linked-files dialog: the Links command listing the local files referenced from a page
 * subtree, its layout, adding and removing links by button or key, and opening a listed file by
 * double-click. runLinksCommand queues a zero-delay timer on the dialog and then calls
 * ShowNodeLinks. The timer fires inside the dialog's modal loop, copies what is visible into a
 * TShown record and accepts, so the snapshot is taken while the dialog is up. File dialogs and
 * messages go to a recording answerer installed for each fixture. The add, remove and open tests
 * point the global document scanner at a local link collection and reset it to null at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QShortcut>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <vector>

#include "gui/Dialogs.h"
#include "support/DialogAnswerer.h"
#include "support/UrlRecorder.h"
#include "support/TestDocument.h"
#include "tools/links/ScanDoc.h"
#include "tools/ui/ScanDocumentDialog.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// What the dialog showed while it was up.
struct TShown {
    // Each default is the opposite of what the Links command test expects, so a snapshot that was
    // never taken fails those checks.
    bool Visible = false;
    bool Modal = false;
    bool AddVisible = true;
    bool RemoveVisible = true;
    bool OkDefault = false;
    bool OkFocused = false;
    QString Title;
    // Each row: name, status, size, type, path.
    std::vector<QStringList> Rows;
    // SizeAlignments and HasIcon run parallel to Rows, one entry per top-level item.
    std::vector<Qt::Alignment> SizeAlignments;
    std::vector<bool> HasIcon;
};

// Runs the Links command; the dialog is looked at and closed from inside
// its own event loop, so that nothing waits for a person.
TShown runLinksCommand(TScanDocumentDlg& dialog, TNode* node)
{
    TShown shown;
    // With the dialog as context object, Qt drops the timer if the dialog is destroyed before it
    // fires.
    QTimer::singleShot(0, &dialog, [&] {
        shown.Visible = dialog.isVisible();
        shown.Modal = dialog.isModal();
        shown.AddVisible = dialog.AddButton()->isVisible();
        shown.RemoveVisible = dialog.RemoveButton()->isVisible();
        shown.OkDefault = dialog.OkButton()->isDefault();
        shown.OkFocused = dialog.focusWidget() == dialog.OkButton();
        shown.Title = dialog.windowTitle();
        QTreeWidget* list = dialog.List();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            QStringList row;
            for (int c = 0; c < list->columnCount(); ++c)
                row << item->text(c);
            shown.Rows.push_back(row);
            // textAlignment returns an int; wrapping it in Qt::Alignment lets the test mask out
            // the horizontal part.
            shown.SizeAlignments.push_back(Qt::Alignment(item->textAlignment(TScanDocumentDlg::colSize)));
            shown.HasIcon.push_back(!item->icon(TScanDocumentDlg::colName).isNull());
        }
        dialog.accept();
    });
    // ShowNodeLinks returns only after the queued accept, so shown, captured by reference, is
    // filled by then.
    dialog.ShowNodeLinks(node);
    return shown;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first, so paths such as pics/here.png can be written into a fresh
    // temporary folder. An ASSERT failure returns from this helper only, not from the calling
    // test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file written under a name of raw bytes.
void writeRaw(const std::string& path, const std::string& bytes, mode_t mode)
{
    // The name stays raw std::string bytes, never passing through QString, so a name that is not
    // UTF-8 reaches the file system unchanged. chmod sets the mode exactly, whatever the umask.
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

class LinkedFilesDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The document lives in the temporary folder, so relative links such as pics/here.png
        // resolve against it.
        doc = std::make_unique<TTestDocument>((folder.path() + "/Tour.pvp").toStdString());
    }

    QTemporaryDir folder;
    TRecordingAnswerer answerer;
    // answererScope is declared after answerer, so it is built after it and destroyed before it.
    TAnswererScope answererScope{&answerer};
    std::unique_ptr<TTestDocument> doc;
};

} // namespace

TEST_F(LinkedFilesDialogTest, ListsTheSubtreesLocalFilesOnce)
{
    // 2048 bytes shows as "2 Kb". here.png is referenced from both the top page and its child but
    // is listed once, and gone.gif has no file. The http link and the page outside the subtree
    // give no rows.
    writeFile(folder.path() + "/pics/here.png", QByteArray(2048, 'x'));
    TPageNode* top = doc->AddPage("<html><body><img src=\"pics/here.png\">"
                                  "<a href=\"http://example.com/x.htm\">web</a></body></html>");
    doc->AddPage("<img src='pics/here.png'><img src='pics/gone.gif'>", top);
    doc->AddPage("<img src='pics/elsewhere.png'>"); // outside the subtree

    TScanDocumentDlg dialog;
    const TShown shown = runLinksCommand(dialog, top);

    EXPECT_TRUE(answerer.Messages.empty());
    EXPECT_TRUE(shown.Visible);
    EXPECT_TRUE(shown.Modal);
    EXPECT_FALSE(shown.AddVisible);
    EXPECT_FALSE(shown.RemoveVisible);
    EXPECT_TRUE(shown.OkDefault);
    EXPECT_TRUE(shown.OkFocused);
    EXPECT_EQ(shown.Title, "Linked files");
    const QString pics = folder.path() + "/pics/";
    // Children first, as the tree is visited.
    ASSERT_EQ(shown.Rows.size(), 2u);
    // The Type text is taken from the row itself and only checked to be non-empty and not the
    // missing-file marker.
    EXPECT_EQ(shown.Rows[0], (QStringList{"here.png", "ok", "2 Kb", shown.Rows[0][3], pics}));
    EXPECT_FALSE(shown.Rows[0][3].isEmpty());
    EXPECT_NE(shown.Rows[0][3], "*** file not found ***");
    EXPECT_EQ(shown.Rows[1], (QStringList{"gone.gif", "missing", "", "*** file not found ***", pics}));
    // Only the horizontal part of the size cell's alignment is compared: right-aligned.
    EXPECT_EQ(shown.SizeAlignments[0] & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(shown.HasIcon, (std::vector<bool>{true, true}));

    // Shown again by the tree's other commands, the buttons are back.
    EXPECT_TRUE(dialog.AddButton()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.RemoveButton()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(LinkedFilesDialogTest, ScanErrorWarnsOnceAndStillLists)
{
    writeFile(folder.path() + "/a.gif", "GIF89a");
    // The second url( is never closed, which makes the scan report an error, yet a.gif is still
    // found. The 6-byte file shows as "1 Kb", not 0.
    TPageNode* top = doc->AddPage("<style>p { background: url(a.gif) } div { background: url(b.gif</style>");
    doc->AddPage("<p>a > b</p>", top);
    TScanDocumentDlg dialog;
    const TShown shown = runLinksCommand(dialog, top);

    // The warning comes as exactly one OK-only message, and the list is still filled.
    ASSERT_EQ(answerer.Messages.size(), 1u);
    EXPECT_EQ(answerer.Messages[0].Text, "There may be error(s) with one or more of the modules. Some links may "
                                         "not have been detected correctly.");
    EXPECT_EQ(answerer.Messages[0].Type, mtWarning);
    EXPECT_EQ(answerer.Messages[0].Buttons, mbOK);
    ASSERT_EQ(shown.Rows.size(), 1u);
    EXPECT_EQ(shown.Rows[0][0], "a.gif");
    EXPECT_EQ(shown.Rows[0][1], "ok");
    EXPECT_EQ(shown.Rows[0][2], "1 Kb");
}

TEST_F(LinkedFilesDialogTest, NoNodeShowsNothing)
{
    // With a null node nothing is shown. The queued timer, run by the later processEvents, finds
    // the dialog hidden and rejects it.
    TScanDocumentDlg dialog;
    bool opened = false;
    QTimer::singleShot(0, &dialog, [&] {
        opened = dialog.isVisible();
        dialog.reject();
    });
    dialog.ShowNodeLinks(nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(answerer.Messages.empty());
}

TEST_F(LinkedFilesDialogTest, Layout)
{
    // ScanDocumentDlg() returns one shared instance, the same object on each call.
    TScanDocumentDlg& dialog = ScanDocumentDlg();
    EXPECT_EQ(&dialog, &ScanDocumentDlg());
    QTreeWidget* list = dialog.List();
    QTreeWidgetItem* header = list->headerItem();
    const QStringList names{"Name", "Status", "Size", "Type", "Path"};
    for (int c = 0; c < names.size(); ++c)
        EXPECT_EQ(header->text(c), names[c]);
    // Status is hidden, Name and Type have fixed widths, and Path, the last section, stretches to
    // fill.
    EXPECT_EQ(list->columnWidth(TScanDocumentDlg::colName), 140);
    EXPECT_TRUE(list->isColumnHidden(TScanDocumentDlg::colStatus));
    EXPECT_EQ(list->columnWidth(TScanDocumentDlg::colType), 110);
    EXPECT_TRUE(list->header()->stretchLastSection());
    EXPECT_EQ(list->iconSize(), QSize(16, 16));
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(dialog.AddButton()->text(), "&Add...");
    EXPECT_EQ(dialog.RemoveButton()->text(), "&Remove");
    EXPECT_EQ(dialog.OkButton()->text(), "&OK");
    // Insert and Delete come on top of the buttons' Alt keys.
    EXPECT_EQ(dialog.AddButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
    EXPECT_EQ(dialog.RemoveButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_R));
    // Insert and Delete are separate QShortcut children, so they are found by walking the dialog's
    // children.
    QList<QKeySequence> keys;
    for (const QShortcut* shortcut : dialog.findChildren<QShortcut*>())
        keys << shortcut->key();
    EXPECT_TRUE(keys.contains(QKeySequence(Qt::Key_Insert)));
    EXPECT_TRUE(keys.contains(QKeySequence(Qt::Key_Delete)));
}

TEST_F(LinkedFilesDialogTest, AddAndRemoveWhenTheButtonsAreShown)
{
    // "notes" has no extension, which is why the filter must be "All files (*)"; its 3 bytes show
    // as "1 Kb".
    writeFile(folder.path() + "/notes", "abc");
    TLinkCollection links;
    // The dialog lists and edits whatever collection the global scanner holds, so Add and Remove
    // change links here. It is reset to null at the end because links goes out of scope.
    DocumentScanner().SetLinks(&links);
    TScanDocumentDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Remove is disabled while no row is current.
    EXPECT_FALSE(dialog.RemoveButton()->isEnabled());

    answerer.DefaultFile = folder.path() + "/notes";
    // Two Adds of the same file make two requests but only one link, so a path already in the
    // collection is not added again.
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton); // the same file again
    ASSERT_EQ(answerer.Requests.size(), 2u);
    // A file without an extension can be chosen.
    EXPECT_EQ(QtFilterOf(answerer.Requests[0].Filter), "All files (*)");
    ASSERT_EQ(links.Count(), 1);
    EXPECT_EQ(links.Items(0).PathName, (folder.path() + "/notes").toStdString());
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(TScanDocumentDlg::colName), "notes");
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(TScanDocumentDlg::colSize), "1 Kb");

    // Selecting the row enables Remove. Removing the only row empties both the collection and the
    // list and disables Remove again.
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
    EXPECT_TRUE(dialog.RemoveButton()->isEnabled());
    QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(links.Count(), 0);
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
    dialog.accept();
    DocumentScanner().SetLinks(nullptr);
}

// Insert and Delete reach the buttons while these are shown.
TEST_F(LinkedFilesDialogTest, KeysOfTheButtons)
{
    writeFile(folder.path() + "/a", "a");
    writeFile(folder.path() + "/b", "b");
    TLinkCollection links;
    DocumentScanner().SetLinks(&links);
    TScanDocumentDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The keys are sent to the dialog as the active window, so activation is set and checked
    // first.
    QApplication::setActiveWindow(&dialog);
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    answerer.DefaultFile = folder.path() + "/a";
    QTest::keyClick(&dialog, Qt::Key_Insert);
    answerer.DefaultFile = folder.path() + "/b";
    QTest::keyClick(&dialog, Qt::Key_Insert);
    ASSERT_EQ(links.Count(), 2);
    // After the first Delete the remaining link moves to row 0, so the current item is set again
    // before the second press.
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
    QTest::keyClick(&dialog, Qt::Key_Delete);
    ASSERT_EQ(links.Count(), 1);
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
    QTest::keyClick(&dialog, Qt::Key_Delete);
    EXPECT_EQ(links.Count(), 0);
    // Hidden buttons take no keys.
    dialog.AddButton()->hide();
    QTest::keyClick(&dialog, Qt::Key_Insert);
    // The request count stays at two, so the Insert press made no file request.
    EXPECT_EQ(answerer.Requests.size(), 2u);
    dialog.accept();
    DocumentScanner().SetLinks(nullptr);
}

// Double-clicking a row: an executable binary or script starts itself,
// anything else goes to the desktop under its very name (bytes that are not
// UTF-8 included); what cannot be opened is reported.
TEST_F(LinkedFilesDialogTest, OpeningAListedFile)
{
    const std::string dir = folder.path().toStdString();
    struct TCase {
        std::string Name, Bytes;
        mode_t Mode;
        bool Desktop, Reported;
    };
    // Fields per case: name, content, mode, whether the desktop receives it, whether an error is
    // reported. Text stays on the desktop even when marked executable, and so does a script
    // without the executable bit. tool.sh, a script with the bit, runs itself. broken, executable
    // with only an ELF start, is reported as an error. The last name's bytes are not UTF-8.
    const TCase cases[] = {
        {"notes.txt", "text", 0644, true, false},
        {"marked.txt", "text, marked executable", 0755, true, false},
        {"script.sh", "#!/bin/true\n", 0644, true, false},
        {"tool.sh", "#!/bin/true\n", 0755, false, false},
        {"broken", "\x7F" "ELF but nothing else", 0755, false, true},
        {"\xE9t\xE9.txt", "latin-1 name", 0644, true, false},
    };
    TLinkCollection links;
    for (const TCase& c : cases) {
        writeRaw(dir + "/" + c.Name, c.Bytes, c.Mode);
        links.Add().PathName = dir + "/" + c.Name;
    }
    DocumentScanner().SetLinks(&links);
    // desktop collects the file URLs handed to the desktop, so nothing is actually opened.
    TUrlRecorder desktop(QStringLiteral("file"));
    TScanDocumentDlg dialog;
    dialog.show();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const TCase& c = cases[i];
        desktop.Urls.clear();
        answerer.Messages.clear();
        // Emitting itemDoubleClicked runs the dialog's handler without mouse events; both
        // recorders are cleared first so each case is judged alone.
        emit dialog.List()->itemDoubleClicked(dialog.List()->topLevelItem(i), 0);
        if (c.Desktop) {
            ASSERT_EQ(desktop.Urls.size(), 1) << c.Name;
            // The expected URL percent-encodes the path's raw bytes and keeps "/", so a name that
            // is not UTF-8 is passed by its exact bytes.
            EXPECT_EQ(desktop.Urls[0].toEncoded(),
                      "file://" + QByteArray::fromStdString(dir + "/" + c.Name).toPercentEncoding("/"));
        } else {
            EXPECT_TRUE(desktop.Urls.isEmpty()) << c.Name;
        }
        ASSERT_EQ(answerer.Messages.size(), c.Reported ? 1u : 0u) << c.Name;
        if (c.Reported)
            EXPECT_EQ(answerer.Messages[0].Type, mtError);
    }
    // The row of the name that is not UTF-8 is removed by its bytes.
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(5));
    QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(links.Count(), 5);
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 5);
    dialog.accept();
    DocumentScanner().SetLinks(nullptr);
}

