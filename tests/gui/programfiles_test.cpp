// Where a program finds the files it ships, in real folders laid out as a
// build tree and as an installed prefix.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "gui/ProgramFiles.h"
#include "support/TempDir.h"

namespace pavilo {
namespace {

// A scratch folder holding the given files (empty ones), paths relative to it.
class TLayout {
public:
    // Creates each listed file empty under the scratch root, making its parent folders first.
    explicit TLayout(const QStringList& files)
    {
        for (const QString& file : files) {
            QDir().mkpath(QFileInfo(Path(file)).path());
            // Opening for writing creates the file; the temporary QFile closes it at the end of
            // the statement.
            QFile(Path(file)).open(QIODevice::WriteOnly);
        }
    }
    // Joins the scratch root and a relative path with '/', e.g. "usr/bin" becomes
    // "<root>/usr/bin".
    QString Path(const QString& relative) const { return QString::fromStdString(m_root.Path()) + '/' + relative; }

private:
    // Root folder under which every path of this layout is made.
    testing::TTempDir m_root;
};

TEST(ProgramFiles, FoundBesideInTheBuildTreeElseInTheInstalledDataFolder)
{
    struct TCase {
        const char* What;
        QStringList Files;
        QString Program; // the program's folder
        QString Name, Owner;
        // Owner names the program whose build folder holds the file; the viewer case finds
        // "pavedit.qhc" in the sibling "build/app/pavedit".
        QString Found;   // empty when the file is nowhere: the path beside the program
    };
    // The folder case makes "usr/share/pavilo/pavedit.qhc" a directory, so nothing matches and the
    // result falls back to the path beside the program.
    const TCase cases[] = {
        {"the editor of the build tree", {"build/app/pavedit/pavedit.qhc"}, "build/app/pavedit", "pavedit.qhc",
         "pavedit", "build/app/pavedit/pavedit.qhc"},
        {"the viewer of the build tree reads the editor's book",
         {"build/app/pavedit/pavedit.qhc", "build/app/pvview/pvview"},
         "build/app/pvview", "pavedit.qhc", "pavedit", "build/app/pavedit/pavedit.qhc"},
        {"installed", {"usr/bin/pavedit", "usr/share/pavilo/pavedit.qhc"}, "usr/bin", "pavedit.qhc", "pavedit",
         "usr/share/pavilo/pavedit.qhc"},
        {"installed: the viewer beside the editor", {"usr/bin/pvview", "usr/share/pavilo/pavedit.qhc"}, "usr/bin",
         "pvview", "pvview", "usr/bin/pvview"},
        {"a copy beside the program comes first", {"opt/bin/pavedit.qhc", "opt/share/pavilo/pavedit.qhc"},
         "opt/bin", "pavedit.qhc", "pavedit", "opt/bin/pavedit.qhc"},
        {"a folder of that name is no file", {"usr/share/pavilo/pavedit.qhc/x"}, "usr/bin", "pavedit.qhc",
         "pavedit", ""},
        {"nowhere", {"usr/bin/pavedit"}, "usr/bin", "pavedit.qhc", "pavedit", ""},
    };
    for (const TCase& c : cases) {
        const TLayout layout(c.Files);
        // With no Found, the expected path is the one beside the program, e.g. "usr/bin" plus
        // "pavedit.qhc" gives "<root>/usr/bin/pavedit.qhc".
        const QString expected = layout.Path(c.Found.isEmpty() ? c.Program + '/' + c.Name : c.Found);
        EXPECT_EQ(ProgramFileFrom(layout.Path(c.Program), c.Name, c.Owner).toStdString(), expected.toStdString())
            << c.What;
    }
}

TEST(ProgramFiles, ShippedDocumentsAreInTheDataFolderOnceInstalled)
{
    // An installed "usr/bin" maps to the "share/pavilo" folder beside it, while a build-tree
    // program folder is its own data folder.
    const TLayout layout({"usr/bin/pavedit", "usr/share/pavilo/Toolbox.pvt", "build/app/pavedit/pavedit"});
    EXPECT_EQ(ProgramDataFolderFrom(layout.Path("usr/bin")).toStdString(), layout.Path("usr/share/pavilo").toStdString());
    EXPECT_EQ(ProgramDataFolderFrom(layout.Path("build/app/pavedit")).toStdString(),
              layout.Path("build/app/pavedit").toStdString());
}

TEST(ProgramFiles, TranslationsAreInTheDataFolderOnceInstalledElseBesideTheProgramsOfTheBuildTree)
{
    // Installed translations sit in the data folder's "translations"; in the build tree they sit
    // in "translations" under the programs' common parent, "build/app".
    const TLayout layout({"usr/bin/pavedit", "usr/share/pavilo/translations/pavilo_de.qm",
                          "build/app/pvview/pvview", "build/app/translations/pavilo_de.qm"});
    EXPECT_EQ(ProgramTranslationsFolderFrom(layout.Path("usr/bin")).toStdString(),
              layout.Path("usr/share/pavilo/translations").toStdString());
    EXPECT_EQ(ProgramTranslationsFolderFrom(layout.Path("build/app/pvview")).toStdString(),
              layout.Path("build/app/translations").toStdString());
}

} // namespace
} // namespace pavilo
