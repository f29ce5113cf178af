#pragma once
// What the editor and the viewer do alike around their application object:
// the browser engine's schemes and limits before it exists, the program's
// names, icons and the document protocol of the run after.

#include <initializer_list>

class QCoreApplication;

namespace pavilo {

// Whether any of the options is among the program's arguments; read before
// an application object exists, to choose which one to make.
bool HasOption(int argc, char** argv, std::initializer_list<const char*> options);

// The options that need no display: help and version.
inline constexpr std::initializer_list<const char*> kConsoleOptions = {"--help", "-h", "--version", "-v", "--help-all"};

// Before the application object: the pvp and res schemes, the engine's
// limits, a quiet engine log, and pages' access to the files their
// document refers to.
void PrepareBrowserProgram();

// The organisation, program name and version the settings and --version use,
// and the program's language: its translation and Qt's own for the user's
// locale, before any window or help text is made.
void SetProgramNames(QCoreApplication& app);

// After the application object: the fallback icon theme, the window icon
// and the document protocol, which ends with this object.
class TProgramRun {
public:
    TProgramRun();
    ~TProgramRun();
    TProgramRun(const TProgramRun&) = delete;
    TProgramRun& operator=(const TProgramRun&) = delete;
};

} // namespace pavilo
