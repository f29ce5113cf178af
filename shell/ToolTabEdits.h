#pragma once
// New roots and the tool-tab edits of a toolbox, below the windows.
//
// A new root (a presentation's, or a tool tab's) gets the program's
// settings: the title "Untitled", a fresh id, the system colours of a
// button face, the selection and black text, and branch glyphs drawn as
// BMP pictures whose key colour (magenta, the bottom-left pixel) shows
// transparent. The tool-tab edits are each one transaction of the
// toolbox's manager, so one undo takes them back.

#include <cstdint>
#include <memory>
#include <string>

namespace pavilo {

class TNode;
class TRootNode;
class TTransactionManager;

// The system colours a new root takes (a button face, the selection, black).
inline constexpr uint32_t kNewRootBackground = 0x8000000F;
inline constexpr uint32_t kNewRootSelection = 0x8000000D;
inline constexpr uint32_t kNewRootFont = 0x00000000;
// The key colour of the glyphs, 0x00BBGGRR.
inline constexpr uint32_t kGlyphKeyColour = 0x00FF00FF;

// A 16 x 16 BMP of a box with a minus (expanded) or a plus (collapsed).
std::string NewRootGlyph(bool expanded);
// A root with the program's settings, recorded by manager; unmodified.
std::unique_ptr<TRootNode> NewRoot(TTransactionManager& manager, uint8_t defaultView);

// Adds a new tool tab (layout 4) at the end of the toolbox; the toolbox's
// and the tab's own Modified flags stay as they were.
TRootNode* AddToolTab(TNode* toolbox, TTransactionManager& manager);
// Removes the index-th tool tab; false when there is none.
bool RemoveToolTab(TNode* toolbox, int index, TTransactionManager& manager);
// Moves every root of source to the end of the toolbox; a root without a
// layout of its own (0) shows the tree (1). The roots bring the trust of
// source's document along (TakeSourceTrust). The number moved.
int MoveToolTabs(TNode* source, TNode* toolbox, TTransactionManager& manager);

} // namespace pavilo
