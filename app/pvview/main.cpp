// pvview: the separate viewer. Plays one document full screen with the
// editor's player and ends when the show is closed.
//
//   pvview [/nosplash] FILE
//   pvview --help | --version

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <cstdio>
#include <cstring>

#include "PaviloDesktop.h"
#include "app/common/CommandLine.h"
#include "app/common/ProgramStart.h"
#include "app/pvview/Viewer.h"
#include "platform/qt/QtSettingsStore.h"
#include "playback/ui/FullScreenView.h"
#include "shell/ProductInfo.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"

using namespace pavilo;

namespace {

// The document of the command line: the first argument that is not a
// switch ("/nosplash"; an absolute path is a document).
QString DocumentArgument(const QStringList& args)
{
    for (const QString& arg : args) {
        const bool isSwitch = arg.startsWith(u'/') && arg.indexOf(u'/', 1) < 0;
        if (!isSwitch && !arg.isEmpty())
            return arg;
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    FillProductInfo(qWebEngineChromiumVersion());
    // The command line is read before anything needs a display.
    QCommandLineParser parser;
    const TDescribeCommandLine describe = [](QCommandLineParser& parser) {
        PrepareParser(parser, QCoreApplication::translate("TViewerOptions", "Plays a presentation full screen."));
        parser.addPositionalArgument(QCoreApplication::translate("TViewerOptions", "file"),
                                     QCoreApplication::translate("TViewerOptions", "The presentation to play."),
                                     QStringLiteral("[/nosplash] FILE"));
    };
    if (const std::optional<int> ended = ParseCommandLineOrExit(parser, describe, "pvview", argc, argv))
        return *ended;
    const QString path = DocumentArgument(parser.positionalArguments());
    if (path.isEmpty())
        return UsageError("pvview", "TViewerOptions", QT_TRANSLATE_NOOP("TViewerOptions", "no presentation named"));
    PrepareBrowserProgram();
    TApplication app(argc, argv);
    SetProgramNames(app);
    // The viewer's windows belong to the program's desktop entry.
    TApplication::setDesktopFileName(QString::fromLatin1(desktop::AppId));
    TProgramRun run;

    TQtSettingsStore store;
    TViewer viewer(store);
    QString error;
    if (!viewer.Open(path, error)) {
        MessageDlg(error, mtError, mbOK);
        return 1;
    }
    TFullScreenView* player = viewer.Play();
    QObject::connect(player, &TFullScreenView::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
