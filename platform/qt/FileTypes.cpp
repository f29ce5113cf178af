#include "platform/qt/FileTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/OutputFile.h"

namespace pavilo {

namespace {

constexpr int kToolTimeoutMs = 30000;

QString dataHome()
{
    const QString set = qEnvironmentVariable("XDG_DATA_HOME");
    return set.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : set;
}

QString configHome()
{
    const QString set = qEnvironmentVariable("XDG_CONFIG_HOME");
    return set.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : set;
}

QString mimeDir() { return dataHome() + QStringLiteral("/mime"); }
QString applicationsDir() { return dataHome() + QStringLiteral("/applications"); }
QString iconsDir() { return dataHome() + QStringLiteral("/icons/hicolor/scalable"); }
QString manifestPath() { return dataHome() + QStringLiteral("/pavilo/file-types.ini"); }

struct TRegistrationFile {
    QString Path;
    QByteArray Text;
};

std::vector<TRegistrationFile> registrationFiles(const QString& program)
{
    auto icon = [](const char* context, const char* name) {
        return iconsDir() + QLatin1Char('/') + QLatin1String(context) + QLatin1Char('/') + QLatin1String(name) +
               QStringLiteral(".svg");
    };
    return {{MimePackagePath(), MimePackageText()},
            {DesktopEntryPath(), DesktopEntryText(program)},
            {icon("apps", desktop::AppId), QByteArray(desktop::AppIcon)},
            {icon("mimetypes", desktop::PresentationIconName), QByteArray(desktop::PresentationIcon)},
            {icon("mimetypes", desktop::ToolboxIconName), QByteArray(desktop::ToolboxIcon)}};
}

// Where the desktop keeps chosen defaults: both places xdg-mime may write.
QStringList mimeAppsLists()
{
    return {configHome() + QStringLiteral("/mimeapps.list"), applicationsDir() + QStringLiteral("/mimeapps.list")};
}

// Runs a desktop tool; false with its complaint.
bool runTool(const QString& program, const QStringList& args, QString* error, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(kToolTimeoutMs)) {
        if (error)
            *error = QCoreApplication::translate("TFileTypes", "%1 could not be started: %2").arg(program, process.errorString());
        return false;
    }
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error = QCoreApplication::translate("TFileTypes", "%1 failed: %2")
                         .arg(program, QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

QString queryDefault(const QString& type)
{
    QByteArray out;
    if (!runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type}, nullptr, &out))
        return {};
    return QString::fromLocal8Bit(out).trimmed();
}

// Through the writer of every file the program writes for the user: a link
// planted under the name is replaced, never written through.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!WriteOutputFile(NativeFileSystem(), path.toStdString(),
                         [view](const TFileSystem::TPieceSink& sink) { return sink(view); })) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folders on the way to path that do not exist yet, outermost first.
QStringList missingFolders(const QString& path)
{
    QStringList missing;
    for (QDir dir(path); !dir.exists(); dir.setPath(QFileInfo(dir.path()).path())) {
        missing.prepend(dir.path());
        if (dir.isRoot())
            break;
    }
    return missing;
}

