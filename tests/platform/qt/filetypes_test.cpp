// The document types on the desktop, registered and taken back in scratch
// XDG_DATA_HOME and XDG_CONFIG_HOME folders with the desktop's own tools;
// no display needed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/qt/FileTypes.h"


using namespace pavilo;

namespace {

// Every file below dir with a hash of its bytes, and every folder.
QStringList snapshot(const QString& dir)
{
    QStringList all;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString entry = QDir(dir).relativeFilePath(path);
        QFile file(path);
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            entry += QLatin1Char(' ') + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        all << entry;
    }
    all.sort();
    return all;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// The MIME database reads its files once in a while only: each question is
// asked by a fresh run of this program.
bool IsRegisteredNow()
{
    return run(QCoreApplication::applicationFilePath(), {"--is-file-type-registered"}) == "yes";
}

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read ") + path.toUtf8() + ")";
}

// The type the desktop's file manager gives the file.
QString gioType(const QString& path)
{
    const QString said = run("gio", {"info", "-a", "standard::content-type", path});
    const QRegularExpressionMatch type = QRegularExpression("standard::content-type: (\\S+)").match(said);
    return type.hasMatch() ? type.captured(1) : said;
}

class FileTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        qputenv("XDG_DATA_HOME", (scratch.path() + "/data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toLocal8Bit());
        // Without the system's folders: an installed package of the program
        // would have the types known and the entry their default already.
        qputenv("XDG_DATA_DIRS", (scratch.path() + "/system").toLocal8Bit());
    }
    QTemporaryDir scratch;
};

} // namespace

TEST_F(FileTypesTest, RegisteredInEmptyFoldersAndTakenBackWithoutATrace)
{
    const QStringList before = snapshot(scratch.path());
    EXPECT_FALSE(IsRegisteredNow());
    QString error;
    ASSERT_TRUE(RegisterFileTypes("/opt/pavilo/bin/pavedit", {}, &error)) << error.toStdString();
    EXPECT_TRUE(IsRegisteredNow());
    EXPECT_EQ(run("xdg-mime", {"query", "default", kPresentationMimeType}), kDesktopEntryName);
    EXPECT_EQ(run("xdg-mime", {"query", "default", kToolboxMimeType}), kDesktopEntryName);
    EXPECT_EQ(run("desktop-file-validate", {DesktopEntryPath()}), "");
    EXPECT_TRUE(QFile::exists(MimePackagePath()));

    ASSERT_TRUE(UnregisterFileTypes(&error)) << error.toStdString();
    EXPECT_EQ(snapshot(scratch.path()), before);
    EXPECT_FALSE(IsRegisteredNow());
    // Nothing registered: nothing to take back.
    EXPECT_TRUE(UnregisterFileTypes(&error));
}

// Links planted where registration writes are replaced, never written
// through: what they led to keeps its bytes.
TEST_F(FileTypesTest, RegistrationWritesThroughNoPlantedLink)
{
    const QString precious = scratch.path() + "/precious.txt";
    writeText(precious, "keep me\n");
    for (const QString& path : RegistrationFilePaths()) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(QFile::link(precious, path)) << path.toStdString();
    }
    QString error;
    ASSERT_TRUE(RegisterFileTypes("/opt/pavilo/bin/pavedit", {}, &error)) << error.toStdString();
    QFile kept(precious);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me\n");
    for (const QString& path : RegistrationFilePaths()) {
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }
    EXPECT_EQ(run("desktop-file-validate", {DesktopEntryPath()}), "");
    EXPECT_TRUE(UnregisterFileTypes(&error)) << error.toStdString();
}

