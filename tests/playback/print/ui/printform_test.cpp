// Printing into a PDF file, which stands in for the printer here: what a
// sheet holds is read back with poppler's pdftotext and pdfinfo; what a
// print takes, kept in the settings file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/mount.h>
#include <vector>

#include "documents/MemorySettingsStore.h"
#include "documents/RegistryLayout.h"
#include "model/PVPObjModel.h"
#include "playback/ui/BrowserView.h"
#include "playback/print/ui/Handout.h"
#include "playback/print/ui/NotesPrinting.h"
#include "playback/print/ui/PageSetupStore.h"
#include "playback/print/ui/PrintChoice.h"
#include "playback/print/ui/PrintForm.h"
#include "platform/qt/QtSettingsStore.h"
#include "support/BrowserTestUtil.h"
#include "support/DialogAnswerer.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Runs a program to its end, waiting at most 30 seconds, and gives back only what it wrote to
// standard output, read as UTF-8. A program that cannot start gives an empty string.
QString Output(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A preview showing one page of the test document, as the editor has it.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        doc = std::make_unique<TTestDocument>((folder.path() + "/Print.pvp").toStdString());
        doc->File->SetTrusted(true);
        // margin:0 puts the coloured block at the page's very top, so its 2000 pixels are the
        // page's whole height.
        page = doc->AddPage("<html><body style=\"margin:0\"><div style=\"height:2000px;background:#ccf\">"
                            "Tall</div></body></html>");
        page->SetTitle("Tall page");
        // 2000 rows at 800 pixels across: two sheets on A4 or Letter.
        page->SetWidth(800);
        page->SetHeight(2000);
        // The preview is shown and waited on until exposed, so setup fails here, not inside a
        // test, when no window can appear.
        preview = std::make_unique<TBrowserView>();
        preview->resize(900, 700);
        preview->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    }
    void showInPreview(TNode* node)
    {
        // Pointing the preview's link at the node's own link chooses what it shows, and UpdateView
        // with ukAll redraws it. Loading goes on after this returns, so tests that need a finished
        // page wait for DocumentDone.
        preview->NodeLink().SetTarget(&node->NodeLink());
        preview->UpdateView(ukAll);
    }
    QString pdf(const char* name) const { return folder.filePath(name); }
    // The page shown in the preview, with notes.
    void readyToPrint();

    // One way of writing a PDF, named for SCOPED_TRACE. Write answers whether the file was written
    // and puts in said the text given when it was not.
    struct TPdfWriter {
        const char* Name;
        std::function<bool(const QString& file, QString& said)> Write;
    };
    std::vector<TPdfWriter> pdfWriters();

    QTemporaryDir folder;
    std::unique_ptr<TTestDocument> doc;
    TPageNode* page = nullptr;
    std::unique_ptr<TBrowserView> preview;
    // The forms keep their settings in this memory store. The scope is declared after the
    // answerer, so it is built after it and torn down before it, and every message box shown
    // during a test is recorded in answerer.Messages.
    TMemorySettingsStore store;
    TRecordingAnswerer answerer;
    TAnswererScope scope{&answerer};
};

} // namespace

TEST_F(PrintTest, APageTwoSheetsTallIsNumberedAndTitled)
{
    showInPreview(page);
    // Printing is asked for only once the page has finished loading; the wait is capped at
    // kBrowserTimeoutMs.
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview->DocumentDone(); }, kBrowserTimeoutMs));
    TPrintForm2 form(store);
    ASSERT_TRUE(form.Prepare(page, pdf("tall.pdf")));
    ASSERT_TRUE(form.Run());
    EXPECT_EQ(form.SheetsPrinted(), 2);
    EXPECT_TRUE(answerer.Messages.empty());
    const QString text = Output("pdftotext", {pdf("tall.pdf"), "-"});
    EXPECT_TRUE(text.contains("Page 1 of 2")) << text.toStdString();
    EXPECT_TRUE(text.contains("Page 2 of 2"));
    EXPECT_TRUE(text.contains("Tall page"));
    // The newline after the count keeps "Pages: 20" or more from passing as two.
    EXPECT_TRUE(Output("pdfinfo", {pdf("tall.pdf")}).contains(QRegularExpression("Pages:\\s+2\\n")));
}

TEST_F(PrintTest, WhatCannotBePrintedSaysSoAndWritesNothing)
{
    // Prepare refuses an element node at once and shows no message, so the one message counted
    // below comes from the unshown page's Run.
    auto* element = doc->Add<TElementNode>(page);
    TPrintForm2 unprintable(store);
    EXPECT_FALSE(unprintable.Prepare(element, pdf("element.pdf")));

    // A page no preview or show shows.
    TPrintForm2 unshown(store);
    // Preparing succeeds for a page nothing shows; the failure comes only when Run looks for it.
    ASSERT_TRUE(unshown.Prepare(page, pdf("unshown.pdf")));
    EXPECT_FALSE(unshown.Run());
    ASSERT_EQ(answerer.Messages.size(), 1u);
    EXPECT_EQ(answerer.Messages[0].Text, "Error occured while printing document.");
    EXPECT_FALSE(QFile::exists(pdf("element.pdf")));
    EXPECT_FALSE(QFile::exists(pdf("unshown.pdf")));
}

