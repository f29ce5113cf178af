// The installation window's confirmation of a folder a package chose: it
// names the full folder, and its default answer (Enter) installs only into
// the user's documents, downloads or desktop folder. The desktop's folders
// come from a scratch user-dirs.dirs.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <optional>
#include <string>

#include "gui/Dialogs.h"
#include "gui/MessageBox.h"
#include "support/DialogAnswerer.h"
#include "support/Files.h"
#include "support/Packages.h"
#include "support/TempDir.h"
#include "tools/ui/InstallPackageDlg.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

class InstallPackageDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
            m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        WriteFileBytes(Root / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + Documents + "\"\n"
                                                       "XDG_DOWNLOAD_DIR=\"" + Downloads + "\"\n"
                                                       "XDG_DESKTOP_DIR=\"" + Desktop + "\"\n");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Root / "config"));
    }
    void TearDown() override
    {
        if (m_savedConfig)
            qputenv("XDG_CONFIG_HOME", *m_savedConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    TTempDir Root;
    const std::string Documents = Root / "Documents";
    const std::string Downloads = Root / "Downloads";
    const std::string Desktop = Root / "Desktop";
    TRecordingAnswerer Answers;
    TAnswererScope AnswersScope{&Answers};

private:
    std::optional<QByteArray> m_savedConfig;
};

TEST_F(InstallPackageDlgTest, ConfirmationDefaultsToCancelOutsideTheUserFolders)
{
    TTempDir elsewhere;
    struct TCase {
        std::string Location; // ImportLocation
        std::string Folder;   // the folder the question names
        bool Familiar;
    };
    const TCase cases[] = {
        {"Shows\\Tour", Documents + "/Shows/Tour/", true},
        {Downloads + "/Tour", Downloads + "/Tour/", true},
        {Desktop, Desktop + "/", true},
        {elsewhere / "Tour", elsewhere / "Tour/", false},
        {Root.Path(), Root.Path() + "/", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Location);
        TPackage pkg;
        AddPictureDocument(pkg);
        pkg.AddInfo(info(type3(c.Location), "L1=0?a.gif?a.gif"));
        TInstallPackageDlg window;
        window.Installer().SetPackageFile(pkg.Build());
        Answers.Messages.clear();
        Answers.Answers = {mrCancel};
        EXPECT_FALSE(window.InstallPackage());
        ASSERT_EQ(Answers.Messages.size(), 1u);
        const TRecordingAnswerer::TMessage& question = Answers.Messages[0];
        EXPECT_TRUE(question.Text.contains(QString::fromStdString(" into " + c.Folder + ".")))
            << question.Text.toStdString();
        const TMsgDlgButtons buttons = mbYes | mbCancel | (c.Familiar ? 0 : mbDefaultCancel);
        EXPECT_EQ(question.Buttons, buttons);
        EXPECT_FALSE(std::filesystem::exists(c.Folder + "demo.pvp"));

        // The box the user would see: Enter presses Cancel, or else the
        // first button, Yes.
        TMessageBox box(question.Text, question.Type, question.Buttons);
        EXPECT_EQ(box.defaultButton() == box.button(QMessageBox::Cancel), !c.Familiar);
    }

    // Yes installs, a relative folder below the documents folder.
    TPackage pkg;
    AddPictureDocument(pkg);
    pkg.AddInfo(info(type3("Shows"), "L1=0?a.gif?a.gif"));
    TInstallPackageDlg window;
    window.Installer().SetPackageFile(pkg.Build());
    Answers.Answers = {mrYes};
    ASSERT_TRUE(window.InstallPackage());
    EXPECT_EQ(window.PaviloFile().toStdString(), Documents + "/Shows/demo.pvp");
    EXPECT_EQ(ReadFileBytes(Documents + "/Shows/a.gif"), "GIF89a");
}

} // namespace

namespace {

// A package made on the original platform names itself in Windows-1252: its
// name, publisher and message show decoded, UTF-8 ones as they are.
TEST(InstallPackageDlgDetails, PackageTextsShowDecoded)
{
    TInstallPackageDlg dialog;
    const struct {
        std::string Stored;
        QString Shown;
    } cases[] = {
        {"Caf\xE9 \x93Tour\x94", QString::fromUtf8("Café “Tour”")},
        {"Caf\xC3\xA9", QString::fromUtf8("Café")},
    };
    for (const auto& c : cases) {
        TPackageDetails details;
        details.PackageName = c.Stored;
        details.Publisher = c.Stored;
        details.Message = c.Stored + "\r\n" + c.Stored;
        dialog.SetDetails(details);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("PackageName")->text(), c.Shown);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Publisher")->text(), c.Shown);
        EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>("Message")->toPlainText().startsWith(c.Shown));
    }
}

} // namespace
