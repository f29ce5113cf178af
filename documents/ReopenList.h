#pragma once
// The reopen list of the File menu: the closed documents of the open-document
// collection, most recent first, at most six presentations and then at most
// three toolboxes, numbered "&1 " onwards in one run. Untitled documents and
// entries without a name are never offered.

#include <string>
#include <string_view>
#include <vector>

namespace pavilo {

class TFileCollection;

inline constexpr int kMaxReopenPresentations = 6;
inline constexpr int kMaxReopenToolboxes = 3;

// Whether a document name is a toolbox's (".pvt", any case).
bool IsToolboxFileName(std::string_view fileName);

struct TReopenEntry {
    int DocumentId = 0;
    // "&1 /home/ann/Tour.pvp"
    std::string Caption;
};

struct TReopenList {
    std::vector<TReopenEntry> Presentations;
    std::vector<TReopenEntry> Toolboxes;
    bool Empty() const { return Presentations.empty() && Toolboxes.empty(); }
};

TReopenList ReopenList(const TFileCollection& files);

} // namespace pavilo
