// The editor in its desktop session: the documents of the last exit coming
// back, the reopen list, files told apart as the file system does, files
// changed by other programs, documents another session has open, the
// desktop's recent files and a second start handing its documents over.

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <pugixml.hpp>

#include "MainFormFixture.h"
#include "documents/DocumentLock.h"
#include "platform/qt/InstanceChannel.h"
#include "shell/ui/FileCommands.h"
#include "support/TestDocument.h"

namespace pavilo {
namespace {

using testing::RootOf;
namespace fs = std::filesystem;

// Returns the captions of the pages from index kFixedPages to the end, in page order; the pages
// before kFixedPages are left out, so the tests compare only the pages that opened documents add
// after them.
QStringList toolboxTabs(TMainForm& form)
{
    QStringList tabs;
    for (int page = kFixedPages; page < form.PageControl()->count(); ++page)
        tabs << form.PageControl()->tabText(page);
    return tabs;
}

// Reads the whole file in binary mode so the text comes back byte for byte; a file that cannot be
// opened yields an empty string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SessionTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Gives each test three toolbox files with the same content but different names; copy_file
        // without options throws if the target already exists.
        for (const char* copy : {"Second.pvt", "Third.pvt"})
            fs::copy_file(Dir / "Toolbox.pvt", Dir / copy);
    }
    QString Path(const char* name) const { return QString::fromStdString(Dir / name); }
    // Quits as the user would and starts again with the command line.
    TMainForm& Restart(const TCommandLine& commandLine = {})
    {
        // close() goes through the same quit path as the user; the form is then destroyed before
        // MakeForm builds the next one, so two forms never exist at once.
        EXPECT_TRUE(Form->close());
        Form.reset();
        return MakeForm(commandLine);
    }
};

TEST_F(SessionTest, TheDocumentsOpenAtQuitComeBackInTheirOrderWithTheActiveOne)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Path("Second.pvt"));
    form.OpenDocument(Toolbox());
    form.OpenDocument(Tour());
    form.CreateNewToolbox(); // untitled: its recovery copy brings it back, not the session
    form.OpenDocument(Path("Second.pvt")); // brought forward: the active one
    ASSERT_EQ(form.ActiveFileItem()->DisplayName(), "Second");
    // The untitled toolbox is the only one asked about at quit; mrNo declines to save it, so
    // nothing but the recovery copy could bring it back.
    Answers.Answers = {mrNo};
    TMainForm& again = Restart();
    ASSERT_NE(again.NodeTreeView(), nullptr) << "the presentation came back";
    EXPECT_EQ(again.NodeTreeView()->FileItem()->FileName(), Dir / "Tour.pvp");
    // The order is the order the toolboxes were opened; neither the presentation nor the untitled
    // toolbox is among them.
    EXPECT_EQ(toolboxTabs(again), QStringList({"Second", "Toolbox"}));
    ASSERT_NE(again.ActiveFileItem(), nullptr);
    EXPECT_EQ(again.ActiveFileItem()->DisplayName(), "Second");
    EXPECT_EQ(again.PageControl()->tabText(again.PageControl()->currentIndex()), "Second");

    // The command line's documents open besides them, the last one active.
    TCommandLine commandLine;
    // Toolbox.pvt is already back from the session, so naming it again adds no tab, only brings it
    // forward as the last named document.
    commandLine.Documents = {Dir / "Third.pvt", Dir / "Toolbox.pvt"};
    TMainForm& third = Restart(commandLine);
    ASSERT_NE(third.NodeTreeView(), nullptr);
    EXPECT_EQ(toolboxTabs(third), QStringList({"Second", "Toolbox", "Third"}));
    EXPECT_EQ(third.ActiveFileItem()->DisplayName(), "Toolbox");
    // Messages pile up across both restarts, so one in total means the second quit asked nothing.
    EXPECT_TRUE(Answers.Messages.size() == 1) << "only the untitled toolbox was asked about";
}

TEST_F(SessionTest, TheReopenListHoldsEachDocumentOnceWhateverTheCommandLineNamed)
{
    TCommandLine commandLine;
    commandLine.Documents = {Dir / "Toolbox.pvt", Dir / "Tour.pvp"};
    MakeForm(commandLine);
    // Five starts in all name the same two documents; the reopen list must still hold each of them
    // only once.
    for (int run = 0; run < 4; ++run)
        Restart(commandLine);
    TMainForm& form = Restart();
    for (TFileCollectionItem* item : form.Documents().OpenDocuments())
        form.CloseOpenDocument(item);
    QStringList captions;
    const QList<QAction*> items = form.FileCommands().ReopenActions();
    for (QAction* a : items)
        if (!a->isSeparator())
            captions << a->text();
    // The reopen actions are built afresh for the caller, which deletes them after reading their
    // captions.
    qDeleteAll(items);
    EXPECT_EQ(captions, QStringList({"&1 " + Tour(), "&2 " + Toolbox()}));
    // The collection also kept a single entry per file despite the repeated opens.
    EXPECT_EQ(form.Files().Count(), 2);
}

