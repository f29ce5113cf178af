// The "Editor" page: a page's content written where it is, undone in the
// tree, kept when saved, read-only where the page may not change, and a
// hostile page inert and untouched.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "MainFormFixture.h"
#include "editor/ui/PageEditor.h"
#include "gui/CommandIds.h"
#include "model/stream/StrmPers.h"
#include "notes/ui/NotesEditor.h"
#include "shell/ui/FileCommands.h"
#include "tools/ui/PropertyDialog.h"
#include "support/BrowserTestUtil.h"
#include "support/Files.h"

#include <filesystem>

namespace pavilo {
namespace {

using testing::CurrentPage;
using testing::Screenshot;
using testing::waitUntil;

// The presentation's editor shown through its command, ready, and holding
// the focus (keys typed next go to it).
TPageEditor* ShowEditorTab(TMainForm& form)
{
    form.Action(cmd::ShowEditor)->trigger();
    TPageEditor* editor = form.PresentationView()->Editor();
    if (!editor || !waitUntil([editor] { return editor->Editor()->DocumentReady(); }))
        return nullptr;
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return nullptr;
    editor->Editor()->setFocus();
    if (!waitUntil([editor] { return editor->Editor()->focusProxy() &&
                                     QApplication::focusWidget() == editor->Editor()->focusProxy(); }, 5000))
        return nullptr;
    form.UpdateActions();
    return editor;
}

// The page's content as the editor holds it now.
QString EditorText(TPageEditor* editor)
{
    return editor->Editor()->CurrentHTML();
}

// Typed text and a bold word reach the page when the editor is left, as one
// step that the tree's Undo takes back and Redo brings again.
TEST_F(MainFormTest, TheEditorWritesThePageAsOneUndoableStep)
{
    TMainForm& form = MakeFormWithTour();
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TPageEditor::IsEditablePage(page));
    const std::string before = page->Source().Text();
    EXPECT_TRUE(form.PageControl()->isTabVisible(fpEditor)) << "offered with the presentation";
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(form.PageControl()->currentIndex(), fpEditor);
    EXPECT_TRUE(form.PageControl()->isTabVisible(fpEditor));
    EXPECT_TRUE(editor->EditsPage());
    EXPECT_TRUE(form.Toolbar("Text Formatting")->isVisible()) << "formatting comes with the editor";

    QTest::keyClicks(QApplication::focusWidget(), "zqx ");
    ASSERT_TRUE(waitUntil([editor] { return EditorText(editor).contains("zqx"); }));
    // To the end of the paragraph below the heading, and a bold word there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), " wq");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([editor] { return editor->Editor()->SelectionType() == "text"; }));
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::FontBold)->isEnabled()) << "the formatting acts on the page";
    form.Action(cmd::FontBold)->trigger();
    ASSERT_TRUE(waitUntil([editor] { return EditorText(editor).contains("wq</b>"); }, 5000)) << EditorText(editor).toStdString();
    EXPECT_EQ(page->Source().Text(), before) << "nothing reaches the node while the page is edited";
    Screenshot(form, "page-editor");

    // Leaving the editor leaves the page: the content is written.
    form.PageControl()->setCurrentIndex(fpPreview);
    const std::string written = page->Source().Text();
    EXPECT_NE(written.find("zqx"), std::string::npos);
    EXPECT_NE(written.find("<b>wq</b>"), std::string::npos) << written;
    EXPECT_EQ(written.find("data-pavilo-notes"), std::string::npos) << "the editor's own policy stays out";

    TNodeTreeView* tree = form.NodeTreeView();
    tree->UpdateActions();
    ASSERT_TRUE(tree->Action(taUndo)->isEnabled());
    tree->Action(taUndo)->trigger();
    EXPECT_EQ(page->Source().Text(), before);
    tree->UpdateActions();
    tree->Action(taRedo)->trigger();
    EXPECT_EQ(page->Source().Text(), written);

    // Shown again after the undo's way back, the editor holds the page as it is.
    tree->Action(taUndo)->trigger();
    editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(EditorText(editor).contains("zqx"));
}

// The Insert commands of a page: a table of the size asked for, a link
// from the link dialog, a text box, and a picture from outside the folder
// copied beside the document and referred to relatively. Off elsewhere.
TEST_F(MainFormTest, TheInsertCommandsPutTheirHtmlAtTheCaret)
{
    TMainForm& form = MakeFormWithTour();
    form.UpdateActions();
    EXPECT_FALSE(form.Action(cmd::InsertTable)->isEnabled()) << "no page editor active";
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    form.UpdateActions();
    for (cmd::TCommandId id : {cmd::InsertImage, cmd::InsertTextbox, cmd::InsertHyperlink, cmd::InsertTable})
        ASSERT_TRUE(form.Action(id)->isEnabled()) << cmd::CommandName(id);

    Answers.Texts = {QString("2x3"), QString("Look here")};
    Answers.Links = {QString("http://example.org/")};
    const std::filesystem::path outside = Dir.Path() + "-pictures";
    std::filesystem::create_directories(outside);
    testing::WriteFileBytes((outside / "pic.png").string(), "not really a picture");
    Answers.Files = {QString::fromStdString((outside / "pic.png").string())};
    Answers.Answers = {mrYes};
    for (cmd::TCommandId id : {cmd::InsertTable, cmd::InsertHyperlink, cmd::InsertTextbox, cmd::InsertImage}) {
        form.UpdateActions();
        form.Action(id)->trigger();
    }
    ASSERT_TRUE(waitUntil([editor] { return EditorText(editor).contains("pic.png"); }, 5000))
        << EditorText(editor).toStdString();
    EXPECT_TRUE(std::filesystem::exists(Dir / "pic.png")) << "copied beside the document";
    form.PageControl()->setCurrentIndex(fpPreview);
    const std::string written = page->Source().Text();
    for (const char* part : {"<table", "<td>", "href=\"http://example.org/\"", "position: absolute", "Look here",
                             "src=\"pic.png\""})
        EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;
    EXPECT_EQ(written.find("-pictures"), std::string::npos) << "no reference outside the folder";
    std::filesystem::remove_all(outside);
}

