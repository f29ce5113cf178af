/*
 * Answers the wizards' questions with Qt windows: file and link requests go through the shared
 * dialog functions, free text through TTextDialog, HTML forms through the two HTML dialog classes,
 * and sizes through the primary screen and the current style's pixel metrics. Strings cross the
 * interface as std::string, converted from and to QString at each call. WizardUI hands out one
 * instance for the whole process.
 */
#include "tools/ui/WizardUI.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include "model/ContentNodes.h"
#include "gui/Dialogs.h"
#include "tools/ui/HtmlModalDialog.h"
#include "tools/ui/ShowHTMLDialog.h"
#include "tools/ui/TextDialog.h"

namespace pavilo {

namespace {

QSize screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size is 0 by 0.
    return screen ? screen->geometry().size() : QSize(0, 0);
}

int metric(QStyle::PixelMetric m)
{
    return QApplication::style()->pixelMetric(m);
}

} // namespace

std::optional<std::string> TWizardUI::PickFile(const std::string& filter, bool preview, const std::string& startDir)
{
    TFileDialogRequest request;
    request.Preview = preview;
    request.Kind = TFileDialogRequest::fdOpen;
    request.Title = QCoreApplication::translate("TWizardUI", "Open");
    request.Filter = QString::fromStdString(filter);
    request.InitialDir = QString::fromStdString(startDir);
    std::optional<QString> path = RunFileDialog(request);
    // A cancelled picker gives no path.
    if (!path)
        return std::nullopt;
    return path->toStdString();
}

std::optional<std::string> TWizardUI::AskLink()
{
    std::optional<QString> link = RunLinkDialog(m_store);
    if (!link)
        return std::nullopt;
    return link->toStdString();
}

std::optional<std::vector<std::string>> TWizardUI::AskText()
{
    // The parent may go while the dialog runs, and the dialog with it.
    QPointer<TTextDialog> dialog = new TTextDialog(QApplication::activeWindow());
    // exec runs a nested event loop; the QPointer turns null if the dialog was deleted meanwhile.
    const int result = dialog->exec();
    if (!dialog)
        return std::nullopt;
    // Read before the dialog is deleted.
    const QString text = dialog->SourceMemo()->toPlainText();
    delete dialog.data();
    // Nothing typed inserts nothing, as Cancel does.
    if (result != QDialog::Accepted || text.isEmpty())
        return std::nullopt;
    // Example: "a\nb\n" splits into "a", "b", "" and loses the last, giving two lines; "\n" alone
    // gives one empty line.
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break starts no line of its own.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    std::vector<std::string> out;
    for (const QString& line : lines)
        out.push_back(line.toStdString());
    return out;
}

std::string TWizardUI::ModalHtmlDialog(const std::string& fileUrl, const std::string& options)
{
    const THtmlDialogOptions o = ParseHtmlDialogOptions(options);
    // The options give the outer size; the page gets what the frame leaves.
    const QSize client(o.Width - 2 * DialogFrameWidth(), o.Height - 2 * DialogFrameHeight() - CaptionHeight());
    return THtmlModalDialog::Execute(QString::fromStdString(fileUrl), client, o.Center, QApplication::activeWindow())
        .toStdString();
}

bool TWizardUI::HtmlDialogWindow(const std::string& fileName, TPageNode& node)
{
    // The local file name becomes a file URL for the dialog.
    const QString url = QUrl::fromLocalFile(QString::fromStdString(fileName)).toString();
    return TCustomShowHTMLDialog::Execute(&node, url, QApplication::activeWindow()) == QDialog::Accepted;
}

int TWizardUI::ScreenWidth()
{
    return screenSize().width();
}

int TWizardUI::ScreenHeight()
{
    return screenSize().height();
}

int TWizardUI::DialogFrameWidth()
{
    return metric(QStyle::PM_MdiSubWindowFrameWidth);
}

int TWizardUI::DialogFrameHeight()
{
    return metric(QStyle::PM_MdiSubWindowFrameWidth);
}

int TWizardUI::CaptionHeight()
{
    return metric(QStyle::PM_TitleBarHeight);
}

std::string TWizardUI::AppDirectory()
{
    // The trailing slash lets callers append file names directly.
    return QCoreApplication::applicationDirPath().toStdString() + "/";
}

TWizardUI& WizardUI()
{
    // Created on first call and shared by every caller after.
    static TWizardUI ui;
    return ui;
}

} // namespace pavilo
