#pragma once
// Where the program is and where its own files are. An installed program
// lives in ".../bin" and keeps its files (help book, pages, samples) in
// ".../share/pavilo"; in a build tree they sit beside the program. None of
// these functions fails.

#include <string>
#include <string_view>

namespace pavilo {

// The folder of the running executable, with a trailing "/" ("/" when the
// executable cannot be named).
const std::string& ExecutableDirectory();

// The installed data folder of a program in programFolder, whether or not
// it exists: "../share/pavilo" from it, without a trailing "/".
std::string InstalledDataDirectoryFrom(std::string_view programFolder);
// The program's own files folder for a program in programFolder: the
// installed data folder when it is a folder, else programFolder itself;
// without a trailing "/".
std::string ProgramDataDirectoryFrom(std::string_view programFolder);

} // namespace pavilo
