// Fuzz entry for link scanning. The first byte picks HTML or style sheet,
// the rest is the text. Every link must name the text it was found at: the
// LinkLength bytes at LinkPosition are the Link, so that the package
// installer rewrites exactly the reference and nothing else. A page of that
// HTML hands on, link by link, what a scan of it keeps.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/PVPObjModel.h"
#include "tools/links/ScanDoc.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool same(const pavilo::TLinkInfo& a, const pavilo::TLinkInfo& b)
{
    return a.Link == b.Link && a.LinkPosition == b.LinkPosition && a.LinkLength == b.LinkLength &&
           a.PathName == b.PathName && a.NewLink == b.NewLink && a.SourceOrigin == b.SourceOrigin &&
           a.SourceOffset == b.SourceOffset;
}

pavilo::TPageNode& scratchPage()
{
    static pavilo::TFileNode file;
    static pavilo::TPageNode* page = [] {
        file.SetFileName("/x/tour.pvp");
        auto* root = new pavilo::TRootNode;
        root->SetParent(&file);
        auto* p = new pavilo::TPageNode;
        p->SetParent(root);
        return p;
    }();
    return *page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    bool sheet = (data[0] & 1) != 0;
    static pavilo::TDocumentScanner scanner;
    pavilo::TLinkCollection links;
    int result = sheet ? scanner.ScanStyleSheet(text, "/x/a.css", links, 0)
                       : scanner.ScanHTML(text, pavilo::soPageSource, links, 0);
    check(result == 0 || (result >= 1 && result <= 6) || result == pavilo::scUnclosedUrl);
    for (const pavilo::TLinkInfo& l : links) {
        check(l.LinkLength == static_cast<int32_t>(l.Link.size()));
        if (l.Link.empty())
            continue;
        check(l.LinkPosition >= 1);
        size_t at = static_cast<size_t>(l.LinkPosition - 1);
        check(at + l.Link.size() <= text.size());
        check(text.substr(at, l.Link.size()) == l.Link);
    }
    if (!sheet) {
        pavilo::TPageNode& page = scratchPage();
        page.Source().SetText(text);
        int keptFailures = 0, failures = 0;
        scanner.ScanNodeLinks(&page, keptFailures);
        std::vector<pavilo::TLinkInfo> handed;
        scanner.ScanNodeLinks(&page, failures, [&](const pavilo::TLinkInfo& l) { handed.push_back(l); });
        check(failures == keptFailures);
        check(static_cast<int>(handed.size()) == page.Links().Count());
        for (size_t i = 0; i < handed.size(); ++i)
            check(same(handed[i], page.Links().Items(static_cast<int>(i))));
    }
    return 0;
}
