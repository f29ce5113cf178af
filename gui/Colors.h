#pragma once
// Document colours on screen. A stored colour is 0x00BBGGRR, or a system
// colour: 0x80000000 plus an index, which follows the desktop's palette (a
// dark theme included).

#include <QColor>
#include <QPalette>

#include "model/Node.h"

namespace pavilo {

// The system colours the program itself stores or draws with.
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clHighlight = 0x8000000D;
inline constexpr TColor clHighlightText = 0x8000000E;
inline constexpr TColor clInactiveCaption = 0x80000003;
inline constexpr TColor clInactiveCaptionText = 0x80000013;
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clBlack = 0x00000000;

// The colour on screen; system colours from the palette given (the
// application's when none).
QColor ToQColor(TColor color, const QPalette* palette = nullptr);

} // namespace pavilo
