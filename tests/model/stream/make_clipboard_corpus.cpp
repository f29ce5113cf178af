// Writes the seed inputs of the clipboard block fuzzer into a folder: the
// block a copy puts on the clipboard for every node of the given documents.
//
//   make_clipboard_corpus fuzz/corpus/clipboard_block resources/samples/*.pv?

#include <cstdio>
#include <fstream>
#include <string>

#include "base/Exception.h"
#include "model/stream/ClipStrm.h"
#include "model/stream/StrmPers.h"

using namespace pavilo;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <document>...\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    TMemoryClipboard clipboard;
    const uint16_t format = clipboard.RegisterFormat(kNodeClipboardFormatName);
    int written = 0;
    for (int i = 2; i < argc; ++i) {
        std::unique_ptr<TNode> top;
        try {
            top = LoadDocument(argv[i]);
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        top->ForEachNode([&](TNode* n) {
            CopyNodeToClipboard(clipboard, n);
            std::ofstream out(folder + "/block_" + std::to_string(++written), std::ios::binary);
            out << *clipboard.GetBlock(format);
        });
    }
    std::printf("%d blocks\n", written);
    return 0;
}
