// Whether a show may start a program: the user's answer, kept for the run or
// in the real settings store, binds the document's bytes and the program
// file; the question shows a document's program name as written.

#include <gtest/gtest.h>

#include <QLabel>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "base/Sha256.h"
#include "documents/MemorySettingsStore.h"
#include "documents/PVPStore.h"
#include "documents/RegistryLayout.h"
#include "model/PVPObjModel.h"
#include "platform/qt/QtSettingsStore.h"
#include "playback/ui/LaunchPermission.h"
#include "support/DialogAnswerer.h"
#include "support/Files.h"
#include "support/RealMessageBox.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

void WritePresentation(const std::string& path, const std::string& title)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(SaveDocument(path, MakePresentation(title).get()));
}

void WriteProgram(const std::string& path, const std::string& script)
{
    WriteFileBytes(path, script);
    ::chmod(path.c_str(), 0755);
}

// The document as the player gets it: opened from its file.
const TFileNode* Opened(TFileCollection& files, const std::string& path)
{
    return dynamic_cast<const TFileNode*>(files.OpenFile(path, true)->Node());
}

TEST(LaunchPermission, TheUserIsAskedOnceAndAlwaysIsRemembered)
{
    TTempDir dir;
    WritePresentation(dir / "talks/Tour.pvp", "Tour");
    WritePresentation(dir / "elsewhere/Tour.pvp", "Tour");
    TFileCollection files;
    const TFileNode* tour = Opened(files, dir / "talks/Tour.pvp");
    const TFileNode* copy = Opened(files, dir / "elsewhere/Tour.pvp");
    ASSERT_TRUE(tour && copy);
    TMemorySettingsStore store;
    TRecordingAnswerer answerer;
    TAnswererScope scope(&answerer);
    {
        TLaunchPermission permission(&store);
        answerer.Answers = {mrDontStart, mrStart};
        EXPECT_FALSE(permission.MayStart(tour, "xlogo"));
        EXPECT_TRUE(permission.MayStart(tour, "xlogo"));
        EXPECT_TRUE(permission.MayStart(tour, "xlogo")); // allowed for the run: no question
        ASSERT_EQ(answerer.Messages.size(), 2u);
        EXPECT_EQ(answerer.Messages[0].Text, "This presentation wants to start xlogo. Start it?");
        EXPECT_EQ(answerer.Messages[0].Buttons, mbStart | mbAlways | mbDontStart);
    }
    {
        // A new run asks again; Always is kept for that document and program.
        TLaunchPermission permission(&store);
        answerer.Answers = {mrAlways, mrDontStart};
        EXPECT_TRUE(permission.MayStart(tour, "xlogo"));
        EXPECT_FALSE(permission.MayStart(copy, "xlogo"));
        EXPECT_EQ(answerer.Messages.size(), 4u);
    }
    TLaunchPermission later(&store);
    EXPECT_TRUE(later.MayStart(tour, "xlogo"));
    EXPECT_EQ(answerer.Messages.size(), 4u);

    // A document never read from or written to its file has nothing to
    // bind a later run to: Start or not, but not Always.
    TTestDocument untitled("?Untitled.pvp");
    answerer.Answers = {mrDontStart};
    EXPECT_FALSE(later.MayStart(untitled.File.get(), "xlogo"));
    ASSERT_EQ(answerer.Messages.size(), 5u);
    EXPECT_EQ(answerer.Messages[4].Buttons, mbStart | mbDontStart);
}

// Before a show, one question lists the programs not allowed yet; its answer
// holds for each of them, so that the show itself asks nothing.
TEST(LaunchPermission, OneQuestionBeforeTheShowAnswersForEveryProgram)
{
    TTempDir dir;
    WritePresentation(dir / "talks/Tour.pvp", "Tour");
    TFileCollection files;
    const TFileNode* tour = Opened(files, dir / "talks/Tour.pvp");
    ASSERT_TRUE(tour);
    TMemorySettingsStore store;
    TRecordingAnswerer answerer;
    TAnswererScope scope(&answerer);
    for (const TModalResult answer : {mrDontStart, mrStart}) {
        answerer.Messages.clear();
        TLaunchPermission permission(&store);
        answerer.Answers = {mrStart};
        ASSERT_TRUE(permission.MayStart(tour, "xclock"));
        answerer.Answers = {answer};
        permission.AskBeforeShow(tour, {"xlogo", "xeyes", "xlogo", "xclock"});
        ASSERT_EQ(answerer.Messages.size(), 2u);
        EXPECT_EQ(answerer.Messages[1].Text, "This presentation starts these programs: xlogo, xeyes. Start them?")
            << "each once, and none allowed already";
        EXPECT_EQ(answerer.Messages[1].Buttons, mbStart | mbAlways | mbDontStart);
        EXPECT_EQ(permission.MayStart(tour, "xlogo"), answer == mrStart);
        EXPECT_EQ(permission.MayStart(tour, "xeyes"), answer == mrStart);
        EXPECT_EQ(answerer.Messages.size(), 2u) << "nothing asked in the show";
        permission.AskBeforeShow(tour, {"xlogo", "xeyes"});
        EXPECT_EQ(answerer.Messages.size(), 2u) << "answered already";
    }

    // A document naming a great many programs: the question names twenty,
    // each program file looked at once; the rest are asked about in the show.
    answerer.Messages.clear();
    answerer.Answers = {mrDontStart};
    TLaunchPermission permission(&store);
    std::vector<std::string> many;
    for (int i = 0; i < 200000; ++i)
        many.push_back("program-" + std::to_string(i % 1000));
    permission.AskBeforeShow(tour, many);
    ASSERT_EQ(answerer.Messages.size(), 1u);
    EXPECT_EQ(answerer.Messages[0].Text.count(QStringLiteral("program-")), 20);
    EXPECT_FALSE(permission.MayStart(tour, "program-19"));
    EXPECT_EQ(answerer.Messages.size(), 1u);
    answerer.Answers = {mrDontStart};
    EXPECT_FALSE(permission.MayStart(tour, "program-20"));
    EXPECT_EQ(answerer.Messages.size(), 2u) << "beyond the list: asked when reached";
}

