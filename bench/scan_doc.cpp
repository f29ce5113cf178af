// Link scanning of one page of 1, 10 and 50 MB (tags with linking
// attributes, param tags, text, comments, scripts and style blocks with
// url() references): ScanNodeLinks throughput and its scaling.
//
// Usage: scan_doc [MB ...]   (default 1 10 50)
//        scan_doc --links-page=FILE [LINKS]
// The second form only writes a document whose one page holds LINKS short
// links (default 2,000,000: a 24 MB page), for timing "pavilo-doc links"
// on it as a whole process.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "tools/links/ScanDoc.h"

using namespace pavilo;

namespace {

std::string generatePage(size_t bytes)
{
    // The fixed seed makes every run build the same page, so timings for different sizes and runs
    // compare like with like.
    uint32_t seed = 4711;
    auto next = [&seed](uint32_t n) {
        // A linear congruential step. The low 8 bits are dropped before the remainder is taken.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    std::string s = "<html><head><title>Tour</title></head>\r\n<body background=\"img/bg.gif\">\r\n";
    s.reserve(bytes + 4096);
    // Whole fragments are appended until the size is reached, so the page overshoots `bytes` by up
    // to one fragment plus the closing tags.
    while (s.size() < bytes) {
        unsigned n = next(1000);
        // There are seven kinds of fragment. Draw 6 falls to the default case, the object with a
        // param tag.
        switch (next(7)) {
        case 0: s += "<p class=\"c" + std::to_string(n) + "\">The show of page " + std::to_string(n) + " &amp; its notes</p>\r\n"; break;
        case 1: s += "<img alt=\"pic" + std::to_string(n) + ".gif\" src=\"img/pic" + std::to_string(n) + ".gif\" width=32>\r\n"; break;
        case 2: s += "<a href=\"page" + std::to_string(n) + ".htm\" target=_top>next</a>\r\n"; break;
        // Gives the scanner a tag inside a comment and, in the next case, script text with a bare
        // "<", as well as real links.
        case 3: s += "<!-- a comment with <img src=x.gif> inside -->\r\n"; break;
        case 4: s += "<script language=JavaScript>\r\nvar a = " + std::to_string(n) + " < 3; window.external.firstNode();\r\n</script>\r\n"; break;
        case 5: s += "<style>\r\np.c" + std::to_string(n) + " { background: url(img/s" + std::to_string(n) + ".gif) }\r\n</style>\r\n"; break;
        default: s += "<object data=\"m" + std::to_string(n) + ".swf\"><param name=movie value=\"m" + std::to_string(n) + ".swf\"></object>\r\n"; break;
        }
    }
    s += "</body></html>\r\n";
    return s;
}

// A page of nothing but links, one short anchor a line.
std::string linksPage(size_t links)
{
    std::string s;
    // Each line is 12 bytes: "<a href=" (8), one letter and ">\r\n" (3). So 2,000,000 links make a
    // 24 MB page.
    s.reserve(links * 12);
    for (size_t i = 0; i < links; ++i) {
        s += "<a href=";
        // The one-letter target cycles a to z.
        s.push_back(static_cast<char>('a' + i % 26));
        s += ">\r\n";
    }
    return s;
}

int writeLinksPage(const std::string& path, size_t links)
{
    TFileNode file;
    file.SetFileName(path);
    file.SetID(-1);
    auto* root = new TRootNode;
    root->SetID(-2);
    root->SetParent(&file);
    auto* page = new TPageNode;
    page->SetID(1);
    page->SetParent(root);
    page->Source().SetText(linksPage(links));
    // A failed save yields exit status 1, which main returns as it stands.
    if (!SaveDocument(path, &file)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: a page of %zu bytes with %zu links\n", path.c_str(), page->Source().Text().size(), links);
    return 0;
}

struct TResult {
    double MB;
    double Seconds;
    int Links;
};

TResult measure(size_t megabytes)
{
    TFileNode file;
    file.SetFileName("/docs/tour.pvp");
    auto* root = new TRootNode;
    root->SetParent(&file);
    auto* page = new TPageNode;
    page->SetParent(root);
    // The page is built from decimal megabytes, so 10 gives at least 10,000,000 bytes.
    page->Source().SetText(generatePage(megabytes * 1000 * 1000));
    TDocumentScanner scanner;
    double best = 1e30;
    int links = 0;
    // Three scans of the same page. The fastest is kept, and the link count is taken after the
    // scans.
    for (int run = 0; run < 3; ++run) {
        int failures = 0;
        auto t0 = std::chrono::steady_clock::now();
        scanner.ScanNodeLinks(page, failures);
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        links = page->Links().Count();
    }
    // The size in MB comes from the page's actual text, so it can read slightly above the
    // requested size.
    return {static_cast<double>(page->Source().Text().size()) / 1e6, best, links};
}

} // namespace

int main(int argc, char** argv)
{
    // rfind at position 0 tests for a prefix. argv[1] + 13 skips the 13 characters of
    // "--links-page=".
    if (argc > 1 && std::string(argv[1]).rfind("--links-page=", 0) == 0)
        return writeLinksPage(argv[1] + 13, argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 2000000);
    std::vector<size_t> sizes;
    // strtoul yields 0 for a non-numeric argument, which measures a page holding only its head and
    // closing tags.
    for (int i = 1; i < argc; ++i)
        sizes.push_back(static_cast<size_t>(std::strtoul(argv[i], nullptr, 10)));
    if (sizes.empty())
        sizes = {1, 10, 50};
    std::vector<TResult> results;
    for (size_t mb : sizes) {
        TResult r = measure(mb);
        results.push_back(r);
        std::printf("%8.1f MB  %8.3f s  %8.1f MB/s  %9d links\n", r.MB, r.Seconds, r.MB / r.Seconds, r.Links);
    }
    // Compares the first and last sizes in argument order. The last figure is the time ratio per
    // size ratio, where 1.00 means linear. For example, 1 MB in 0.02 s and 50 MB in 1.2 s give 50x
    // the size in 60x the time, which is 1.20.
    if (results.size() >= 2) {
        const TResult& a = results.front();
        const TResult& b = results.back();
        std::printf("scaling %.1fx the size in %.2fx the time (linear: %.2f)\n", b.MB / a.MB, b.Seconds / a.Seconds,
                    (b.Seconds / a.Seconds) / (b.MB / a.MB));
    }
    return 0;
}
