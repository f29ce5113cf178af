// The text formatting commands act on the notes view while it is active;
// colours go through the colour dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QToolBar>

#include "MainFormFixture.h"
#include "gui/CommandIds.h"
#include "gui/ThemeIcon.h"
#include "notes/ui/TextFormatCommands.h"

namespace pavilo {
namespace {

using testing::CurrentPage;
using testing::Screenshot;
using testing::ShowNotesTab;
using testing::TAnswererScope;
using testing::TRecordingAnswerer;

// The formatting commands act on the notes only while the notes view is
// active, and show its state.
TEST_F(MainFormTest, FormattingCommandsFollowTheActiveNotesView)
{
    // Focusing the node tree leaves the notes view inactive, so each of the fourteen formatting
    // commands below must come out disabled and unchecked once UpdateActions has run.
    UseFallbackIconTheme(); // as the program starts, for the screenshot
    TMainForm& form = MakeFormWithTour();
    const cmd::TCommandId formatting[] = {cmd::FontBold, cmd::FontItalic, cmd::FontUnderline, cmd::JustifyLeft,
                                          cmd::JustifyCenter, cmd::JustifyRight, cmd::Justify, cmd::ListOrdered,
                                          cmd::ListUnordered, cmd::IndentDecrease, cmd::IndentIncrease,
                                          cmd::ColorForeground, cmd::ColorBackground, cmd::ParagraphStyle};
    form.NodeTreeView()->setFocus();
    form.UpdateActions();
    for (cmd::TCommandId id : formatting) {
        // Each command's name goes into the failure message, so a failing pass of the loop names
        // its command.
        EXPECT_FALSE(form.Action(id)->isEnabled()) << cmd::CommandName(id);
        EXPECT_FALSE(form.Action(id)->isChecked()) << cmd::CommandName(id);
    }
    TTextFormatCommands& text = form.TextFormatCommands();
    EXPECT_FALSE(text.FontNameList()->isEnabled());
    EXPECT_FALSE(text.FontSizeList()->isEnabled());
    // The toolbar stays hidden at first showing, its commands built all the same.
    EXPECT_FALSE(form.Toolbar("Text Formatting")->isVisible());

    // With the notes active, Bold is enabled but unchecked because nothing is bold yet, while
    // Justify stays disabled even here.
    TOutlineView2* notes = ShowNotesTab(form);
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(form.Action(cmd::FontBold)->isEnabled());
    EXPECT_FALSE(form.Action(cmd::FontBold)->isChecked());
    EXPECT_FALSE(form.Action(cmd::Justify)->isEnabled());
    EXPECT_TRUE(text.FontNameList()->isEnabled());

    // Edit commands go to the notes: select all, then bold.
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    // The selection reaches the notes editor later, so the test polls until the editor reports a
    // text selection before it sends Bold.
    form.Action(cmd::EditSelectAll)->trigger();
    ASSERT_TRUE(testing::waitUntil([notes] { return notes->OutlineEdit()->SelectionType() == "text"; }));
    form.Action(cmd::FontBold)->trigger();
    // The bold markup has to appear in the page's stored text, which shows the command reached the
    // document and not only the editor.
    ASSERT_TRUE(testing::waitUntil([page] { return page->OutlineText().Text().find("<b>") != std::string::npos; }));
    // UpdateActions is called inside the polled lambda because the checked state can arrive after
    // the markup; each poll refreshes the actions before Bold is read.
    ASSERT_TRUE(testing::waitUntil([&] {
        form.UpdateActions();
        return form.Action(cmd::FontBold)->isChecked();
    }));
    EXPECT_TRUE(form.PresentationView()->FileItem()->Modified());

    // The toolbar is shown only for the screenshot and hidden again, which leaves it as it was at
    // first showing.
    form.Toolbar("Text Formatting")->show();
    form.UpdateActions();
    Screenshot(form, "formatting-toolbar");
    form.Toolbar("Text Formatting")->hide();

    // A dropped-down size list keeps what it shows.
    QComboBox* sizes = text.FontSizeList();
    // Index 0 is chosen and the popup opened; UpdateActions must not replace what the open list
    // shows, so the index is still 0 afterwards.
    sizes->setCurrentIndex(0);
    sizes->showPopup();
    form.UpdateActions();
    EXPECT_EQ(sizes->currentIndex(), 0);
    sizes->hidePopup();
}

TEST_F(MainFormTest, ColoursGoThroughTheColourDialogAndTheSameColourSendsNothing)
{
    TMainForm& form = MakeFormWithTour();
    TPageNode* page = CurrentPage(form);
    ASSERT_NE(page, nullptr);
    // The page text is set before the notes tab is shown, so the editor loads this colour;
    // GetForeColor returns "#123456" once select all covers it.
    page->OutlineText().SetText("<html><body><p><font color=\"#123456\">blue-ish</font></p></body></html>");
    TOutlineView2* notes = ShowNotesTab(form);
    ASSERT_NE(notes, nullptr);
    form.Action(cmd::EditSelectAll)->trigger();
    ASSERT_TRUE(testing::waitUntil([notes] { return notes->Execute(notescmd::GetForeColor) == "#123456"; }));
    const std::string before = page->OutlineText().Text();
    // The dialog is answered with the colour the selection already has, so triggering the command
    // should leave the stored text unchanged.
    Answers.Colors = {QColor(0x12, 0x34, 0x56)};
    form.Action(cmd::ColorForeground)->trigger();
    // ColorPresets records the colour each dialog opened with: exactly one dialog, preset to the
    // selection's colour.
    ASSERT_EQ(Answers.ColorPresets.size(), 1u);
    EXPECT_EQ(Answers.ColorPresets[0], QColor(0x12, 0x34, 0x56));
    // The condition is never true, so this only waits out the 300 timeout, giving any late change
    // time to land before the text is compared.
    testing::waitUntil([] { return false; }, 300);
    EXPECT_EQ(page->OutlineText().Text(), before);

    // A different colour does reach the page, written in lower-case hex.
    Answers.Colors = {QColor(0xAB, 0xCD, 0xEF)};
    form.Action(cmd::ColorForeground)->trigger();
    EXPECT_TRUE(testing::waitUntil([page] { return page->OutlineText().Text().find("#abcdef") != std::string::npos; }))
        << page->OutlineText().Text();
}

TEST(PickColor, ReadsAndWritesTheEditorsColourTexts)
{
    TRecordingAnswerer answers;
    TAnswererScope scope(&answers);
    // Cancel gives the text back.
    EXPECT_EQ(PickColor("#FF0000"), "#FF0000");
    // The dialog opens on the colour parsed from the hex text, here pure red.
    EXPECT_EQ(answers.ColorPresets.back(), QColor(255, 0, 0));
    // Empty text gives the dialog a white preset by default, and a black one when the second
    // argument is true.
    EXPECT_EQ(PickColor(""), "");
    EXPECT_EQ(answers.ColorPresets.back(), QColor(Qt::white));
    PickColor("", true);
    EXPECT_EQ(answers.ColorPresets.back(), QColor(Qt::black));
    // Colour names are parsed as well: "Navy" becomes (0, 0, 0x80).
    PickColor("Navy");
    EXPECT_EQ(answers.ColorPresets.back(), QColor(0, 0, 0x80));
    // Queued colours answer the dialogs in order; the result reads "#123456" for the first and the
    // name "Red" for pure red.
    answers.Colors = {QColor(0x12, 0x34, 0x56), QColor(255, 0, 0)};
    EXPECT_EQ(PickColor("#FF0000"), "#123456");
    EXPECT_EQ(PickColor("#123456"), "Red");
}

} // namespace
} // namespace pavilo
