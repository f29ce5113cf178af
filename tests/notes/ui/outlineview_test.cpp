/*
 * Tests a notes view that follows the current node of a structure tree and shows that node's HTML
 * notes in an embedded editor. The fixture builds a test document of three pages, each with a
 * one-paragraph note, links the view to the tree's current-node link and waits until the editor
 * reports its document ready. Tests change the current node, run the view's pending timer at once
 * with settle, then wait for readiness before reading back. Results are checked both in the page's
 * OutlineText, which the view writes edits back to, and in script evaluated inside the editor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "model/PVPObjModel.h"
#include "tree/ui/NodeTreeView.h"
#include "support/BrowserTestUtil.h"
#include "support/DialogAnswerer.h"
#include "support/TestDocument.h"
#include "notes/NotesDocument.h"
#include "notes/ui/OutlineView.h"
#include "notes/ui/NotesEditor.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Wraps a body fragment in a minimal notes document titled Notes; since shownText reads the body's
// innerText, Notes("<p>x</p>") shows as "x".
std::string Notes(const char* body)
{
    return std::string("<html><head><title>Notes</title></head><body>") + body + "</body></html>";
}

// A notes view following a structure tree over three pages, as a view host
// makes it.
class NotesTest : public ::testing::Test {
protected:
    // The document file lives inside the temporary folder, so relative picture paths in notes
    // resolve beside it, as the picture test relies on.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        doc = std::make_unique<TTestDocument>((folder.path() + "/Notes.pvp").toStdString());
        for (const char* title : {"A", "B", "C"}) {
            TPageNode* p = doc->AddPage("<html><body>page</body></html>");
            p->SetTitle(title);
            // Each page gets a paragraph with id n reading "notes of A", "notes of B" or "notes of
            // C".
            p->OutlineText().SetText(Notes((std::string("<p id=\"n\">notes of ") + title + "</p>").c_str()));
            pages.push_back(p);
        }
        tree = std::make_unique<TNodeTreeView>();
        tree->SetRootNode(doc->Root);
        // Page A is made current before the view is linked, so the view's first load is A's notes
        // and its caption is "Notes - A".
        tree->MakeNodeCurrent(pages[0]);
        view = std::make_unique<TOutlineView2>();
        view->NodeLink().SetTarget(&tree->CurrentNodeLink());
        view->resize(600, 400);
        view->show();
        // The view must be exposed and the editor's document loaded before any test may evaluate
        // script in it or type into it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(waitReady());
        // Setting notes and the first load may mark pages modified; clearing here lets tests read
        // Modified as a sign of what the view itself wrote.
        clearModified();
    }
    // The view is reset first because its NodeLink targets the tree's CurrentNodeLink, so it never
    // outlives the link it follows.
    void TearDown() override
    {
        view.reset();
        tree.reset();
    }
    // Only changes the tree's current node; the view's reload waits on its timer, so callers
    // follow this with settle and waitReady.
    void select(TNode* node)
    {
        tree->MakeNodeCurrent(node);
    }
    // The 500 ms of the timer, passed at once.
    void settle()
    {
        // When nothing is pending the timer is inactive and no load is started.
        if (view->Timer1.isActive())
            view->Timer1Timer();
    }
    // Returns false on timeout, so callers wrap it in ASSERT_TRUE to stop before reading a
    // half-loaded editor.
    bool waitReady() { return waitUntil([this] { return view->OutlineEdit()->DocumentReady(); }); }
    QString shownText()
    {
        // The script guards a missing body with an empty string; trimming drops the line ends
        // innerText adds around blocks.
        return evaluate(view->OutlineEdit(), "document.body ? document.body.innerText : ''").toString().trimmed();
    }
    void clearModified()
    {
        for (TPageNode* p : pages)
            p->SetModified(false);
    }
    void focusEditor()
    {
        // The window must be active for keyboard focus to take; the editor's keys land on its
        // focus proxy, which is why tests type into QApplication::focusWidget().
        QApplication::setActiveWindow(view.get());
        view->OutlineEdit()->setFocus();
        ASSERT_TRUE(waitUntil([this] { return view->OutlineEdit()->focusProxy() &&
                                              view->OutlineEdit()->focusProxy()->hasFocus(); }, 5000));
    }
    // Places the caret at the end of the notes' text.
    void caretAtEnd()
    {
        ASSERT_TRUE(clickAfterText(view->OutlineEdit()));
    }

    QTemporaryDir folder;
    std::unique_ptr<TTestDocument> doc;
    std::vector<TPageNode*> pages;
    std::unique_ptr<TNodeTreeView> tree;
    std::unique_ptr<TOutlineView2> view;
};

} // namespace

TEST_F(NotesTest, TwoQuickSelectionsLoadOnlyTheThirdNodesNotes)
{
    EXPECT_EQ(view->Caption(), "Notes - A");
    EXPECT_EQ(shownText(), "notes of A");
    // Generation counts the editor's loads, so exactly one more after two quick selections proves
    // B's notes were never loaded.
    const quint64 loads = view->OutlineEdit()->Generation();
    select(pages[1]);
    select(pages[2]);
    settle();
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(view->OutlineEdit()->Generation(), loads + 1);
    EXPECT_EQ(view->Caption(), "Notes - C");
    EXPECT_EQ(shownText(), "notes of C");
}

TEST_F(NotesTest, ARootHasNoNotes)
{
    // Linking straight to the root's own link bypasses the tree; the root has no notes, so the
    // label replaces the editor.
    view->NodeLink().SetTarget(&doc->Root->NodeLink());
    view->UpdateView(ukAll);
    EXPECT_EQ(view->Caption(), "Notes");
    EXPECT_FALSE(view->EditorShown());
    EXPECT_TRUE(view->NoNotesLabel()->isVisible());
    EXPECT_EQ(view->NoNotesLabel()->text(), "No notes available...");
}

TEST_F(NotesTest, EmptyNotesGetTheDefaultDocumentAndOldRichTextIsConvertedOnce)
{
    pages[1]->OutlineText().Clear();
    pages[2]->OutlineText().SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Old <notes>\\par second line}");
    clearModified();
    select(pages[1]);
    settle();
    ASSERT_TRUE(waitReady());
    // Cleared notes are filled with the default document, stored in the normalized form
    // TStringList::Normalize gives.
    EXPECT_EQ(pages[1]->OutlineText().Text(), TStringList::Normalize(kDefaultNotesDocument));
    EXPECT_EQ(shownText(), "");

    select(pages[2]);
    settle();
    ASSERT_TRUE(waitReady());
    // Converting the rich text writes the page's notes, so the page turns modified even though
    // nobody typed.
    EXPECT_TRUE(pages[2]->Modified());
    EXPECT_FALSE(IsRichTextNotes(pages[2]->OutlineText().Text()));
    EXPECT_EQ(shownText(), "Old <notes>\nsecond line");
    // Shown again: nothing more to convert.
    const std::string converted = pages[2]->OutlineText().Text();
    select(pages[0]);
    settle();
    select(pages[2]);
    settle();
    ASSERT_TRUE(waitReady());
    // Unchanged stored text on the second visit shows the conversion is not repeated on already
    // converted notes.
    EXPECT_EQ(pages[2]->OutlineText().Text(), converted);
}

TEST_F(NotesTest, TypingReachesTheNodeAndTheLastKeysStayWithThePageLeft)
{
    focusEditor();
    caretAtEnd();
    QTest::keyClicks(QApplication::focusWidget(), " typed");
    // Straight on to the next page, before anything else runs.
    select(pages[1]);
    settle();
    // The typed keys reach page A only after leaving it, so this polls instead of checking at
    // once.
    ASSERT_TRUE(waitUntil([this] { return pages[0]->OutlineText().Text().find("notes of A typed") != std::string::npos; }));
    EXPECT_TRUE(pages[0]->Modified());
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(shownText(), "notes of B");
    // None of the keys typed on A may follow the view onto B.
    EXPECT_EQ(pages[1]->OutlineText().Text().find("typed"), std::string::npos);
}

TEST_F(NotesTest, AReadOnlyNodesNotesAreNeverWritten)
{
    // Two rounds: first pages[1] is locked itself, then pages[2] through a locked root; the root
    // is unlocked at the end of each round.
    for (bool rootLocked : {false, true}) {
        SCOPED_TRACE(rootLocked ? "root read-only" : "node read-only");
        TPageNode* page = pages[rootLocked ? 2 : 1];
        if (rootLocked)
            doc->Root->SetAllowChange(false);
        else
            page->SetAllowChange(false);
        const std::string before = page->OutlineText().Text();
        select(page);
        settle();
        ASSERT_TRUE(waitReady());
        EXPECT_TRUE(view->OutlineEdit()->BrowseMode());
        focusEditor();
        caretAtEnd();
        QTest::keyClicks(QApplication::focusWidget(), "xyz");
        view->Execute(notescmd::SelectAll);
        view->Execute(notescmd::Bold);
        // Edits are flushed here so a write-back, had one happened, would already show in the
        // comparison below.
        view->FlushEdits();
        EXPECT_EQ(page->OutlineText().Text(), before);
        EXPECT_FALSE(view->Action(naPaste)->isEnabled());
        doc->Root->SetAllowChange(true);
    }
}

TEST_F(NotesTest, KeysInsideASelectionAndCopyGoThroughTheEditor)
{
    focusEditor();
    QWidget* keys = QApplication::focusWidget();
    view->Execute(notescmd::SelectAll);
    // Select All is asynchronous in the editor; the selection type is polled until it reports text
    // before actions are updated.
    ASSERT_TRUE(waitUntil([this] { return view->OutlineEdit()->SelectionType() == "text"; }));
    view->UpdateActions();
    EXPECT_TRUE(view->Action(naCopy)->isEnabled());
    QApplication::clipboard()->clear();
    QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
    // The clipboard is filled by the editor's own copy, which can lag, hence the longer wait.
    ASSERT_TRUE(waitUntil([] { return QApplication::clipboard()->text().contains("notes of A"); }, 10000));
    // An arrow key moves the caret out of the selection: it collapses.
    QTest::keyClick(keys, Qt::Key_Left);
    ASSERT_TRUE(waitUntil([this] { return view->OutlineEdit()->SelectionType() == "none"; }, 10000));
    // Copying and moving the caret must leave the notes' text in place.
    EXPECT_EQ(pages[0]->OutlineText().Text().find("notes of A") != std::string::npos, true);
}

// Every formatting command number runs in the editor and reads back through
// its status.
TEST_F(NotesTest, EachCommandNumberRunsAndReportsItsStatus)
{
    using namespace notescmd;
    struct TCase {
        int Command;
        const char* Argument;
        const char* Markup; // what the notes then hold
        int StatusCommand;
        int Status;
    } cases[] = {
        {Bold, "", "<b>", Bold, 7},
        {Italic, "", "<i>", Italic, 7},
        {Underline, "", "<u>", Underline, 7},
        {JustifyCenter, "", "text-align: center", JustifyCenter, 7},
        {JustifyRight, "", "text-align: right", JustifyRight, 7},
        {OrderedList, "", "<ol>", OrderedList, 7},
        {UnorderedList, "", "<ul>", UnorderedList, 7},
        {Indent, "", "<blockquote", Indent, 3},
        {SetForeColor, "#FF0000", "color=\"#ff0000\"", SetForeColor, 3},
        {SetFontName, "Courier", "face=\"Courier\"", SetFontName, 3},
        {SetFontSize, "5", "size=\"5\"", SetFontSize, 3},
        {SetBlockFormat, "Heading 2", "<h2", SetBlockFormat, 3},
        {SetBackColor, "#00FF00", "background-color: rgb(0, 255, 0)", SetBackColor, 3},
    };
    // Each case resets the notes to plain text and reloads, so markup left by an earlier case
    // cannot satisfy a later one.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        pages[0]->OutlineText().SetText(Notes("<p>plain text</p>"));
        view->UpdateView(ukAll);
        ASSERT_TRUE(waitReady());
        view->Execute(SelectAll);
        ASSERT_TRUE(waitUntil([this] { return view->OutlineEdit()->SelectionType() == "text"; }));
        view->Execute(c.Command, QString::fromLatin1(c.Argument));
        // Success is read from the stored notes, which the view updates after the editor changes,
        // so both checks poll.
        EXPECT_TRUE(waitUntil([&] { return pages[0]->OutlineText().Text().find(c.Markup) != std::string::npos; }, 10000))
            << pages[0]->OutlineText().Text();
        EXPECT_TRUE(waitUntil([&] { return view->QueryStatus(c.StatusCommand) == c.Status; }, 10000))
            << view->QueryStatus(c.StatusCommand);
    }
    // The getters answer from the last status.
    EXPECT_EQ(view->Execute(GetBackColor), "#00FF00");
    EXPECT_EQ(view->Execute(GetBlockFormat), "Paragraph");
    EXPECT_TRUE(view->Execute(GetBlockFormatNames).contains("Heading 1"));
    // The style menu holds one action per block format name the editor reports.
    EXPECT_EQ(view->StyleMenu()->actions().size(), view->OutlineEdit()->BlockFormatNames().size());
    // Undo takes the last change back.
    view->Execute(Undo);
    // Undo reverses only the last case, the background colour, so its rgb value must vanish from
    // the notes.
    ASSERT_TRUE(waitUntil([this] { return pages[0]->OutlineText().Text().find("rgb(0, 255, 0)") == std::string::npos; }));
}

TEST_F(NotesTest, AMixedSelectionHasNoFontName)
{
    pages[0]->OutlineText().SetText(
        Notes("<p><font face=\"Courier\">one</font> <font face=\"Times\">two</font></p>"));
    view->UpdateView(ukAll);
    ASSERT_TRUE(waitReady());
    view->Execute(notescmd::SelectAll);
    ASSERT_TRUE(waitUntil([this] { return view->OutlineEdit()->SelectionType() == "text"; }));
    // With two different faces selected, the font name getter answers with an empty string.
    EXPECT_EQ(view->Execute(notescmd::GetFontName), "");
    EXPECT_EQ(view->QueryStatus(notescmd::GetFontName), 11);
}

// Notes from anywhere: their scripts never run and nothing of theirs leaves
// for the network or for files outside the document's folder.
TEST_F(NotesTest, HostileNotesRunNothingAndReachNothing)
{
    // Any request the notes make, for a sheet, script fetch, refresh, picture or frame, would
    // arrive at this local server and be counted.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        ++connections;
        server.nextPendingConnection()->close();
    });
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.serverPort());
    std::string secret = (folder.path() + "/../secret.png").toStdString();
    const std::string hostile =
        "<html><head><title>Notes</title><link rel=\"stylesheet\" href=\"" + origin + "/style.css\">"
        "<script>document.title='owned'; window.external && window.external.GoToNode && 1;"
        "fetch('" + origin + "/fetch'); document.body && document.body.setAttribute('data-ran','1');</script>"
        "<meta http-equiv=\"refresh\" content=\"0;url=" + origin + "/refresh\"></head>"
        "<body onload=\"document.title='owned'\"><p>text</p><img src=\"" + origin + "/img.png\">"
        "<img src=\"file://" + secret + "\"><iframe src=\"" + origin + "/frame\"></iframe>"
        "<a href=\"javascript:document.title='owned'\">link</a>"
        "<img src=\"x\" onerror=\"fetch('" + origin + "/onerror')\"></body></html>";
    pages[0]->OutlineText().SetText(hostile);
    const std::string stored = pages[0]->OutlineText().Text();
    view->UpdateView(ukAll);
    ASSERT_TRUE(waitReady());
    // Time for anything that would go out.
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(evaluate(view->OutlineEdit(), "document.title").toString(), "Notes");
    EXPECT_FALSE(evaluate(view->OutlineEdit(), "document.body.hasAttribute('data-ran')").toBool());
    // The editor shows notes under its own pvnotes scheme, not under a file or web address.
    EXPECT_EQ(view->OutlineEdit()->url().scheme(), "pvnotes");
    // The notes keep their scripts as text.
    EXPECT_EQ(pages[0]->OutlineText().Text(), stored);
}

TEST_F(NotesTest, APictureBesideTheDocumentShowsAndOneOutsideDoesNot)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.path() + "/inside.png"));
    QTemporaryDir outside;
    ASSERT_TRUE(red.save(outside.path() + "/outside.png"));
    pages[0]->OutlineText().SetText(Notes(("<img id=\"a\" src=\"inside.png\"><img id=\"b\" src=\"/" +
                                           outside.path().toStdString() + "/outside.png\">")
                                              .c_str()));
    view->UpdateView(ukAll);
    ASSERT_TRUE(waitReady());
    // The picture must finish loading before its natural width is meaningful.
    ASSERT_TRUE(waitUntil([this] {
        return evaluate(view->OutlineEdit(), "document.getElementById('a').complete").toBool();
    }));
    // The 4 by 4 picture beside the document loads at its width of 4; the one in another folder
    // stays unloaded at width 0.
    EXPECT_EQ(evaluate(view->OutlineEdit(), "document.getElementById('a').naturalWidth").toInt(), 4);
    EXPECT_EQ(evaluate(view->OutlineEdit(), "document.getElementById('b').naturalWidth").toInt(), 0);
}

// Notes of a few MB load and take typing without holding the editor up.
TEST_F(NotesTest, NotesOfAFewMegabytesLoadAndTakeTyping)
{
    std::string body;
    // 4u << 20 is 4 MiB; whole paragraphs are appended until the body reaches at least that size.
    while (body.size() < (4u << 20))
        body += "<p>A long speaker note that goes on and on, as some do.</p>";
    pages[1]->OutlineText().SetText(Notes(body.c_str()));
    select(pages[1]);
    settle();
    QElapsedTimer loading;
    loading.start();
    ASSERT_TRUE(waitReady());
    // Loading is timed from after settle, so the 30 second bound covers the editor's load alone.
    EXPECT_LT(loading.elapsed(), 30000);
    focusEditor();
    const std::string before = pages[1]->OutlineText().Text();
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_TRUE(waitUntil([&] { return pages[1]->OutlineText().Text() != before; }, 30000));
    // The notes still hold the whole large body after typing, not a cut-down copy.
    EXPECT_GT(pages[1]->OutlineText().Text().size(), size_t(4u << 20));
}
