// The program's own icon: the installed one from the desktop's theme, else
// the drawing the program carries.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>

#include "PaviloDesktop.h"
#include "gui/ThemeIcon.h"
#include "support/TempDir.h"

namespace pavilo {
namespace {

class ProgramIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPaths = QIcon::themeSearchPaths();
        m_savedTheme = QIcon::themeName();
        QIcon::setThemeSearchPaths({QString::fromStdString(m_themes.Path())});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(m_savedPaths);
        QIcon::setThemeName(m_savedTheme);
    }
    // Installs the program's icon into the scratch hicolor theme.
    void install()
    {
        const QString root = QString::fromStdString(m_themes / "hicolor");
        QDir().mkpath(root + "/scalable/apps");
        QFile index(root + "/index.theme");
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
                    "[scalable/apps]\nSize=128\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        index.close();
        QFile icon(root + "/scalable/apps/" + desktop::AppId + ".svg");
        ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
        icon.write(desktop::AppIcon);
        // A new folder is only looked into once the search paths are set anew.
        QIcon::setThemeSearchPaths({QString::fromStdString(m_themes.Path())});
    }

    testing::TTempDir m_themes;
    QStringList m_savedPaths;
    QString m_savedTheme;
};

TEST_F(ProgramIconTest, TheCarriedDrawingWhereNoThemeHasIt)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(48, 48).isNull());
    EXPECT_NE(icon.name(), QStringLiteral("x-office-presentation"));
}

TEST_F(ProgramIconTest, TheInstalledIconFromTheTheme)
{
    install();
    const QIcon icon = ProgramIcon();
    EXPECT_EQ(icon.name().toStdString(), desktop::AppId);
    EXPECT_FALSE(icon.pixmap(48, 48).isNull());
}

} // namespace
} // namespace pavilo
