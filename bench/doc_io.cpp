// doc_io: load and save throughput of large presentations, in the process
// and as whole pavilo-doc runs.
//
// Shapes (--shape):
//   pages  chapters of 20 sections of 10 pages of a few hundred bytes of HTML,
//          some with notes and icons; SIZE counts content nodes (default
//          50,000 and 200,000: about 25 and 99 MB)
//   small  chapters of 49 pages, each page with one small element child and
//          a line of notes; SIZE counts chapters (default 500 and 2,000:
//          49,500 and 198,000 nodes, about 15 and 58 MB)
//   wide   sibling pages, all under the root; SIZE counts pages (default
//          125,000 and 500,000: about 13 and 53 MB)
//
// For each size: saves (SaveDocument) and loads (LoadDocument, in a process
// of its own so that its peak memory is the load's alone), then runs whole
// processes on the saved file: cp, pavilo-doc convert --keep-provenance
// (load, then the safe save), dump and show-order, with their CPU time and
// peak memory against the file size. Every figure is the median of --runs
// runs (default 5). Last, how each time grows from the first size to the
// second.
//
// Usage: doc_io [--shape=S] [--runs=K] [--pavilo-doc=PATH | --no-tools] [DIR [SIZE1 SIZE2]]
//        doc_io [--shape=S] --write=FILE SIZE   only writes that document
// The pavilo-doc beside this program in the build tree is used by default.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ProcessFigures.h"
#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"

using namespace pavilo;
using namespace pavilo::bench;
using Clock = std::chrono::steady_clock;

