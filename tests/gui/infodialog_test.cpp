#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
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

// The help's own information dialog comes and goes while the start-up one
// lives on: a page suppressed there stays suppressed when the start-up one
// goes at exit, and the start-up one sees it.
TEST(InfoDialog, FlagsSetInAnotherDialogOutliveTheStartUpOne)
{
    TMemorySettingsStore store;
    {
        TInfoDialog startUp(store);
        {
            TInfoDialog help(store);
            help.LoadPage(4);
            help.DontShowAgain()->setChecked(true);
        }
        EXPECT_EQ(StoredFlags(store), "000100");
        // Shown by mistake, it would close again at once.
        QTimer::singleShot(0, &startUp, [&startUp] { startUp.reject(); });
        EXPECT_EQ(startUp.ShowPage(4), -1) << "suppressed in the other dialog";
        startUp.LoadPage(6);
        startUp.DontShowAgain()->setChecked(true);
    }
    EXPECT_EQ(StoredFlags(store), "000101");
    {
        TInfoDialog untouched(store);
    }
    EXPECT_EQ(StoredFlags(store), "000101") << "a dialog that changed nothing writes nothing";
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

// "&Licences..." shows the program's copyright and licence and the notices
// of every library the program uses.
TEST(AboutDlg, LicencesShowTheCopyrightAndEveryLibrarysNotice)
{
    TMemorySettingsStore store;
    TAboutDlg box(store);
    box.show();
    auto* button = box.findChild<QPushButton*>("LicencesButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "&Licences...");
    QTest::mouseClick(button, Qt::LeftButton);
    auto* licences = box.findChild<QDialog*>("LicencesDlg");
    ASSERT_NE(licences, nullptr);
    EXPECT_TRUE(licences->isVisible());
    auto* text = licences->findChild<QPlainTextEdit*>("LicencesText");
    ASSERT_NE(text, nullptr);
    const QString shown = text->toPlainText();
    const std::string version = VersionText(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(version)));
    EXPECT_TRUE(shown.contains("All rights reserved by Quorvel."));
    for (const char* library : {"Qt 6", "QtWebEngine", "Chromium", "/usr/share/doc/libqt6webenginecore6/copyright",
                                "GStreamer", "qpdf", "pugixml", "libmspack", "QScintilla", "DejaVu", "gumbo"})
        EXPECT_TRUE(shown.contains(QLatin1String(library))) << library;
    if (const QByteArray shot = qgetenv("PAVILO_SHOT_DIR"); !shot.isEmpty())
        licences->grab().save(QString::fromLocal8Bit(shot) + "/licences.png");
    licences->close();
}

// The support page's links open in the desktop's browser; only web and
// mail addresses leave the program.
TEST(AboutDlg, SupportLinksOpenInTheDesktopsBrowser)
{
    TMemorySettingsStore store;
    TAboutDlg box(store);
    box.resize(640, 440);
    box.Load("about.htm");
    box.show();
    // The frame's first empty document is complete at once: wait for its page.
    ASSERT_TRUE(waitUntil([&] {
        return MainFrame(box, "d.readyState === 'complete' && d.location.href.indexOf('product_info.htm') >= 0")
            .toBool();
    }));
    MainFrame(box, "window.frames['main'].location.href = 'support.htm', true");
    ASSERT_TRUE(waitUntil([&] {
        return MainFrame(box, "d.readyState === 'complete' && d.location.href.indexOf('support.htm') >= 0 && "
                              "d.querySelectorAll('a').length === 3")
            .toBool();
    }));
    MainFrame(box, "d.body.insertAdjacentHTML('beforeend', '<a href=\"mailto:help@pavilo.example.org\" "
                   "target=\"_blank\">Mail</a><a href=\"file:///etc/passwd\" target=\"_blank\">File</a>"
                   "<a href=\"ftp://pavilo.example.org/x\" target=\"_blank\">Ftp</a>'), true");
    TUrlRecorder web(QStringLiteral("https")), mail(QStringLiteral("mailto")), file(QStringLiteral("file")),
        ftp(QStringLiteral("ftp"));
    const int links = MainFrame(box, "d.querySelectorAll('a').length").toInt();
    ASSERT_EQ(links, 6);
    for (int i = 0; i < links; ++i) {
        // A user's click: the frame's place in the box plus the link's in the frame.
        const QVariantList at =
            evaluate(box.Browser(),
                     QStringLiteral("(function(){var f=document.getElementsByName('main')[0].getBoundingClientRect();"
                                    "var a=window.frames['main'].document.querySelectorAll('a')[%1]"
                                    ".getBoundingClientRect();return [Math.round(f.left+a.left+4),"
                                    "Math.round(f.top+(a.top+a.bottom)/2)];})()")
                         .arg(i))
                .toList();
        ASSERT_EQ(at.size(), 2);
        const qsizetype before = web.Urls.size() + mail.Urls.size();
        QTest::mouseClick(box.Browser()->focusProxy(), Qt::LeftButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
        if (i < 4)
            ASSERT_TRUE(waitUntil([&] { return web.Urls.size() + mail.Urls.size() > before; })) << i;
    }
    // What the ignored links would have done has had its time.
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(web.Urls, (QList<QUrl>{QUrl("https://pavilo.example.org/support"), QUrl("https://pavilo.example.org/products"),
                                     QUrl("https://pavilo.example.org/news")}));
    EXPECT_EQ(mail.Urls, QList<QUrl>{QUrl("mailto:help@pavilo.example.org")});
    EXPECT_TRUE(file.Urls.isEmpty());
    EXPECT_TRUE(ftp.Urls.isEmpty());
    EXPECT_TRUE(box.isVisible());
}

// Esc closes a box whose page has the keyboard, as it closes any dialog:
// the page is given every key, and a page takes Esc as its own.
TEST(AboutDlg, EscClosesTheBoxWhileItsPageHasTheKeyboard)
{
    TMemorySettingsStore store;
    TAboutDlg about(store);
    about.Load("about.htm");
    TInfoDialog info(store);
    info.LoadPage(2);
    const std::pair<QDialog*, TCustomWebBrowser*> boxes[] = {{&about, about.Browser()}, {&info, info.Browser()}};
    for (auto [box, browser] : boxes) {
        box->show();
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        ASSERT_TRUE(waitUntil([&] { return evaluate(browser, "document.readyState").toString() == "complete"; }));
        browser->setFocus();
        const auto pageHasKeyboard = [browser] {
            QWidget* focus = QApplication::focusWidget();
            return focus && (focus == browser || browser->isAncestorOf(focus));
        };
        ASSERT_TRUE(waitUntil(pageHasKeyboard));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !box->isVisible(); }, 5000)) << box->metaObject()->className();
        EXPECT_EQ(box->result(), QDialog::Rejected);
    }
}
