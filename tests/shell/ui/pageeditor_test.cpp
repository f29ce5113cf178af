// The "Editor" page: a page's content written where it is, undone in the
// tree, kept when saved, read-only where the page may not change, and a
// hostile page inert and untouched.

#include <gtest/gtest.h>

#include <QAction>
#include <QMouseEvent>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "MainFormFixture.h"
#include "PageEditorTab.h"
#include "editor/ui/PageEditor.h"
#include "editor/ui/PageSource.h"

#include <Qsci/qsciscintilla.h>
#include "gui/CommandIds.h"
#include "model/PresentationStyle.h"
#include "model/stream/StrmPers.h"
#include "transactions/NodeFields.h"
#include "notes/ui/NotesEditor.h"
#include "playback/ui/BrowserView.h"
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

// The page's content as the editor holds it now.
QString EditorText(TPageEditor* editor)
{
    return editor->Editor()->CurrentHTML();
}

// The Editor page opened and word typed at the caret, once the editor holds
// it; the editor, or null when it never did.
TPageEditor* TypeInEditor(TMainForm& form, const char* word)
{
    TPageEditor* editor = ShowEditorTab(form);
    if (!editor)
        return nullptr;
    QTest::keyClicks(QApplication::focusWidget(), word);
    return waitUntil([editor, word] { return EditorText(editor).contains(QLatin1String(word)); }) ? editor : nullptr;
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
    TBrowserView* preview = form.PresentationView()->Preview();
    const QString previewText = QStringLiteral("document.body.innerText");
    auto previewShows = [preview, &previewText](bool typed) {
        return waitUntil([&] {
            return preview->DocumentDone() && preview->HeldBrowser() &&
                   testing::evaluate(preview->HeldBrowser(), previewText).toString().contains("zqx") == typed;
        });
    };
    preview->NavigationTimerTimer();
    EXPECT_TRUE(previewShows(true));
    tree->UpdateActions();
    ASSERT_TRUE(tree->Action(taUndo)->isEnabled());
    tree->Action(taUndo)->trigger();
    EXPECT_EQ(page->Source().Text(), before);
    // The Preview shows the page as the undo left it.
    ASSERT_TRUE(preview->NavigationTimer.isActive());
    preview->NavigationTimerTimer();
    EXPECT_TRUE(previewShows(false));
    tree->UpdateActions();
    tree->Action(taRedo)->trigger();
    EXPECT_EQ(page->Source().Text(), written);
    preview->NavigationTimerTimer();
    EXPECT_TRUE(previewShows(true));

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
    for (cmd::TCommandId id : {cmd::InsertImage, cmd::InsertTextbox, cmd::InsertHyperlink, cmd::InsertTable,
                               cmd::InsertMovie, cmd::InsertJump})
        ASSERT_TRUE(form.Action(id)->isEnabled()) << cmd::CommandName(id);

    Answers.Texts = {QString("2x3"), QString("Look here")};
    Answers.Links = {QString("http://example.org/")};
    const std::filesystem::path outside = Dir.Path() + "-pictures";
    std::filesystem::create_directories(outside);
    testing::WriteFileBytes((outside / "pic.png").string(), "not really a picture");
    testing::WriteFileBytes((outside / "clip.webm").string(), "not really a movie");
    Answers.Files = {QString::fromStdString((outside / "pic.png").string()),
                     QString::fromStdString((outside / "clip.webm").string())};
    Answers.Answers = {mrYes, mrYes};
    // The jump goes to the presentation's second node.
    Answers.Choices = {1};
    for (cmd::TCommandId id : {cmd::InsertTable, cmd::InsertHyperlink, cmd::InsertTextbox, cmd::InsertImage,
                               cmd::InsertMovie, cmd::InsertJump}) {
        form.UpdateActions();
        form.Action(id)->trigger();
    }
    ASSERT_TRUE(waitUntil([editor] { return EditorText(editor).contains("jumpTo('id="); }, 5000))
        << EditorText(editor).toStdString();
    ASSERT_EQ(Answers.Requests.size(), 2u);
    EXPECT_TRUE(Answers.Requests[0].Preview) << "a picture is chosen with a preview";
    EXPECT_TRUE(std::filesystem::exists(Dir / "pic.png")) << "copied beside the document";
    EXPECT_TRUE(std::filesystem::exists(Dir / "clip.webm")) << "copied beside the document";
    ASSERT_EQ(Answers.ChoiceItems.size(), 1u);
    int count = 0;
    form.NodeTreeView()->RootNode()->ForEachNode([&count](TNode*) { ++count; });
    EXPECT_EQ(Answers.ChoiceItems[0].size(), count - 1) << "every node but the presentation";
    // The second in the tree's order: the first node's first child, or its next sibling.
    TNode* first = form.NodeTreeView()->RootNode()->Items(0);
    TNode* second = first->Count() > 0 ? first->Items(0) : form.NodeTreeView()->RootNode()->Items(1);
    const std::string jump = "href=\"javascript:window.external.jumpTo('id=" + QString::number(quint32(second->ID()), 16).toStdString() + "')";
    form.PageControl()->setCurrentIndex(fpPreview);
    const std::string written = page->Source().Text();
    for (const std::string& part : {std::string("<table"), std::string("<td>"), std::string("href=\"http://example.org/\""),
                                    std::string("position: absolute"), std::string("Look here"), std::string("src=\"pic.png\""),
                                    std::string("<video src=\"clip.webm\" controls"), jump})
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
    TPageNode* page = NewPresentationPage(form);
    ASSERT_NE(page, nullptr);
    const std::string blank = page->Source().Text();
    ASSERT_NE(TypeInEditor(form, "Photosynthesis"), nullptr);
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

// Typing, then an edit in the tree: the typing comes first in the history,
// so the edit made last is the first undone and one undo never empties a
// page the user did not just leave.
TEST_F(MainFormTest, AnEditInTheTreeAfterTypingIsUndoneBeforeTheTyping)
{
    TMainForm& form = MakeForm();
    TPageNode* page = NewPresentationPage(form);
    ASSERT_NE(page, nullptr);
    const std::string blank = page->Source().Text();
    ASSERT_NE(TypeInEditor(form, "Photosynthesis"), nullptr);
    TNode* root = form.NodeTreeView()->RootNode();
    const auto step = [&form](cmd::TCommandId id) {
        form.NodeTreeView()->Tree()->setFocus();
        form.UpdateActions();
        ASSERT_TRUE(form.Action(id)->isEnabled());
        form.Action(id)->trigger();
    };
    step(cmd::InsertPage);
    ASSERT_EQ(root->Count(), 2);
    EXPECT_NE(page->Source().Text().find("Photosynthesis"), std::string::npos);
    step(cmd::EditUndo);
    EXPECT_EQ(root->Count(), 1) << "the page inserted last goes first";
    EXPECT_NE(page->Source().Text().find("Photosynthesis"), std::string::npos);
    step(cmd::EditUndo);
    EXPECT_EQ(page->Source().Text(), blank);
    step(cmd::EditRedo);
    EXPECT_NE(page->Source().Text().find("Photosynthesis"), std::string::npos);
    EXPECT_EQ(root->Count(), 1);
    step(cmd::EditRedo);
    EXPECT_EQ(root->Count(), 2);
}

// A page edited again and again keeps its shape: the line break after its
// end tag never piles up in its body.
TEST_F(MainFormTest, APageEditedAgainKeepsItsLineBreaks)
{
    TMainForm& form = MakeForm();
    TPageNode* page = NewPresentationPage(form);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> sources;
    for (const char* word : {"alpha", "beta", "gamma"}) {
        ASSERT_NE(TypeInEditor(form, word), nullptr);
        form.PageControl()->setCurrentIndex(fpPreview);
        const std::string source = page->Source().Text();
        ASSERT_NE(source.find(word), std::string::npos);
        sources.push_back(source.substr(source.rfind("</p>")));
    }
    EXPECT_EQ(sources[1], sources[0]);
    EXPECT_EQ(sources[2], sources[0]);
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
    form.Action(cmd::FileSave)->trigger();
    EXPECT_TRUE(form.NodeTreeView()->ViewTransactions().CanUndo()) << "what the save wrote into the page is undone in the tree";
    std::unique_ptr<TNode> saved = LoadDocument(Dir / "Tour.pvp");
    ASSERT_TRUE(saved);
    bool found = false;
    saved->ForEachNode([&](TNode* n) {
        if (auto* p = dynamic_cast<TPageNode*>(n); p && p->ID() == id)
            found = p->Source().Text().find("kvj") != std::string::npos;
    });
    EXPECT_TRUE(found);
}

// Typing not yet written into the page goes into the recovery copy, which
// a crash leaves to be offered: nothing typed is lost, while the open
// document and its undo stay as they were.
TEST_F(MainFormTest, TheRecoveryCopyHoldsWhatIsBeingTyped)
{
    const std::string recovery = Dir / "state/Pavilo/recovery";
    TCommandLine commandLine;
    commandLine.Documents = {Dir / "Tour.pvp"};
    TMainForm& form = MakeForm(commandLine, recovery);
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    const int32_t id = page->ID();
    const std::string before = page->Source().Text();
    TFileCollectionItem* tour = form.NodeTreeView()->FileItem();
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "crashproof");
    // The pause after typing: the editor takes the page's text.
    ASSERT_TRUE(waitUntil([editor] { return editor->RefreshTimer.isActive(); }));
    editor->RefreshTimer.stop();
    editor->Editor()->RefreshHTML();
    ASSERT_TRUE(waitUntil([&] {
        form.UpdateActions();
        return form.RecoveryKeeper()->RecoveryTimer.isActive();
    })) << "an edit in progress plans a copy";
    form.RecoveryKeeper()->MakeDueNow();
    form.RecoveryKeeper()->RecoveryTimerTimer();
    form.RecoveryKeeper()->WaitForDisk();
    EXPECT_EQ(page->Source().Text(), before) << "the copy leaves the node alone";
    EXPECT_FALSE(tour->Modified());
    EXPECT_FALSE(form.NodeTreeView()->ViewTransactions().CanUndo());
    // Gone without the close path, as in a crash.
    Form.reset();

    Answers.Answers = {mrRecover};
    TMainForm& again = MakeForm({}, recovery);
    ASSERT_NE(again.NodeTreeView(), nullptr);
    bool found = false;
    again.NodeTreeView()->FileItem()->Node()->ForEachNode([&](TNode* n) {
        if (auto* p = dynamic_cast<TPageNode*>(n); p && p->ID() == id)
            found = p->Source().Text().find("crashproof") != std::string::npos;
    });
    EXPECT_TRUE(found);
}