TEST_F(SessionTest, FilesAreToldApartAsTheFileSystemDoes)
{
    // On a case-sensitive file system TOOLBOX.pvt is a separate file, so it gets its own tab.
    fs::copy_file(Dir / "Toolbox.pvt", Dir / "TOOLBOX.pvt");
    fs::create_symlink(Dir / "Toolbox.pvt", Dir / "link.pvt");
    TMainForm& form = MakeForm();
    form.OpenDocument(Toolbox());
    form.OpenDocument(Path("TOOLBOX.pvt"));
    EXPECT_EQ(toolboxTabs(form), QStringList({"Toolbox", "TOOLBOX"}));
    // The symlink and the path through the parent folder both lead to Toolbox.pvt, so they bring
    // the open document forward instead of adding tabs.
    form.OpenDocument(Path("link.pvt"));
    form.OpenDocument(Path("../") + QString::fromStdString(fs::path(Dir.Path()).filename()) + "/Toolbox.pvt");
    EXPECT_EQ(toolboxTabs(form), QStringList({"Toolbox", "TOOLBOX"}));
    // The document keeps the name it was first opened under, not the link's or the roundabout
    // path's.
    EXPECT_EQ(form.ActiveFileItem()->FileName(), Dir / "Toolbox.pvt");
    EXPECT_EQ(OpenCount(), 2);
}

TEST_F(SessionTest, ADocumentChangedOnDiskIsReloadedOrKeptAsTheUserSays)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Toolbox());
    TFileCollectionItem* box = form.ActiveFileItem();
    ASSERT_NE(box, nullptr);
    // Our own save is no change from outside.
    RootOf(box->Node())->SetTitle("Ours");
    form.Documents().Save(box);
    form.Documents().CheckDocumentsOnDisk();
    EXPECT_TRUE(Answers.Messages.empty());

    // Another program writes a new file and renames it over the document.
    auto changeOutside = [this](const std::string& title) {
        testing::TTestDocument doc;
        doc.Root->SetTitle(title);
        doc.Save(Dir / "elsewhere.tmp");
        fs::rename(Dir / "elsewhere.tmp", Dir / "Toolbox.pvt");
    };
    // mrNo comes first, so the mrYes round starts from a document already out of step with the
    // disk; each round writes a new title so there is a fresh change to notice.
    for (const int answer : {mrNo, mrYes}) {
        Answers.Messages.clear();
        changeOutside(answer == mrYes ? "Theirs again" : "Theirs");
        // The timer becoming active shows the watcher noticed the change; the check is then called
        // directly rather than waiting for the timer to fire.
        ASSERT_TRUE(testing::waitUntil([&] { return form.Documents().DiskCheckTimer.isActive(); }, 5000))
            << "the watcher saw the file replaced";
        Answers.Answers = {answer};
        form.Documents().CheckDocumentsOnDisk();
        ASSERT_EQ(Answers.Messages.size(), 1u);
        EXPECT_EQ(Answers.Messages[0].Text, "Toolbox.pvt has been changed outside Pavilo. Reload it?");
        EXPECT_EQ(Answers.Messages[0].Buttons & (mbYes | mbNo), mbYes | mbNo);
        TToolboxView2* view = form.ToolboxViewOf(box->ID());
        ASSERT_NE(view, nullptr);
        if (answer == mrNo) {
            // The version here stays, and is no longer what is on disk.
            EXPECT_EQ(RootOf(box->Node())->Title(), "Ours");
            EXPECT_TRUE(box->Modified());
            form.Documents().CheckDocumentsOnDisk();
            EXPECT_EQ(Answers.Messages.size(), 1u) << "asked once about the same change";
        } else {
            EXPECT_EQ(RootOf(box->Node())->Title(), "Theirs again");
            EXPECT_FALSE(box->Modified());
            // A reload replaces the tree, so the undo history from before it is dropped.
            EXPECT_FALSE(box->TransactionManager().CanUndo());
            EXPECT_EQ(view->ToolPageControl()->tabText(0), "Theirs again");
        }
    }
    EXPECT_TRUE(form.Documents().WatchedPaths().contains(Toolbox())) << "watching again after the replace";
}

