#pragma once
// Whether a show may start a program for a document. A document comes from
// anywhere, so the first time its show reaches a program this user has not
// allowed for it, the user is asked: "Start" allows it for the rest of the
// run, "Always for this presentation" remembers it in the settings store,
// "Don't start" starts nothing.
//
// An answer binds the document's name and bytes as last opened or saved
// (TFileNode::BytesHash) and the program file: its real path, size,
// modification time and the hash of its first megabyte. Other bytes under
// either name are asked about again. A document never read from or written
// to its file has nothing to bind for later runs: it is not offered Always.

#include <set>
#include <string>
#include <utility>
#include <vector>

class QString;

namespace pavilo {

class TFileNode;
class TSettingsStore;

class TLaunchPermission {
public:
    // Without a store nothing is remembered beyond the run.
    explicit TLaunchPermission(TSettingsStore* store);

    // Asks unless allowed before; document none is a tree without one.
    bool MayStart(const TFileNode* document, const std::string& program);
    // Asks once, before a show, about every program it can start that is
    // not allowed yet; the answer holds for each of them for the run, so
    // that no question comes in front of the audience.
    void AskBeforeShow(const TFileNode* document, const std::vector<std::string>& programs);

private:
    // Whether allowed this run or remembered for the document.
    bool allowed(const std::string& name, const std::string& program, bool rememberable) const;
    // Runs the question; true when the programs may start.
    bool ask(const QString& question, const std::vector<std::pair<std::string, std::string>>& programs, bool rememberable,
             bool beforeShow);

    TSettingsStore* m_store;
    std::set<std::string> m_allowedThisRun;
    std::set<std::string> m_refusedThisRun;
};

} // namespace pavilo
