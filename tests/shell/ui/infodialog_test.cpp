/*
 * Drives the information dialog against an in-memory settings store, reading its page text and
 * clicking its links through script run in the embedded browser. StoredFlags reads back what the
 * dialog wrote to the store, and WaitForText polls until the page holds the expected text, so each
 * check runs only after the page has loaded.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include "documents/MemorySettingsStore.h"
#include "documents/RegistryLayout.h"
#include "shell/InfoCheck.h"
#include "shell/ui/InfoDialog.h"
#include "support/BrowserTestUtil.h"
#include "web/qt/CustomWebBrowser.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Opens the base key without creating it and reads the stored check flags, giving an empty string
// when the key or the value is missing.
std::string StoredFlags(TMemorySettingsStore& store)
{
    auto key = store.OpenKey(registry::BaseKey(), false);
    return key ? key->ReadString(registry::InfoCheck).value_or("") : "";
}

bool WaitForText(TInfoDialog& dialog, const QString& text)
{
    // Polls the page's body text through script until it contains the text; the body can be absent
    // before the page loads, so an empty string is used then.
    return waitUntil([&] {
        return evaluate(dialog.Browser(), "document.body ? document.body.innerText : ''").toString().contains(text);
    });
}

} // namespace

// Page 6: its text, the flag its check box sets (written when the dialog
// goes), and the link that registers the file types and closes the dialog.
TEST(InfoDialog, PageSixOffersRegistrationAndCanBeSuppressed)
{
    TMemorySettingsStore store;
    int registered = 0;
    {
        TInfoDialog dialog(store);
        dialog.OnRegisterFileTypes = [&] { ++registered; };
        dialog.LoadPage(6);
        dialog.show();
        ASSERT_TRUE(WaitForText(dialog, "Pavilo file types is not correctly registered. Click here to register file types."));
        EXPECT_EQ(dialog.windowTitle(), "Information");
        EXPECT_EQ(dialog.size(), QSize(361, 165));
        EXPECT_TRUE(dialog.DontShowAgain()->isVisible());
        EXPECT_EQ(dialog.DontShowAgain()->text(), "Do not show this dialog again.");
        dialog.DontShowAgain()->setChecked(true);
        EXPECT_EQ(dialog.Flags(), "000001");

        // The page's first link is clicked through script, so the dialog follows it as it would a
        // user's click.
        evaluate(dialog.Browser(), "document.querySelector('a').click()");
        ASSERT_TRUE(waitUntil([&] { return registered == 1; }));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(StoredFlags(store), "000001");

    // Suppressed: not shown at all.
    TInfoDialog again(store);
    EXPECT_EQ(again.ShowPage(6), -1);
    EXPECT_FALSE(again.isVisible());
}

// Without help, the help link of a page leads to page 1.
TEST(InfoDialog, TheHelpLinkWithoutHelpShowsPageOne)
{
    TMemorySettingsStore store;
    TInfoDialog dialog(store);
    dialog.LoadPage(5);
    dialog.show();
    ASSERT_TRUE(WaitForText(dialog, "help"));
    evaluate(dialog.Browser(), "document.querySelector('a').click()");
    EXPECT_TRUE(WaitForText(dialog, "You must install HTML Help 1.0 or higher."));
    // Page() reports which page is loaded, here page 1 after the help link on page 5.
    EXPECT_EQ(dialog.Page(), 1);
}
