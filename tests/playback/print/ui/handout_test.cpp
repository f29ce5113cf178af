// Handouts of generated presentations, read back with poppler's pdftotext
// and pdfinfo: every page's text and title in show order, the sheets'
// numbers, paper and margins, the layouts, the notes, a page that never
// loads, tall pages on a busy machine, cancelling, and sheets sent to a
// printer.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/PVPObjModel.h"
#include "playback/print/ui/Handout.h"
#include "playback/print/ui/HandoutPrint.h"
#include "support/RunCommand.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

std::string shellQuoted(const QString& path)
{
    return "'" + path.toStdString() + "'";
}

// The text of sheets first to last (all when 0), in reading order.
std::string textOf(const QString& pdf, int first = 0, int last = 0)
{
    std::string range = first > 0 ? " -f " + std::to_string(first) + " -l " + std::to_string(last ? last : first) : "";
    return RunCommand("pdftotext" + range + " " + shellQuoted(pdf) + " - 2>/dev/null").Out;
}

int sheetCount(const QString& pdf)
{
    const std::string info = RunCommand("pdfinfo " + shellQuoted(pdf) + " 2>/dev/null").Out;
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromStdString(info));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::string pageSize(const QString& pdf)
{
    const std::string info = RunCommand("pdfinfo " + shellQuoted(pdf) + " 2>/dev/null").Out;
    const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([0-9.]+ x [0-9.]+)").match(QString::fromStdString(info));
    return m.captured(1).toStdString();
}

// Where the words of a sheet lie, in points from its top left.
struct TWord {
    double Left, Top, Right, Bottom;
    std::string Text;
};
std::vector<TWord> wordsOf(const QString& pdf, int sheet, double& width, double& height)
{
    const QString html = QString::fromStdString(RunCommand("pdftotext -bbox -f " + std::to_string(sheet) + " -l " +
                                                           std::to_string(sheet) + " " + shellQuoted(pdf) + " - 2>/dev/null")
                                                    .Out);
    const QRegularExpressionMatch page =
        QRegularExpression("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"").match(html);
    width = page.captured(1).toDouble();
    height = page.captured(2).toDouble();
    std::vector<TWord> words;
    QRegularExpression word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), m.captured(5).toStdString()});
    }
    return words;
}

// A sheet as poppler draws it, in grey, 100 dots an inch.
QImage sheetPicture(const QString& pdf, int sheet)
{
    const QString stem = pdf + QStringLiteral("-%1").arg(sheet);
    RunCommand("pdftoppm -gray -r 100 -singlefile -f " + std::to_string(sheet) + " -l " + std::to_string(sheet) + " " +
               shellQuoted(pdf) + " " + shellQuoted(stem));
    return QImage(stem + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// How unlike two pictures of a sheet are: the ink of 8-dot blocks compared,
// the difference over all the ink (0 alike, 1 nothing in common); blocks
// forgive the blur of a picture against sharp vector lines.
double pictureDistance(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 1;
    constexpr int kBlock = 8;
    double difference = 0, ink = 0;
    for (int by = 0; by + kBlock <= a.height(); by += kBlock)
        for (int bx = 0; bx + kBlock <= a.width(); bx += kBlock) {
            double inkA = 0, inkB = 0;
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x) {
                    inkA += 255 - a.constScanLine(y)[x];
                    inkB += 255 - b.constScanLine(y)[x];
                }
            difference += std::abs(inkA - inkB);
            ink += inkA + inkB;
        }
    return ink > 0 ? difference / ink : 0;
}

std::string page(const std::string& body)
{
    return "<html><head><style>body{font-family:'DejaVu Sans',sans-serif;font-size:20px}</style></head><body>" + body +
           "</body></html>";
}

// A show of seven things to print, two chapters with pages below them (the
// first a menu), a launcher and an address between, and three that print
// nothing.
struct THandoutShow {
    TTestDocument Doc;
    std::vector<std::string> Printed; // titles in show order
    explicit THandoutShow(const std::string& fileName)
        : Doc(fileName)
    {
        Doc.Root->SetTitle("Handout Tour");
        // A menu page: the show reaches its pages by jumps, the handout
        // prints them right after it.
        TPageNode* alpha = addPage("Chapter A", "ALPHA TEXT");
        alpha->SetHasMenu(true);
        addPage("A one", "ALPHA ONE", alpha);
        TPageNode* two = addPage("A two", "ALPHA TWO", alpha);
        two->OutlineText().SetText("<html><body><p>Remember the alpha two</p></body></html>");
        AddNode(Doc.Root, "Nothing here", 30);
        addPage("Blank body", "", nullptr)->Source().SetText("<html><body>  </body></html>");
        auto* launcher = AddNode<TApplicationNode>(Doc.Root, "Calculator", 31);
        launcher->SetFileName("galculator");
        Printed.push_back("Calculator");
        auto* link = AddNode<TURLNode>(Doc.Root, "Project site", 32);
        link->SetUrl("http://example.org/handouts");
        Printed.push_back("Project site");
        AddNode<TElementNode>(Doc.Root, "An element", 33);
        TPageNode* bravo = addPage("Chapter B", "BRAVO TEXT");
        addPage("B one", "BRAVO ONE", bravo);
    }
    TPageNode* addPage(const std::string& title, const std::string& text, TNode* parent = nullptr)
    {
        TPageNode* p = AddNode(parent ? parent : Doc.Root, title, 100 + static_cast<int>(Printed.size()));
        if (!text.empty()) {
            p->Source().SetText(page("<h1>" + text + "</h1><p>" + text + " ends here</p>"));
            Printed.push_back(title);
        }
        return p;
    }
};

class HandoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    bool exportTo(const QString& file, const THandoutOptions& options, TNode* document = nullptr)
    {
        skipped.clear();
        error.clear();
        return ExportHandoutPdf(document ? document : show.Doc.File.get(), file, TPageSetup{}, options, error,
                                [this](const std::string& title) { skipped.push_back(title); });
    }

    QTemporaryDir folder;
    THandoutShow show{"/nonexistent/Handout.pvp"};
    std::vector<std::string> skipped;
    std::string error;
};

} // namespace

