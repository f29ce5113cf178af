/*
 * Asks the icon theme for name and uses the style's standard icon when the theme has none.
 */
#include "shell/ui/ThemeIcon.h"

#include <QApplication>

namespace pavilo {

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

} // namespace pavilo
