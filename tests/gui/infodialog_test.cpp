#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "documents/MemorySettingsStore.h"
#include "documents/RegistryLayout.h"
#include "shell/InfoCheck.h"
#include "shell/ProductInfo.h"
#include "shell/ui/AboutDlg.h"
#include "gui/HelpWindow.h"
#include "gui/InfoDialog.h"
#include "support/BrowserTestUtil.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/UrlRecorder.h"
#include "web/qt/CustomWebBrowser.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

std::string StoredFlags(TMemorySettingsStore& store)
{
    auto key = store.OpenKey(registry::BaseKey(), false);
    return key ? key->ReadString(registry::InfoCheck).value_or("") : "";
}

bool WaitForText(TInfoDialog& dialog, const QString& text)
{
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

// Page 0 is the dialog's own: its link opens the download page in the
// desktop's browser and closes the dialog.
TEST(InfoDialog, PageZerosLinkOpensTheDownloadPageAndCloses)
{
    TMemorySettingsStore store;
    TInfoDialog dialog(store);
    TUrlRecorder desktop(QStringLiteral("https"));
    QTimer::singleShot(0, &dialog, [&] {
        auto* text = dialog.findChild<QLabel*>("InfoText");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(text->text(), "You must install Internet Explorer 4.01 SP1 or later to run Pavilo.");
        auto* link = dialog.findChild<QLabel*>("InfoLink");
        ASSERT_NE(link, nullptr);
        const QString href = link->text().section('"', 1, 1);
        Q_EMIT link->linkActivated(href);
    });
    EXPECT_EQ(dialog.ShowPage(0), QDialog::Accepted);
    ASSERT_EQ(desktop.Urls.size(), 1);
    EXPECT_EQ(desktop.Urls[0].scheme(), "https");
    EXPECT_FALSE(dialog.DontShowAgain()->isVisible()) << "page 0 cannot be suppressed";
}

// The help link of a page opens the help on "readonly.htm"; without the
// help collection it leads to page 4, with one that cannot be opened to 1.
TEST(InfoDialog, TheHelpLinkOpensTheHelpOrSaysWhyNot)
{
    TTempDir dir;
    WriteFileBytes(dir / "broken.qhc", "not a help collection");
    const struct {
        QString Collection;
        int Page; // 0: the help window opens
        const char* Text;
    } cases[] = {
        {QString::fromStdString(dir / "missing.qhc"), 4, "The help file not found. You need to reinstall Pavilo."},
        {QString::fromStdString(dir / "broken.qhc"), 1, "You must install HTML Help 1.0 or higher."},
        {QStringLiteral(PAVILO_HELP_COLLECTION), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Collection.toStdString());
        SetHelpCollectionFile(c.Collection);
        TMemorySettingsStore store;
        TInfoDialog dialog(store);
        dialog.LoadPage(5);
        dialog.show();
        ASSERT_TRUE(WaitForText(dialog, "help"));
        evaluate(dialog.Browser(), "document.querySelector('a').click()");
        if (c.Page) {
            EXPECT_TRUE(WaitForText(dialog, QString::fromLatin1(c.Text)));
            EXPECT_EQ(dialog.Page(), c.Page);
        } else {
            ASSERT_TRUE(waitUntil([] { return HelpWindow() && HelpWindow()->isVisible(); }));
            EXPECT_TRUE(HelpWindow()->CurrentTopic().path().endsWith("/readonly.htm"));
            EXPECT_EQ(dialog.Page(), 5) << "the page stays";
            CloseHelpWindows();
        }
    }
    SetHelpCollectionFile(QString());
}

namespace {

QVariant MainFrame(TAboutDlg& box, const QString& script)
{
    return evaluate(box.Browser(), "(function(){var d=window.frames['main'] && window.frames['main'].document;"
                                   "return d ? (" + script + ") : null;})()");
}

int StoredQuickstart(TMemorySettingsStore& store)
{
    auto key = store.OpenKey(registry::BaseKey(), false);
    return key ? key->ReadInteger(registry::Quickstart).value_or(-1) : -1;
}

} // namespace

// The product page gets the product's name and versions.
TEST(AboutDlg, TheProductPageShowsTheProduct)
{
    FillProductInfo("108.0.5359.220");
    TMemorySettingsStore store;
    TAboutDlg box(store);
    EXPECT_EQ(box.windowTitle(), "About Pavilo");
    box.Load("about.htm");
    box.show();
    const TProductInfo& info = ProductInfo();
    ASSERT_TRUE(waitUntil([&] {
        return MainFrame(box, "d.getElementById('ProductName') && d.getElementById('ProductName').textContent")
                   .toString() == "Pavilo";
    }));
    EXPECT_EQ(MainFrame(box, "d.getElementById('ProductVersion').textContent").toString().toStdString(),
              info.ProductVersion + " (" + info.FileVersion + ")");
    EXPECT_EQ(MainFrame(box, "d.getElementById('IEVersion').textContent").toString(), "108.0.5359.220");
}

// "C1" on the quick-start page turns the start-up page off and on again;
// its links ask the main window, and the box stays open.
TEST(AboutDlg, QuickStartChoiceIsStoredAndLinksAskTheMainWindow)
{
    TMemorySettingsStore store;
    {
        TAboutDlg box(store);
        EXPECT_TRUE(box.QuickStart());
        QStringList asked;
        box.OnAction = [&](const QString& action) { asked << action; };
        box.Load("about_qs.htm");
        box.show();
        ASSERT_TRUE(waitUntil([&] { return box.QuickStartLoaded(); }));
        EXPECT_FALSE(MainFrame(box, "d.getElementById('C1').checked").toBool());
        MainFrame(box, "d.querySelector('a[href=\"action?openpres\"]').click(), true");
        ASSERT_TRUE(waitUntil([&] { return asked == QStringList{"openpres"}; }));
        // The page comes back in place of the emptied frame.
        ASSERT_TRUE(waitUntil([&] { return !box.QuickStartLoaded(); }));
        ASSERT_TRUE(waitUntil([&] { return box.QuickStartLoaded(); }));
        EXPECT_TRUE(box.isVisible());
        MainFrame(box, "d.getElementById('C1').click(), true");
        box.accept();
    }
    EXPECT_EQ(StoredQuickstart(store), 0);
    {
        TAboutDlg box(store);
        EXPECT_FALSE(box.QuickStart());
        box.Load("about_qs.htm");
        box.show();
        ASSERT_TRUE(waitUntil([&] { return box.QuickStartLoaded(); }));
        ASSERT_TRUE(waitUntil([&] { return MainFrame(box, "d.getElementById('C1').checked").toBool(); }));
        MainFrame(box, "d.getElementById('C1').click(), true");
        box.accept();
    }
    EXPECT_EQ(StoredQuickstart(store), 1);
}
