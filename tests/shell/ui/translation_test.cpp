// The windows in the user's language: with the German translation the
// editor's commands, menus and toolbars, the player's, and the main dialogs
// read German, and Qt's own buttons too; English comes first for a user who
// asks for it, and a language the program lacks leaves it as written.
// Each window is made once without a translation and once with the German
// one, and every text is compared with its English twin.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "MainFormFixture.h"
#include "gui/CommandRegistry.h"
#include "gui/HelpWindow.h"
#include "gui/InfoDialog.h"
#include "gui/Translations.h"
#include "model/stream/StrmPers.h"
#include "support/BrowserTestUtil.h"
#include "web/qt/PvpSchemeHandler.h"
#include "playback/print/ui/PrintChoice.h"
#include "playback/ui/FullScreenView.h"
#include "shell/ui/AboutDlg.h"
#include "playback/ui/PresenterConsole.h"
#include "tools/ui/InstallPackageDlg.h"
#include "tools/ui/PVPInsertLink.h"
#include "tools/ui/PropertyDialog.h"
#include "tools/ui/ScanDocumentDialog.h"
#include "tools/ui/TextDialog.h"

namespace pavilo {
namespace {

const QString kTranslations = QStringLiteral(PAVILO_TRANSLATIONS_DIR);

// Texts that are the same words in German, or names; without mnemonics.
const std::set<QString> kSameInGerman = {
    "Navigation", "Editor", "Hyperlink", "Element", "Details", "Details...", "Version", "Status", "Status:", "Name",
    "Name:", "OK", "Pause", "Information", "Position", "Web", "ID:", "Text:", "Editor - ", "Index", "Pavilo",
};

// What the samples name: the presentation's title, the toolbox's name and
// its tool tabs'.
const std::set<QString> kFromTheDocuments = {"Tour", "Toolbox", "Toolbox[*]", "Pages", "Elements"};

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Every text a window shows of its own: titles, labels, buttons, tabs,
// hints, and its commands' captions and hints, each with where it is.
using TTexts = std::vector<std::pair<QString, QString>>;

TTexts textsOf(QWidget& window)
{
    TTexts texts;
    auto add = [&texts](const QObject* where, const char* what, const QString& text) {
        texts.emplace_back(QString::fromLatin1(where->metaObject()->className()) + '/' + where->objectName() + '/' +
                               QLatin1String(what),
                           text);
    };
    add(&window, "title", window.windowTitle());
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w))
            add(w, "text", label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, "text", button->text());
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            add(w, "placeholder", line->placeholderText());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            add(w, "title", box->title());
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            add(w, "text", edit->toPlainText());
        else if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, "tab", tabs->tabText(i));
        else if (auto* menu = qobject_cast<QMenu*>(w))
            add(w, "title", menu->title());
        else if (qobject_cast<QToolBar*>(w))
            add(w, "title", w->windowTitle());
        add(w, "hint", w->toolTip());
    }
    // The commands; lists filled from documents and screens have no name.
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->objectName().isEmpty() && !action->menu())
            continue;
        add(action, "text", action->text());
        add(action, "hint", action->toolTip());
    }
    return texts;
}

// The texts of the window made by make in English, then in German, paired
// by where they are (pages that load meanwhile may add scroll bars).
void expectGerman(const char* what, const std::function<std::shared_ptr<QWidget>()>& make)
{
    auto byPlace = [](const TTexts& texts) {
        std::map<QString, std::vector<QString>> places;
        for (const auto& [place, text] : texts)
            places[place].push_back(text);
        return places;
    };
    const auto english = byPlace(textsOf(*make()));
    QObject german;
    ASSERT_EQ(InstallTranslations(&german, kTranslations, QLocale(QLocale::German, QLocale::Germany)), "de");
    const auto translated = byPlace(textsOf(*make()));
    int compared = 0;
    for (const auto& [place, texts] : english) {
        const auto there = translated.find(place);
        ASSERT_TRUE(there != translated.end() && there->second.size() == texts.size())
            << what << ": " << place.toStdString();
        for (size_t i = 0; i < texts.size(); ++i) {
            const QString text = plain(texts[i]);
            // The program's name is no text of its windows.
            if (!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))) || kSameInGerman.count(text) ||
                kFromTheDocuments.count(text) || text == QCoreApplication::applicationName())
                continue;
            ++compared;
            EXPECT_NE(plain(there->second[i]).toStdString(), text.toStdString()) << what << ": " << place.toStdString();
        }
    }
    EXPECT_GT(compared, 0) << what;
}

