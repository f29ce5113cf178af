#include "gui/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "PaviloDesktop.h"

namespace pavilo {

namespace {

QString installedDataFolder(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QLatin1Char('/') + QLatin1String(desktop::DataFolderFromPrograms));
}

} // namespace

QString ProgramFileFrom(const QString& programFolder, const QString& name, const QString& owner)
{
    const QString beside = programFolder + QLatin1Char('/') + name;
    if (QFileInfo(beside).isFile())
        return beside;
    const QString installed = installedDataFolder(programFolder) + QLatin1Char('/') + name;
    if (QFileInfo(installed).isFile())
        return installed;
    const QFileInfo built(programFolder + QStringLiteral("/../") + owner + QLatin1Char('/') + name);
    return built.isFile() ? built.canonicalFilePath() : beside;
}

QString ProgramFile(const QString& name, const QString& owner)
{
    return ProgramFileFrom(QCoreApplication::applicationDirPath(), name, owner);
}

QString ProgramDataFolderFrom(const QString& programFolder)
{
    const QString installed = installedDataFolder(programFolder);
    return QFileInfo(installed).isDir() ? installed : programFolder;
}

QString ProgramDataFolder()
{
    return ProgramDataFolderFrom(QCoreApplication::applicationDirPath());
}

} // namespace pavilo
