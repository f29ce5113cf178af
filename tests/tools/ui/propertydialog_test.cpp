/*
 * Tests the properties window. It checks which tabs show and which is active for each kind of
 * node, how the fields read the node, its presentation root and its file, when they are disabled,
 * and what OK and Cancel write back. Each test builds a TTestDocument, points the dialog at a node
 * through showFor and reaches fields by object name. Edits go through typeOver, as a user's typing
 * would, because OK writes back only edited fields. A TTransactionManager checks that OK makes one
 * undoable step. Windows-1252 text, values over a line edit's default length and notes with CR LF
 * and no-break spaces are checked to survive unchanged.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "model/PVPObjModel.h"
#include "model/PresentationStyle.h"
#include "model/stream/StrmPers.h"
#include "shell/ProductInfo.h"
#include "support/DialogAnswerer.h"
#include "support/TestDocument.h"
#include "tools/properties/NodeProperties.h"
#include "tools/ui/PropertyDialog.h"
#include "transactions/TM.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// The dialog shown (not modally) for node.
void showFor(TPropertyDialog& dialog, TNode* node)
{
    // A null node clears the link's target, and the dialog then hides its tabs. An ASSERT failure
    // here returns only from this helper, so the calling test goes on.
    dialog.NodeLink().SetTarget(node ? &node->NodeLink() : nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

// Collects the captions of the tabs marked visible, in tab order, skipping hidden ones.
QStringList visibleTabs(const TPropertyDialog& dialog)
{
    QStringList tabs;
    for (int i = 0; i < dialog.Tabs()->count(); ++i)
        if (dialog.Tabs()->isTabVisible(i))
            tabs << dialog.Tabs()->tabText(i);
    return tabs;
}

QString activeTab(const TPropertyDialog& dialog)
{
    return dialog.Tabs()->tabText(dialog.Tabs()->currentIndex());
}

// Looks up a child by object name. A missing one records a failure and returns null.
template <class T = QLineEdit>
T* field(const TPropertyDialog& dialog, const char* name)
{
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A real mouse click, so the button's clicked signal runs as it would for a user.
void click(const TPropertyDialog& dialog, const char* button)
{
    QTest::mouseClick(field<QPushButton>(dialog, button), Qt::LeftButton);
}

// What the user types over a field's text (setText is no edit of theirs).
void typeOver(QLineEdit* edit, const QString& text)
{
    // Selecting all and inserting replaces the whole text as an edit, unlike setText.
    edit->selectAll();
    edit->insert(text);
}

void typeOver(QPlainTextEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->insertPlainText(text);
}

} // namespace

TEST(PropertyDialog, TabsShownAndActivePerNodeKind)
{
    // The "?Untitled.pvt" tool document gives the wizard and tool tab cases their own root.
    TTestDocument show("/docs/Tour.pvp");
    TPageNode* page = show.AddPage("<p>x</p>");
    auto* element = show.Add<TElementNode>(page);
    TTestDocument tools("?Untitled.pvt");
    auto* wizard = tools.Add<TPageWizardNode>();

    struct TCase {
        const char* What;
        TNode* Node;
        QStringList Tabs;
        QString Active;
    };
    // A page's active tab is Module, not Page. A file node has only the File tab.
    const TCase cases[] = {
        {"page in a presentation", page, {"File", "Module", "Presentation", "Page"}, "Module"},
        {"element", element, {"File", "Element", "Presentation", "Page"}, "Element"},
        {"presentation root", show.Root, {"File", "Presentation"}, "Presentation"},
        {"tool tab root", tools.Root, {"File", "Tool tab"}, "Tool tab"},
        {"wizard in a toolbox", wizard, {"File", "Wizard", "Tool tab", "Page"}, "Wizard"},
        {"file node", show.File.get(), {"File"}, "File"},
    };
    for (const TCase& c : cases) {
        TPropertyDialog dialog;
        showFor(dialog, c.Node);
        EXPECT_TRUE(dialog.Tabs()->isVisible()) << c.What;
        EXPECT_EQ(visibleTabs(dialog), c.Tabs) << c.What;
        EXPECT_EQ(activeTab(dialog), c.Active) << c.What;
    }

    // Without a node the tabs are hidden.
    TPropertyDialog empty;
    // Without a node the dialog still shows, but with its tabs hidden.
    showFor(empty, nullptr);
    EXPECT_FALSE(empty.Tabs()->isVisible());
}

TEST(PropertyDialog, FieldsShowTheNodes)
{
    TTestDocument show("?Untitled.pvp");
    show.File->SetProvenance(3, "Pavilo");
    show.File->SetProvenance(4, "1.0");
    show.File->SetProvenance(5, "1.0.0.12");
    show.Root->SetTitle("Tour");
    show.Root->SetAuthor("Ann");
    show.Root->SetCustomerName("ACME");
    show.Root->SetParticipants("Sales");
    show.Root->SetNotes(u"first\r\nsecond");
    TPageNode* page = show.AddPage("<p>x</p>");
    page->SetTitle("Welcome");
    page->SetAuthor("Bob");
    page->SetID(255);

    TPropertyDialog dialog;
    showFor(dialog, page);
    EXPECT_EQ(dialog.windowTitle(), "Properties");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // The leading '?' of the document name is not shown.
    EXPECT_EQ(field<QLabel>(dialog, "FileName")->text(), "Untitled.pvp");
    EXPECT_EQ(field<QLabel>(dialog, "CreatedWith")->text(), "Pavilo");
    EXPECT_EQ(field<QLabel>(dialog, "CreatedWithVersion")->text(), "1.0 (1.0.0.12)");
    EXPECT_EQ(field(dialog, "Title")->text(), "Welcome");
    EXPECT_EQ(field(dialog, "Author")->text(), "Bob");
    // The ID is shown as 8 hex digits, so 255 becomes 000000FF.
    EXPECT_EQ(field(dialog, "ID")->text(), "000000FF");
    EXPECT_TRUE(field(dialog, "ID")->isReadOnly());
    EXPECT_EQ(field(dialog, "PresentationTitle")->text(), "Tour");
    EXPECT_FALSE(field(dialog, "PresentationTitle")->isEnabled());
    EXPECT_EQ(field(dialog, "PresentationAuthor")->text(), "Ann");
    EXPECT_EQ(field(dialog, "Customer")->text(), "ACME");
    EXPECT_EQ(field(dialog, "Participants")->text(), "Sales");
    // Stored CR LF shows as a single line break.
    EXPECT_EQ(field<QPlainTextEdit>(dialog, "Notes")->toPlainText(), "first\nsecond");
    EXPECT_EQ(field(dialog, "Customer")->accessibleName(), "Customer");
    auto* ok = field<QPushButton>(dialog, "OKButton");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(field<QPushButton>(dialog, "CancelButton")->text(), "Cancel");
    // Centred on the screen.
    const QPoint centre = dialog.screen()->availableGeometry().center();
    // The window's centre may sit at most 4 pixels, counted across plus down, from the screen's
    // centre.
    EXPECT_LE((dialog.frameGeometry().center() - centre).manhattanLength(), 4);

    // Unedited fields write nothing back, not even the notes' line breaks.
    show.File->SetModified(false);
    // No field was edited, so OK must keep the notes' CR LF even though the editor shows LF.
    click(dialog, "OKButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(show.Root->Notes(), u"first\r\nsecond");
    EXPECT_EQ(page->Title(), "Welcome");
}

TEST(PropertyDialog, AllowChangeDisablesFields)
{
    TTestDocument show("/docs/Tour.pvp");
    TPageNode* page = show.AddPage("<p>x</p>");
    // Locking the page disables its fields, and locking the root disables the presentation fields.
    page->SetAllowChange(false);
    show.Root->SetAllowChange(false);
    TPropertyDialog dialog;
    showFor(dialog, page);
    for (const char* name : {"Title", "Author", "PresentationAuthor", "Customer", "Participants"})
        EXPECT_FALSE(field(dialog, name)->isEnabled()) << name;
    EXPECT_FALSE(field<QPlainTextEdit>(dialog, "Notes")->isEnabled());

    TTestDocument tools("/t/Tools.pvt");
    tools.Root->SetAllowChange(false);
    TPropertyDialog toolDialog;
    showFor(toolDialog, tools.Root);
    EXPECT_FALSE(field(toolDialog, "ToolTabTitle")->isEnabled());
    EXPECT_FALSE(field(toolDialog, "ToolTabAuthor")->isEnabled());

    // Allowed again, the fields are enabled on the next showing.
    page->SetAllowChange(true);
    show.Root->SetAllowChange(true);
    // Hiding first makes the next showFor a fresh showing, which re-reads AllowChange.
    dialog.hide();
    showFor(dialog, page);
    for (const char* name : {"Title", "Author", "PresentationAuthor", "Customer", "Participants"})
        EXPECT_TRUE(field(dialog, name)->isEnabled()) << name;
}

TEST(PropertyDialog, OkWritesBackCancelWritesNothing)
{
    TTestDocument show("/docs/Tour.pvp");
    show.Root->SetTitle("Tour");
    TPageNode* page = show.AddPage("<p>x</p>");
    page->SetTitle("Welcome");

    // Cancel: every node as it was.
    {
        TPropertyDialog dialog;
        showFor(dialog, page);
        // setText is enough here because Cancel writes nothing, edited or not.
        field(dialog, "Title")->setText("Changed");
        field(dialog, "Customer")->setText("Someone");
        field<QPlainTextEdit>(dialog, "Notes")->setPlainText("typed");
        click(dialog, "CancelButton");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(page->Title(), "Welcome");
        EXPECT_EQ(show.Root->CustomerName(), "");
        EXPECT_EQ(show.Root->Notes(), u"");
    }
    // OK through the modal path: the customer name reaches the root.
    TPropertyDialog dialog;
    // ShowFor runs the dialog modally. The zero-delay timer fires inside that loop, types into the
    // fields and presses OK.
    QTimer::singleShot(0, &dialog, [&] {
        typeOver(field(dialog, "Customer"), "Müller GmbH");
        typeOver(field(dialog, "Title"), "Start");
        typeOver(field<QPlainTextEdit>(dialog, "Notes"), "line 1\nline 2");
        click(dialog, "OKButton");
    });
    EXPECT_EQ(dialog.ShowFor(page), QDialog::Accepted);
    EXPECT_EQ(show.Root->CustomerName(), "Müller GmbH");
    // Typed LF line breaks are stored as CR LF.
    EXPECT_EQ(show.Root->Notes(), u"line 1\r\nline 2");
    EXPECT_EQ(page->Title(), "Start");
    // The root's own title is untouched, because the Title field writes to the page.
    EXPECT_EQ(show.Root->Title(), "Tour");

    // A tool tab renamed on its tab.
    TTestDocument tools("/t/Tools.pvt");
    // A tool document's root is edited through the ToolTabTitle field on its own tab.
    tools.Root->SetTitle("Shapes");
    TPropertyDialog toolDialog;
    showFor(toolDialog, tools.Root);
    EXPECT_EQ(field(toolDialog, "ToolTabTitle")->text(), "Shapes");
    typeOver(field(toolDialog, "ToolTabTitle"), "Forms");
    click(toolDialog, "OKButton");
    EXPECT_EQ(tools.Root->Title(), "Forms");
}

// OK is one undoable step of the document for the page and its root
// together; OK on fields left alone is none.
TEST(PropertyDialog, OkIsOneUndoableStep)
{
    TTestDocument show("/docs/Tour.pvp");
    TTransactionManager manager;
    TPageNode* page = show.AddPage("<p>x</p>");
    page->SetTitle("Welcome");
    // Both nodes report to the same manager, so OK's edits to the page and the root land in one
    // transaction.
    for (TNode* node : {static_cast<TNode*>(show.Root), static_cast<TNode*>(page)})
        node->SetTransactionManager(&manager);

    TPropertyDialog dialog;
    showFor(dialog, page);
    click(dialog, "OKButton");
    // OK with untouched fields records no transaction.
    EXPECT_FALSE(manager.CanUndo()) << "nothing changed";

    showFor(dialog, page);
    typeOver(field(dialog, "Title"), "Start");
    typeOver(field(dialog, "Customer"), "School");
    click(dialog, "OKButton");
    ASSERT_TRUE(manager.CanUndo());
    // EndTransaction(false) reverts both edits and EndTransaction(true) reapplies them, as the
    // checks around these calls show.
    manager.EndTransaction(false);
    EXPECT_EQ(page->Title(), "Welcome");
    EXPECT_EQ(show.Root->CustomerName(), "");
    manager.EndTransaction(true);
    EXPECT_EQ(page->Title(), "Start");
    EXPECT_EQ(show.Root->CustomerName(), "School");
    // The document is freed while the manager still exists. Being declared after show, the manager
    // would otherwise be destroyed first.
    show.File.reset();
}

// The presentation's style is edited in its Presentation tab as one step
// with the rest; the built-in style is offered back and then not stored.
TEST(PropertyDialog, PresentationStyleIsEditedAndUndone)
{
    TTestDocument show("/docs/Tour.pvp");
    TTransactionManager manager;
    TPageNode* page = show.AddPage("<p>x</p>");
    for (TNode* node : {static_cast<TNode*>(show.Root), static_cast<TNode*>(page)})
        node->SetTransactionManager(&manager);

    TPropertyDialog dialog;
    showFor(dialog, show.Root);
    auto* style = field<QPlainTextEdit>(dialog, "PresentationStyle");
    // An unset style shows the built-in one, which contains font-family.
    EXPECT_TRUE(style->toPlainText().contains("font-family")) << "the built-in style shows";
    typeOver(style, "h1 { color: teal; }");
    click(dialog, "OKButton");
    // The stored style gains a trailing CR LF.
    EXPECT_EQ(StoredPresentationStyle(*show.Root), "h1 { color: teal; }\r\n");
    ASSERT_TRUE(manager.CanUndo());
    manager.EndTransaction(false);
    EXPECT_TRUE(StoredPresentationStyle(*show.Root).empty());
    manager.EndTransaction(true);
    // The page reads the style through its presentation.
    EXPECT_EQ(PresentationStyleOf(page), "h1 { color: teal; }\r\n");

    showFor(dialog, show.Root);
    // The stored CR LF comes back as LF in the editor.
    EXPECT_EQ(style->toPlainText(), "h1 { color: teal; }\n");
    // BuiltInStyle puts the built-in text back, and OK then stores an empty style rather than a
    // copy of it.
    click(dialog, "BuiltInStyle");
    click(dialog, "OKButton");
    EXPECT_TRUE(StoredPresentationStyle(*show.Root).empty());
    show.File.reset();
}

TEST(PropertyDialog, StoredWindows1252TextStaysAsItIs)
{
    TTestDocument show("/docs/Tour.pvp");
    TPageNode* page = show.AddPage("<p>x</p>");
    // Byte 0xE9 is é in Windows-1252. Unedited, it must not be written back re-encoded.
    page->SetTitle("Caf\xe9");
    TPropertyDialog dialog;
    showFor(dialog, page);
    EXPECT_EQ(field(dialog, "Title")->text(), QString::fromUtf8("Café"));
    click(dialog, "OKButton");
    EXPECT_EQ(page->Title(), "Caf\xe9");
}

TEST(PropertyDialog, Screenshot)
{
    // The sample presentation's first item shows the same four tabs as a page.
    std::unique_ptr<TNode> file = LoadDocument(PAVILO_SAMPLES_DIR "/Tour.pvp");
    ASSERT_NE(file, nullptr);
    TNode* root = RootOf(file.get());
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->Count(), 0);
    FillProductInfo("");
    TPropertyDialog dialog;
    showFor(dialog, root->Items(0));
    EXPECT_EQ(visibleTabs(dialog), (QStringList{"File", "Module", "Presentation", "Page"}));
    // Pictures to look at when asked for.
    const QString dir = qEnvironmentVariable("PAVILO_SCREENSHOT_DIR");
    // Without PAVILO_SCREENSHOT_DIR the test stops after the tab check.
    if (dir.isEmpty())
        return;
    dialog.grab().save(dir + "/propdlg.png");
    // ptFile, ptPresentation and ptPage are used as tab indexes.
    dialog.Tabs()->setCurrentIndex(ptFile);
    dialog.grab().save(dir + "/propdlg-file.png");
    dialog.Tabs()->setCurrentIndex(ptPresentation);
    dialog.grab().save(dir + "/propdlg-presentation.png");
    dialog.Tabs()->setCurrentIndex(ptPage);
    dialog.grab().save(dir + "/propdlg-page.png");
}

// Values longer than a line edit holds by default are shown whole and kept
// by OK; notes keep their no-break spaces and CR LF, edited or not.
TEST(PropertyDialog, LongValuesAndNotesKeptAsStored)
{
    TTestDocument show("/docs/Tour.pvp");
    TPageNode* page = show.AddPage("<p>x</p>");
    // 40000 characters exceed QLineEdit's default maxLength of 32767, so showing them whole takes
    // a longer limit.
    const std::string author(40000, 'a');
    page->SetAuthor(author);
    show.Root->SetAuthor(author);
    // A no-break space and a trailing CR LF must survive both an OK without edits and an appended
    // edit.
    const std::u16string notes = u"first\u00A0line\r\nsecond\r\n";
    show.Root->SetNotes(notes);

    TPropertyDialog dialog;
    showFor(dialog, page);
    EXPECT_EQ(field(dialog, "Author")->text().size(), 40000);
    EXPECT_EQ(field(dialog, "PresentationAuthor")->text().size(), 40000);
    typeOver(field(dialog, "Customer"), "Someone");
    click(dialog, "OKButton");
    EXPECT_EQ(page->Author(), author);
    EXPECT_EQ(show.Root->Author(), author);
    EXPECT_EQ(show.Root->CustomerName(), "Someone");
    EXPECT_EQ(show.Root->Notes(), notes);

    showFor(dialog, page);
    auto* edit = field<QPlainTextEdit>(dialog, "Notes");
    // Text appended at the end keeps the stored no-break space and CR LF, and adds "third" after
    // them.
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText("third");
    click(dialog, "OKButton");
    EXPECT_EQ(show.Root->Notes(), u"first\u00A0line\r\nsecond\r\nthird");

    // Names from the document are no markup.
    for (const char* name : {"FileName", "CreatedWith", "CreatedWithVersion", "ProductName"})
        EXPECT_EQ(field<QLabel>(dialog, name)->textFormat(), Qt::PlainText) << name;
}

// The "Page" tab: each field the node's kind has, read and written on OK;
// Cancel writes nothing; a read-only node's fields are disabled.
TEST(PropertyDialog, PageTabReadsAndWritesTheFieldsOfEachKind)
{
    TTestDocument show("/docs/Tour.pvp");
    TPageNode* page = show.AddPage("<p>x</p>");
    page->SetCSSFileName("old.css");
    auto* url = show.Add<TURLNode>();
    url->SetUrl("http://example.org/");
    auto* app = show.Add<TApplicationNode>();
    app->SetFileName("/usr/bin/xlogo");
    auto* element = show.Add<TElementNode>(page);

    struct TCase {
        const char* What;
        TPVNode* Node;
        bool Address, Program, StyleSheet;
    };
    // Address shows only for a link, Program and CloseProgram only for a launcher, and StyleSheet
    // for a page and a launcher.
    const TCase cases[] = {
        {"page", page, false, false, true},
        {"link", url, true, false, false},
        {"launcher", app, false, true, true},
        {"element", element, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TPropertyDialog dialog;
        showFor(dialog, c.Node);
        // The Page tab is made current before the fields are checked and typed into.
        dialog.Tabs()->setCurrentIndex(ptPage);
        auto* address = field(dialog, "Address");
        auto* program = field(dialog, "Program");
        auto* style = field(dialog, "StyleSheet");
        EXPECT_EQ(address->isVisibleTo(&dialog), c.Address);
        EXPECT_EQ(program->isVisibleTo(&dialog), c.Program);
        EXPECT_EQ(field<QCheckBox>(dialog, "CloseProgram")->isVisibleTo(&dialog), c.Program);
        EXPECT_EQ(style->isVisibleTo(&dialog), c.StyleSheet);
        if (c.Address)
            EXPECT_EQ(address->text(), "http://example.org/");
        if (c.Program)
            EXPECT_EQ(program->text(), "/usr/bin/xlogo");
        if (c.StyleSheet && c.Node == page)
            EXPECT_EQ(style->text(), "old.css");
        EXPECT_EQ(field<QSpinBox>(dialog, "Width")->value(), 0);

        // Every field is typed into, hidden ones too. Only those the kind shows are checked after
        // OK.
        typeOver(address, "http://example.net/");
        typeOver(program, "/usr/bin/xeyes");
        typeOver(style, "new.css");
        field<QCheckBox>(dialog, "CloseProgram")->setChecked(true);
        field<QSpinBox>(dialog, "Width")->setValue(800);
        field<QSpinBox>(dialog, "Height")->setValue(600);
        field<QCheckBox>(dialog, "Scrollbars")->setChecked(false);
        field<QCheckBox>(dialog, "HasMenu")->setChecked(true);
        TRecordingAnswerer answers;
        TAnswererScope scope(&answers);
        // The queued colour answers the picker that PanelColour opens. Red 0x10, green 0x20 and
        // blue 0x30 are stored as 0x302010, with red in the lowest byte.
        answers.Colors = {QColor(0x10, 0x20, 0x30)};
        click(dialog, "PanelColour");
        // Clearing the flag first shows that this OK is what marks the node modified.
        c.Node->SetModified(false);
        click(dialog, "OKButton");
        EXPECT_TRUE(c.Node->Modified());
        EXPECT_EQ(c.Node->Width(), 800);
        EXPECT_EQ(c.Node->Height(), 600);
        EXPECT_EQ(c.Node->PanelColor(), 0x302010u);
        EXPECT_FALSE(c.Node->Scrollbars());
        EXPECT_TRUE(c.Node->HasMenu());
        if (c.Address)
            EXPECT_EQ(url->Url(), "http://example.net/");
        if (c.Program) {
            EXPECT_EQ(app->FileName(), "/usr/bin/xeyes");
            EXPECT_TRUE(app->CloseApplication());
        }
        if (c.StyleSheet)
            EXPECT_EQ(static_cast<TPageNode*>(c.Node)->CSSFileName(), "new.css");
    }

    // Cancel writes nothing.
    TPropertyDialog dialog;
    // The width left by the page case is 800, and Cancel must keep it.
    showFor(dialog, page);
    field<QSpinBox>(dialog, "Width")->setValue(123);
    click(dialog, "CancelButton");
    EXPECT_EQ(page->Width(), 800);

    // A read-only node's fields are disabled, and a stored size beyond the
    // box's range stays as it is.
    page->SetWidth(100000);
    page->SetAllowChange(false);
    TPropertyDialog locked;
    showFor(locked, page);
    EXPECT_FALSE(field<QSpinBox>(locked, "Width")->isEnabled());
    EXPECT_FALSE(field(locked, "StyleSheet")->isEnabled());
    page->SetAllowChange(true);
    TPropertyDialog large;
    showFor(large, page);
    click(large, "OKButton");
    EXPECT_EQ(page->Width(), 100000);
}
