#pragma once
// The speaker's notes as a picture, for printing them and the handout: the
// notes as the notes editor shows them, read-only.

#include <QImage>

namespace pavilo {

class TNode;

// How wide notes are laid out for printing, in pixels.
inline constexpr int kNotesPrintWidth = 800;

// Whether the node has notes worth printing: more than empty notes or the
// default notes document.
bool HasPrintableNotes(const TNode* node);
// The node's notes, width pixels wide and as tall as they are; a null image
// when they could not be shown.
QImage RenderNotes(TNode* node, int width = kNotesPrintWidth);

} // namespace pavilo
