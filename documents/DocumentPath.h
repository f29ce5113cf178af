#pragma once
// How two document names are told apart: as the file system tells files
// apart. Links are followed and "." and ".." resolved, letter case counts;
// a name that does not exist (yet) compares by its resolved folder and its
// own spelling. Untitled names ("?Untitled.pvp") compare as written.

#include <string>
#include <string_view>

namespace pavilo {

// The name as the file system resolves it (std::filesystem::weakly_canonical);
// an untitled or relative name, or one that cannot be resolved, as given.
std::string DocumentIdentity(std::string_view fileName);
bool SameDocument(std::string_view a, std::string_view b);

} // namespace pavilo