TEST_F(SessionTest, ADocumentOpenInAnotherSessionOpensReadOnly)
{
    TMainForm& form = MakeForm();
    const std::string locks = Dir / "locks";
    // Only the lock folder and display are set here; the empty first argument leaves out the
    // recent-files list.
    form.Documents().SetDesktopSession({}, locks, ":1");
    TLockOwner other = ThisSession(":0");
    // The parent process is alive and is not this process, so the other session's lock belongs to
    // a running owner.
    other.Pid = ::getppid();
    TDocumentLocks theirs(locks, other);
    // Acquire gives false here, where nobody else holds the file, and true further down while this
    // form holds Tour.pvp.
    ASSERT_FALSE(theirs.Acquire(Dir / "Toolbox.pvt"));

    form.OpenDocument(Toolbox());
    TFileCollectionItem* box = form.ActiveFileItem();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->ReadOnly());
    ASSERT_EQ(Answers.Messages.size(), 1u);
    // The warning names the display of the session that holds the lock.
    EXPECT_TRUE(Answers.Messages[0].Text.contains("display :0")) << Answers.Messages[0].Text.toStdString();
    // Save asks for another name rather than write over their file.
    Answers.Files = {Path("Mine.pvt")};
    form.Documents().Save(box);
    // One file request: the read-only document is saved under a new name, and it is no longer
    // read-only once saved there.
    ASSERT_EQ(Answers.Requests.size(), 1u);
    EXPECT_EQ(box->FileName(), Dir / "Mine.pvt");
    EXPECT_FALSE(box->ReadOnly());

    // Our own documents are locked for the others until closed.
    form.OpenDocument(Tour());
    EXPECT_TRUE(theirs.Acquire(Dir / "Tour.pvp"));
    form.CloseOpenDocument(form.ActiveFileItem());
    EXPECT_FALSE(theirs.Acquire(Dir / "Tour.pvp"));
}

TEST_F(SessionTest, OpenedAndSavedDocumentsGoToTheDesktopsRecentFiles)
{
    const std::string xbel = Dir / "data/recently-used.xbel";
    fs::create_directories(Dir / "data");
    // The existing bookmark of another program must still be there after the editor writes its own
    // entries.
    std::ofstream(xbel) << "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n  <bookmark href=\"file:///elsewhere.txt\"/>\n</xbel>\n";
    TMainForm& form = MakeForm();
    form.Documents().SetDesktopSession(xbel, {}, ":1");
    form.OpenDocument(Tour());
    form.OpenDocument(Toolbox());
    // The toolbox is opened and then saved, so its count should be 2, while the tour, only opened,
    // stays at 1.
    form.Documents().Save(form.ActiveFileItem());

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(readAll(xbel).c_str())) << readAll(xbel);
    std::map<std::string, std::pair<std::string, std::string>> found; // href: mime, count
    for (pugi::xml_node b : doc.child("xbel").children("bookmark")) {
        pugi::xml_node metadata = b.child("info").child("metadata");
        found[b.attribute("href").value()] = {
            metadata.child("mime:mime-type").attribute("type").value(),
            metadata.child("bookmark:applications").find_child_by_attribute("name", "org.pavilo.Pavilo")
                .attribute("count").value()};
    }
    EXPECT_EQ(found.count("file:///elsewhere.txt"), 1u);
    EXPECT_EQ(found["file://" + Dir / "Tour.pvp"], std::make_pair(std::string("application/x-pavilo-presentation"), std::string("1")));
    EXPECT_EQ(found["file://" + Dir / "Toolbox.pvt"], std::make_pair(std::string("application/x-pavilo-toolbox"), std::string("2")));
}

TEST_F(SessionTest, ASecondStartHandsItsDocumentsToTheRunningEditor)
{
    TMainForm& form = MakeForm();
    form.OpenDocument(Tour());
    TInstanceChannel running(Path("x11-_9.socket"));
    ASSERT_TRUE(running.Listen());
    // Requests arriving on the socket are passed to the running form to open.
    QObject::connect(&running, &TInstanceChannel::Requested, &form, &TMainForm::OpenHandedDocuments);

    TCommandLine request;
    request.Documents = {Dir / "Second.pvt", Dir / "Third.pvt"};
    bool handed = false;
    bool finished = false;
    // The second start runs on its own thread, because HandOffOrListen blocks for up to 3000 ms
    // while the running editor has to accept the request.
    std::thread second([&] {
        TInstanceChannel channel(Path("x11-_9.socket"));
        handed = channel.HandOffOrListen(request, 3000) == TInstanceChannel::ioHandedOff;
        finished = true;
    });
    ASSERT_TRUE(testing::waitUntil([&] { return finished && toolboxTabs(form).size() == 2; }, 10000));
    second.join();
    EXPECT_TRUE(handed);
    EXPECT_EQ(toolboxTabs(form), QStringList({"Second", "Third"}));
    // The last document handed over becomes the active one, as with the command line.
    EXPECT_EQ(form.ActiveFileItem()->DisplayName(), "Third");

    // Bytes that are no request are dropped without a word.
    QLocalSocket stranger;
    stranger.connectToServer(Path("x11-_9.socket"));
    ASSERT_TRUE(stranger.waitForConnected(1000));
    // These bytes are not a valid request: the connection must be closed without a message and
    // without opening anything.
    stranger.write(QByteArray("\0\0\0\x05hello", 9));
    EXPECT_TRUE(testing::waitUntil([&] { return stranger.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(toolboxTabs(form).size(), 2);
    EXPECT_TRUE(Answers.Messages.empty());

    // No editor answering: the start is an editor of its own.
    TInstanceChannel nobody(Path("x11-_8.socket"));
    // No listener on this socket, so the start gives up handing over within 500 ms and listens
    // itself.
    EXPECT_EQ(nobody.HandOffOrListen(request, 500), TInstanceChannel::ioListening);
}

} // namespace
} // namespace pavilo
