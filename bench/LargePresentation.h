#pragma once
// The large presentation of the tree and editor benchmarks: chapters of 99
// small pages each (2,000 chapters are 200,000 nodes), and the median of a
// series of timings.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"

namespace pavilo::bench {

// Writes folder/<stem>_<chapters>.pvp and answers its path.
inline std::string WriteLargePresentation(const std::string& folder, const std::string& stem, int chapters)
{
    TFileNode file;
    auto* root = new TRootNode;
    root->SetTitle("Large");
    root->SetParent(&file);
    for (int c = 0; c < chapters; ++c) {
        auto* chapter = new TPageNode;
        chapter->SetTitle("Chapter " + std::to_string(c));
        chapter->SetParent(root);
        for (int p = 0; p < 99; ++p) {
            auto* page = new TPageNode;
            page->SetTitle("Page " + std::to_string(p));
            page->Source().SetText("<html><body><p>page</p></body></html>");
            page->SetParent(chapter);
        }
    }
    const std::string path = folder + "/" + stem + "_" + std::to_string(chapters) + ".pvp";
    if (!SaveDocument(path, &file))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return path;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace pavilo::bench