// The path as a message shows it, each control character as \xNN.
QString visiblePath(const QString& program)
{
    QString shown;
    for (QChar c : program) {
        if (c.category() == QChar::Other_Control)
            shown += QLatin1String("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}

// A path for the desktop entry's Exec key: quoted, with the characters the
// format reserves escaped, unless it needs none of that.
QString execPath(const QString& program)
{
    bool plain = true;
    for (QChar c : program)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('_') ||
              c == QLatin1Char('-') || c == QLatin1Char('+')))
            plain = false;
    if (plain)
        return program;
    QString quoted;
    for (QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // The string type of the format escapes backslashes once more.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Every file and folder below dir, by relative path.
QStringList listing(const QString& dir)
{
    QStringList all;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(dir).relativeFilePath(it.next());
    all.sort();
    return all;
}

// Takes away what a tool generated below dir that was not there before:
// files first, then the folders left empty, deepest first.
void restoreListing(const QString& dir, const QStringList& before)
{
    QStringList now = listing(dir);
    std::sort(now.begin(), now.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& entry : now) {
        if (before.contains(entry))
            continue;
        const QString path = dir + QLatin1Char('/') + entry;
        if (QFileInfo(path).isDir())
            QDir().rmdir(path);
        else
            QFile::remove(path);
    }
}

// Removes what a registration left, as its manifest says.
bool undo(QSettings& manifest, QString* error)
{
    // A registration of an earlier version named no files: the listings
    // below take its package and entry back.
    for (const QString& file : manifest.value(QStringLiteral("Files")).toStringList())
        QFile::remove(file);
    const QStringList created = manifest.value(QStringLiteral("CreatedFolders")).toStringList();
    auto createdByUs = [&](const QString& dir) { return created.contains(QDir::cleanPath(dir)); };

    // The desktop's databases: brought back to what they were, and what
    // their tools made that was not there before taken away.
    const bool otherPackages = !QDir(mimeDir() + QStringLiteral("/packages")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (createdByUs(mimeDir()) && !otherPackages) {
        // Only what the tool generated from our package is left.
        QDir(mimeDir()).removeRecursively();
    } else {
        const QStringList before = manifest.value(QStringLiteral("MimeListing")).toStringList();
        if (before.contains(QStringLiteral("mime.cache")) &&
            !runTool(QStringLiteral("update-mime-database"), {mimeDir()}, error))
            return false;
        restoreListing(mimeDir(), before);
    }
    if (createdByUs(applicationsDir())) {
        QFile::remove(applicationsDir() + QStringLiteral("/mimeinfo.cache"));
    } else {
        const QStringList before = manifest.value(QStringLiteral("ApplicationsListing")).toStringList();
        if (before.contains(QStringLiteral("mimeinfo.cache")) &&
            !runTool(QStringLiteral("update-desktop-database"), {applicationsDir()}, error))
            return false;
        restoreListing(applicationsDir(), before);
    }
    // The defaults: the list as it was, unless the user changed it since;
    // then only our lines go.
    const QStringList lists = mimeAppsLists();
    for (int i = 0; i < lists.size(); ++i) {
        const QString key = QStringLiteral("MimeApps%1").arg(i);
        if (!manifest.contains(key + QStringLiteral("After")))
            continue;
        const QByteArray after = manifest.value(key + QStringLiteral("After")).toByteArray();
        const QByteArray now = readFile(lists[i]);
        if (!QFile::exists(lists[i]))
            continue;
        if (now == after) {
            if (manifest.value(key + QStringLiteral("Existed")).toBool())
                writeFile(lists[i], manifest.value(key + QStringLiteral("Before")).toByteArray(), nullptr);
            else
                QFile::remove(lists[i]);
            continue;
        }
        QByteArray kept;
        for (const QByteArray& line : now.split('\n'))
            if (!(line.startsWith(kPresentationMimeType) || line.startsWith(kToolboxMimeType)) ||
                !line.contains(kDesktopEntryName))
                kept += line + '\n';
        kept.chop(1);
        writeFile(lists[i], kept, nullptr);
    }
    const QString manifestFile = manifest.fileName();
    manifest.clear();
    manifest.sync();
    QFile::remove(manifestFile);
    // The folders made on the way, innermost first, when nothing else is in
    // them now.
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        QDir().rmdir(*it);
    return true;
}

} // namespace

QString MimePackagePath()
{
    return mimeDir() + QStringLiteral("/packages/") + QLatin1String(desktop::MimePackageName);
}

QString DesktopEntryPath()
{
    return applicationsDir() + QLatin1Char('/') + QLatin1String(kDesktopEntryName);
}

QStringList RegistrationFilePaths()
{
    QStringList paths;
    for (const TRegistrationFile& file : registrationFiles(QString()))
        paths << file.Path;
    return paths;
}

QByteArray MimePackageText()
{
    return QByteArray(desktop::MimePackageText);
}

QByteArray DesktopEntryText(const QString& program)
{
    // The installed entry names the program alone ("Exec=pavedit %F"); this
    // copy is named by its path.
    QByteArray text(desktop::EntryText);
    const QByteArray key = "\nExec=";
    const qsizetype start = text.indexOf(key) + key.size();
    const qsizetype end = text.indexOf(' ', start);
    Q_ASSERT(start >= key.size() && end > start);
    return text.replace(start, end - start, execPath(program).toUtf8());
}

bool IsFileTypeRegistered()
{
    const QMimeDatabase mime;
    if (mime.mimeTypeForFile(QStringLiteral("x.pvp"), QMimeDatabase::MatchExtension).name() !=
            QLatin1String(kPresentationMimeType) ||
        mime.mimeTypeForFile(QStringLiteral("x.pvt"), QMimeDatabase::MatchExtension).name() !=
            QLatin1String(kToolboxMimeType))
        return false;
    // Our entry as installed or registered now, or as older copies
    // registered it per user.
    auto ours = [](const QString& entry) {
        return entry == QLatin1String(kDesktopEntryName) || entry == QLatin1String(kOlderDesktopEntryName);
    };
    return ours(queryDefault(QString::fromLatin1(kPresentationMimeType))) &&
           ours(queryDefault(QString::fromLatin1(kToolboxMimeType)));
}

bool RegisterFileTypes(const QString& program, const TReplaceDefaultQuestion& ask, QString* error)
{
    // The entry is one key a line, and no escape of the format carries a
    // control character through the Exec key.
    if (std::any_of(program.begin(), program.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
        if (error)
            *error = QCoreApplication::translate("TFileTypes",
                                                 "The program's path \"%1\" holds a control character, which a "
                                                 "desktop entry cannot name; nothing was registered. Move the "
                                                 "program to a folder whose path has none.")
                         .arg(visiblePath(program));
        return false;
    }
    const QStringList types = {QString::fromLatin1(kPresentationMimeType), QString::fromLatin1(kToolboxMimeType)};
    // Another program's default is replaced only when the user agrees.
    QStringList ours;
    for (const QString& type : types) {
        const QString current = queryDefault(type);
        if (current.isEmpty() || current == QLatin1String(kDesktopEntryName) || !ask || ask(type, current))
            ours << type;
    }

    // What is there now, so that unregistering leaves it so. A registration
    // already in place is taken back first.
    if (QFile::exists(manifestPath())) {
        QSettings old(manifestPath(), QSettings::IniFormat);
        if (!undo(old, error))
            return false;
    }
    QStringList created;
    for (const QString& folder : {QFileInfo(manifestPath()).path(), mimeDir() + QStringLiteral("/packages"),
                                  applicationsDir(), iconsDir() + QStringLiteral("/apps"),
                                  iconsDir() + QStringLiteral("/mimetypes"), configHome()})
        for (const QString& missing : missingFolders(folder))
            if (!created.contains(QDir::cleanPath(missing)))
                created << QDir::cleanPath(missing);
    for (const QString& folder : created)
        if (!QDir().mkpath(folder)) {
            if (error)
                *error = QCoreApplication::translate("TFileTypes", "%1 cannot be made").arg(folder);
            return false;
        }
    const std::vector<TRegistrationFile> files = registrationFiles(program);
    QSettings manifest(manifestPath(), QSettings::IniFormat);
    manifest.setValue(QStringLiteral("Files"), RegistrationFilePaths());
    manifest.setValue(QStringLiteral("CreatedFolders"), created);
    manifest.setValue(QStringLiteral("MimeListing"), listing(mimeDir()));
    manifest.setValue(QStringLiteral("ApplicationsListing"), listing(applicationsDir()));
    const QStringList lists = mimeAppsLists();
    for (int i = 0; i < lists.size(); ++i) {
        const QString key = QStringLiteral("MimeApps%1").arg(i);
        manifest.setValue(key + QStringLiteral("Existed"), QFile::exists(lists[i]));
        manifest.setValue(key + QStringLiteral("Before"), readFile(lists[i]));
    }
    manifest.sync();

    bool done = true;
    for (const TRegistrationFile& file : files)
        done = done && writeFile(file.Path, file.Text, error);
    done = done && runTool(QStringLiteral("update-mime-database"), {mimeDir()}, error) &&
                runTool(QStringLiteral("update-desktop-database"), {applicationsDir()}, error);
    for (int i = 0; done && i < ours.size(); ++i)
        done = runTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QLatin1String(kDesktopEntryName), ours[i]},
                       error);
    for (int i = 0; i < lists.size(); ++i)
        if (QFile::exists(lists[i]))
            manifest.setValue(QStringLiteral("MimeApps%1After").arg(i), readFile(lists[i]));
    manifest.sync();
    if (!done) {
        QString ignored;
        undo(manifest, &ignored);
    }
    return done;
}

bool UnregisterFileTypes(QString* error)
{
    if (!QFile::exists(manifestPath()))
        return true; // nothing of ours is there
    QSettings manifest(manifestPath(), QSettings::IniFormat);
    return undo(manifest, error);
}

} // namespace pavilo
