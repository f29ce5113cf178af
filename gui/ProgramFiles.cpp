/*
 * Finds where a program's shipped files, data and translations live, trying locations in a fixed
 * order and taking the first that exists. Paths cross to the core as file-system bytes and come
 * back through the same encoding. It also reads the third-party notices carried in the program's
 * embedded "packaging" resources.
 */
#include "gui/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/ProgramFolder.h"

// This sits at file scope because Q_INIT_RESOURCE cannot be used inside a namespace. It runs on
// every ThirdPartyNotices call.
static void InitNoticesResources()
{
    Q_INIT_RESOURCE(packaging);
}

namespace pavilo {

namespace {

// Paths cross to the core as the file system's bytes.
std::string corePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString qtPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString installedDataFolder(const QString& programFolder)
{
    return qtPath(InstalledDataDirectoryFrom(corePath(programFolder)));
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
    // Build tree example: folder "/b/pvview", name "pavedit.qhc", owner "pavedit" gives
    // "/b/pavedit/pavedit.qhc" once canonical. When no candidate exists, the beside path comes
    // back anyway, so the result may name a missing file.
    const QFileInfo built(programFolder + QStringLiteral("/../") + owner + QLatin1Char('/') + name);
    return built.isFile() ? built.canonicalFilePath() : beside;
}

QString ProgramFile(const QString& name, const QString& owner)
{
    return ProgramFileFrom(QCoreApplication::applicationDirPath(), name, owner);
}

QString ProgramDataFolderFrom(const QString& programFolder)
{
    return qtPath(ProgramDataDirectoryFrom(corePath(programFolder)));
}

QString ProgramDataFolder()
{
    return ProgramDataFolderFrom(QCoreApplication::applicationDirPath());
}

QString ProgramTranslationsFolderFrom(const QString& programFolder)
{
    const QString installed = installedDataFolder(programFolder) + QStringLiteral("/translations");
    if (QFileInfo(installed).isDir())
        return installed;
    // cleanPath resolves the "..", so "/b/pvview" gives "/b/translations". That folder is returned
    // without checking that it exists.
    return QDir::cleanPath(programFolder + QStringLiteral("/../translations"));
}

QString ProgramTranslationsFolder()
{
    return ProgramTranslationsFolderFrom(QCoreApplication::applicationDirPath());
}

QString ThirdPartyNotices()
{
    InitNoticesResources();
    QFile file(QStringLiteral(":/packaging/THIRD-PARTY-NOTICES"));
    // An empty string means the resource could not be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace pavilo
