// Copied into a folder laid out as a build tree or an installed prefix by
// the file access tests: prints the program's own files folder, then for
// each path given how a page with no document may read it. One answer a line.
#include <cstdio>

#include "model/LinkResolver.h"
#include "web/FileAccess.h"

int main(int argc, char** argv)
{
    std::printf("%s\n", pavilo::ProgramDirectory().c_str());
    for (int i = 1; i < argc; ++i) {
        const pavilo::TLocalFileAccess access = pavilo::LocalFileAccess(nullptr, argv[i]);
        std::printf("%s\n", access == pavilo::TLocalFileAccess::lfSameOrigin ? "same-origin"
                            : access == pavilo::TLocalFileAccess::lfReferenced ? "referenced"
                                                                               : "refused");
    }
    return 0;
}