TEST_F(FileTypesTest, OtherProgramsDefaultsAreAskedForAndTheFoldersKeptAsTheyWere)
{
    // Another program owns the extension and is the default for our type.
    writeText(scratch.path() + "/data/mime/packages/other.xml",
              "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "<mime-type type=\"application/x-other-slides\"><glob pattern=\"*.pvp\" weight=\"80\"/></mime-type>\n"
              "</mime-info>\n");
    ASSERT_EQ(run("update-mime-database", {scratch.path() + "/data/mime"}), "");
    // Its program is there: xdg-mime passes over a default whose program is not.
    writeText(scratch.path() + "/data/applications/other.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=true %F\n"
              "MimeType=application/x-other-slides;application/x-pavilo-presentation;\n");
    writeText(scratch.path() + "/config/mimeapps.list",
              "[Default Applications]\napplication/x-pavilo-presentation=other.desktop;\n");
    // A .pvp file of another type: not registered.
    EXPECT_FALSE(IsRegisteredNow());
    const QStringList before = snapshot(scratch.path());

    QStringList asked;
    QString error;
    ASSERT_TRUE(RegisterFileTypes("/opt/Pavilo Suite/pavedit", [&](const QString& type, const QString& current) {
        asked << type + "=" + current;
        return false; // keep the other program
    }, &error)) << error.toStdString();
    EXPECT_EQ(asked, QStringList{"application/x-pavilo-presentation=other.desktop"});
    EXPECT_EQ(run("xdg-mime", {"query", "default", kPresentationMimeType}), "other.desktop");
    EXPECT_EQ(run("xdg-mime", {"query", "default", kToolboxMimeType}), kDesktopEntryName);
    EXPECT_FALSE(IsRegisteredNow());
    // A path with a blank is quoted in a way the desktop accepts.
    EXPECT_EQ(run("desktop-file-validate", {DesktopEntryPath()}), "");

    ASSERT_TRUE(UnregisterFileTypes(&error)) << error.toStdString();
    EXPECT_EQ(snapshot(scratch.path()), before);
}

// A program path with a control character would put keys of its own into
// the entry: it is refused, and no file of the registration is made or
// changed, a registration already in place included.
TEST_F(FileTypesTest, ProgramPathWithAControlCharacterIsRefusedAndNothingWritten)
{
    struct TCase {
        QString Program;
        QString Shown;
    };
    const TCase cases[] = {
        {"/opt/x\nX-Injected-Key=yes\nName=Evil/pavedit", "/opt/x\\x0AX-Injected-Key=yes\\x0AName=Evil/pavedit"},
        {"/opt/x\r/pavedit", "/opt/x\\x0D/pavedit"},
        {"/opt/x\t/pavedit", "/opt/x\\x09/pavedit"},
        {"/opt/x\x1B]0;t\x07/pavedit", "/opt/x\\x1B]0;t\\x07/pavedit"},
        {"/opt/x\x7F/pavedit", "/opt/x\\x7F/pavedit"},
        {QString::fromUtf8("/opt/x\u0085/pavedit"), "/opt/x\\x85/pavedit"},
    };
    auto refuse = [&](const QString& stage) {
        const QStringList before = snapshot(scratch.path());
        for (const TCase& c : cases) {
            QString error;
            EXPECT_FALSE(RegisterFileTypes(c.Program, {}, &error)) << stage.toStdString();
            EXPECT_EQ(error, "The program's path \"" + c.Shown +
                                 "\" holds a control character, which a desktop entry cannot name; nothing was "
                                 "registered. Move the program to a folder whose path has none.");
            EXPECT_EQ(snapshot(scratch.path()), before) << stage.toStdString() << ": " << c.Shown.toStdString();
        }
    };
    refuse("nothing registered");

    QString error;
    ASSERT_TRUE(RegisterFileTypes("/opt/pavilo/bin/pavedit", {}, &error)) << error.toStdString();
    refuse("registered before");
    EXPECT_TRUE(IsRegisteredNow());
    EXPECT_EQ(run("desktop-file-validate", {DesktopEntryPath()}), "");
    ASSERT_TRUE(UnregisterFileTypes(&error)) << error.toStdString();
}

