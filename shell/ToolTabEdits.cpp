/*
 * Builds new roots with fixed settings and changes the tabs of a toolbox inside transactions.
 * NewRootGlyph draws the expand and collapse pictures as complete BMP files in memory, and NewRoot
 * attaches them to each root it creates. AddToolTab, RemoveToolTab and MoveToolTabs each wrap
 * their parent changes in one BeginTransaction and EndTransaction pair of the given manager.
 */
#include "shell/ToolTabEdits.h"

#include <vector>

#include "model/DocumentNodes.h"
#include "model/NodeId.h"
#include "model/stream/ClipStrm.h"
#include "tree/TreeEdits.h"
#include "transactions/TM.h"

namespace pavilo {

namespace {

// Writes the least significant byte first, as BMP headers store their numbers.
void putLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

std::string NewRootGlyph(bool expanded)
{
    constexpr int kSize = 16;
    // Rows of 16 pixels, 3 bytes each: 48 bytes, already a multiple of 4.
    constexpr uint32_t kRowBytes = kSize * 3;
    constexpr uint32_t kPixelBytes = kRowBytes * kSize;
    std::string bmp = "BM";
    // The file size is the 14-byte file header plus the 40-byte info header plus 768 pixel bytes,
    // 822 in all.
    putLittleEndian(bmp, 14 + 40 + kPixelBytes, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 14 + 40, 4);
    putLittleEndian(bmp, 40, 4);
    // A positive height means the rows are stored bottom-up, which the pixel loop follows.
    putLittleEndian(bmp, kSize, 4);
    putLittleEndian(bmp, kSize, 4);
    putLittleEndian(bmp, 1, 2);
    putLittleEndian(bmp, 24, 2);
    // Compression, image size, both resolutions and both colour counts are all 0 for plain 24-bit
    // pixels.
    for (int i = 0; i < 6; ++i)
        putLittleEndian(bmp, 0, 4);
    auto colourAt = [expanded](int x, int y) -> uint32_t {
        // A grey square outline spans 3 to 12 on both axes. Inside it is white with a black minus
        // on row 8, and the collapsed glyph adds a black bar on column 8 to make a plus. Outside
        // the outline is the key colour.
        const bool frame = (x == 3 || x == 12) ? (y >= 3 && y <= 12) : (y == 3 || y == 12) && x >= 3 && x <= 12;
        if (frame)
            return 0x808080;
        if (x > 3 && x < 12 && y > 3 && y < 12) {
            const bool minus = y == 8 && x >= 5 && x <= 10;
            const bool bar = !expanded && x == 8 && y >= 5 && y <= 10;
            return minus || bar ? 0x000000 : 0xFFFFFF;
        }
        return kGlyphKeyColour;
    };
    // Bottom row first; each pixel as blue, green, red.
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t c = colourAt(x, y);
            bmp += static_cast<char>((c >> 16) & 0xFF);
            bmp += static_cast<char>((c >> 8) & 0xFF);
            bmp += static_cast<char>(c & 0xFF);
        }
    return bmp;
}

std::unique_ptr<TRootNode> NewRoot(TTransactionManager& manager, uint8_t defaultView)
{
    auto root = std::make_unique<TRootNode>();
    root->SetTransactionManager(&manager);
    root->SetID(NewNodeId());
    root->SetTitle("Untitled");
    root->SetBgColor(kNewRootBackground);
    root->SetSelectionColor(kNewRootSelection);
    root->SetFontColor(kNewRootFont);
    root->SetDefaultView(defaultView);
    root->CollapsedGlyph().SetBitmap(NewRootGlyph(false));
    root->ExpandedGlyph().SetBitmap(NewRootGlyph(true));
    // The flag is cleared after the setters above, so the new root starts unmodified.
    root->SetModified(false);
    return root;
}

TRootNode* AddToolTab(TNode* toolbox, TTransactionManager& manager)
{
    // The toolbox's flag is saved before the parenting and restored after it, so adding a tab
    // leaves the flag as it was.
    const bool toolboxModified = toolbox->Modified();
    TRootNode* root = NewRoot(manager, 4).release();
    manager.BeginTransaction();
    root->SetParent(toolbox);
    manager.EndTransaction(true);
    root->SetModified(false);
    toolbox->SetModified(toolboxModified);
    return root;
}

bool RemoveToolTab(TNode* toolbox, int index, TTransactionManager& manager)
{
    if (!toolbox || index < 0 || index >= toolbox->Count())
        return false;
    TNode* root = toolbox->Items(index);
    root->SetTransactionManager(&manager);
    manager.BeginTransaction();
    // Parent and index are cleared in the same transaction, so one undo brings the tab back.
    root->SetParent(nullptr);
    root->SetIndex(-1);
    manager.EndTransaction(true);
    return true;
}

int MoveToolTabs(TNode* source, TNode* toolbox, TTransactionManager& manager)
{
    // A copy is taken so the loop does not walk the list it reparents. An empty source returns 0
    // without opening a transaction.
    const std::vector<TNode*> roots(source->Children());
    if (roots.empty())
        return 0;
    // Trust is read from source before its roots move.
    const bool sourceTrusted = FromTrustedDocument(source);
    manager.BeginTransaction();
    for (TNode* root : roots) {
        root->SetTransactionManager(&manager);
        if (auto* r = dynamic_cast<TRootNode*>(root); r && r->DefaultView() == 0)
            r->SetDefaultView(1);
        root->SetParent(toolbox);
    }
    manager.EndTransaction(true);
    TakeSourceTrust(toolbox, sourceTrusted);
    return static_cast<int>(roots.size());
}

} // namespace pavilo
