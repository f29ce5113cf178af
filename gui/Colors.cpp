#include "gui/Colors.h"

#include <QGuiApplication>

namespace pavilo {

namespace {

// System colour index -> palette role (group, role).
struct TSystemColour {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

TSystemColour SystemColour(unsigned index)
{
    switch (index) {
    case 1:  // background (desktop)
    case 4:  // menu
    case 15: // button face
        return {QPalette::Active, QPalette::Button};
    case 2:  // active caption
    case 13: // highlight
        return {QPalette::Active, QPalette::Highlight};
    case 3:  // inactive caption
        return {QPalette::Inactive, QPalette::Mid};
    case 5: // window
        return {QPalette::Active, QPalette::Base};
    case 6: // window frame
    case 16: // button shadow
        return {QPalette::Active, QPalette::Dark};
    case 7:  // menu text
    case 8:  // window text
    case 18: // button text
        return {QPalette::Active, QPalette::WindowText};
    case 9:  // caption text
    case 14: // highlight text
        return {QPalette::Active, QPalette::HighlightedText};
    case 17: // grey text
        return {QPalette::Disabled, QPalette::Text};
    case 19: // inactive caption text
        return {QPalette::Inactive, QPalette::Text};
    case 20: // button highlight
        return {QPalette::Active, QPalette::Light};
    case 21: // 3D dark shadow
        return {QPalette::Active, QPalette::Shadow};
    case 22: // 3D light
        return {QPalette::Active, QPalette::Midlight};
    case 23: // info text
        return {QPalette::Active, QPalette::ToolTipText};
    case 24: // info background
        return {QPalette::Active, QPalette::ToolTipBase};
    default:
        return {QPalette::Active, QPalette::Window};
    }
}

} // namespace

QColor ToQColor(TColor color, const QPalette* palette)
{
    if (color & 0x80000000u) {
        const QPalette pal = palette ? *palette : QGuiApplication::palette();
        const TSystemColour sc = SystemColour(color & 0xFFu);
        return pal.color(sc.Group, sc.Role);
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace pavilo
