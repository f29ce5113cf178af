#pragma once
// The commands of pavilo-doc. Each command lives in its own file and
// registers itself; main() dispatches on the first argument.
//
// A command returns the exit status. Failures: throw pavilo::Exception (exit
// 1, "pavilo-doc: " and its message on standard error). Wrong arguments:
// throw TUsageError (exit 2 with the command's usage line). The options a
// command takes are its table; main() reads them (Options.h).

#include <string>
#include <vector>

#include "Options.h"
#include "base/Exception.h"

namespace pavilo::doc {

struct TDocCommand {
    const char* Name;
    const char* Usage; // the arguments after the command name
    int (*Run)(const TDocArgs& args);
    std::vector<TOptionSpec> Options = {};
};

class TUsageError : public Exception {
public:
    TUsageError() : Exception("usage") {}
};

bool RegisterCommand(const TDocCommand& command);
const std::vector<TDocCommand>& Commands();

// What the program writes before each message on standard error.
inline constexpr const char* kProgramName = "pavilo-doc";

} // namespace pavilo::doc

// Registers a command from its file: PAVILO_DOC_COMMAND(dump, "FILE", runDump)
#define PAVILO_DOC_COMMAND(name, usage, fn) \
    static const bool registered_##name = ::pavilo::doc::RegisterCommand({#name, usage, fn})