// A new presentation's first page written in the editor: the frame's Undo
// with the tree active takes the content back to blank, Redo restores it,
// and a second Undo takes the page away.
TEST_F(MainFormTest, ANewPagesContentIsUndoneInTheTree)
{
    TMainForm& form = MakeForm();
    form.Action(cmd::FileNew)->trigger();
    ASSERT_NE(form.NodeTreeView(), nullptr);
    form.NodeTreeView()->Tree()->setFocus();
    form.UpdateActions();
    form.Action(cmd::InsertPage)->trigger();
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    const std::string blank = page->Source().Text();
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "Photosynthesis");
    ASSERT_TRUE(waitUntil([editor] { return EditorText(editor).contains("Photosynthesis"); }));
    form.PageControl()->setCurrentIndex(fpPreview);
    ASSERT_NE(page->Source().Text().find("Photosynthesis"), std::string::npos);
    // Saved under a name, through the properties (accepted) and the file dialog.
    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, &form, [&form] {
        if (form.PropertyDialog().isVisible())
            static_cast<QDialog&>(form.PropertyDialog()).accept();
    });
    accept.start(20);
    Answers.Files = {QString::fromStdString(Dir / "Lesson")};
    form.FileCommands().Save(form.NodeTreeView()->FileItem());
    ASSERT_TRUE(std::filesystem::exists(Dir / "Lesson.pvp"));

    // Back from the dialogs, the window active again and the tree focused.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.NodeTreeView()->Tree()->setFocus();
    ASSERT_TRUE(waitUntil([&form] { return QApplication::focusWidget() == form.NodeTreeView()->Tree(); }, 5000));
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::EditUndo)->isEnabled());
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(page->Source().Text(), blank);
    form.UpdateActions();
    form.Action(cmd::EditRedo)->trigger();
    EXPECT_NE(page->Source().Text().find("Photosynthesis"), std::string::npos);
    form.UpdateActions();
    form.Action(cmd::EditUndo)->trigger();
    form.UpdateActions();
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(form.NodeTreeView()->RootNode()->Count(), 0) << "the page itself goes with the next undo";
}

// Save after typing saves what was typed, without leaving the page.
TEST_F(MainFormTest, SaveRightAfterTypingInTheEditorSavesThePage)
{
    TMainForm& form = MakeFormWithTour();
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    const int32_t id = page->ID();
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "kvj");
    // The keys reach the page's renderer apart from the program's question
    // for the text: the save comes once the page holds them.
    ASSERT_TRUE(waitUntil([editor] { return editor->Editor()->DocumentHTML().contains("kvj"); }));
    form.Action(cmd::FileSave)->trigger();
    std::unique_ptr<TNode> saved = LoadDocument(Dir / "Tour.pvp");
    ASSERT_TRUE(saved);
    bool found = false;
    saved->ForEachNode([&](TNode* n) {
        if (auto* p = dynamic_cast<TPageNode*>(n); p && p->ID() == id)
            found = p->Source().Text().find("kvj") != std::string::npos;
    });
    EXPECT_TRUE(found);
}

// A page that may not change is shown for reading: typing changes nothing,
// the formatting commands are off, nothing is written.
TEST_F(MainFormTest, APageThatMayNotChangeIsOnlyShown)
{
    TMainForm& form = MakeFormWithTour();
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    page->SetAllowChange(false);
    const std::string before = page->Source().Text();
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Editor()->BrowseMode());
    QTest::keyClicks(QApplication::focusWidget(), "zqx");
    form.UpdateActions();
    EXPECT_FALSE(form.Action(cmd::FontBold)->isEnabled());
    form.PageControl()->setCurrentIndex(fpPreview);
    EXPECT_EQ(page->Source().Text(), before);
    EXPECT_FALSE(form.NodeTreeView()->ViewTransactions().CanUndo());
}

// A hostile page's scripts never run in the editor, it reaches nothing
// outside the document's folder, and a page nobody typed into is never
// rewritten: its bytes stay as they were.
TEST_F(MainFormTest, AHostilePageIsInertAndKeptAsItWas)
{
    TMainForm& form = MakeFormWithTour();
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    const std::string hostile =
        "<HTML><BODY onload=\"document.title='ran'\"><P ID=x>Keep   <B>me</B> as I am</P>"
        "<IMG SRC=\"file:///etc/passwd\"><SCRIPT>document.title='ran';location='http://127.0.0.1:9/'</SCRIPT>"
        "</BODY></HTML>\r\n";
    page->Source().SetText(hostile);
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    QTest::qWait(300);
    EXPECT_NE(editor->Editor()->page()->title(), "ran");
    EXPECT_TRUE(EditorText(editor).contains("Keep"));
    form.PageControl()->setCurrentIndex(fpPreview);
    EXPECT_EQ(page->Source().Text(), hostile);
    EXPECT_FALSE(form.NodeTreeView()->ViewTransactions().CanUndo());
}

} // namespace
} // namespace pavilo
