#include "app/common/CommandLine.h"

#include <QFile>

#include <cstdio>

#include "shell/ProductInfo.h"

namespace pavilo {

namespace {

// The options QGuiApplication and QApplication take themselves.
constexpr const char* kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                           "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                           "style", "stylesheet", "display", "geometry", "title", "name",
                                           "qmljsdebugger"};
constexpr const char* kQtSwitches[] = {"reverse", "widgetcount", "sync", "nograb", "dograb"};

} // namespace

void PrepareParser(QCommandLineParser& parser, const QString& description)
{
    parser.setApplicationDescription(description);
    // Qt's own options are written with one dash: "-platform offscreen".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    for (const char* name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtSwitches) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

std::optional<int> ParseCommandLineOrExit(QCommandLineParser& parser, const char* program, int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    if (!parser.parse(args)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program,
                     qPrintable(parser.errorText()), program);
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // The usage line names the program, not the path it was started by.
        QString text = parser.helpText();
        const QString usage = QStringLiteral("Usage: ");
        if (text.startsWith(usage)) {
            const qsizetype end = text.indexOf(u' ', usage.size());
            text.replace(usage.size(), end - usage.size(), QString::fromLatin1(program));
        }
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::fputs(VersionText(program).c_str(), stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace pavilo
