/*
 * Sorts the arguments into the run mode and the document list in one pass, ignoring single-word
 * switches.
 */
#include "shell/RunMode.h"

#include "base/AsciiCase.h"

namespace pavilo {

TCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    TCommandLine line;
    for (const std::string& arg : args) {
        if (EqualsIgnoringCase(arg, "/run"))
            line.RunMode = rmRun;
        else if (EqualsIgnoringCase(arg, "/run:quiet"))
            line.RunMode = rmRunQuiet;
        // A switch is one word; "/home/ann/Tour.pvp" is a document.
        else if (!arg.empty() && arg[0] == '/' && arg.find('/', 1) == std::string::npos)
            continue;
        else
            line.Documents.push_back(arg);
    }
    return line;
}

} // namespace pavilo
