// pavedit: the editor's entry. Reads the command line, shows the splash,
// creates the main window and runs the event loop. --help, --version and
// --export-xml need no display.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "PaviloDesktop.h"
#include "PaviloVersion.h"
#include "app/common/CommandLine.h"
#include "app/common/ProgramStart.h"
#include "base/Exception.h"
#include "base/OutputFile.h"
#include "documents/DocumentLock.h"
#include "documents/RecentlyUsed.h"
#include "documents/RecoveryStore.h"
#include "model/export/XmlExport.h"
#include "model/stream/StrmPers.h"
#include "documents/MemorySettingsStore.h"
#include "platform/qt/FileTypes.h"
#include "platform/qt/InstanceChannel.h"
#include "platform/qt/QtSettingsStore.h"
#include "playback/print/ui/Handout.h"
#include "playback/print/ui/PageSetupStore.h"
#include "playback/print/ui/PrintForm.h"
#include "shell/ProductInfo.h"
#include "shell/RunMode.h"
#include "gui/Application.h"
#include "shell/ui/AboutDlg.h"
#include "gui/InfoDialog.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/SplashDlg.h"

namespace {

using namespace pavilo;

// The editor's options: the one parser of its command line.
struct TEditorOptions {
    Q_DECLARE_TR_FUNCTIONS(TEditorOptions)

public:
    QCommandLineParser Parser;
    static inline const QString ExportXml = QStringLiteral("export-xml");
    static inline const QString ExportPdf = QStringLiteral("export-pdf");
    static inline const QString WithNotes = QStringLiteral("with-notes");
    static inline const QString Layout = QStringLiteral("layout");
    static inline const QString Paper = QStringLiteral("paper");
    static inline const QString Landscape = QStringLiteral("landscape");
    static inline const QString RegisterTypes = QStringLiteral("register-file-types");
    static inline const QString UnregisterTypes = QStringLiteral("unregister-file-types");

