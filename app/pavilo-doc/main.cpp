// pavilo-doc: the document core on the command line.
//
//   pavilo-doc COMMAND [ARGUMENT | OPTION]...
//   pavilo-doc --help | --version

#include <cstdio>
#include <cstring>
#include <iostream>

#include "Command.h"
#include "Escape.h"
#include "shell/ProductInfo.h"

namespace pavilo::doc {

namespace {
// A function-local static is built on first use. The RegisterCommand calls that run during other
// files' static initialization can therefore fill it safely, whatever order the files initialize
// in.
std::vector<TDocCommand>& registry()
{
    static std::vector<TDocCommand> commands;
    return commands;
}

// When only is null, every registered command is listed, in registration order. The first line
// starts with "Usage: " and the later lines are indented by seven spaces so the program names line
// up.
void usageLines(std::ostream& out, const TDocCommand* only)
{
    bool first = true;
    for (const TDocCommand& c : registry()) {
        if (only && &c != only)
            continue;
        out << (first ? "Usage: " : "       ") << kProgramName << " " << c.Name << " " << c.Usage << "\n";
        first = false;
    }
}

// A wrong command line: what is wrong, the command's usage, status 2.
int usageError(const std::string& what, const TDocCommand* only)
{
    // An empty what means the command itself threw TUsageError, so only the usage lines and the
    // hint are printed.
    if (!what.empty())
        std::cerr << kProgramName << ": " << Escaped(what) << "\n";
    if (only)
        usageLines(std::cerr, only);
    std::cerr << "Try '" << kProgramName << " --help' for more information.\n";
    return 2;
}

int help()
{
    usageLines(std::cout, nullptr);
    std::cout << "       " << kProgramName << " --help | --version\n\n"
              << "Reads, converts and checks Pavilo presentations and toolboxes, and installs packages,\n"
              << "without a display. Names and titles from files are written with their control\n"
              << "characters escaped.\n\n"
              << "Exit status: 0 done, 1 failed (the reason on standard error), 2 wrong command line.\n";
    return 0;
}
} // namespace

// It returns true so that a file can keep the result in a static bool, which makes the
// registration run during static initialization.
bool RegisterCommand(const TDocCommand& command)
{
    registry().push_back(command);
    return true;
}

const std::vector<TDocCommand>& Commands()
{
    return registry();
}

} // namespace pavilo::doc

int main(int argc, char** argv)
{
    using namespace pavilo::doc;
    // Without a command word there is no usage to show, so the result is only the hint and status
    // 2.
    if (argc < 2)
        return usageError("no command given", nullptr);
    const std::string first = argv[1];
    if (first == "--help" || first == "-h")
        return help();
    if (first == "--version")
        return std::cout << pavilo::VersionText(kProgramName), 0;
    // Commands are matched by their exact name, and the first registered match runs.
    for (const TDocCommand& c : Commands()) {
        if (first != c.Name)
            continue;
        std::string error;
        const std::vector<std::string> words(argv + 2, argv + argc);
        // A "--help" anywhere after the command prints just that command's usage. Words after "--"
        // are arguments, so a "--help" there is passed on instead.
        for (const std::string& word : words) {
            if (word == "--")
                break;
            if (word == "--help")
                return usageLines(std::cout, &c), 0;
        }
        // Options are checked against the command's declared option list. On a rejection,
        // ParseOptions fills in error and main exits with status 2.
        std::optional<TDocArgs> args = ParseOptions(words, c.Options, error);
        if (!args)
            return usageError(error, &c);
        // TUsageError becomes status 2 with the usage lines. Any other exception has its message
        // escaped onto standard error and gives status 1.
        try {
            return c.Run(*args);
        } catch (const TUsageError&) {
            return usageError({}, &c);
        } catch (const pavilo::Exception& e) {
            std::cerr << kProgramName << ": " << Escaped(e.Message()) << "\n";
            return 1;
        } catch (const std::exception& e) {
            std::cerr << kProgramName << ": " << Escaped(e.what()) << "\n";
            return 1;
        }
    }
    // A word longer than one character that starts with "-" is reported as an option. A lone "-"
    // is reported as an unknown command.
    if (first.size() > 1 && first[0] == '-')
        return usageError("unrecognized option '" + first + "'", nullptr);
    return usageError("unknown command '" + first + "'", nullptr);
}
