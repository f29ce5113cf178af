// "&Install Package..." while a package extracts: the progress window keeps
// the event loop running, yet no second install starts, by any way in.

#include <gtest/gtest.h>

#include <QAction>
#include <QProgressBar>

#include <filesystem>
#include <memory>

#include "documents/MemorySettingsStore.h"
#include "shell/CommandIds.h"
#include "shell/ui/AboutDlg.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/MainForm.h"
#include "support/DialogAnswerer.h"
#include "support/Packages.h"
#include "support/TempDir.h"
#include "tools/ui/InstallPackageDlg.h"

namespace pavilo {
namespace {

using testing::TAnswererScope;
using testing::TRecordingAnswerer;
using testing::TTempDir;

TEST(FileCommandsTest, OnePackageInstallsAtATime)
{
    TTempDir dir;
    TMemorySettingsStore store;
    TRecordingAnswerer answers;
    TAnswererScope answersScope(&answers);
    TMainForm form(store);
    form.show();
    form.FirstShowing();

    testing::TPackage pkg;
    testing::AddPictureDocument(pkg);
    pkg.AddZeros("big.bin", 8u << 20);
    pkg.AddInfo(testing::info("ImportType=2", "L1=0?a.gif?a.gif\r\n"));
    const std::string dest = dir / "installed";
    std::filesystem::create_directories(dest);
    answers.Files = {QString::fromStdString(pkg.Build(true))};
    answers.Folders = {QString::fromStdString(dest)};
    QAction* install = form.Action(cmd::FileImport);
    form.UpdateActions();
    ASSERT_TRUE(install->isEnabled());

    // Once the bar moves, every way in is tried: the menu, the quick-start
    // link, the command itself and the window.
    TInstallPackageDlg& window = form.FileCommands().Installer();
    bool tried = false;
    bool enabledWhileExtracting = true;
    QObject::connect(window.ProgressBar(), &QProgressBar::valueChanged, &window, [&](int value) {
        if (value == 0 || tried)
            return;
        tried = true;
        form.UpdateActions();
        enabledWhileExtracting = install->isEnabled();
        install->trigger();
        form.AboutBox().OnAction("install");
        form.FileCommands().InstallPackage();
        EXPECT_FALSE(window.InstallPackage());
    });
    install->trigger();

    EXPECT_TRUE(tried);
    EXPECT_FALSE(enabledWhileExtracting);
    EXPECT_EQ(answers.Requests.size(), 1u) << "no second package was asked for";
    EXPECT_EQ(answers.FolderTitles.size(), 1u);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Text, kInstallRunning);
    EXPECT_EQ(answers.Messages[0].Type, mtInformation);
    EXPECT_EQ(std::filesystem::file_size(dest + "/big.bin"), 8u << 20);
    EXPECT_EQ(testing::pageSource(dest + "/demo.pvp"), "<img src=" + dest + "/a.gif>\r\n");
    bool opened = false;
    for (int i = 0; i < form.Files().Count(); ++i)
        opened = opened || form.Files().Items(i)->FileName() == dest + "/demo.pvp";
    EXPECT_TRUE(opened);

    // Done: the command is there again.
    form.UpdateActions();
    EXPECT_TRUE(install->isEnabled());
    form.close();
}

} // namespace
} // namespace pavilo
