/*
 * Builds the File menu's reopen list from the collection in its own order. Closed entries that
 * have a name and are not untitled go to presentations or toolboxes, then every caption is
 * numbered in one run.
 */
#include "documents/ReopenList.h"

#include "base/Paths.h"
#include "documents/PVPStore.h"
#include "model/DocumentNodes.h"

namespace pavilo {

bool IsToolboxFileName(std::string_view fileName)
{
    return HasExtension(fileName, ".pvt");
}

TReopenList ReopenList(const TFileCollection& files)
{
    TReopenList list;
    for (int i = 0; i < files.Count(); ++i) {
        const TFileCollectionItem* item = files.Items(i);
        if (!item->Closed() || item->FileName().empty() || IsUntitledName(item->FileName()))
            continue;
        const bool toolbox = IsToolboxFileName(item->FileName());
        std::vector<TReopenEntry>& kind = toolbox ? list.Toolboxes : list.Presentations;
        // A kind that is full skips its later entries, while the loop still fills the other kind.
        if (static_cast<int>(kind.size()) < (toolbox ? kMaxReopenToolboxes : kMaxReopenPresentations))
            kind.push_back({item->ID(), item->FileName()});
    }
    int number = 1;
    // Presentations are numbered first: two presentations and three toolboxes give &1 and &2, then
    // &3 to &5.
    for (std::vector<TReopenEntry>* kind : {&list.Presentations, &list.Toolboxes})
        for (TReopenEntry& entry : *kind)
            entry.Caption = "&" + std::to_string(number++) + " " + entry.Caption;
    return list;
}

} // namespace pavilo