TEST_F(PrintTest, APageThatNeverCompletesOffersRetryAndAbortAndPrintsNothing)
{
    // A server that takes the request and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket*> held;
    // Each connection is kept open in held, so the image request stays pending instead of being
    // refused or closed.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held.push_back(silent.nextPendingConnection()); });
    page->Source().SetText("<html><body><img src=\"http://127.0.0.1:" + std::to_string(silent.serverPort()) +
                           "/slow.png\"></body></html>");
    showInPreview(page);
    TPrintForm2 form(store);
    ASSERT_TRUE(form.Prepare(page, pdf("never.pdf")));
    // The answers are given in order: Retry to the first "not ready" box, Abort to the second.
    answerer.Answers = {mrRetry, mrAbort};
    // The watchdog runs out twice: once before Retry, once before Abort.
    // Meanwhile only the status window shows, modal over the program.
    bool statusShown = false;
    // The timers belong to form and run inside Run's event loop. At 300 ms the status window is
    // checked and the watchdog is fired by hand; at 900 ms the second firing meets the Abort
    // answer.
    QTimer::singleShot(300, &form, [&form, &statusShown] {
        statusShown = form.isVisible() && form.isModal() && form.width() == 200 &&
                      form.StatusText() == "Printing document...";
        form.Timer1Fired();
    });
    QTimer::singleShot(900, &form, [&form] { form.Timer1Fired(); });
    EXPECT_FALSE(form.Run());
    ASSERT_EQ(answerer.Messages.size(), 2u);
    EXPECT_EQ(answerer.Messages[0].Text, "The requested document is not ready.");
    // Buttons is a bit set, here with both Abort and Retry offered.
    EXPECT_EQ(answerer.Messages[0].Buttons, mbAbort | mbRetry);
    EXPECT_FALSE(QFile::exists(pdf("never.pdf")));
    EXPECT_TRUE(statusShown);
    EXPECT_FALSE(form.isVisible());
}

namespace {

// Empty when the file cannot be opened, so a missing file matches no expected content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A tiny file system mounted on a folder for one test: a PDF does not fit.
class TFullFolder {
public:
    // Mounting needs rights the test may lack; Mounted tells whether it took, and the test skips
    // otherwise. size=4k holds a few bytes but not a PDF.
    explicit TFullFolder(const QString& path) : m_path(QFile::encodeName(path).toStdString())
    {
        QDir().mkpath(path);
        m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, "size=4k") == 0;
    }
    ~TFullFolder()
    {
        // MNT_DETACH unmounts lazily, so a file still open under the folder does not stop the
        // unmount.
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }

private:
    std::string m_path;
    bool m_mounted = false;
};

} // namespace

// Every way a print reaches a PDF file: the print form over the preview,
// the notes, the handout. Each answers whether it wrote the file, and what
// it said when it did not.
std::vector<PrintTest::TPdfWriter> PrintTest::pdfWriters()
{
    // Page and notes report through message boxes, so said is the last recorded message; the
    // handout reports through its error string.
    return {
        {"page",
         [this](const QString& file, QString& said) {
             TPrintForm2 form(store);
             // Run is reached only when Prepare succeeds, by the short-circuit &&.
             const bool printed = form.Prepare(page, file) && form.Run();
             said = answerer.Messages.empty() ? QString() : answerer.Messages.back().Text;
             return printed;
         }},
        {"notes",
         [this](const QString& file, QString& said) {
             // PrintNotes returns a count, and any positive count counts as written. All three
             // writers take their page setup from the same store.
             const bool printed = PrintNotes(page, LoadPageSetup(store), file) > 0;
             said = answerer.Messages.empty() ? QString() : answerer.Messages.back().Text;
             return printed;
         }},
        {"handout",
         [this](const QString& file, QString& said) {
             std::string error;
             // The handout needs no preview: it takes the document file, and the skipped-page
             // callback drops the titles it is given.
             const bool written =
                 ExportHandoutPdf(doc->File.get(), file, LoadPageSetup(store), error, [](const std::string&) {});
             said = QString::fromStdString(error);
             return written;
         }},
    };
}

void PrintTest::readyToPrint()
{
    // The notes give the notes writer something to print.
    page->OutlineText().SetText("<html><body><p>Notes of the tall page</p></body></html>");
    showInPreview(page);
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview->DocumentDone(); }, kBrowserTimeoutMs));
}

