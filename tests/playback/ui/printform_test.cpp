// Printing into a PDF file, which stands in for the printer here: what a
// sheet holds is read back with poppler's pdftotext and pdfinfo.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "documents/MemorySettingsStore.h"
#include "model/PVPObjModel.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/PrintForm.h"
#include "support/BrowserTestUtil.h"
#include "support/DialogAnswerer.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Only standard output is returned. A program that is missing, or that runs past 30 seconds,
// yields whatever it had written, possibly nothing.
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
        page = doc->AddPage("<html><body style=\"margin:0\"><div style=\"height:2000px;background:#ccf\">"
                            "Tall</div></body></html>");
        page->SetTitle("Tall page");
        // 2000 rows at 800 pixels across: two sheets on A4 or Letter.
        page->SetWidth(800);
        page->SetHeight(2000);
        preview = std::make_unique<TBrowserView>();
        // The preview must be shown and exposed before it renders a page.
        preview->resize(900, 700);
        preview->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    }
    void showInPreview(TNode* node)
    {
        // This points the preview's link at the node and rebuilds the whole view, so the preview
        // renders that page.
        preview->NodeLink().SetTarget(&node->NodeLink());
        preview->UpdateView(ukAll);
    }
    QString pdf(const char* name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    std::unique_ptr<TTestDocument> doc;
    TPageNode* page = nullptr;
    std::unique_ptr<TBrowserView> preview;
    TMemorySettingsStore store;
    TRecordingAnswerer answerer;
    // The scope is declared after the answerer, so it installs the answerer once it exists and is
    // destroyed, removing it, before the answerer goes.
    TAnswererScope scope{&answerer};
};

} // namespace

TEST_F(PrintTest, APageTwoSheetsTallIsNumberedAndTitled)
{
    showInPreview(page);
    // The test waits until the preview has finished loading the page before printing it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview->DocumentDone(); }, kBrowserTimeoutMs));
    TPrintForm2 form(store);
    ASSERT_TRUE(form.Prepare(page, pdf("tall.pdf")));
    ASSERT_TRUE(form.Run());
    EXPECT_EQ(form.SheetsPrinted(), 2);
    EXPECT_TRUE(answerer.Messages.empty());
    // The "-" argument makes pdftotext write the text to standard output.
    const QString text = Output("pdftotext", {pdf("tall.pdf"), "-"});
    EXPECT_TRUE(text.contains("Page 1 of 2")) << text.toStdString();
    EXPECT_TRUE(text.contains("Page 2 of 2"));
    EXPECT_TRUE(text.contains("Tall page"));
    // pdfinfo's Pages line counts the pages in the file, which must agree with SheetsPrinted.
    EXPECT_TRUE(Output("pdfinfo", {pdf("tall.pdf")}).contains(QRegularExpression("Pages:\\s+2\\n")));
}

TEST_F(PrintTest, WhatCannotBePrintedSaysSoAndWritesNothing)
{
    // An element node is not a page. Prepare refuses it at once, so no Run follows.
    auto* element = doc->Add<TElementNode>(page);
    TPrintForm2 unprintable(store);
    EXPECT_FALSE(unprintable.Prepare(element, pdf("element.pdf")));

    // A page no preview or show shows.
    TPrintForm2 unshown(store);
    // Prepare accepts the page, and only Run fails with an error message, because no preview or
    // show is showing it.
    ASSERT_TRUE(unshown.Prepare(page, pdf("unshown.pdf")));
    EXPECT_FALSE(unshown.Run());
    ASSERT_EQ(answerer.Messages.size(), 1u);
    EXPECT_EQ(answerer.Messages[0].Text, "Error occured while printing document.");
    // Neither failure may leave even an empty file behind.
    EXPECT_FALSE(QFile::exists(pdf("element.pdf")));
    EXPECT_FALSE(QFile::exists(pdf("unshown.pdf")));
}

TEST_F(PrintTest, APageThatNeverCompletesOffersRetryAndAbortAndPrintsNothing)
{
    // A server that takes the request and never answers.
    QTcpServer silent;
    // The server is bound to localhost on a port the system picks, and that port goes into the
    // image's address.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket*> held;
    // Accepted sockets are kept and never written to, so the image request stays open and the page
    // never completes.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held.push_back(silent.nextPendingConnection()); });
    page->Source().SetText("<html><body><img src=\"http://127.0.0.1:" + std::to_string(silent.serverPort()) +
                           "/slow.png\"></body></html>");
    showInPreview(page);
    TPrintForm2 form(store);
    ASSERT_TRUE(form.Prepare(page, pdf("never.pdf")));
    answerer.Answers = {mrRetry, mrAbort};
    // The watchdog runs out twice: once before Retry, once before Abort.
    // Meanwhile only the status window shows, modal over the program.
    bool statusShown = false;
    // The first call, at 300 ms, also checks what is on screen while the form waits. Calling
    // Timer1Fired directly runs the watchdog out without waiting for its interval.
    QTimer::singleShot(300, &form, [&form, &statusShown] {
        statusShown = form.isVisible() && form.isModal() && form.width() == 200 &&
                      form.StatusText() == "Printing document...";
        form.Timer1Fired();
    });
    // The second run-out, after Retry, is answered with Abort, so Run returns false.
    QTimer::singleShot(900, &form, [&form] { form.Timer1Fired(); });
    EXPECT_FALSE(form.Run());
    ASSERT_EQ(answerer.Messages.size(), 2u);
    EXPECT_EQ(answerer.Messages[0].Text, "The requested document is not ready.");
    EXPECT_EQ(answerer.Messages[0].Buttons, mbAbort | mbRetry);
    EXPECT_FALSE(QFile::exists(pdf("never.pdf")));
    EXPECT_TRUE(statusShown);
    // The status window is hidden again once printing is given up.
    EXPECT_FALSE(form.isVisible());
}

TEST(PageSetup, StoredValuesReplaceTheUnitsDefaults)
{
    TMemorySettingsStore store;
    // With nothing stored, the default unit's left margin of 2500 applies.
    EXPECT_EQ(LoadPageSetup(store).Left, 2500);
    TPageSetup inches = TPageSetup::Defaults(TMarginUnit::muInches);
    inches.Top = 500;
    inches.Landscape = true;
    // The whole setup is saved. Left and Bottom keep the inch defaults of 1000 and 750, which the
    // loaded values must show.
    SavePageSetup(store, inches);
    const TPageSetup loaded = LoadPageSetup(store);
    EXPECT_EQ(loaded.Unit, TMarginUnit::muInches);
    EXPECT_TRUE(loaded.Landscape);
    EXPECT_EQ(loaded.Left, 1000);
    EXPECT_EQ(loaded.Top, 500);
    EXPECT_EQ(loaded.Bottom, 750);
}
