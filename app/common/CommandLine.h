#pragma once
// The editor's and the viewer's command lines, GNU fashion, read before any
// application object exists: --help and --version on standard output with
// status 0, a wrong option on standard error after the program's name with
// status 2. Qt's own options (-platform, -style, ...) are accepted and left
// to the application object.

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

namespace pavilo {

// A parser with the help and version options and Qt's own; the program
// adds its options.
void PrepareParser(QCommandLineParser& parser, const QString& description);

// Describes a program's command line on parser: PrepareParser, then its
// options and arguments, their texts through QCoreApplication::translate.
using TDescribeCommandLine = void (*)(QCommandLineParser& parser);

// Describes the command line on parser and reads the arguments. Help,
// version or a wrong option end the program: their status is the answer
// (the text written); otherwise none, and the parser holds what was read.
// Help and errors are written in the user's language: the description is
// made again once the program's translation and Qt's are loaded.
std::optional<int> ParseCommandLineOrExit(QCommandLineParser& parser, TDescribeCommandLine describe,
                                          const char* program, int argc, char** argv);

// A wrong command line found once it was read, before the program made its
// application object: text, translated in context with %1... filled from
// args, after the program's name and the pointer to --help, on standard
// error. Returns the status, 2.
int UsageError(const char* program, const char* context, const char* text, const QStringList& args = {});

} // namespace pavilo