// A page in the presentation's style shows with it in the editor, never
// holds it, and shows the new style once the presentation's is changed.
TEST_F(MainFormTest, APageInThePresentationStyleShowsItWhileEdited)
{
    TMainForm& form = MakeFormWithTour();
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    page->SetCSSFileName(std::string(kPresentationStyleReference));
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    const QString colour = QStringLiteral("getComputedStyle(document.querySelector('h1')).color");
    EXPECT_EQ(testing::evaluate(editor->Editor(), colour).toString(), "rgb(18, 53, 91)") << "the built-in style";
    Screenshot(form, "page-editor-presentation-style");
    EXPECT_FALSE(EditorText(editor).contains("font-family")) << "the style is no part of the page";

    auto* root = static_cast<TRootNode*>(TNode::FindParentOfClass(page, TNodeClass::ncRootNode));
    ChangeNodeFields(root, [](TNode& n) {
        SetPresentationStyle(static_cast<TRootNode&>(n), "h1 { color: rgb(0, 128, 0); }");
        return true;
    });
    ASSERT_TRUE(editor->Timer1.isActive()) << "the editor heard of the presentation's change";
    editor->Timer1Timer();
    ASSERT_TRUE(waitUntil([&] {
        return editor->Editor()->DocumentReady() && testing::evaluate(editor->Editor(), colour).toString() == "rgb(0, 128, 0)";
    }));
    form.PageControl()->setCurrentIndex(fpPreview);
    EXPECT_EQ(page->CSSFileName(), "<presentation-style>");
    EXPECT_EQ(page->Source().Text().find("color"), std::string::npos);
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

// The source view: what was typed shows as HTML, an edit there shows in the
// page when switching back, each view undoes its own edits, and the page
// node gets the result as one step when the editor is left.
TEST_F(MainFormTest, TheSourceViewCarriesEditsBothWaysWithUndoInEach)
{
    TMainForm& form = MakeFormWithTour();
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    const std::string before = page->Source().Text();
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(form.Toolbar("Design Toolbar")->isVisible()) << "the layout tools come with the editor";
    QTest::keyClicks(QApplication::focusWidget(), "zqx");
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::ViewSource)->isEnabled());
    form.Action(cmd::ViewSource)->trigger();
    ASSERT_TRUE(editor->SourceShown());
    TPageSource* source = editor->Source();
    EXPECT_TRUE(source->isVisible());
    EXPECT_TRUE(source->Source().contains("zqx")) << "the keys typed just before are in the source";
    form.UpdateActions();
    EXPECT_TRUE(form.Action(cmd::ViewSource)->isChecked());
    EXPECT_FALSE(form.Action(cmd::InsertTable)->isEnabled()) << "the page's inserts wait for the page view";
    Screenshot(form, "page-source");

    EXPECT_EQ(source->ReplaceAll("zqx", "qqsource"), 1);
    ASSERT_TRUE(source->Source().contains("qqsource"));
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::EditUndo)->isEnabled()) << "the frame's Undo undoes the source";
    form.Action(cmd::EditUndo)->trigger();
    EXPECT_TRUE(source->Source().contains("zqx"));
    form.UpdateActions();
    form.Action(cmd::EditRedo)->trigger();
    EXPECT_TRUE(source->Source().contains("qqsource"));

    // The caret in the source's last paragraph goes with it to the page.
    const QString text = source->Source();
    const int last = text.lastIndexOf("<p");
    ASSERT_GT(last, 0);
    source->Text()->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(text.left(last + 2).toUtf8().size()));
    const int element = source->CaretElement();
    ASSERT_GT(element, 0);
    const quint64 generation = editor->Editor()->Generation();
    form.Action(cmd::ViewSource)->trigger();
    ASSERT_FALSE(editor->SourceShown());
    ASSERT_TRUE(waitUntil([editor] { return editor->Editor()->DocumentReady() && EditorText(editor).contains("qqsource"); }));
    EXPECT_EQ(editor->Editor()->Generation(), generation) << "an edit of the text goes in where it stands, unloaded";
    EXPECT_EQ(EditorText(editor), text);
    const QString caretInElement = QString("(function(){var e=document.getElementsByTagName('*')[%1];var s=getSelection();"
                                           "return !!e && e.tagName==='P' && s.rangeCount>0 && e.contains(s.anchorNode);})()")
                                       .arg(element);
    EXPECT_TRUE(waitUntil([&] { return testing::evaluate(editor->Editor(), caretInElement).toBool(); }, 5000));
    // And back in the page, its own undo: a typed word goes again.
    editor->Editor()->setFocus();
    ASSERT_TRUE(waitUntil([editor] { return QApplication::focusWidget() == editor->Editor()->focusProxy(); }, 5000));
    ASSERT_TRUE(testing::clickAfterText(editor->Editor()));
    QTest::keyClicks(QApplication::focusWidget(), "vvw");
    ASSERT_TRUE(waitUntil([editor] { return EditorText(editor).contains("vvw"); }));
    form.UpdateActions();
    form.Action(cmd::EditUndo)->trigger();
    ASSERT_TRUE(waitUntil([editor] { return !EditorText(editor).contains("vvw"); }, 5000));

    form.PageControl()->setCurrentIndex(fpPreview);
    EXPECT_NE(page->Source().Text().find("qqsource"), std::string::npos);
    TNodeTreeView* tree = form.NodeTreeView();
    tree->UpdateActions();
    tree->Action(taUndo)->trigger();
    EXPECT_EQ(page->Source().Text(), before) << "one step in the tree";
}