TEST_F(HandoutTest, EveryPageInShowOrderOnASheetOfItsOwnWithItsTitleAndNumber)
{
    const QString pdf = folder.filePath("one.pdf");
    ASSERT_TRUE(exportTo(pdf, {})) << error;
    EXPECT_EQ(skipped, (std::vector<std::string>{"Nothing here", "Blank body", "An element"}));
    ASSERT_EQ(sheetCount(pdf), 7);
    const std::vector<std::string> texts = {"ALPHA TEXT", "ALPHA ONE", "ALPHA TWO", "galculator",
                                            "http://example.org/handouts", "BRAVO TEXT", "BRAVO ONE"};
    for (int s = 1; s <= 7; ++s) {
        SCOPED_TRACE(s);
        const std::string text = textOf(pdf, s);
        EXPECT_NE(text.find("Page " + std::to_string(s) + " of 7"), std::string::npos) << text;
        EXPECT_NE(text.find("Handout Tour"), std::string::npos) << text;
        EXPECT_NE(text.find(show.Printed[s - 1]), std::string::npos) << text;
        // The page's own text, as text, its last line too.
        EXPECT_NE(text.find(texts[s - 1]), std::string::npos) << text;
        if (s <= 3 || s >= 6) {
            EXPECT_NE(text.find(texts[s - 1] + " ends here"), std::string::npos) << text;
        }
    }
    EXPECT_NE(textOf(pdf, 4).find("Starts the program"), std::string::npos);
    EXPECT_NE(textOf(pdf, 5).find("Opens the address"), std::string::npos);
}