// A copy that is not installed registers what an installation installs,
// under the same names; only the entry's Exec names the copy.
TEST_F(FileTypesTest, RegistersTheInstalledPackageEntryAndIconsUnderTheirNames)
{
    const QString built = PAVILO_PACKAGING_BUILD_DIR;
    const QString drawn = PAVILO_PACKAGING_SOURCE_DIR "/icons";
    const QString data = scratch.path() + "/data";
    QByteArray entry = readText(built + "/org.pavilo.Pavilo.desktop");
    ASSERT_TRUE(entry.contains("\nExec=pavedit %F\n"));
    entry.replace("\nExec=pavedit %F\n", "\nExec=/opt/pavilo/bin/pavedit %F\n");
    const struct {
        QString Path;
        QByteArray Text;
    } expected[] = {
        {data + "/mime/packages/org.pavilo.Pavilo.xml", readText(built + "/org.pavilo.Pavilo.xml")},
        {data + "/applications/org.pavilo.Pavilo.desktop", entry},
        {data + "/icons/hicolor/scalable/apps/org.pavilo.Pavilo.svg", readText(drawn + "/app.svg")},
        {data + "/icons/hicolor/scalable/mimetypes/application-x-pavilo-presentation.svg",
         readText(drawn + "/presentation.svg")},
        {data + "/icons/hicolor/scalable/mimetypes/application-x-pavilo-toolbox.svg", readText(drawn + "/toolbox.svg")},
    };
    QStringList paths;
    for (const auto& file : expected)
        paths << file.Path;
    EXPECT_EQ(RegistrationFilePaths().join('\n').toStdString(), paths.join('\n').toStdString());
    EXPECT_EQ(MimePackagePath().toStdString(), paths[0].toStdString());
    EXPECT_EQ(DesktopEntryPath().toStdString(), paths[1].toStdString());

    QString error;
    ASSERT_TRUE(RegisterFileTypes("/opt/pavilo/bin/pavedit", {}, &error)) << error.toStdString();
    for (const auto& file : expected)
        EXPECT_EQ(readText(file.Path).toStdString(), file.Text.toStdString()) << file.Path.toStdString();
    EXPECT_EQ(run("xdg-mime", {"query", "default", kPresentationMimeType}), "org.pavilo.Pavilo.desktop");
    ASSERT_TRUE(UnregisterFileTypes(&error)) << error.toStdString();
    for (const auto& file : expected)
        EXPECT_FALSE(QFile::exists(file.Path)) << file.Path.toStdString();
}

// Another package that claims the extensions at the default weight loses to
// ours, and a document without an extension is known by its signature.
TEST_F(FileTypesTest, OurTypesWinOverAnotherPackagesClaimOnTheExtensions)
{
    writeText(scratch.path() + "/data/mime/packages/other.xml",
              "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "<mime-type type=\"application/x-other-slides\"><glob pattern=\"*.pvp\"/></mime-type>\n"
              "<mime-type type=\"application/x-other-tools\"><glob pattern=\"*.pvt\"/></mime-type>\n"
              "</mime-info>\n");
    ASSERT_EQ(run("update-mime-database", {scratch.path() + "/data/mime"}), "");
    const QString files = scratch.path() + "/files";
    QDir().mkpath(files);
    const QString samples = PAVILO_SAMPLES_DIR;
    const struct {
        const char* Sample;
        const char* Copy;
    } copies[] = {{"Tour.pvp", "Tour.pvp"}, {"Toolbox.pvt", "Toolbox.pvt"}, {"Tour.pvp", "Tour"},
                  {"Toolbox.pvt", "toolbox-without-extension"}};
    for (const auto& c : copies)
        ASSERT_TRUE(QFile::copy(samples + '/' + c.Sample, files + '/' + c.Copy));
    EXPECT_EQ(gioType(files + "/Tour.pvp").toStdString(), "application/x-other-slides");

    QString error;
    ASSERT_TRUE(RegisterFileTypes("/opt/pavilo/bin/pavedit", {}, &error)) << error.toStdString();
    const struct {
        const char* File;
        const char* Type;
    } cases[] = {
        {"Tour.pvp", kPresentationMimeType},
        {"Toolbox.pvt", kToolboxMimeType},
        // Both kinds begin alike; without a name a document is a presentation.
        {"Tour", kPresentationMimeType},
        {"toolbox-without-extension", kPresentationMimeType},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gioType(files + '/' + c.File).toStdString(), c.Type) << c.File;
    // By the name alone (Qt's lookup by extension): the weight decides.
    EXPECT_TRUE(IsRegisteredNow());
    ASSERT_TRUE(UnregisterFileTypes(&error)) << error.toStdString();
    EXPECT_EQ(gioType(files + "/Tour.pvp").toStdString(), "application/x-other-slides");
}

