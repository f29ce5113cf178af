// A save that fails on a real file system: the message names the document,
// its folder and the system's reason, and each button does what it says.
// The folder is a small RAM file system remounted read-only, which stops
// root too.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/mount.h>

#include <QTimer>

#include "MainFormFixture.h"
#include "tools/ui/PropertyDialog.h"

namespace pavilo {
namespace {

namespace fs = std::filesystem;

// A tmpfs mounted for one test that can be made read-only and writable again.
class TMountedFolder {
public:
    TMountedFolder() { m_mounted = ::mount("tmpfs", m_dir.Path().c_str(), "tmpfs", 0, "size=4m") == 0; }
    ~TMountedFolder()
    {
        if (m_mounted)
            ::umount2(m_dir.Path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    bool SetReadOnly(bool readOnly)
    {
        return ::mount(nullptr, m_dir.Path().c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }
    const std::string& Path() const { return m_dir.Path(); }

private:
    testing::TTempDir m_dir;
    bool m_mounted = false;
};

// Answers each message through a function of the message's number.
class TActingAnswerer : public testing::TRecordingAnswerer {
public:
    std::function<int(size_t)> OnMessage;
    int Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        Messages.push_back({text, type, buttons});
        return OnMessage(Messages.size());
    }
};

class SaveFailureTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        if (!Folder.Mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    // The sample presentation in the mounted folder, open and changed.
    TFileCollectionItem* OpenChangedTour()
    {
        fs::copy_file(Dir / "Tour.pvp", fs::path(Folder.Path()) / "Tour.pvp");
        fs::copy_file(Dir / "tour.css", fs::path(Folder.Path()) / "tour.css");
        TCommandLine commandLine;
        commandLine.Documents = {Folder.Path() + "/Tour.pvp"};
        TMainForm& form = MakeForm(commandLine);
        TFileCollectionItem* item = form.ActiveFileItem();
        if (item)
            item->Node()->Items(0)->SetModified(true);
        return item;
    }
    QString Expected() const
    {
        return QString::fromStdString("Tour.pvp could not be saved in " + Folder.Path() + ": " + std::strerror(EROFS));
    }

    TMountedFolder Folder;
    TActingAnswerer Acting;
};

TEST_F(SaveFailureTest, CancelLeavesTheDocumentOpenAndModified)
{
    TFileCollectionItem* item = OpenChangedTour();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(Folder.SetReadOnly(true)) << std::strerror(errno);
    testing::TAnswererScope scope(&Acting);
    Acting.OnMessage = [](size_t) { return mrCancel; };
    Form->Documents().Save(item);
    ASSERT_EQ(Acting.Messages.size(), 1u);
    EXPECT_EQ(Acting.Messages[0].Text.toStdString(), Expected().toStdString());
    EXPECT_EQ(Acting.Messages[0].Type, mtWarning);
    EXPECT_EQ(Acting.Messages[0].Buttons, mbRetry | mbSaveAs | mbCancel);
    EXPECT_TRUE(Acting.Requests.empty()) << "no Save As dialog, no properties";
    EXPECT_TRUE(item->IsOpen());
    EXPECT_TRUE(item->Modified());
    EXPECT_EQ(Form->ActiveFileItem(), item);
}

TEST_F(SaveFailureTest, RetrySavesTheSameDocumentAgain)
{
    TFileCollectionItem* item = OpenChangedTour();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(Folder.SetReadOnly(true)) << std::strerror(errno);
    testing::TAnswererScope scope(&Acting);
    // The user makes room, then retries.
    Acting.OnMessage = [this](size_t) {
        EXPECT_TRUE(Folder.SetReadOnly(false));
        return mrRetry;
    };
    Form->Documents().Save(item);
    ASSERT_EQ(Acting.Messages.size(), 1u);
    EXPECT_EQ(Acting.Messages[0].Text.toStdString(), Expected().toStdString());
    EXPECT_TRUE(Acting.Requests.empty());
    EXPECT_TRUE(item->Saved());
    EXPECT_FALSE(item->Modified());
    EXPECT_EQ(item->FileName(), Folder.Path() + "/Tour.pvp");
}

TEST_F(SaveFailureTest, SaveAsSavesUnderTheNameChosen)
{
    TFileCollectionItem* item = OpenChangedTour();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(Folder.SetReadOnly(true)) << std::strerror(errno);
    testing::TAnswererScope scope(&Acting);
    // The first name chosen is in the read-only folder too: Retry tries it
    // once more, Save As asks again.
    const QString elsewhere = QString::fromStdString(Dir / "Kept.pvp");
    Acting.Files = {QString::fromStdString(Folder.Path() + "/Other.pvp"), elsewhere};
    Acting.OnMessage = [](size_t n) { return n == 2 ? mrRetry : mrSaveAs; };
    // Save As reviews the presentation's properties first: each review is
    // accepted as it is.
    int reviews = 0;
    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, Form.get(), [this, &reviews] {
        if (Form->PropertyDialog().isVisible()) {
            ++reviews;
            static_cast<QDialog&>(Form->PropertyDialog()).accept();
        }
    });
    accept.start(20);
    Form->Documents().Save(item);
    accept.stop();
    EXPECT_EQ(reviews, 1) << "reviewed once for Save As, not again for its Retry";
    ASSERT_EQ(Acting.Messages.size(), 3u);
    EXPECT_EQ(Acting.Messages[0].Text.toStdString(), Expected().toStdString());
    const std::string other = "Other.pvp could not be saved in " + Folder.Path() + ": " + std::strerror(EROFS);
    EXPECT_EQ(Acting.Messages[1].Text.toStdString(), other);
    EXPECT_EQ(Acting.Messages[2].Text.toStdString(), other) << "Retry saved under the same name";
    EXPECT_EQ(Acting.Requests.size(), 2u);
    EXPECT_TRUE(item->Saved());
    EXPECT_EQ(item->FileName(), Dir / "Kept.pvp");
    EXPECT_TRUE(fs::is_regular_file(Dir / "Kept.pvp"));
}

} // namespace
} // namespace pavilo
