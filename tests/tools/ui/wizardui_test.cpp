#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "model/PVPObjModel.h"
#include "model/wizards/wizobj.h"
#include "shell/ui/Dialogs.h"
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
    QTimer::singleShot(60000, qApp, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the page did not close its window";
            w->close();
        }
    });
}

std::unique_ptr<TElementWizardNode> formWizard(const std::string& funcName, const std::string& form)
{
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
    EXPECT_EQ(ui.PickFile("Pictures|*.gif", true, "/pics/"), "/pics/a.gif");
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].Kind, TFileDialogRequest::fdOpen);
    EXPECT_EQ(answerer.Requests[0].Filter, "Pictures|*.gif");
    EXPECT_EQ(answerer.Requests[0].InitialDir, "/pics/");
    answerer.DefaultFile.reset();
    EXPECT_EQ(ui.PickFile("Pictures|*.gif", false, ""), std::nullopt);
    // No insert-link dialog yet.
    EXPECT_EQ(ui.AskLink(), std::nullopt);
}

TEST(WizardUI, AskTextFromTheTextDialog)
{
    TWizardUI ui;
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
    answer("", true);
    EXPECT_EQ(ui.AskText(), std::vector<std::string>());
    answer("never", false);
    EXPECT_EQ(ui.AskText(), std::nullopt);
}

TEST(WizardUI, ScreenAndProgramFolder)
{
    TWizardUI ui;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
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
    EXPECT_EQ(ui.ModalHtmlDialog(FileUrl(dir / "form.htm"), "dialogWidth:300px; dialogHeight:200px; center:yes"),
              "<p>3</p>");

    WriteFileBytes(dir / "nothing.htm", "<html><body><script>window.close();</script></body></html>");
    guardModal();
    EXPECT_EQ(ui.ModalHtmlDialog(FileUrl(dir / "nothing.htm"), "dialogWidth:300px; dialogHeight:200px"), "");
}

TEST(WizardUI, ModalFormWizardEndToEnd)
{
    TTempDir dir;
    // The form reads the variables the wizard put into it.
    auto wizard = formWizard("ElementFromHTMLDialog2",
                             "<html><body><script>\r\n"
                             "window.returnValue = '<b>' + docpath + '|' + apppath + '</b>';\r\n"
                             "window.close();\r\n"
                             "</script></body></html>");
    TWizardUI ui;
    guardModal();
    std::unique_ptr<TNode> made = RunWizard(*wizard, "BaseURL=\"" + dir.Path() + "/\"; Width=320; Height=240", ui);
    auto* element = dynamic_cast<TElementNode*>(made.get());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Source().Text(), "<b>" + dir.Path() + "/|" + ui.AppDirectory() + "</b>\r\n");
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

