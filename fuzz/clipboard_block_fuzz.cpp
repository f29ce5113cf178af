// Fuzz target for node blocks from the clipboard and from drops: any bytes
// either paste as one unattached subtree or fail with a pavilo::Exception.
// A pasted subtree copies back to a block that pastes to the same block.
// A block with no trust mark beside it, or with one made for other bytes,
// pastes as restricted; so does the copy of a node of no document.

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
    const std::string input(reinterpret_cast<const char*>(data), size);
    clipboard.SetBlock(format, input);
    // The input is also tried as the mark of a block it cannot vouch for.
    const uint16_t trustFormat = clipboard.RegisterFormat(kNodeTrustFormatName);
    clipboard.AddBlock(trustFormat, input);
    std::unique_ptr<TNode> node;
    try {
        TPastedNode pasted = PasteNodeWithTrust(clipboard);
        if (pasted.Trusted)
            std::abort(); // no bytes are the trusted mark of themselves
        node = std::move(pasted.Node);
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
    if (!TrustMarkVouches(NodeTrustMark(block, true), block) || TrustMarkVouches(NodeTrustMark(block, false), block))
        std::abort();
    std::unique_ptr<TNode> again;
    try {
        TPastedNode pasted = PasteNodeWithTrust(clipboard);
        if (pasted.Trusted)
            std::abort(); // a node of no document is restricted
        again = std::move(pasted.Node);
    } catch (const Exception&) {
        std::abort(); // what the program copies it must be able to paste
    }
    CopyNodeToClipboard(clipboard, again.get());
    if (*clipboard.GetBlock(format) != block)
        std::abort();
    return 0;
}
