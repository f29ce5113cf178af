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

// Reads the arguments. Help, version or a wrong option end the program:
// their status is the answer (the text written); otherwise none, and the
// parser holds what was read.
std::optional<int> ParseCommandLineOrExit(QCommandLineParser& parser, const char* program, int argc, char** argv);

} // namespace pavilo