    static void Describe(QCommandLineParser& parser)
    {
        PrepareParser(parser, tr("Authoring tool for interactive HTML presentations.\n"
                                 "Opens the named presentations (.pvp) and toolboxes (.pvt); "
                                 "/run or /run:quiet plays the current page at once."));
        parser.addOptions({
            {ExportXml, tr("Writes the document IN as XML to OUT and exits.")},
            {ExportPdf, tr("Prints every page of the presentation IN into the PDF file OUT, without a display or "
                           "a printer, and exits.")},
            {WithNotes, tr("With --export-pdf: each page's notes follow the page.")},
            {Layout,
             tr("With --export-pdf: pages a sheet (1, 2, 3, 4, 6 or 9), or notes for each page above its notes."),
             QStringLiteral("N|notes")},
            {Paper, tr("With --export-pdf: the paper (A4, Letter, A3, A5 or Legal); by default the locale's."),
             tr("NAME")},
            {Landscape, tr("With --export-pdf: sheets across.")},
            {RegisterTypes, tr("Makes this program the one that opens presentations and toolboxes on this desktop, "
                               "for this user, and exits.")},
            {UnregisterTypes, tr("Takes back what --register-file-types wrote, and exits.")},
        });
        parser.addPositionalArgument(tr("files"), tr("Documents to open, or IN OUT with --export-xml or --export-pdf."),
                                     QStringLiteral("[/run | /run:quiet] [FILE...]"));
    }
};

// A message on standard error, after the program's name.
void printError(const QString& text)
{
    std::fprintf(stderr, "pavedit: %s\n", text.toLocal8Bit().constData());
}

// A wrong command line, found before the application object is made.
int usageError(const char* text, const QStringList& args = {})
{
    return UsageError("pavedit", "TEditorOptions", text, args);
}

// The command-line face: the file types and the XML export, which no menu
// reaches.
int RunConsole(int argc, char** argv, const TEditorOptions& options)
{
    const bool types = options.Parser.isSet(options.RegisterTypes) || options.Parser.isSet(options.UnregisterTypes);
    if (!types && options.Parser.positionalArguments().size() != 2)
        return usageError(QT_TRANSLATE_NOOP("TEditorOptions", "--export-xml needs IN and OUT"));
    QCoreApplication app(argc, argv);
    SetProgramNames(app);
    const QCommandLineParser& parser = options.Parser;
    if (types) {
        QString error;
        // Without a window there is no one to ask: another program's default
        // is kept.
        const bool done = parser.isSet(options.RegisterTypes)
                              ? RegisterFileTypes(QCoreApplication::applicationFilePath(),
                                                  [](const QString& type, const QString& current) {
                                                      printError(
                                                          TEditorOptions::tr("%1 stays with %2").arg(type, current));
                                                      return false;
                                                  },
                                                  &error)
                              : UnregisterFileTypes(&error);
        if (!done) {
            std::fprintf(stderr, "pavedit: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    try {
        std::unique_ptr<TNode> document = LoadDocument(args[0].toStdString());
        ExportXml(args[1].toStdString(), document.get());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pavedit: %s\n", e.what());
        return 1;
    }
    return 0;
}

// --export-pdf IN OUT [--with-notes] [--layout N|notes] [--paper NAME]
// [--landscape]: the presentation as a printed handout, without a display
// or a printer.
int RunPdfExport(int argc, char** argv, const TEditorOptions& given)
{
    const QCommandLineParser& parser = given.Parser;
    THandoutOptions options;
    if (parser.isSet(given.Layout)) {
        const QString text = parser.value(given.Layout);
        const std::optional<THandoutLayout> layout = HandoutLayoutFromName(text.toStdString());
        if (!layout) {
            return usageError(
                QT_TRANSLATE_NOOP("TEditorOptions", "--layout takes 1, 2, 3, 4, 6, 9 or notes, not \"%1\""), {text});
        }
        options.Layout = *layout;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        return usageError(QT_TRANSLATE_NOOP("TEditorOptions", "--export-pdf needs IN and OUT"));
    }
    std::optional<QPageSize> paper;
    if (parser.isSet(given.Paper)) {
        const QString text = parser.value(given.Paper);
        paper = HandoutPaperFromName(text);
        if (!paper) {
            return usageError(
                QT_TRANSLATE_NOOP("TEditorOptions", "--paper takes A4, Letter, A3, A5 or Legal, not \"%1\""), {text});
        }
    }
    // Pages are drawn off screen; no window system is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareBrowserProgram();
    TApplication app(argc, argv);
    SetProgramNames(app);
    TProgramRun run;
    options.Paper = paper ? *paper : DefaultHandoutPaper();
    options.WithNotes = parser.isSet(given.WithNotes);
    if (parser.isSet(given.Landscape))
        options.Orientation = QPageLayout::Landscape;
    try {
        std::unique_ptr<TNode> document = LoadDocument(args[0].toStdString());
        TMemorySettingsStore defaults;
        std::string error;
        const bool written = ExportHandoutPdf(document.get(), args[1], LoadPageSetup(defaults), options, error,
                                              [](const std::string& title) {
                                                  printError(TEditorOptions::tr("left out (no page): %1")
                                                                 .arg(QString::fromStdString(title)));
                                              });
        if (!written) {
            std::fprintf(stderr, "pavedit: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pavedit: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    FillProductInfo(qWebEngineChromiumVersion());
    // The command line is read before anything needs a display.
    TEditorOptions options;
    if (const std::optional<int> ended =
            ParseCommandLineOrExit(options.Parser, TEditorOptions::Describe, "pavedit", argc, argv))
        return *ended;
    if (options.Parser.isSet(options.ExportPdf))
        return RunPdfExport(argc, argv, options);
    if (options.Parser.isSet(options.ExportXml) || options.Parser.isSet(options.RegisterTypes) ||
        options.Parser.isSet(options.UnregisterTypes))
        return RunConsole(argc, argv, options);

    PrepareBrowserProgram();
    TApplication app(argc, argv);
    SetProgramNames(app);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktop::AppId));
    TProgramRun run;

    // 1. The run mode and the documents, before anything is shown; Qt's own
    // options (-platform, -style, ...) were read as options.
    std::vector<std::string> args;
    for (const QString& arg : options.Parser.positionalArguments())
        args.push_back(QFile::encodeName(arg).toStdString());
    const TCommandLine commandLine = ParseCommandLine(args);

    // One editor per user and display: a running one takes the documents
    // (as absolute paths) and comes to the front, and this start ends. A run
    // that only takes a screenshot is one of its own.
    TInstanceChannel channel(qEnvironmentVariableIsEmpty("PAVILO_SCREENSHOT") ? TInstanceChannel::DefaultPath()
                                                                              : QString());
    {
        TCommandLine handed = commandLine;
        for (std::string& path : handed.Documents)
            path = QFile::encodeName(QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath())
                       .toStdString();
        if (channel.HandOffOrListen(handed) == TInstanceChannel::ioHandedOff)
            return 0;
    }

    // 2. The splash, but for the quiet run.
    std::unique_ptr<TSplashDlg> splash;
    if (commandLine.RunMode < rmRunQuiet) {
        splash = std::make_unique<TSplashDlg>();
        splash->SetMessage1(QObject::tr("Initializing application..."));
        splash->SetMessage2(QString());
        splash->ShowNow();
    }

    // 3. The information dialog, with the user's flags.
    TQtSettingsStore store;
    TInfoDialog info(store);
    // 4. The browser engine: one too old for the pages ends the program
    // before anything is written.
    if (!BrowserVersionSufficient(ProductInfo().BrowserVersion)) {
        if (splash)
            splash->hide();
        info.ShowPage(0);
        return 1;
    }
    // 5. The document types: page 6 offers to register them. A run that
    // only takes a screenshot has nobody to ask.
    if (qEnvironmentVariableIsEmpty("PAVILO_SCREENSHOT") && !IsFileTypeRegistered()) {
        // The splash stays on top; it steps aside while the page asks.
        if (splash)
            splash->hide();
        info.ShowPage(6);
        if (splash)
            splash->ShowNow();
    }

    QApplication::setOverrideCursor(Qt::BusyCursor);
    TMainForm mainForm(store, nullptr, TRecoveryStore::DefaultFolder());
    mainForm.SetCommandLine(commandLine);
    mainForm.Documents().SetDesktopSession(RecentlyUsedPath(), DefaultLockFolder(),
                                           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                               ? qgetenv("DISPLAY").toStdString()
                                               : qgetenv("WAYLAND_DISPLAY").toStdString());
    QObject::connect(&channel, &TInstanceChannel::Requested, &mainForm, &TMainForm::OpenHandedDocuments);
    if (splash)
        mainForm.OnLoadingMessage = [&splash](const QString& text) { splash->SetMessage2(text); };
    QApplication::restoreOverrideCursor();

    mainForm.show();
    mainForm.FirstShowing();
    if (splash) {
        splash->CloseTimer.start();
        splash->SetMessage1(QObject::tr("Initializing application...done"));
        splash->SetMessage2(QString());
    }
    // 8. The quick-start page, unless the user turned it off (or nobody is
    // there to see it).
    if (commandLine.RunMode == rmNormal && qEnvironmentVariableIsEmpty("PAVILO_SCREENSHOT") &&
        mainForm.AboutBox().QuickStart()) {
        if (splash)
            splash->hide();
        mainForm.AboutBox().ShowQuickStart();
    }

    // PAVILO_SCREENSHOT=FILE: once the window has settled (PAVILO_SCREENSHOT_DELAY
    // ms, 3000 by default), the screen goes to FILE and the editor closes as a
    // user would close it. scripts/run uses it where no display is at hand.
    const QString screenshot = qEnvironmentVariable("PAVILO_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        bool ok = false;
        int delay = qEnvironmentVariableIntValue("PAVILO_SCREENSHOT_DELAY", &ok);
        QTimer::singleShot(ok ? delay : 3000, &mainForm, [&mainForm, screenshot] {
            QScreen* screen = QGuiApplication::primaryScreen();
            // Written as every output file is: a link under the name is replaced.
            TOutputFile file(NativeFileSystem(), QFile::encodeName(screenshot).toStdString());
            const bool saved =
                screen && file.Create() &&
                screen->grabWindow(0).save(QFile::decodeName(QByteArray::fromStdString(file.TemporaryPath())), "PNG") &&
                file.Commit();
            std::fprintf(saved ? stdout : stderr, saved ? "%s\n" : "pavedit: cannot write %s\n",
                         screenshot.toLocal8Bit().constData());
            std::fflush(stdout);
            mainForm.close();
        });
    }
    return app.exec();
}