// The first start asks to register the types only where they are not: an
// installed package (the system's folders) or a registration of this or an
// older copy (the user's) counts; the types known but another program's,
// or nothing at all, does not.
TEST_F(FileTypesTest, RegisteredWhenInstalledOrRegisteredPerUserOldOrNew)
{
    const QString built = PAVILO_PACKAGING_BUILD_DIR;
    const QByteArray entry = readText(built + "/org.pavilo.Pavilo.desktop");
    const QByteArray package = readText(built + "/org.pavilo.Pavilo.xml");
    // The desktop's tools pass over an entry whose program is not there.
    QByteArray older = entry;
    older.replace("Exec=pavedit %F", "Exec=/bin/true %F");
    QByteArray other = older;
    other.replace("Name=Pavilo", "Name=Other");
    struct TFile {
        const char* Path; // below the scratch folder
        QByteArray Text;
    };
    const struct {
        const char* What;
        std::vector<TFile> Files;
        bool Registered;
    } cases[] = {
        {"nothing", {}, false},
        {"installed in the system's folders",
         {{"system/applications/org.pavilo.Pavilo.desktop", entry}, {"system/mime/packages/org.pavilo.Pavilo.xml", package}},
         true},
        {"registered per user by an older copy",
         {{"data/applications/pavilo.desktop", older},
          {"data/mime/packages/pavilo.xml", package},
          {"config/mimeapps.list", "[Default Applications]\napplication/x-pavilo-presentation=pavilo.desktop\n"
                                   "application/x-pavilo-toolbox=pavilo.desktop\n"}},
         true},
        {"the types known, another program their default",
         {{"system/applications/org.pavilo.Pavilo.desktop", entry},
          {"system/applications/other.desktop", other},
          {"system/mime/packages/org.pavilo.Pavilo.xml", package},
          {"config/mimeapps.list", "[Default Applications]\napplication/x-pavilo-presentation=other.desktop\n"
                                   "application/x-pavilo-toolbox=other.desktop\n"}},
         false},
        {"the entry without the types", {{"system/applications/org.pavilo.Pavilo.desktop", entry}}, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir root;
        qputenv("XDG_DATA_HOME", (root.path() + "/data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", (root.path() + "/system").toLocal8Bit());
        for (const TFile& file : c.Files)
            writeText(root.path() + '/' + file.Path, file.Text);
        for (const char* share : {"/system", "/data"}) {
            if (QDir(root.path() + share + "/mime/packages").exists())
                run("update-mime-database", {root.path() + share + "/mime"});
            if (QDir(root.path() + share + "/applications").exists())
                run("update-desktop-database", {root.path() + share + "/applications"});
        }
        EXPECT_EQ(IsRegisteredNow(), c.Registered) << c.What;
    }
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--is-file-type-registered") {
        QCoreApplication app(argc, argv);
        std::puts(IsFileTypeRegistered() ? "yes" : "no");
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