// Each layout holds its number of pages a sheet, in show order, with every
// title; the notes layout puts the notes under their page.
TEST_F(HandoutTest, LayoutsPutTheirNumberOfPagesOnASheetInShowOrder)
{
    const struct {
        const char* Name;
        THandoutLayout Layout;
        int Sheets;
    } cases[] = {
        {"2", THandoutLayout::hlTwo, 4},  {"3", THandoutLayout::hlThree, 3}, {"4", THandoutLayout::hlFour, 2},
        {"6", THandoutLayout::hlSix, 2},  {"9", THandoutLayout::hlNine, 1},  {"notes", THandoutLayout::hlNotes, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THandoutOptions options;
        options.Layout = c.Layout;
        const QString pdf = folder.filePath(QStringLiteral("layout-%1.pdf").arg(c.Name));
        ASSERT_TRUE(exportTo(pdf, options)) << error;
        EXPECT_EQ(sheetCount(pdf), c.Sheets);
        // Each sheet holds the next pages in show order (their order within
        // a sheet is the cells' reading order, checked with the layout).
        const int perSheet = PagesPerSheet(c.Layout);
        const char* marks[] = {"ALPHA TEXT", "ALPHA ONE", "ALPHA TWO", "galculator", "example.org", "BRAVO TEXT",
                               "BRAVO ONE"};
        for (int s = 1; s <= c.Sheets; ++s) {
            const std::string text = textOf(pdf, s);
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(text.find(marks[i]) != std::string::npos, i / perSheet + 1 == s)
                    << marks[i] << " on sheet " << s << ": " << text;
        }
        const std::string text = textOf(pdf);
        for (const std::string& title : show.Printed)
            EXPECT_NE(text.find(title), std::string::npos) << title;
        EXPECT_NE(text.find("Page 1 of " + std::to_string(c.Sheets)), std::string::npos);
        if (c.Layout == THandoutLayout::hlNotes) {
            const std::string third = textOf(pdf, 3);
            EXPECT_NE(third.find("ALPHA TWO"), std::string::npos);
            EXPECT_NE(third.find("Remember the alpha two"), std::string::npos) << third;
        } else {
            EXPECT_EQ(text.find("Remember the alpha two"), std::string::npos);
        }
    }
}

// The paper asked for, upright or across; everything on a sheet, header and
// footer included, lies inside the margins.
TEST_F(HandoutTest, SheetsHaveThePaperAskedForAndKeepInsideTheMargins)
{
    const struct {
        const char* Name;
        QPageSize::PageSizeId Paper;
        QPageLayout::Orientation Orientation;
        THandoutLayout Layout;
        const char* Size;
    } cases[] = {
        {"A4", QPageSize::A4, QPageLayout::Portrait, THandoutLayout::hlOne, "595 x 842"},
        {"Letter", QPageSize::Letter, QPageLayout::Portrait, THandoutLayout::hlSix, "612 x 792"},
        {"A3 across", QPageSize::A3, QPageLayout::Landscape, THandoutLayout::hlThree, "1191 x 842"},
        {"Legal", QPageSize::Legal, QPageLayout::Portrait, THandoutLayout::hlNotes, "612 x 1008"},
        {"A5 across", QPageSize::A5, QPageLayout::Landscape, THandoutLayout::hlFour, "595 x 420"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THandoutOptions options;
        options.Paper = QPageSize(c.Paper);
        options.Orientation = c.Orientation;
        options.Layout = c.Layout;
        const QString pdf = folder.filePath(QStringLiteral("paper-%1.pdf").arg(c.Name));
        ASSERT_TRUE(exportTo(pdf, options)) << error;
        EXPECT_EQ(pageSize(pdf), c.Size);
        double width = 0, height = 0;
        const std::vector<TWord> words = wordsOf(pdf, 1, width, height);
        ASSERT_FALSE(words.empty());
        // 25 mm on the left, 20 mm elsewhere, as the page setup's defaults.
        const double left = 25 * 72 / 25.4, other = 20 * 72 / 25.4;
        bool header = false, footer = false;
        for (const TWord& w : words) {
            EXPECT_GE(w.Left, left - 0.5) << w.Text;
            EXPECT_LE(w.Right, width - other + 0.5) << w.Text;
            EXPECT_GE(w.Top, other - 0.5) << w.Text;
            EXPECT_LE(w.Bottom, height - other + 0.5) << w.Text;
            header = header || (w.Text == "Handout" && w.Top < other + 20);
            footer = footer || (w.Text == "Page" && w.Bottom > height - other - 20);
        }
        EXPECT_TRUE(header);
        EXPECT_TRUE(footer);
    }
    EXPECT_EQ(DefaultHandoutPaper(QLocale(QLocale::English, QLocale::UnitedStates)).id(), QPageSize::Letter);
    EXPECT_EQ(DefaultHandoutPaper(QLocale(QLocale::French, QLocale::Canada)).id(), QPageSize::Letter);
    EXPECT_EQ(DefaultHandoutPaper(QLocale(QLocale::German, QLocale::Germany)).id(), QPageSize::A4);
    EXPECT_EQ(DefaultHandoutPaper(QLocale(QLocale::English, QLocale::UnitedKingdom)).id(), QPageSize::A4);
    EXPECT_EQ(HandoutPaperFromName("letter")->id(), QPageSize::Letter);
    EXPECT_FALSE(HandoutPaperFromName("B9").has_value());
}

// Notes after their page with one page a sheet, in readable type, long
// notes carried on to further sheets to their last line.
TEST_F(HandoutTest, NotesFollowTheirPageToTheirLastLine)
{
    std::string longNotes = "<html><body>";
    for (int i = 0; i < 90; ++i)
        longNotes += "<p>Note line " + std::to_string(i) + " of the second chapter's page.</p>";
    longNotes += "<p>LAST NOTE LINE</p></body></html>";
    static_cast<TPageNode*>(show.Doc.Root->Children().back()->Children().back())->OutlineText().SetText(longNotes);
    for (THandoutLayout layout : {THandoutLayout::hlOne, THandoutLayout::hlNotes}) {
        SCOPED_TRACE(static_cast<int>(layout));
        THandoutOptions options;
        options.Layout = layout;
        options.WithNotes = true;
        const QString pdf = folder.filePath("notes.pdf");
        ASSERT_TRUE(exportTo(pdf, options)) << error;
        const int sheets = sheetCount(pdf);
        const std::string text = textOf(pdf);
        EXPECT_NE(text.find("Remember the alpha two"), std::string::npos);
        EXPECT_LT(text.find("ALPHA TWO"), text.find("Remember the alpha two"));
        EXPECT_LT(text.find("Remember the alpha two"), text.find("galculator"));
        EXPECT_NE(text.find("Note line 45 of"), std::string::npos);
        EXPECT_NE(textOf(pdf, sheets).find("LAST NOTE LINE"), std::string::npos);
        EXPECT_GT(sheets, layout == THandoutLayout::hlOne ? 9 : 7);
        if (layout == THandoutLayout::hlOne) {
            EXPECT_NE(textOf(pdf, 4).find("Notes - A two"), std::string::npos);
        }
        // Readable: about 11 points a line, not a picture shrunk to a sheet.
        double width = 0, height = 0;
        for (const TWord& w : wordsOf(pdf, sheets, width, height)) {
            if (w.Text == "LAST") {
                EXPECT_GT(w.Bottom - w.Top, 9.0);
            }
        }
    }
}

// A page whose picture never arrives fails the handout after the limit,
// named, and leaves no file.
TEST_F(HandoutTest, APageThatNeverFinishesLoadingFailsWithItsTitle)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TTestDocument doc("/nonexistent/Stuck.pvp");
    doc.File->SetTrusted(true);
    AddNode(doc.Root, "Fine page", 10)->Source().SetText(page("<p>fine</p>"));
    AddNode(doc.Root, "Stuck page", 11)
        ->Source()
        .SetText(page(QStringLiteral("<img src=\"http://127.0.0.1:%1/never.png\">").arg(silent.serverPort()).toStdString()));
    THandoutOptions options;
    options.LoadLimitMs = 3000;
    const QString pdf = folder.filePath("stuck.pdf");
    EXPECT_FALSE(exportTo(pdf, options, doc.File.get()));
    EXPECT_NE(error.find("\"Stuck page\" did not finish loading"), std::string::npos) << error;
    EXPECT_FALSE(QFile::exists(pdf));
}

// Two hundred pages of many heights, some far taller than a cell and some
// taller than their own set height, printed while every core is busy:
// each page's first and last lines are in the handout.
TEST_F(HandoutTest, NoPageIsCutOffOnABusyMachine)
{
    TTestDocument doc("/nonexistent/Tall.pvp");
    doc.Root->SetTitle("Tall pages");
    const int pages = 200;
    for (int i = 0; i < pages; ++i) {
        std::string body = "<p>FIRST LINE OF PAGE " + std::to_string(i) + "</p>";
        switch (i % 5) {
        case 0: break;
        case 1: body += "<div style=\"height:3000px;background:#eef\">tall</div>"; break;
        case 2: body += "<div style=\"height:1200px\"></div>"; break;
        case 3:
            for (int k = 0; k < 40; ++k)
                body += "<p>Paragraph " + std::to_string(k) + " of a long page.</p>";
            break;
        case 4: body += "<div style=\"height:700px\"></div>"; break;
        }
        body += "<p>LAST LINE OF PAGE " + std::to_string(i) + "</p>";
        TPageNode* p = AddNode(doc.Root, "Tall " + std::to_string(i), 1000 + i);
        p->Source().SetText(page(body));
        // Some have a set size that their content overflows.
        if (i % 7 == 0) {
            p->SetWidth(800);
            p->SetHeight(600);
        }
    }
    std::vector<std::unique_ptr<QProcess>> busy;
    for (int i = 0; i < 3; ++i) {
        auto& p = busy.emplace_back(std::make_unique<QProcess>());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(QStringLiteral("yes"), {});
    }
    THandoutOptions options;
    options.Layout = THandoutLayout::hlTwo;
    const QString pdf = folder.filePath("tall.pdf");
    const bool written = exportTo(pdf, options, doc.File.get());
    for (auto& p : busy) {
        p->kill();
        p->waitForFinished();
    }
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(sheetCount(pdf), pages / 2);
    const std::string text = textOf(pdf);
    for (int i = 0; i < pages; ++i) {
        EXPECT_NE(text.find("FIRST LINE OF PAGE " + std::to_string(i) + "\n"), std::string::npos) << i;
        EXPECT_NE(text.find("LAST LINE OF PAGE " + std::to_string(i) + "\n"), std::string::npos) << i;
    }
}

// Progress is told page by page up to the whole; cancelled, the handout
// stops with no reason and what was under the file's name stays as it was,
// whether it is cancelled among the pages or just before the file is
// written.
TEST_F(HandoutTest, CancellingLeavesTheFileAsItWas)
{
    const QString pdf = folder.filePath("cancelled.pdf");
    std::vector<std::pair<int, int>> told;
    THandoutOptions options;
    options.Progress = [&told](int done, int total) {
        told.emplace_back(done, total);
        return true;
    };
    ASSERT_TRUE(exportTo(pdf, options)) << error;
    ASSERT_GE(told.size(), 3u);
    for (size_t i = 1; i < told.size(); ++i)
        EXPECT_GE(told[i].first, told[i - 1].first);
    EXPECT_EQ(told.back().first, told.back().second);

    const int steps = static_cast<int>(told.size());
    for (int stopAt : {2, steps - 1}) {
        SCOPED_TRACE(stopAt);
        QFile before(pdf);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("what was there");
        before.close();
        int calls = 0;
        options.Progress = [&calls, stopAt](int, int) { return ++calls <= stopAt; };
        error = "an old reason";
        EXPECT_FALSE(exportTo(pdf, options));
        EXPECT_EQ(error, "");
        EXPECT_EQ(calls, stopAt + 1);
        QFile after(pdf);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), "what was there");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"cancelled.pdf"});
    }
}

