/*
 * Tests the wizard UI layer and the generators that use it. The file and link pickers pass through
 * the dialog answerer; the generators build link, element, page and application nodes from their
 * answers. Also covered are the text dialog, screen metrics, and modal HTML forms that return a
 * value or fill a page. Most dialogs are answered by a recording answerer installed for the test's
 * scope; the HTML forms close themselves from script. guardModal queues a sixty-second timer that
 * fails the test and closes any modal window left open. Forms run from temporary folders, which
 * several tests check end up empty.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <filesystem>

#include "base/Paths.h"
#include "model/ContentNodes.h"
#include "model/PVPObjModel.h"
#include "model/wizards/wizobj.h"
#include "gui/Dialogs.h"
#include "support/DialogAnswerer.h"
#include "support/UrlRecorder.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "tools/ui/HtmlModalDialog.h"
#include "tools/ui/TextDialog.h"
#include "tools/ui/WizardUI.h"

using namespace pavilo;
using pavilo::testing::DirEntries;
using pavilo::testing::TAnswererScope;
using pavilo::testing::TRecordingAnswerer;
using pavilo::testing::TTempDir;
using pavilo::testing::WriteFileBytes;

using pavilo::testing::TUrlRecorder;

namespace {

// Closes whatever modal window is still open should a page never close it.
void guardModal()
{
    // The timer is parented to the application, so it outlives the dialog; if no modal widget is
    // active when it fires, it does nothing.
    QTimer::singleShot(60000, qApp, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the page did not close its window";
            w->close();
        }
    });
}

std::unique_ptr<TElementWizardNode> formWizard(const std::string& funcName, const std::string& form)
{
    // The form's HTML is the wizard's own source.
    auto wizard = std::make_unique<TElementWizardNode>();
    wizard->SetFuncName(funcName);
    wizard->Source().SetText(form);
    return wizard;
}

} // namespace

TEST(WizardUI, PickFileGoesThroughTheDialogSeam)
{
    TRecordingAnswerer answerer;
    TAnswererScope scope(&answerer);
    answerer.DefaultFile = QStringLiteral("/pics/a.gif");
    TWizardUI ui;
    // Filter, start folder and preview flag reach the request unchanged. After the reset the
    // answerer gives no file and PickFile yields nullopt. The two queued link answers are used in
    // order: the address, then none.
    EXPECT_EQ(ui.PickFile("Pictures|*.gif", true, "/pics/"), "/pics/a.gif");
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].Kind, TFileDialogRequest::fdOpen);
    EXPECT_EQ(answerer.Requests[0].Filter, "Pictures|*.gif");
    EXPECT_EQ(answerer.Requests[0].InitialDir, "/pics/");
    EXPECT_TRUE(answerer.Requests[0].Preview);
    answerer.DefaultFile.reset();
    EXPECT_EQ(ui.PickFile("Pictures|*.gif", false, ""), std::nullopt);
    EXPECT_FALSE(answerer.Requests[1].Preview);
    answerer.Links = {QStringLiteral("http://www.example.com/a.htm"), std::nullopt};
    EXPECT_EQ(ui.AskLink(), "http://www.example.com/a.htm");
    EXPECT_EQ(ui.AskLink(), std::nullopt);
    EXPECT_EQ(answerer.LinkDialogs, 2);
}

// The generators that ask for a link or a file, run as the structure tree
// runs them, their dialogs answered at the seam.
TEST(WizardUI, LinkAndFileGeneratorsEndToEnd)
{
    TTempDir dir;
    WriteFileBytes(dir / "intro.htm", "<html><body>Intro</body></html>");
    const std::string docs = dir.Path() + "/";
    struct TCase {
        const char* FuncName;
        bool Element;       // an element wizard (else a page wizard; none for the insert commands)
        bool Wizard;        // run from a wizard node (else the generator alone)
        std::string InParams;
        std::optional<QString> Link; // the insert-link dialog's answer
        std::optional<QString> File; // the open dialog's answer
        std::string CallerParams;
        // What is asked:
        QString Filter;
        bool Preview;
        QString StartDir;
        // What is made (empty Title: nothing):
        std::string Title;
        std::string Text; // Url of a link node, else Source
    };
    // f3 is shared by the two image cases.
    const std::string f3 = "Image files (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg|All files (*.*)|*.*";
    const TCase cases[] = {
        {"NewUrlLink", false, false, "", QStringLiteral("http://www.example.com/docs/a.htm"), {}, "", {}, false, {},
         "www.example.com/docs/a.htm", "http://www.example.com/docs/a.htm"},
        {"NewUrlLink", false, false, "", QStringLiteral("/docs/a.htm"), {}, "", {}, false, {}, "a.htm", "/docs/a.htm"},
        {"NewUrlLink", false, false, "", std::nullopt, {}, "", {}, false, {}, "", ""},
        {"CreateUrlElement", true, true, "", QStringLiteral("mailto:someone@example.com"), {}, "", {}, false, {},
         "Url", "<A HREF=\"mailto:someone@example.com\">someone@example.com</A>\r\n"},
        {"CreateUrlElement", true, true, "", std::nullopt, {}, "", {}, false, {}, "", ""},
        {"CreateImageElement", true, true, "X=10; Y=20", QString(), QStringLiteral("/pics/a.gif"), "",
         QString::fromStdString(f3), true, {}, "Image",
         "<IMG border=0 src=\"/pics/a.gif\" style=\"position: absolute; left: 10px; top: 20px\">\r\n"},
        {"CreateMovieElement", true, true, "X=0; Y=0", QString(), QStringLiteral("/movies/clip.mpg"), "",
         QStringLiteral("Movie files (*.avi;*.mpg)|*.avi;*.mpg|All files (*.*)|*.*"), true, {}, "Movie",
         "<IMG border=0 dynsrc=\"/movies/clip.mpg\" style=\"position: absolute; left: 0px; top: 0px\">\r\n"},
        {"CreateImageElement", true, true, "X=1; Y=2", QString(), std::nullopt, "", QString::fromStdString(f3), true,
         {}, "", ""},
        {"ImportDocument", false, false, "", QString(), QString::fromStdString(dir / "intro.htm"), "",
         QStringLiteral("HTML files (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*"), true, {}, "intro",
         "<html><body>Intro</body></html>\r\n"},
        {"NewApplication", false, false, "", QString(), QStringLiteral("/usr/bin/xclock"), "",
         QStringLiteral("Application files (*.exe)|*.exe|All files (*.*)|*.*"), false, {}, "xclock", ""},
        // The placeholder in any letter case, relative to the wizard's base
        // in the document's folder.
        {"FileOpenDialog", false, true, "Preview=Yes; Filter=\"Pictures|*.gif\"", QString(),
         QString::fromStdString(docs + "img/a.gif"), "DocPath=\"" + docs + "\"", QStringLiteral("Pictures|*.gif"),
         true, QString::fromStdString(docs + "pages/"), "a", "<img src=\"../img/a.gif\">\r\n"},
        {"ElementWithFileOpen", true, true, "Filter=\"Sounds|*.wav\"", QString(),
         QStringLiteral("/elsewhere/b.wav"), "BaseURL=\"" + docs + "\"", QStringLiteral("Sounds|*.wav"), false,
         QString::fromStdString(docs), "", "<img src=\"../../elsewhere/b.wav\">\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.FuncName) + " " + c.Title);
        TRecordingAnswerer answerer;
        TAnswererScope scope(&answerer);
        // Each answerer holds one link and one file answer from the case; nullopt stands for
        // cancelling that dialog.
        answerer.Links = {c.Link};
        answerer.Files = {c.File};
        std::unique_ptr<TNode> wizard;
        // The two wizard kinds spell the placeholder in different letter case, and only the page
        // wizard gets a base URL, "pages/".
        if (c.Element) {
            auto w = std::make_unique<TElementWizardNode>();
            w->SetFuncName(c.FuncName);
            w->SetInParams(c.InParams);
            w->Source().SetText("<img src=\"%%WIZARD-INPUT%%\">");
            wizard = std::move(w);
        } else {
            auto w = std::make_unique<TPageWizardNode>();
            w->SetFuncName(c.FuncName);
            w->SetInParams(c.InParams);
            w->Source().SetText("<img src=\"%%Wizard-Input%%\">");
            w->SetBaseUrl("pages/");
            wizard = std::move(w);
        }
        TWizardUI ui;
        // Wizard cases run through the wizard node with the caller's parameters; the others call
        // the generator by name with no node.
        std::unique_ptr<TNode> made = c.Wizard ? RunWizard(*wizard, c.CallerParams, ui)
                                               : RunGenerator(c.FuncName, c.CallerParams, nullptr, ui);
        // Only the names with "Url" ask for a link, NewUrlLink and CreateUrlElement; every other
        // case must make exactly one file request.
        const bool asksLink = std::string_view(c.FuncName).find("Url") != std::string_view::npos;
        EXPECT_EQ(answerer.LinkDialogs, asksLink ? 1 : 0);
        if (!asksLink) {
            ASSERT_EQ(answerer.Requests.size(), 1u);
            EXPECT_EQ(answerer.Requests[0].Filter, c.Filter);
            EXPECT_EQ(answerer.Requests[0].Preview, c.Preview);
            if (!c.StartDir.isEmpty())
                EXPECT_EQ(answerer.Requests[0].InitialDir, c.StartDir);
        }
        // Empty title and text mark a cancelled case, which must make no node.
        if (c.Title.empty() && c.Text.empty()) {
            EXPECT_EQ(made, nullptr) << "cancelled";
            continue;
        }
        ASSERT_NE(made, nullptr);
        // Each node type carries its result in a different place: a URL node in Url, an
        // application in FileName (the chosen file itself), a page or element in Source.
        auto* node = dynamic_cast<TPVNode*>(made.get());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Title(), c.Title);
        if (auto* url = dynamic_cast<TURLNode*>(node))
            EXPECT_EQ(url->Url(), c.Text);
        else if (auto* app = dynamic_cast<TApplicationNode*>(node))
            EXPECT_EQ(app->FileName(), c.File->toStdString());
        else if (auto* page = dynamic_cast<TPageNode*>(node))
            EXPECT_EQ(page->Source().Text(), c.Text);
        else if (auto* element = dynamic_cast<TElementNode*>(node))
            EXPECT_EQ(element->Source().Text(), c.Text);
    }
}

// Author content from a toolbox of unknown origin: a form that never hands
// anything back and one that hands back megabytes. Neither holds the editor
// up, and neither leaves its form file behind.
TEST(WizardUI, FormWizardsThatMisbehave)
{
    TTempDir dir;
    struct TCase {
        const char* What;
        const char* Form;
        bool CloseByHand; // the user gives up on it
        size_t Length;    // of the element's Source; 0: nothing made
    };
    // The first form loops forever and has to be closed by hand. The second returns 8 MiB, so the
    // source is 8·1024·1024 + 2 bytes with the CRLF.
    const TCase cases[] = {
        {"a script that never returns", "<html><body><script>for (;;) {}</script></body></html>", true, 0},
        {"megabytes handed back",
         "<html><body><script>window.returnValue = 'x'.repeat(8 * 1024 * 1024); window.close();</script>"
         "</body></html>",
         false, 8u * 1024 * 1024 + 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto wizard = formWizard("ElementFromHTMLDialog2", c.Form);
        TWizardUI ui;
        // The user gives up once the form has shown for a while.
        QTimer giveUp;
        int shownTicks = 0;
        // Every 200 ms the timer counts ticks while a form dialog is visible and closes it on the
        // tenth, about two seconds after it shows.
        QObject::connect(&giveUp, &QTimer::timeout, qApp, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<THtmlModalDialog*>(w) && w->isVisible() && ++shownTicks == 10)
                    w->close();
            }
        });
        if (c.CloseByHand)
            giveUp.start(200);
        guardModal();
        QElapsedTimer clock;
        clock.start();
        // Either run must end within thirty seconds and leave the base folder empty.
        std::unique_ptr<TNode> made = RunWizard(*wizard, "BaseURL=\"" + dir.Path() + "/\"", ui);
        if (c.Length == 0) {
            EXPECT_EQ(made, nullptr);
        } else {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(dynamic_cast<TElementNode&>(*made).Source().Text().size(), c.Length);
        }
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_TRUE(DirEntries(dir.Path()).empty()) << "the form file is gone";
    }
}

TEST(WizardUI, AskTextFromTheTextDialog)
{
    TWizardUI ui;
    // answer queues, for the next modal loop, a fill of the memo followed by accept or reject.
    // "first\nsecond\n" gives two lines; the trailing newline adds no empty third.
    auto answer = [](const QString& text, bool ok) {
        QTimer::singleShot(0, qApp, [text, ok] {
            auto* dialog = qobject_cast<TTextDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->SourceMemo()->setPlainText(text);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    answer("first\nsecond\n", true);
    EXPECT_EQ(ui.AskText(), (std::vector<std::string>{"first", "second"}));
    // OK on the empty dialog, as it opens: nothing to insert.
    QTimer::singleShot(0, qApp, [] {
        if (auto* dialog = qobject_cast<TTextDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    EXPECT_EQ(ui.AskText(), std::nullopt);
    answer("never", false);
    EXPECT_EQ(ui.AskText(), std::nullopt);
}

TEST(WizardUI, ScreenAndProgramFolder)
{
    TWizardUI ui;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // AppDirectory is the application folder with a trailing slash added.
    EXPECT_EQ(ui.ScreenWidth(), screen.width());
    EXPECT_EQ(ui.ScreenHeight(), screen.height());
    EXPECT_GE(ui.DialogFrameWidth(), 0);
    EXPECT_GT(ui.CaptionHeight(), 0);
    EXPECT_EQ(ui.AppDirectory(), QCoreApplication::applicationDirPath().toStdString() + "/");
}

TEST(WizardUI, ModalHtmlDialogHandsBackTheReturnValue)
{
    TTempDir dir;
    WriteFileBytes(dir / "form.htm", "<html><body><script>"
                                     "window.returnValue = '<p>' + (1 + 2) + '</p>'; window.close();"
                                     "</script></body></html>");
    TWizardUI ui;
    guardModal();
    // The script computes 1 + 2, so the return value is "<p>3</p>"; a page that closes without
    // setting returnValue gives "".
    EXPECT_EQ(ui.ModalHtmlDialog(FileUrl(dir / "form.htm"), "dialogWidth:300px; dialogHeight:200px; center:yes"),
              "<p>3</p>");

    WriteFileBytes(dir / "nothing.htm", "<html><body><script>window.close();</script></body></html>");
    guardModal();
    EXPECT_EQ(ui.ModalHtmlDialog(FileUrl(dir / "nothing.htm"), "dialogWidth:300px; dialogHeight:200px"), "");
}

TEST(WizardUI, ModalFormWizardEndToEnd)
{
    TTempDir dir;
    // The form reads the variables the wizard put into it, and tells where
    // it was served from.
    auto wizard = formWizard("ElementFromHTMLDialog2",
                             "<html><body><script>\r\n"
                             "window.returnValue = '<b>' + docpath + '|' + apppath + '</b>' +\r\n"
                             "    decodeURIComponent(location.pathname);\r\n"
                             "window.close();\r\n"
                             "</script></body></html>");
    TWizardUI ui;
    guardModal();
    // docpath is the BaseURL folder and apppath the program folder. The form then appends its own
    // decoded path, which is cut out between the values and the trailing CRLF.
    std::unique_ptr<TNode> made = RunWizard(*wizard, "BaseURL=\"" + dir.Path() + "/\"; Width=320; Height=240", ui);
    auto* element = dynamic_cast<TElementNode*>(made.get());
    ASSERT_NE(element, nullptr);
    const std::string source = element->Source().Text();
    const std::string values = "<b>" + dir.Path() + "/|" + ui.AppDirectory() + "</b>";
    ASSERT_EQ(source.substr(0, values.size()), values);
    ASSERT_EQ(source.substr(source.size() - 2), "\r\n");
    // A folder of its own for the run, gone with it: never the program's.
    const std::string form = source.substr(values.size(), source.size() - values.size() - 2);
    EXPECT_EQ(FileNamePart(form), "~PVtemp.htm");
    EXPECT_NE(FolderOf(form), ui.AppDirectory());
    EXPECT_NE(FolderOf(form), dir.Path() + "/");
    EXPECT_FALSE(std::filesystem::exists(FolderOf(form)));
    EXPECT_TRUE(DirEntries(dir.Path()).empty());
}

TEST(WizardUI, WindowFormWizardEndToEnd)
{
    TTempDir dir;
    auto wizard = std::make_unique<TPageWizardNode>();
    wizard->SetFuncName("DocumentFromHTMLDialog");
    wizard->SetWidth(400);
    wizard->SetHeight(300);
    wizard->Source().SetText("<html><body><script>"
                             "window.external.source = '<p>' + window.external.title + ' ' + docpath.length + '</p>';"
                             "window.close();</script></body></html>");
    TWizardUI ui;
    guardModal();
    std::unique_ptr<TNode> made = RunWizard(*wizard, "BaseURL=\"" + dir.Path() + "/index.htm\"", ui);
    auto* page = dynamic_cast<TPageNode*>(made.get());
    ASSERT_NE(page, nullptr);
    // Expected length is dir.Path().size() + 1, so docpath is the BaseURL's folder with its slash,
    // without index.htm; the title read back is "Page", and the width stays 400.
    EXPECT_EQ(page->Source().Text(), "<p>Page " + std::to_string(dir.Path().size() + 1) + "</p>\r\n");
    EXPECT_EQ(page->Width(), 400);
    EXPECT_TRUE(DirEntries(dir.Path()).empty());
}

// A form cannot leave itself: the dialog refuses the navigation (a web link
// goes to the desktop's browser) and a page it did reach could not hand a
// value back in its place.
TEST(WizardUI, ModalFormStaysOnItsForm)
{
    TTempDir dir;
    WriteFileBytes(dir / "other.htm",
                   "<html><body><script>window.returnValue = 'stolen'; window.close();</script></body></html>");
    struct TCase {
        const char* Form;
        QString Refused;
        bool Outside;
    };
    // The first form navigates to a local page whose "stolen" return value must never come back;
    // that navigation is refused and not sent to the desktop. The second clicks a web link,
    // refused and handed to the https recorder.
    const TCase cases[] = {
        {"<html><body><script>location.href = 'other.htm';</script></body></html>",
         QUrl::fromLocalFile(QString::fromStdString(dir / "other.htm")).toString(), false},
        {"<html><body><a id=l href='https://example.invalid/page'>web</a>"
         "<script>document.getElementById('l').click();</script></body></html>",
         QStringLiteral("https://example.invalid/page"), true},
    };
    for (const TCase& c : cases) {
        WriteFileBytes(dir / "form.htm", c.Form);
        TUrlRecorder desktop(QStringLiteral("https"));
        auto* dialog = new THtmlModalDialog(QString::fromStdString(FileUrl(dir / "form.htm")), QSize(300, 200), true);
        QList<QUrl> refused;
        // The slot rejects right after recording, so each form ends at its first refusal; the
        // dialog is deleted at the end of its case.
        QObject::connect(dialog, &THtmlModalDialog::NavigationRefused, dialog, [&](const QUrl& url) {
            refused << url;
            dialog->reject();
        });
        guardModal();
        dialog->exec();
        EXPECT_EQ(dialog->ReturnValue(), "") << c.Form;
        ASSERT_EQ(refused.size(), 1) << c.Form;
        EXPECT_EQ(refused[0].toString(), c.Refused);
        EXPECT_EQ(desktop.Urls, c.Outside ? QList<QUrl>{QUrl(c.Refused)} : QList<QUrl>{});
        delete dialog;
    }
}

// A dialog whose parent goes while it runs goes with it, once.
TEST(WizardUI, DialogsGoWithTheirParent)
{
    TTempDir dir;
    WriteFileBytes(dir / "form.htm", "<html><body>waiting</body></html>");
    TWizardUI ui;
    // which 0 runs the text dialog, which 1 the HTML dialog. The watch timer, a child of parent,
    // fires on each pass of the event loop and deletes parent once a visible dialog child exists.
    // The timer goes with its parent, so the delete happens once, and afterwards no modal widget
    // may remain.
    for (int which = 0; which < 2; ++which) {
        auto* parent = new QWidget;
        parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent));
        QApplication::setActiveWindow(parent);
        ASSERT_EQ(QApplication::activeWindow(), parent);
        // Once the dialog is up, its parent goes.
        auto* watch = new QTimer(parent);
        QObject::connect(watch, &QTimer::timeout, parent, [parent] {
            auto* dialog = parent->findChild<QDialog*>();
            if (dialog && dialog->isVisible())
                delete parent;
        });
        watch->start(0);
        guardModal();
        if (which == 0)
            EXPECT_EQ(ui.AskText(), std::nullopt);
        else
            EXPECT_EQ(ui.ModalHtmlDialog(FileUrl(dir / "form.htm"), "dialogWidth:300px; dialogHeight:200px"), "");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

