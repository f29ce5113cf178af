// The node clipboard on the real desktop clipboard, under a real X server:
// one process copies, a second program instance pastes.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTimer>

#include "model/DocumentNodes.h"
#include "model/PVPObjModel.h"
#include "model/stream/ClipStrm.h"
#include "platform/qt/QtClipboard.h"

using namespace pavilo;

namespace {

// Builds a page with ID 7 titled "Parent" and two children titled "First" and "Second", both given
// ID 8 and linked to the page through SetParent; the paste below expects them back in that order.
std::unique_ptr<TPageNode> pageWithTwoChildren()
{
    auto page = std::make_unique<TPageNode>();
    page->SetID(7);
    page->SetTitle("Parent");
    for (const char* title : {"First", "Second"}) {
        auto* child = new TPageNode;
        child->SetTitle(title);
        child->SetID(8);
        child->SetParent(page.get());
    }
    return page;
}

// The second instance: pastes and prints the titles it got and the trust
// the mark beside them vouches for.
int pasteAndPrint()
{
    // Exits with 3 when no node is on the clipboard, so the parent test sees a nonzero exit code
    // rather than a wrong line of output.
    TQtClipboard clipboard;
    if (!ClipboardHasNode(clipboard))
        return 3;
    TPastedNode pasted = PasteNodeWithTrust(clipboard);
    // The output is the pasted node's title, then each child's title after a comma, then "
    // trusted" or " restricted" from pasted.Trusted; the parent expects "Parent,First,Second
    // trusted".
    std::string line = static_cast<TPVNode*>(pasted.Node.get())->Title();
    for (TNode* child : pasted.Node->Children())
        line += "," + static_cast<TPVNode*>(child)->Title();
    line += pasted.Trusted ? " trusted" : " restricted";
    std::printf("%s\n", line.c_str());
    return 0;
}

} // namespace

TEST(QtClipboard, BlockRoundTripsUnderTheNodeFormat)
{
    TQtClipboard clipboard;
    // Registering the same name again must give the same format number, which the next line
    // checks.
    uint16_t format = clipboard.RegisterFormat(kNodeClipboardFormatName);
    EXPECT_EQ(format, clipboard.RegisterFormat(kNodeClipboardFormatName));
    // The length 8 is given explicitly so the embedded zero byte stays in the block instead of
    // ending the string.
    ASSERT_TRUE(clipboard.SetBlock(format, std::string("\x06\x05TNode\x00", 8)));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("Pavilo Node Object"));
    EXPECT_EQ(clipboard.GetBlock(format), std::string("\x06\x05TNode\x00", 8));

    // A second block joins the first under its own format.
    uint16_t second = clipboard.RegisterFormat(kNodeTrustFormatName);
    // AddBlock keeps the blocks already on the clipboard, unlike SetBlock; the last check confirms
    // that the first block survives.
    ASSERT_TRUE(clipboard.AddBlock(second, "mark"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("Pavilo Node Trust"));
    EXPECT_EQ(clipboard.GetBlock(second), std::string("mark"));
    EXPECT_EQ(clipboard.GetBlock(format), std::string("\x06\x05TNode\x00", 8));
}

TEST(QtClipboard, CopyReplacesOtherContentAndAnotherInstancePastes)
{
    // Plain text is placed first so the checks after the copy can show that copying a node
    // replaces it.
    QGuiApplication::clipboard()->setText("something else");
    TQtClipboard clipboard;
    TFileNode document;
    // The document is trusted, so the pasting instance should print " trusted".
    document.SetTrusted(true);
    // release gives up the unique_ptr so the page is not freed at the end of this statement and
    // can be attached to the document.
    TPageNode* page = pageWithTwoChildren().release();
    page->SetParent(&document);
    CopyNodeToClipboard(clipboard, page);
    EXPECT_TRUE(ClipboardHasNode(clipboard));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText());

    // The owner must keep serving the selection while the other instance reads.
    QProcess other;
    // Runs this same test binary with --paste; main sends that to pasteAndPrint instead of the
    // tests.
    other.start(QCoreApplication::applicationFilePath(), {"--paste"});
    QEventLoop loop;
    QObject::connect(&other, &QProcess::finished, &loop, &QEventLoop::quit);
    // The loop ends on the child's finished signal or after 30000 ms, whichever comes first.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    // If the timeout ended the loop, the child is still running and this assertion fails.
    ASSERT_EQ(other.state(), QProcess::NotRunning);
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_EQ(other.readAllStandardOutput().trimmed().toStdString(), "Parent,First,Second trusted");
}

int main(int argc, char** argv)
{
    // Both modes create a QGuiApplication because both the tests and the paste path use the
    // clipboard.
    QGuiApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--paste")
        return pasteAndPrint();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