TEST_F(PrintTest, APdfReplacesALinkPlantedUnderItsNameAndNeverWritesWhereItLed)
{
    readyToPrint();
    const QString precious = folder.filePath("precious.txt");
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("precious") == 8);
    file.close();
    for (const TPdfWriter& writer : pdfWriters()) {
        SCOPED_TRACE(writer.Name);
        const QString out = folder.filePath(QStringLiteral("%1.pdf").arg(writer.Name));
        // out starts as a symbolic link to precious, so a writer that opened out directly would
        // write through the link into precious.
        ASSERT_TRUE(QFile::link(precious, out));
        QString said;
        EXPECT_TRUE(writer.Write(out, said)) << said.toStdString();
        EXPECT_EQ(ReadAll(precious), "precious");
        // The link itself is replaced: out is now a plain file with the PDF header, while precious
        // keeps its 8 bytes.
        EXPECT_FALSE(QFileInfo(out).isSymLink());
        EXPECT_TRUE(ReadAll(out).startsWith("%PDF"));
    }
    EXPECT_TRUE(answerer.Messages.empty());
    // No hidden ".pavilo-out-*" file may be left in the folder after any writer.
    EXPECT_TRUE(QDir(folder.path()).entryList({".pavilo-out-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(PrintTest, APdfTheDiskCannotHoldFailsWithItsReasonAndLeavesTheFileThatWasThere)
{
    readyToPrint();
    for (const TPdfWriter& writer : pdfWriters()) {
        SCOPED_TRACE(writer.Name);
        const QString full = folder.filePath(QStringLiteral("full-%1").arg(writer.Name));
        // A fresh 4k tmpfs for each writer, unmounted when mounted goes out of scope at the end of
        // each turn of the loop.
        TFullFolder mounted(full);
        if (!mounted.Mounted())
            GTEST_SKIP() << "this machine does not allow mounting a tmpfs";
        // The earlier file takes the file system's one page.
        const QString out = full + QStringLiteral("/out.pdf");
        QFile earlier(out);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();
        QString said;
        EXPECT_FALSE(writer.Write(out, said));
        // The reason must name both the file and the system's text for ENOSPC, the error of a full
        // disk.
        EXPECT_TRUE(said.contains(out) && said.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
            << said.toStdString();
        EXPECT_EQ(ReadAll(out), "earlier");
        // Only out.pdf remains, hidden files included, so nothing partial survives the failure.
        EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{"out.pdf"});
    }
}

TEST(PageSetup, StoredValuesReplaceTheUnitsDefaults)
{
    TMemorySettingsStore store;
    // With nothing stored, loading gives the defaults, here a left margin of 2500.
    EXPECT_EQ(LoadPageSetup(store).Left, 2500);
    TPageSetup inches = TPageSetup::Defaults(TMarginUnit::muInches);
    inches.Top = 500;
    inches.Landscape = true;
    // The saved set is the inch defaults with only Top and Landscape changed. Loading gives back
    // the unit, the changed Top and the untouched inch values, Left 1000 and Bottom 750.
    SavePageSetup(store, inches);
    const TPageSetup loaded = LoadPageSetup(store);
    EXPECT_EQ(loaded.Unit, TMarginUnit::muInches);
    EXPECT_TRUE(loaded.Landscape);
    EXPECT_EQ(loaded.Left, 1000);
    EXPECT_EQ(loaded.Top, 500);
    EXPECT_EQ(loaded.Bottom, 750);
}

// What a print takes is kept in the settings file for the next print:
// every choice offered comes back as stored, each with a label of its own;
// nothing stored, or a value from elsewhere, is the page shown.
TEST(PrintChoice, EveryChoiceIsKeptInTheSettingsFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string ini = folder.filePath("Pavilo.ini").toStdString();
    const QStringList labels = PrintChoiceLabels();
    // There is one label for each choice, and the set of labels is as large as the list, so no two
    // labels are the same.
    ASSERT_EQ(labels.size(), static_cast<int>(PrintChoices().size()));
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    EXPECT_FALSE(PrintChoices().front().Handout);
    {
        // Each store is opened in a block of its own, so it is closed before the same file is
        // opened again and read back.
        TQtSettingsStore empty(ini);
        EXPECT_TRUE(LoadPrintChoice(empty) == TPrintChoice{});
    }
    for (const TPrintChoice& choice : PrintChoices()) {
        // The label is found by the choice's index, its offset from the start of
        // PrintChoices().data().
        SCOPED_TRACE(PrintChoiceLabels()[static_cast<int>(&choice - PrintChoices().data())].toStdString());
        {
            TQtSettingsStore store(ini);
            SavePrintChoice(store, choice);
        }
        TQtSettingsStore reopened(ini);
        EXPECT_TRUE(LoadPrintChoice(reopened) == choice);
    }
    // Values SavePrintChoice does not write: empty, a bare number, an unknown combination, the
    // wrong case, a trailing newline. Each loads as the default TPrintChoice.
    for (const char* stranger : {"", "5", "notes+1", "PAGE", "1+notes\n"}) {
        SCOPED_TRACE(stranger);
        {
            TQtSettingsStore store(ini);
            // Writing PrintWhat under the page-setup key directly plants a value that no saved
            // choice would produce.
            store.OpenKey(registry::PageSetupKeyPath(), true)->WriteString("PrintWhat", stranger);
        }
        TQtSettingsStore reopened(ini);
        EXPECT_TRUE(LoadPrintChoice(reopened) == TPrintChoice{});
    }
}
