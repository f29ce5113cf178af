// Fuzz target for node blocks from the clipboard and from drops: any bytes
// either paste as one unattached subtree or fail with a pavilo::Exception.
// A pasted subtree copies back to a block that pastes to the same block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Exception.h"
#include "model/stream/ClipStrm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pavilo;
    TMemoryClipboard clipboard;
    const uint16_t format = clipboard.RegisterFormat(kNodeClipboardFormatName);
    clipboard.SetBlock(format, std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<TNode> node;
    try {
        node = PasteNodeFromClipboard(clipboard);
    } catch (const Exception&) {
        return 0;
    }
    if (!node || node->Parent())
        std::abort(); // a paste hands out one unattached subtree

    // A stored id 0 is renumbered on reading; make the copy deterministic.
    node->ForEachNode([](TNode* n) {
        if (n->ID() == 0)
            n->SetID(1);
    });
    CopyNodeToClipboard(clipboard, node.get());
    const std::string block = *clipboard.GetBlock(format);
    std::unique_ptr<TNode> again;
    try {
        again = PasteNodeFromClipboard(clipboard);
    } catch (const Exception&) {
        std::abort(); // what the program copies it must be able to paste
    }
    CopyNodeToClipboard(clipboard, again.get());
    if (*clipboard.GetBlock(format) != block)
        std::abort();
    return 0;
}
