#pragma once
// Whether a show may start a program for a document. A document comes from
// anywhere, so the first time its show reaches a program this user has not
// allowed for it, the user is asked: "Start" allows it for the rest of the
// run, "Always for this presentation" remembers it in the settings store
// (per document path and program), "Don't start" starts nothing.

#include <set>
#include <string>

namespace pavilo {

class TSettingsStore;

class TLaunchPermission {
public:
    // Without a store nothing is remembered beyond the run.
    explicit TLaunchPermission(TSettingsStore* store);

    bool MayStart(const std::string& documentPath, const std::string& program);

private:
    TSettingsStore* m_store;
    std::set<std::string> m_allowedThisRun;
};

} // namespace pavilo
