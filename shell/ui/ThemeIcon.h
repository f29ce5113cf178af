#pragma once
// Command icons come from the desktop's icon theme; the style's own picture
// stands in where the theme has none.

#include <QIcon>
#include <QStyle>

namespace pavilo {

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback);

} // namespace pavilo