// A handout's sheets sent to a printer (a PDF file in the printer's place,
// the one stand-in for hardware): each sheet fills the printer's paper as
// it looks in the handout, the printer's page range is honoured, and a
// cancelled print stops.
TEST_F(HandoutTest, SheetsGoToThePrinterAsTheyLook)
{
    const QString handout = folder.filePath("handout.pdf");
    ASSERT_TRUE(exportTo(handout, {})) << error;
    ASSERT_EQ(sheetCount(handout), 7);

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(100);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString paper = folder.filePath("paper.pdf");
    printer.setOutputFileName(paper);
    std::vector<int> told;
    EXPECT_EQ(PrintPdfSheets(handout, printer, error, [&told](int done, int) {
                  told.push_back(done);
                  return true;
              }),
              7) << error;
    EXPECT_EQ(told, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(sheetCount(paper), 7);
    EXPECT_EQ(pageSize(paper), pageSize(handout));
    for (int sheet : {1, 4, 7}) {
        SCOPED_TRACE(sheet);
        EXPECT_LT(pictureDistance(sheetPicture(handout, sheet), sheetPicture(paper, sheet)), 0.08);
    }
    // Another sheet looks different: the measure tells sheets apart.
    EXPECT_GT(pictureDistance(sheetPicture(handout, 2), sheetPicture(paper, 6)), 0.08);

    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    EXPECT_EQ(PrintPdfSheets(handout, printer, error), 2) << error;
    ASSERT_EQ(sheetCount(paper), 2);
    EXPECT_LT(pictureDistance(sheetPicture(handout, 3), sheetPicture(paper, 2)), 0.08);

    printer.setFromTo(8, 9);
    EXPECT_EQ(PrintPdfSheets(handout, printer, error), 0);
    EXPECT_FALSE(error.empty());

    printer.setPrintRange(QPrinter::AllPages);
    error.clear();
    EXPECT_EQ(PrintPdfSheets(handout, printer, error, [](int done, int) { return done < 2; }), 0);
    EXPECT_EQ(error, "");
}
