/*
 * Reads a program's command line in GNU fashion before it has an application object, with Qt's own
 * options accepted as hidden options so they pass through to that object later.
 * ParseCommandLineOrExit parses once with untranslated texts and returns nothing when the program
 * should go on. Only when help or an error must be written does it make a short-lived
 * QCoreApplication through TProgramLanguage, install the translations, describe a second parser
 * and parse again, so the written text is in the user's language. UsageError uses the same object
 * for errors found after parsing.
 */
#include "app/common/CommandLine.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "gui/Translations.h"
#include "shell/ProductInfo.h"

namespace pavilo {

namespace {

// The options QGuiApplication and QApplication take themselves.
constexpr const char* kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                           "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                           "style", "stylesheet", "display", "geometry", "title", "name",
                                           "qmljsdebugger"};
constexpr const char* kQtSwitches[] = {"reverse", "widgetcount", "sync", "nograb", "dograb"};

// Help and errors in the user's language, before the program has made its
// application object. The translations need one; named as the program, it
// gives the usage line the program's name rather than the path it was
// started by.
class TProgramLanguage {
public:
    // The members m_name, m_count and m_argv are declared before m_app, so they are built first
    // and stay valid while the application object lives, as Qt requires of argc and argv.
    explicit TProgramLanguage(const char* program) : m_name(program), m_app(m_count, m_argv)
    {
        InstallTranslations(m_app);
    }

private:
    QByteArray m_name;
    int m_count = 1;
    // The one argument points into m_name's own buffer, and the array ends with the null pointer
    // argv conventionally carries.
    char* m_argv[2] = {m_name.data(), nullptr};
    QCoreApplication m_app;
};

int printUsageError(const char* program, const QString& text)
{
    const QString hint = QCoreApplication::translate("TCommandLine", "Try '%1 --help' for more information.")
                             .arg(QString::fromLatin1(program));
    std::fprintf(stderr, "%s: %s\n%s\n", program, text.toLocal8Bit().constData(), hint.toLocal8Bit().constData());
    // Status 2 is the GNU status for a wrong command line.
    return 2;
}

} // namespace

void PrepareParser(QCommandLineParser& parser, const QString& description)
{
    parser.setApplicationDescription(description);
    // Qt's own options are written with one dash: "-platform offscreen".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    for (const char* name : kQtValueOptions) {
        // A value name makes the option take the next word, so "-platform offscreen" does not
        // leave "offscreen" as a file argument.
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

std::optional<int> ParseCommandLineOrExit(QCommandLineParser& parser, TDescribeCommandLine describe,
                                          const char* program, int argc, char** argv)
{
    describe(parser);
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    // This first parse runs without translations and only decides what happens next.
    const bool read = parser.parse(args);
    // Help wins over version: with both given, the help text is written.
    if (read && !parser.isSet(QStringLiteral("help"))) {
        if (!parser.isSet(QStringLiteral("version")))
            return std::nullopt;
        std::fputs(VersionText(program).c_str(), stdout);
        return 0;
    }
    // The language object lives to the end of the function, so every text below is formed with the
    // translations loaded.
    const TProgramLanguage language(program);
    QCommandLineParser translated;
    // The first parser's texts were translated by describe before any translation existed, so they
    // are made again here.
    describe(translated);
    // The result is ignored; it equals read, and parsing again forms the error text with the
    // translations in place.
    translated.parse(args);
    if (!read)
        return printUsageError(program, translated.errorText());
    std::fputs(translated.helpText().toLocal8Bit().constData(), stdout);
    return 0;
}

int UsageError(const char* program, const char* context, const char* text, const QStringList& args)
{
    const TProgramLanguage language(program);
    // Each arg fills the lowest-numbered %n still left, so args are given in placeholder order.
    QString message = QCoreApplication::translate(context, text);
    for (const QString& arg : args)
        message = message.arg(arg);
    return printUsageError(program, message);
}

} // namespace pavilo
