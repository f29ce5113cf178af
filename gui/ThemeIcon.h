#pragma once
// Command icons come from the desktop's icon theme; the style's own picture
// stands in where the theme has none.

#include <QIcon>
#include <QStyle>

namespace pavilo {

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback);

// Where the desktop names no icon theme, the command icons come from the
// freedesktop theme the program installs with it (breeze). Call once the
// application object exists.
void UseFallbackIconTheme();

// The program's own icon: the installed one from the theme, else the
// drawing the program carries.
QIcon ProgramIcon();

} // namespace pavilo