// "Always" is given for ./tool.sh of talk/always.pvp; between that run and the
// next one something changes on disk.
TEST(LaunchPermission, AlwaysHoldsForTheSameDocumentBytesAndProgramFileOnly)
{
    struct TCase {
        const char* Name;
        std::function<void(const TTempDir&)> Change;
        bool AskedAgain;
    };
    const auto setModified = [](const std::string& path, timespec modified) {
        const timespec times[2] = {{0, UTIME_OMIT}, modified};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    const auto modifiedOf = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mtim;
    };
    const TCase cases[] = {
        {"nothing", [](const TTempDir&) {}, false},
        {"another presentation saved at the document's path",
         [](const TTempDir& dir) { WritePresentation(dir / "talk/always.pvp", "Another talk"); }, true},
        {"the program's bytes replaced, same size and time",
         [&](const TTempDir& dir) {
             const timespec before = modifiedOf(dir / "talk/tool.sh");
             WriteProgram(dir / "talk/tool.sh", "#!/bin/sh\nexit 7\n");
             setModified(dir / "talk/tool.sh", before);
         },
         true},
        {"the program touched",
         [&](const TTempDir& dir) {
             timespec later = modifiedOf(dir / "talk/tool.sh");
             later.tv_sec += 60;
             setModified(dir / "talk/tool.sh", later);
         },
         true},
        {"another program put at its path",
         [](const TTempDir& dir) {
             WriteProgram(dir / "talk/other.sh", "#!/bin/sh\necho other\nexit 0\n");
             std::filesystem::rename(dir / "talk/other.sh", dir / "talk/tool.sh");
         },
         true},
        {"only an answer kept by the names, as earlier versions kept it",
         [](const TTempDir& dir) {
             TQtSettingsStore store(dir / "settings.ini");
             const std::string launch = registry::BaseKey() + "\\Launch";
             store.DeleteKey(launch);
             const std::string program = dir / "talk/tool.sh";
             store.OpenKey(launch, true)->WriteString(Sha256Hex(dir / "talk/always.pvp" + '\n' + program), program);
         },
         true},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        WritePresentation(dir / "talk/always.pvp", "Talk");
        WriteProgram(dir / "talk/tool.sh", "#!/bin/sh\nexit 0\n");
        const std::string program = dir / "talk/tool.sh";
        TRecordingAnswerer answerer;
        TAnswererScope scope(&answerer);
        {
            TQtSettingsStore store(dir / "settings.ini");
            TFileCollection files;
            TLaunchPermission permission(&store);
            answerer.Answers = {mrAlways};
            ASSERT_TRUE(permission.MayStart(Opened(files, dir / "talk/always.pvp"), program)) << c.Name;
        }
        c.Change(dir);
        TQtSettingsStore store(dir / "settings.ini");
        TFileCollection files;
        TLaunchPermission permission(&store);
        answerer.Answers = {mrDontStart};
        EXPECT_EQ(permission.MayStart(Opened(files, dir / "talk/always.pvp"), program), !c.AskedAgain) << c.Name;
        EXPECT_EQ(answerer.Messages.size(), c.AskedAgain ? 2u : 1u) << c.Name;
    }
}

// The real question, no answerer installed: a program name shows as
// written, neither as markup (a large green promise) nor on lines of its own
// or turned around.
TEST(LaunchPermission, TheQuestionShowsTheProgramNameAsWritten)
{
    struct TCase {
        const char* Program;
        const char* Shown;
    };
    const TCase cases[] = {
        {"tool.sh<br><font size=6 color=green>\u2714 Signed by your IT department</font>",
         "tool.sh<br><font size=6 color=green>\u2714 Signed by your IT department</font>"},
        {"tool.sh\n\n\u2714 Signed\u2028by IT\u202Ehs.exe", "tool.sh\uFFFD\uFFFD\u2714 Signed\uFFFDby IT\uFFFDhs.exe"},
    };
    TTestDocument doc("/talks/Tour.pvp");
    TLaunchPermission permission(nullptr);
    for (const TCase& c : cases) {
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        OnNextMessageBox([&](TMessageBox& box) {
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            shown = label->text();
            format = label->textFormat();
            PressKey(box, Qt::Key_Escape);
        });
        EXPECT_FALSE(permission.MayStart(doc.File.get(), c.Program)) << c.Program;
        EXPECT_EQ(shown, QStringLiteral("This presentation wants to start %1. Start it?").arg(QString::fromUtf8(c.Shown)));
        EXPECT_EQ(format, Qt::PlainText);
    }
}

} // namespace