namespace {

std::string icon()
{
    std::string bmp(54 + 16 * 16 * 3, '\x40');
    bmp[0] = 'B';
    bmp[1] = 'M';
    return bmp;
}

// Every node gets an ID: a node stored without one is given a random one
// when loaded, and the tools' output would differ from run to run.
TRootNode* newDocument(std::unique_ptr<TFileNode>& file)
{
    file = std::make_unique<TFileNode>();
    file->SetID(-1);
    auto* root = new TRootNode;
    root->SetID(-2);
    root->SetParent(file.get());
    return root;
}

std::unique_ptr<TFileNode> buildPages(int contentNodes)
{
    std::unique_ptr<TFileNode> file;
    TRootNode* root = newDocument(file);
    const std::string iconBytes = icon();
    int made = 0;
    // Chapters of 20 sections of 10 pages: four levels below the root.
    while (made < contentNodes) {
        auto* chapter = new TPageNode;
        chapter->SetID(made + 1);
        chapter->SetTitle("Chapter " + std::to_string(made));
        chapter->Source().SetText("<html><body><h1>Chapter</h1></body></html>");
        chapter->SetParent(root);
        ++made;
        for (int s = 0; s < 20 && made < contentNodes; ++s) {
            auto* section = new TPageNode;
            section->SetID(made + 1);
            section->SetTitle("Section " + std::to_string(made));
            section->Source().SetText("<html><body><h2>Section</h2><p>Intro</p></body></html>");
            section->SetParent(chapter);
            ++made;
            for (int p = 0; p < 10 && made < contentNodes; ++p, ++made) {
                auto* page = new TPageNode;
                page->SetID(made + 1);
                page->SetTitle("Page " + std::to_string(made));
                page->Source().SetText(
                    "<html>\r\n<head><title>Page " + std::to_string(made) +
                    "</title></head>\r\n<body>\r\n<h3>A page of the benchmark</h3>\r\n"
                    "<p>Some text of the page, with a <a href=\"next.htm\">link</a> and a picture "
                    "<img src=\"img/picture.gif\" width=\"32\" height=\"32\">.</p>\r\n"
                    "<p>More text so that the page holds a few hundred bytes of HTML.</p>\r\n</body>\r\n</html>\r\n");
                if (p % 3 == 0)
                    page->OutlineText().SetText("<p>Notes for the speaker of page " + std::to_string(made) + "</p>");
                if (p == 0)
                    page->Icon().SetBitmap(iconBytes);
                page->SetParent(section);
            }
        }
    }
    return file;
}

// Many small nodes: the per-node costs of a load dominate.
std::unique_ptr<TFileNode> buildSmall(int chapters)
{
    std::unique_ptr<TFileNode> file;
    TRootNode* root = newDocument(file);
    int id = 1;
    for (int c = 0; c < chapters; ++c) {
        auto* chapter = new TPageNode;
        chapter->SetID(id++);
        chapter->SetTitle("Chapter " + std::to_string(c));
        chapter->Source().SetText("<html><body><h1>Chapter " + std::to_string(c) + "</h1></body></html>");
        chapter->SetParent(root);
        for (int p = 0; p < 49; ++p) {
            auto* page = new TPageNode;
            page->SetID(id++);
            std::string n = std::to_string(id);
            page->SetTitle("Page " + n);
            page->Source().SetText("<html>\r\n<head><title>Page " + n +
                                   "</title></head>\r\n<body>\r\n<h3>A small page</h3>\r\n"
                                   "<p>A line of text with a <a href=\"next.htm\">link</a>.</p>\r\n"
                                   "<p>Another line of the page, long enough for a small page of a real show of slides.</p>\r\n"
                                   "<div id=\"element\" class=\"box\"></div>\r\n</body>\r\n</html>\r\n");
            page->OutlineText().SetText("A line of notes for page " + n);
            page->SetParent(chapter);
            auto* element = new TElementNode;
            element->SetID(id++);
            element->SetTitle("Element " + n);
            element->Source().SetText("<p class=\"note\">Element of page " + n + "</p>");
            element->SetParent(page);
        }
    }
    return file;
}

// One level of many siblings: sibling steps and the show order walk it.
std::unique_ptr<TFileNode> buildWide(int pages)
{
    std::unique_ptr<TFileNode> file;
    TRootNode* root = newDocument(file);
    for (int p = 0; p < pages; ++p) {
        auto* page = new TPageNode;
        page->SetID(p + 1);
        page->SetTitle("Page " + std::to_string(p));
        page->SetParent(root);
    }
    return file;
}

struct TShape {
    const char* Name;
    std::function<std::unique_ptr<TFileNode>(int)> Build;
    int Sizes[2];
    const char* Unit;
};

const TShape kShapes[] = {
    {"pages", buildPages, {50000, 200000}, "nodes"},
    {"small", buildSmall, {500, 2000}, "chapters"},
    {"wide", buildWide, {125000, 500000}, "siblings"},
};

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// CPU time of this process: steadier than wall time on a shared machine.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// --load=PATH: loads and prints the load's own wall and CPU seconds; the
// tree is left to the exit, as the tools leave it.
int loadOnly(const std::string& path)
{
    auto t0 = Clock::now();
    double c0 = cpuSeconds();
    std::unique_ptr<TNode> doc = LoadDocument(path);
    std::printf("%.6f %.6f\n", seconds(Clock::now() - t0), cpuSeconds() - c0);
    std::fflush(stdout);
    _exit(doc ? 0 : 1);
}

double fileMB(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / 1e6 : 0;
}

std::string thisProgram()
{
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n <= 0 ? std::string() : std::string(self, static_cast<size_t>(n));
}

std::string besideThisProgram(const std::string& relative)
{
    std::string self = thisProgram();
    return self.substr(0, self.find_last_of('/') + 1) + relative;
}

struct TSizeFigures {
    double Save = 0, SaveCpu = 0, Load = 0, LoadCpu = 0;
    std::vector<TProcessFigures> Tools;
};

const char* const kToolNames[] = {"cp", "convert", "dump", "show-order"};

int usage()
{
    std::fprintf(stderr, "usage: doc_io [--shape=pages|small|wide] [--runs=K] [--pavilo-doc=PATH | --no-tools] "
                         "[DIR [SIZE1 SIZE2]]\n       doc_io [--shape=S] --write=FILE SIZE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strncmp(argv[1], "--load=", 7) == 0)
        return loadOnly(argv[1] + 7);
    // Started while this process is small: whole processes are started by it.
    TLauncher launcher;
    const TShape* shape = &kShapes[0];
    int runs = 5;
    std::string writeTo;
    std::string tool = besideThisProgram("../app/pavilo-doc/pavilo-doc");
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--shape=", 0) == 0) {
            shape = nullptr;
            for (const TShape& s : kShapes)
                if (a.substr(8) == s.Name)
                    shape = &s;
            if (!shape)
                return usage();
        } else if (a.rfind("--runs=", 0) == 0) {
            runs = std::max(1, std::atoi(a.c_str() + 7));
        } else if (a.rfind("--write=", 0) == 0) {
            writeTo = a.substr(8);
        } else if (a.rfind("--pavilo-doc=", 0) == 0) {
            tool = a.substr(13);
        } else if (a == "--no-tools") {
            tool.clear();
        } else if (a.rfind("--", 0) == 0) {
            return usage();
        } else {
            rest.push_back(a);
        }
    }

    if (!writeTo.empty()) {
        if (rest.size() != 1)
            return usage();
        auto doc = shape->Build(std::atoi(rest[0].c_str()));
        doc->SetFileName(writeTo);
        if (!SaveDocument(writeTo, doc.get())) {
            std::fprintf(stderr, "cannot write %s\n", writeTo.c_str());
            return 1;
        }
        std::printf("%s: %.1f MB\n", writeTo.c_str(), fileMB(writeTo));
        std::fflush(stdout);
        _exit(0); // the tree goes with the process
    }

