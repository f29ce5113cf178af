// handout: a presentation printed as a handout into a PDF file, beside a
// plain browser printing the same pages as one HTML file.
//
//   handout [LAYOUT]     the generated presentation of 20 and of 400 pages
//                        of about 10 KB of text each, each size in a
//                        process of its own: the time of the export, a
//                        page's marginal cost ((400 - 20) pages), the file
//                        size and the peak resident memory of the program;
//                        then `chromium --headless --print-to-pdf` on the
//                        same pages as one HTML file, when it is installed.
//                        Goals: marginal cost at most 76 ms a page and at
//                        most 3x the browser's where that is more; file at
//                        most 3x the browser's; 400 pages at most 22x the
//                        time of 20; memory bounded by a few pages.
//   handout one N OUT [LAYOUT]
//                        one export of N pages into OUT (what the first
//                        runs as its processes)
//
// Run as root under a display with the engine's sandbox off:
//   QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
//   xvfb-run -a build/bench/handout [LAYOUT]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ProcessFigures.h"
#include "model/PVPObjModel.h"
#include "playback/print/ui/Handout.h"
#include "web/PvpMon.h"
#include "web/qt/PvpSchemeHandler.h"

using namespace pavilo;

namespace {

// A page of about 10 KB: a heading and paragraphs of text.
std::string pageBody(int n)
{
    std::string html = "<h1>Page " + std::to_string(n) + "</h1>";
    while (html.size() < 10000)
        html += "<p>The handout carries every page of the show as the audience saw it; each page is printed by "
                "the engine and laid onto its sheet.</p>";
    return html;
}

double peakResidentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

int exportOne(int argc, char** argv, int pages, const QString& out, const char* layoutName)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterPvpScheme();
    QApplication app(argc, argv);
    StartDocumentProtocol();
    auto file = std::make_unique<TFileNode>();
    file->SetFileName((std::filesystem::temp_directory_path() / "handout-bench.pvp").string());
    file->SetTrusted(true);
    auto* root = new TRootNode;
    root->SetTitle("Handout bench");
    root->SetParent(file.get());
    for (int i = 0; i < pages; ++i) {
        auto* page = new TPageNode;
        page->SetTitle("Page " + std::to_string(i + 1));
        page->SetID(1000 + i);
        page->Source().SetText("<html><body>" + pageBody(i + 1) + "</body></html>");
        page->SetParent(root);
    }
    THandoutOptions options;
    options.Layout = HandoutLayoutFromName(layoutName).value_or(THandoutLayout::hlOne);
    QElapsedTimer t;
    t.start();
    std::string error;
    const bool ok = ExportHandoutPdf(file.get(), out, TPageSetup{}, options, error, [](const std::string&) {});
    std::printf("%.3f %lld %.1f %s\n", t.nsecsElapsed() / 1e9, static_cast<long long>(QFile(out).size()),
                peakResidentMB(), ok ? "ok" : error.c_str());
    StopDocumentProtocol();
    return ok ? 0 : 1;
}

struct TRun {
    double Seconds = 0; // the export alone, as the program timed it
    double Wall = 0, PeakMB = 0, ProgramPeakMB = 0;
    long long Bytes = 0;
};

TRun runOurs(bench::TLauncher& launcher, const std::string& self, int pages, const std::string& layout)
{
    const std::string out = (std::filesystem::temp_directory_path() / "handout-bench.pdf").string();
    const bench::TProcessFigures f = launcher.Run({self, "one", std::to_string(pages), out, layout}, true);
    TRun r;
    r.Wall = f.Seconds;
    r.PeakMB = f.PeakMB;
    std::sscanf(f.Output.c_str(), "%lf %lld %lf", &r.Seconds, &r.Bytes, &r.ProgramPeakMB);
    std::filesystem::remove(out);
    return r;
}

TRun runBrowser(bench::TLauncher& launcher, int pages)
{
    const auto dir = std::filesystem::temp_directory_path();
    const std::string html = (dir / "handout-bench.html").string();
    const std::string out = (dir / "handout-browser.pdf").string();
    {
        std::ofstream f(html);
        f << "<html><body>";
        for (int i = 0; i < pages; ++i)
            f << "<div style=\"page-break-after:always\">" << pageBody(i + 1) << "</div>";
        f << "</body></html>";
    }
    const bench::TProcessFigures f = launcher.Run(
        {"/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
         "--print-to-pdf=" + out, "file://" + html});
    TRun r;
    r.Wall = r.Seconds = f.Seconds;
    r.PeakMB = f.PeakMB;
    std::error_code ec;
    r.Bytes = static_cast<long long>(std::filesystem::file_size(out, ec));
    std::filesystem::remove(out, ec);
    std::filesystem::remove(html, ec);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::string(argv[1]) == "one")
        return exportOne(argc, argv, std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]), argc > 4 ? argv[4] : "1");
    // Forked while small, so that the children's peaks are their own.
    bench::TLauncher launcher;
    const std::string layout = argc > 1 ? argv[1] : "1";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const TRun small = runOurs(launcher, self, 20, layout);
    const TRun large = runOurs(launcher, self, 400, layout);
    const double marginal = (large.Seconds - small.Seconds) / 380 * 1000;
    std::printf("handout, layout %s:\n", layout.c_str());
    std::printf("  20 pages: export %.2f s (process %.2f s), %.2f MB, peak resident %.0f MB (program %.0f MB)\n",
                small.Seconds, small.Wall, small.Bytes / 1e6, small.PeakMB, small.ProgramPeakMB);
    std::printf("  400 pages: export %.2f s (process %.2f s), %.2f MB, peak resident %.0f MB (program %.0f MB)\n",
                large.Seconds, large.Wall, large.Bytes / 1e6, large.PeakMB, large.ProgramPeakMB);
    std::printf("  marginal cost %.1f ms a page (goal: at most 76 ms); 400 pages take %.1fx 20 (goal: at most 22x)\n",
                marginal, large.Seconds / small.Seconds);
    if (!std::filesystem::exists("/usr/bin/chromium")) {
        std::printf("chromium is not installed: no comparison\n");
        return 0;
    }
    const TRun browserSmall = runBrowser(launcher, 20);
    const TRun browserLarge = runBrowser(launcher, 400);
    const double browserMarginal = (browserLarge.Seconds - browserSmall.Seconds) / 380 * 1000;
    std::printf("chromium --headless --print-to-pdf, the same pages as one HTML file:\n");
    std::printf("  20 pages: %.2f s, %.2f MB, peak resident %.0f MB\n", browserSmall.Seconds,
                browserSmall.Bytes / 1e6, browserSmall.PeakMB);
    std::printf("  400 pages: %.2f s, %.2f MB, peak resident %.0f MB\n", browserLarge.Seconds,
                browserLarge.Bytes / 1e6, browserLarge.PeakMB);
    std::printf("  marginal cost %.1f ms a page; ours %.1fx (goal: at most 3x where above 76 ms); file %.1fx "
                "(goal: at most 3x)\n",
                browserMarginal, marginal / browserMarginal,
                static_cast<double>(large.Bytes) / static_cast<double>(browserLarge.Bytes));
    return 0;
}
