#pragma once
// The command line of the editor: the run switches and the documents to open.
//
// Arguments are read in order. "/run" and "/run:quiet", in any letter case,
// set the run mode, the last one winning. Another argument beginning with
// "/" is ignored when it is a single word ("/nosplash"); every other
// argument, absolute paths included, names a document.

#include <string>
#include <vector>

namespace pavilo {

enum TRunMode { rmNormal = 0, rmRun = 1, rmRunQuiet = 2 };

struct TCommandLine {
    TRunMode RunMode = rmNormal;
    std::vector<std::string> Documents; // in command-line order
};

TCommandLine ParseCommandLine(const std::vector<std::string>& args);

} // namespace pavilo