// The page's layout: an element made a positioned box, nudged with the
// arrows (Shift for ten), dragged by its grip onto the grid, stacked, and
// its layout steps undone; the handles never reach the page's text.
TEST_F(MainFormTest, APositionedBoxMovesWithItsHandlesTheArrowsAndTheGrid)
{
    TMainForm& form = MakeFormWithTour();
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);
    TNotesEditor* view = editor->Editor();
    ASSERT_TRUE(testing::clickAfterText(view));
    ASSERT_TRUE(waitUntil([&form] {
        form.UpdateActions();
        return form.Action(cmd::PositionAbsolute)->isEnabled();
    }, 5000));
    EXPECT_FALSE(form.Action(cmd::PositionFront)->isEnabled()) << "no box yet";
    form.Action(cmd::PositionAbsolute)->trigger();
    ASSERT_TRUE(waitUntil([editor] { return EditorText(editor).contains("position: absolute"); }, 5000));
    const auto left = [view] {
        return testing::evaluate(view, "parseInt(document.querySelector('body [style*=absolute]').style.left)").toInt();
    };
    const int start = left();
    QWidget* keys = view->focusProxy();
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return left() == start + 11; }, 5000)) << left() << " from " << start;

    // On a grid of 25, the grip's drag lands on it.
    Answers.Texts = {QString("25")};
    form.UpdateActions();
    form.Action(cmd::PositionSnapToGrid)->trigger();
    ASSERT_TRUE(waitUntil([&form] {
        form.UpdateActions();
        return form.Action(cmd::PositionSnapToGrid)->isChecked();
    }, 5000));
    const QVariantList grip = testing::evaluate(view, "(function(){var r=document.querySelector('.pavilo-grip')"
                                                      ".getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                                  .toList();
    ASSERT_EQ(grip.size(), 2);
    const QPoint from(grip[0].toInt(), grip[1].toInt());
    QTest::mousePress(keys, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, from + QPoint(step * 20, step * 10), keys->mapToGlobal(from + QPoint(step * 20, step * 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(keys, &move);
    }
    QTest::mouseRelease(keys, Qt::LeftButton, {}, from + QPoint(80, 40));
    ASSERT_TRUE(waitUntil([&] { return left() > start + 11 && left() % 25 == 0; }, 5000)) << left();
    const int dragged = left();
    form.UpdateActions();
    form.Action(cmd::PositionShowDetails)->trigger();
    Screenshot(form, "page-editor-box");

    // Stacking: in front of the text and behind it.
    form.UpdateActions();
    ASSERT_TRUE(form.Action(cmd::PositionFront)->isEnabled());
    form.Action(cmd::PositionFront)->trigger();
    const auto z = [view] {
        return testing::evaluate(view, "document.querySelector('body [style*=absolute]').style.zIndex").toString();
    };
    ASSERT_TRUE(waitUntil([&] { return z() == "1"; }, 5000)) << z().toStdString();
    form.UpdateActions();
    form.Action(cmd::PositionBelowText)->trigger();
    ASSERT_TRUE(waitUntil([&] { return z() == "-1"; }, 5000)) << z().toStdString();

    // The layout's undo takes its steps back one by one.
    form.UpdateActions();
    form.Action(cmd::EditUndo)->trigger();
    ASSERT_TRUE(waitUntil([&] { return z() == "1"; }, 5000));
    form.UpdateActions();
    form.Action(cmd::EditUndo)->trigger();
    form.UpdateActions();
    form.Action(cmd::EditUndo)->trigger();
    ASSERT_TRUE(waitUntil([&] { return left() == start + 11; }, 5000)) << left() << " after undoing the drag from " << dragged;

    form.PageControl()->setCurrentIndex(fpPreview);
    const std::string written = page->Source().Text();
    EXPECT_NE(written.find("position: absolute"), std::string::npos) << written;
    for (const char* ours : {"data-pavilo-layout", "pavilo-grip", "pavilo-frame"})
        EXPECT_EQ(written.find(ours), std::string::npos) << ours;
}

} // namespace
} // namespace pavilo