    std::string dir = rest.empty() ? "/tmp" : rest[0];
    int sizes[2] = {shape->Sizes[0], shape->Sizes[1]};
    if (rest.size() == 3) {
        sizes[0] = std::atoi(rest[1].c_str());
        sizes[1] = std::atoi(rest[2].c_str());
    } else if (rest.size() > 1) {
        return usage();
    }
    if (!tool.empty() && ::access(tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no pavilo-doc at %s; whole processes left out\n", tool.c_str());
        tool.clear();
    }

    std::printf("shape %s, median of %d runs\n", shape->Name, runs);
    TSizeFigures figures[2];
    for (int i = 0; i < 2; ++i) {
        TSizeFigures& f = figures[i];
        auto doc = shape->Build(sizes[i]);
        std::string path = dir + "/doc_io_" + shape->Name + "_" + std::to_string(sizes[i]) + ".pvp";
        doc->SetFileName(path);
        std::vector<double> save, saveCpu;
        for (int r = 0; r < runs; ++r) {
            auto t0 = Clock::now();
            double c0 = cpuSeconds();
            if (!SaveDocument(path, doc.get())) {
                std::fprintf(stderr, "save failed\n");
                return 1;
            }
            saveCpu.push_back(cpuSeconds() - c0);
            save.push_back(seconds(Clock::now() - t0));
        }
        f.Save = medianOf(save);
        f.SaveCpu = medianOf(saveCpu);
        doc.reset();
        double mb = fileMB(path);
        // Loads in a process of its own, so that its peak memory is the load's alone.
        std::vector<double> load, loadCpu;
        std::vector<double> loadPeak;
        for (int r = 0; r < runs; ++r) {
            TProcessFigures p = launcher.Run({thisProgram(), "--load=" + path}, true);
            double secs = 0, cpu = 0;
            if (!p.Ok || std::sscanf(p.Output.c_str(), "%lf %lf", &secs, &cpu) != 2) {
                std::fprintf(stderr, "load failed\n");
                return 1;
            }
            load.push_back(secs);
            loadCpu.push_back(cpu);
            loadPeak.push_back(p.PeakMB);
        }
        f.Load = medianOf(load);
        f.LoadCpu = medianOf(loadCpu);
        double peakMb = medianOf(loadPeak);
        std::printf("%9s %8s %10s %10s %10s %10s %12s %10s\n", shape->Unit, "file MB", "save MB/s", "(cpu)",
                    "load MB/s", "(cpu)", "load peak MB", "peak/file");
        std::printf("%9d %8.1f %10.0f %10.0f %10.0f %10.0f %12.1f %10.2f\n", sizes[i], mb, mb / f.Save,
                    mb / f.SaveCpu, mb / f.Load, mb / f.LoadCpu, peakMb, peakMb / mb);

        if (!tool.empty()) {
            const std::string out = dir + "/doc_io_out.pvp";
            const std::string outBak = dir + "/doc_io_out.bak";
            auto clean = [&] {
                std::remove(out.c_str());
                std::remove(outBak.c_str());
            };
            const std::vector<std::vector<std::string>> commands = {
                {"cp", path, out},
                {tool, "convert", path, out, "--keep-provenance"},
                {tool, "dump", path},
                {tool, "show-order", path},
            };
            std::printf("%9s %-11s %8s %8s %10s %9s %10s\n", "", "process", "wall s", "cpu s", "MB/cpu s",
                        "peak MB", "peak/file");
            for (size_t c = 0; c < commands.size(); ++c) {
                TProcessFigures p = launcher.RunMedian(commands[c], runs, clean);
                f.Tools.push_back(p);
                std::printf("%9s %-11s %8.2f %8.2f %10.0f %9.1f %10.2f%s\n", "", kToolNames[c], p.Seconds, p.Cpu,
                            mb / p.Cpu, p.PeakMB, p.PeakMB / mb, p.Ok ? "" : "  FAILED");
                std::fflush(stdout);
            }
        }
        std::remove(path.c_str());
    }
    const TSizeFigures& a = figures[0];
    const TSizeFigures& b = figures[1];
    std::printf("scaling %d -> %d %s (%.1fx): save %.2fx time (cpu %.2fx), load %.2fx time (cpu %.2fx)", sizes[0],
                sizes[1], shape->Unit, static_cast<double>(sizes[1]) / sizes[0], b.Save / a.Save,
                b.SaveCpu / a.SaveCpu, b.Load / a.Load, b.LoadCpu / a.LoadCpu);
    for (size_t c = 1; c < a.Tools.size() && c < b.Tools.size(); ++c)
        std::printf(", %s %.2fx (cpu %.2fx)", kToolNames[c], b.Tools[c].Seconds / a.Tools[c].Seconds,
                    b.Tools[c].Cpu / a.Tools[c].Cpu);
    std::printf("\n");
    return 0;
}