QString cancelButtonText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return plain(box.button(QDialogButtonBox::Cancel)->text());
}

TEST(Translations, TheUsersFirstLanguageWithATranslationIsInstalledForTheProgramAndForQt)
{
    struct TCase {
        const char* Locale;
        const char* Language; // installed; empty: none, the program as written
        const char* File;     // the File menu
        const char* Cancel;   // Qt's own button
    };
    const TCase cases[] = {
        {"de_DE", "de", "&Datei", "Abbrechen"},
        {"de_AT", "de", "&Datei", "Abbrechen"},
        {"de_CH", "de", "&Datei", "Abbrechen"},
        {"en_US", "", "&File", "Cancel"},
        {"en_GB", "", "&File", "Cancel"},
        {"fr_FR", "", "&File", "Cancel"},
        {"C", "", "&File", "Cancel"},
    };
    for (const TCase& c : cases) {
        {
            QObject owner;
            EXPECT_EQ(InstallTranslations(&owner, kTranslations, QLocale(QString::fromLatin1(c.Locale))).toStdString(),
                      c.Language)
                << c.Locale;
            EXPECT_EQ(QMainWindow::tr("&File").toStdString(), c.File) << c.Locale;
            EXPECT_EQ(cancelButtonText().toStdString(), c.Cancel) << c.Locale;
        }
        // The translators leave with their owner.
        EXPECT_EQ(QMainWindow::tr("&File"), "&File");
        EXPECT_EQ(cancelButtonText(), "Cancel");
    }
}

TEST(Translations, AFolderWithoutTheProgramsTranslationLeavesQtEnglishToo)
{
    testing::TTempDir empty;
    QObject owner;
    EXPECT_EQ(InstallTranslations(&owner, QString::fromStdString(empty.Path()), QLocale(QLocale::German)), "");
    EXPECT_EQ(cancelButtonText(), "Cancel");
}

