/*
 * Gets icons by name from the desktop's icon theme, falling back to the style's standard picture
 * or to an SVG carried in the packaging resource. UseFallbackIconTheme picks breeze when the theme
 * is unnamed or only hicolor.
 */
#include "gui/ThemeIcon.h"

#include <QApplication>

#include "PaviloDesktop.h"

static void InitPackagingResources()
{
    Q_INIT_RESOURCE(packaging);
}

namespace pavilo {

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

void UseFallbackIconTheme()
{
    const QString desktop = QIcon::themeName();
    if (desktop.isEmpty() || desktop == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

QIcon ProgramIcon()
{
    InitPackagingResources();
    const QString name = QString::fromLatin1(desktop::AppId);
    return QIcon::fromTheme(name, QIcon(QStringLiteral(":/packaging/") + name + QStringLiteral(".svg")));
}

} // namespace pavilo
