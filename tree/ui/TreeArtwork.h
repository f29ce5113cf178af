#pragma once
// The structure tree's own pictures and cursors, and the pictures a
// document brings along (node icons, a root's branch glyphs) ready to draw.

#include <QCursor>
#include <QPixmap>

namespace pavilo {

class TNode;
class TPicture;

// The tree's images, numbered as the drawing rules name them.
enum TTreeImage : int {
    tiPage = 0,
    tiApplication = 1,
    tiLink = 2,
    tiOther = 3,
    tiReadOnly = 5,
    tiCollapsed = 7,
    tiExpanded = 8,
    tiWizard = 9,
};

// A 16 x 16 image; a null pixmap for a number without one.
QPixmap TreeImage(int image);
// The image of a content node without an icon of its own: application,
// page or element wizard, URL, page, anything else (tested in that order).
TTreeImage TreeImageOf(const TNode* node);

// The decoded picture (bitmap, JPEG or icon), a null pixmap when it is
// empty or cannot be read here. Decoded once per content.
QPixmap PicturePixmap(const TPicture& picture);
// A root's branch glyph: the picture, with a bitmap's key colour (the
// colour of its bottom-left pixel; magenta as the program writes them)
// transparent.
QPixmap GlyphPixmap(const TPicture& picture);

enum TTreeCursor { tcPlusArrow, tcMinusArrow };
// The arrow with a plus or minus, shown over a collapsed or expanded
// branch's button.
QCursor TreeCursor(TTreeCursor cursor);

} // namespace pavilo