// What the core says and the program's own pages follow the program's
// language, and are English again once the translation has gone.
TEST(Translations, TheCoresMessagesAndTheProgramsPagesReadGerman)
{
    testing::TTempDir folder;
    const std::string junk = folder.Path() + "/x.pvp";
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("not a document", f);
    std::fclose(f);
    const auto loadError = [&junk] {
        try {
            LoadDocument(junk);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    TCustomWebBrowser browser;
    const auto pageText = [&browser](const char* page) {
        return testing::navigateAndWait(&browser, ResPageUrl(QString::fromLatin1(page)))
                   ? testing::evaluate(&browser, QStringLiteral("document.body.innerText")).toString().toStdString()
                   : std::string("(not loaded)");
    };
    {
        QObject german;
        ASSERT_EQ(InstallTranslations(&german, kTranslations, QLocale(QLocale::German, QLocale::Germany)), "de");
        EXPECT_EQ(loadError(), "'x.pvp' ist kein Pavilo-Dokument");
        EXPECT_EQ(pageText("info02.htm"), "Diese Funktion ist in dieser Version von Pavilo nicht verfügbar.");
    }
    EXPECT_EQ(loadError(), "'x.pvp' is not a Pavilo document");
    EXPECT_EQ(pageText("info02.htm"), "This feature is not available in this version of Pavilo.");
}

TEST_F(MainFormTest, TheEditorsCommandsMenusAndToolbarsReadGerman)
{
    // With the sample open: the tree's, the notes' and the toolbox's
    // commands too.
    expectGerman("main window", [this] {
        auto form = std::make_shared<TMainForm>(Store, nullptr, std::string());
        TCommandLine commandLine;
        commandLine.Documents = {Dir / "Tour.pvp", Dir / "Toolbox.pvt"};
        form->SetCommandLine(commandLine);
        form->show();
        form->FirstShowing();
        form->UpdateActions();
        return std::shared_ptr<QWidget>(form);
    });
}

TEST(Translations, ThePlayersCommandsAndItsConsoleReadGerman)
{
    expectGerman("player", [] { return std::make_shared<TFullScreenView>(); });
    expectGerman("presenter console", [] {
        auto* player = new TFullScreenView;
        return std::shared_ptr<QWidget>(new TPresenterConsole(*player), [player](QWidget* console) {
            delete console;
            delete player;
        });
    });
}

TEST(Translations, TheMainDialogsReadGerman)
{
    TMemorySettingsStore store;
    expectGerman("properties", [] { return std::make_shared<TPropertyDialog>(); });
    expectGerman("insert link", [&store] { return std::make_shared<TPVPInsertLink>(&store); });
    expectGerman("install package", [] { return std::make_shared<TInstallPackageDlg>(); });
    expectGerman("linked files", [] { return std::make_shared<TScanDocumentDlg>(); });
    expectGerman("text", [] { return std::make_shared<TTextDialog>(); });
    expectGerman("information", [&store] { return std::make_shared<TInfoDialog>(store); });
    expectGerman("help", [] { return std::make_shared<THelpWindow>(QStringLiteral(PAVILO_HELP_COLLECTION)); });
}

// The print choices are looked up under the context lupdate files them in.
TEST(Translations, ThePrintChoicesAndTheAboutBoxReadGerman)
{
    const QStringList english = PrintChoiceLabels();
    {
        QObject german;
        ASSERT_EQ(InstallTranslations(&german, kTranslations, QLocale(QLocale::German, QLocale::Germany)), "de");
        const QStringList translated = PrintChoiceLabels();
        ASSERT_EQ(translated.size(), english.size());
        for (qsizetype i = 0; i < english.size(); ++i)
            EXPECT_NE(translated[i].toStdString(), english[i].toStdString());
        EXPECT_EQ(translated[1].toStdString(), "Handzettel: 1 Seite pro Blatt");
    }
    TMemorySettingsStore store;
    expectGerman("about", [&store] { return std::make_shared<TAboutDlg>(store); });
}

TEST_F(MainFormTest, EachGermanMenuGivesEveryItemAMnemonicOfItsOwn)
{
    QObject german;
    ASSERT_EQ(InstallTranslations(&german, kTranslations, QLocale(QLocale::German, QLocale::Germany)), "de");
    TMainForm& form = MakeFormWithTourAndToolbox();
    form.UpdateActions();
    for (QAction* top : form.menuBar()->actions()) {
        QMenu* menu = top->menu();
        ASSERT_TRUE(menu);
        // Filled as it opens, shown whole.
        menu->popup(form.mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const qsizetype place = form.menuBar()->actions().indexOf(top);
        testing::Screenshot(*menu, qPrintable(QStringLiteral("menu-de-%1").arg(place)));
        std::set<QChar> taken;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            const QChar mnemonic = MnemonicOf(item->text());
            // Lists of documents keep their names as they are.
            const bool command = !item->objectName().isEmpty();
            EXPECT_TRUE(!command || !mnemonic.isNull())
                << plain(top->text()).toStdString() << ": " << item->text().toStdString();
            EXPECT_TRUE(mnemonic.isNull() || taken.insert(mnemonic).second)
                << plain(top->text()).toStdString() << ": " << item->text().toStdString();
        }
        menu->hide();
    }
}

} // namespace
} // namespace pavilo
