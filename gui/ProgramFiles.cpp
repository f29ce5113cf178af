#include "gui/ProgramFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace pavilo {

QString ProgramFile(const QString& name, const QString& owner)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QLatin1Char('/') + name;
    if (QFileInfo(beside).isFile())
        return beside;
    const QFileInfo built(dir + QStringLiteral("/../") + owner + QLatin1Char('/') + name);
    return built.isFile() ? built.canonicalFilePath() : beside;
}

} // namespace pavilo
