#pragma once
// The per-run name of the document URL protocol.
//
// Every start of the program forms a fresh name, "pvpmon-" and a new GUID
// (lower case, no braces), so no stored page can hold it: pages learn the
// prefix from the script object's base.

#include <string>

namespace pavilo {

inline constexpr const char* kPvpScheme = "pvp";

// A fresh name; raises Exception when no random source is available.
std::string NewMonikerName();
// The name of this run, formed on first use.
const std::string& MonikerName();
// The root URL: the page held in the page buffer ("pvp://" + name + "/").
std::string RootUrl();

// The name under which restricted documents' pages are served: a name of
// its own, with a GUID unrelated to MonikerName's, so a sealed page can
// neither guess the trusted name nor share an origin with trusted pages.
// Every request of a page, frame or worker of this origin is held to the
// program's own schemes, for as long as the run lasts.
const std::string& SealedMonikerName();
std::string SealedRootUrl();
// The root URL for a document of that trust.
std::string RootUrlFor(bool sealed);

} // namespace pavilo
