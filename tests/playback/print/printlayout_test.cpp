/*
 * Tests print geometry. It covers margins in printer dots, slicing a tall page image across
 * sheets, placing a page or notice on the stage, the handout sheet layouts with their cells,
 * titles, notes and ruled lines, and how text lines split between boxes. Each function takes sizes
 * and metrics and returns rectangles or lists, so every test is either a table of inputs with
 * expected values or a property check across papers and layouts. In the handout tests,
 * MarginRect's result is what LayOutHandoutSheet lays out into.
 */
#include <gtest/gtest.h>

#include "playback/print/PrintLayout.h"

#include <algorithm>
#include <optional>
#include <string>

using namespace pavilo;

namespace {

// A4 at 600 dpi with a printable area 100 dots in from each edge.
TPrinterMetrics A4At600()
{
    // 210 by 297 mm at 600 dpi is about 4960 by 7016 dots; the printable area is 200 dots smaller
    // each way.
    TPrinterMetrics p;
    p.DpiX = p.DpiY = 600;
    p.PhysicalWidth = 4960;
    p.PhysicalHeight = 7016;
    p.OffsetX = p.OffsetY = 100;
    p.PrintableWidth = 4760;
    p.PrintableHeight = 6816;
    return p;
}

} // namespace

TEST(PrintLayout, MarginsInDotsByUnit)
{
    TPrinterMetrics paper = A4At600();
    // Zero offsets, so margins are measured from the paper's edge.
    paper.OffsetX = paper.OffsetY = 0;
    TPrinterMetrics tall = paper;
    tall.DpiY = 1200;
    // 472 dots is 20 mm at 600 dpi. In inches, the left side is 1 inch, 600 dots, and the others
    // three quarters, 450 dots; the top and bottom become 900 at 1200 dpi vertically, while the
    // right stays 450.
    const struct {
        const char* Name;
        TPageSetup Setup;
        TPrinterMetrics Printer;
        TLayoutRect Expected;
    } cases[] = {
        // 25 mm at 600 dpi: 590 dots from the paper's left edge.
        {"millimetre defaults", TPageSetup::Defaults(TMarginUnit::muMillimetres), paper, {590, 472, 4960 - 472, 7016 - 472}},
        {"inch defaults", TPageSetup::Defaults(TMarginUnit::muInches), paper, {600, 450, 4960 - 450, 7016 - 450}},
        // Millimetres take the horizontal resolution on every side, inches each side's own.
        {"millimetres ignore the vertical resolution", TPageSetup::Defaults(TMarginUnit::muMillimetres), tall,
         {590, 472, 4960 - 472, 7016 - 472}},
        {"inches follow the vertical resolution", TPageSetup::Defaults(TMarginUnit::muInches), tall,
         {600, 900, 4960 - 450, 7016 - 900}},
        {"in the printable area's coordinates", TPageSetup::Defaults(TMarginUnit::muMillimetres), A4At600(),
         {490, 372, 4960 - 472 - 100, 7016 - 472 - 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarginRect(c.Setup, c.Printer), c.Expected) << c.Name;
    // The header band starts at the printable area's corner and spans its full 4760 width.
    EXPECT_EQ(HeaderBand(A4At600()), (TLayoutRect{0, 0, 4760, 118})); // 5 mm at 600 dpi
}

TEST(PrintLayout, PageImageSlices)
{
    // 1000 pixels across 4000 dots: scale 4, 1500 rows on 6000 dots of height.
    const TLayoutRect margins{0, 0, 4000, 6000};
    // 3001 rows need a third slice holding a single row; a height of 0 gives no pages and no
    // slices.
    const struct {
        int Height;
        int Pages;
        std::vector<TPrintSlicing::TSlice> Slices;
    } cases[] = {
        {1500, 1, {{0, 1500}}},
        {3000, 2, {{0, 1500}, {1500, 1500}}}, // exactly two slices: "Page 1 of 2", "Page 2 of 2"
        {3001, 3, {{0, 1500}, {1500, 1500}, {3000, 1}}},
        {1, 1, {{0, 1}}},
        {0, 0, {}},
    };
    for (const auto& c : cases) {
        const TPrintSlicing s = SlicePageImage(margins, 1000, c.Height);
        EXPECT_EQ(s.PageCount, c.Pages) << c.Height;
        EXPECT_EQ(s.Slices, c.Slices) << c.Height;
        if (c.Height > 0) {
            EXPECT_DOUBLE_EQ(s.Scale, 4.0);
            EXPECT_EQ(s.SliceHeight, 1500);
        }
    }
    // A page far narrower than the paper still moves on.
    EXPECT_GE(SlicePageImage({0, 0, 4000, 1}, 10, 5).SliceHeight, 1);
}

TEST(PrintLayout, PagesOnTheStage)
{
    // 800 by 600 centres at ((1024-800)/2, (768-600)/2) = (112, 84); 1100 by 900 gives (-38, -66).
    // A missing size fills the stage inset by one pixel.
    const struct {
        int W, H;
        TStagePlacement Expected;
    } cases[] = {
        {800, 600, {{112, 84, 912, 684}, false}},
        {800, 0, {{1, 1, 1023, 767}, true}}, // one size missing: the page fills the stage
        {0, 0, {{1, 1, 1023, 767}, true}},
        {1100, 900, {{-38, -66, 1062, 834}, false}}, // larger than the stage: centred all the same
    };
    for (const auto& c : cases) {
        const TStagePlacement p = PlacePageOnStage(1024, 768, c.W, c.H);
        EXPECT_EQ(p.Page, c.Expected.Page) << c.W << "x" << c.H;
        EXPECT_EQ(p.FullPage, c.Expected.FullPage) << c.W << "x" << c.H;
    }
    // A 640 by 480 box centred on the stage.
    EXPECT_EQ(NoticeBoxOnStage(1024, 768), (TLayoutRect{192, 144, 832, 624}));
    // The visible part is clipped to the stage inset by one pixel; a page already inside comes
    // back unchanged.
    EXPECT_EQ(RevealedPart({-38, -66, 1062, 834}, 1024, 768), (TLayoutRect{1, 1, 1023, 767}));
    EXPECT_EQ(RevealedPart({112, 84, 912, 684}, 1024, 768), (TLayoutRect{112, 84, 912, 684}));
}

namespace {

bool inside(const TLayoutRect& inner, const TLayoutRect& outer)
{
    // Edges are inclusive, so a rectangle touching the outer edges still counts as inside.
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

bool overlap(const TLayoutRect& a, const TLayoutRect& b)
{
    // Strict comparisons, so rectangles that only share an edge do not overlap.
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// A cell's whole area: its page box, its title line and its notes.
TLayoutRect cellArea(const THandoutCell& c)
{
    TLayoutRect r{c.Page.Left, c.Page.Top, c.Page.Right, c.Page.Bottom + c.TitleHeight};
    // Notes count only when they have width, so an empty notes rectangle does not stretch the area
    // toward the origin.
    if (c.Notes.Width() > 0) {
        r.Left = std::min(r.Left, c.Notes.Left);
        r.Top = std::min(r.Top, c.Notes.Top);
        r.Right = std::max(r.Right, c.Notes.Right);
        r.Bottom = std::max(r.Bottom, c.Notes.Bottom);
    }
    return r;
}

} // namespace

TEST(HandoutLayout, NamesOfTheLayouts)
{
    const struct {
        const char* Name;
        std::optional<THandoutLayout> Layout;
        int PerSheet;
    } cases[] = {
        {"1", THandoutLayout::hlOne, 1},   {"2", THandoutLayout::hlTwo, 2},   {"3", THandoutLayout::hlThree, 3},
        {"4", THandoutLayout::hlFour, 4},  {"6", THandoutLayout::hlSix, 6},   {"9", THandoutLayout::hlNine, 9},
        {"Notes", THandoutLayout::hlNotes, 1}, {"5", std::nullopt, 0},       {"", std::nullopt, 0},
        {"12", std::nullopt, 0},          {"notes ", std::nullopt, 0},
    };
    // Names must match exactly: "notes " with a trailing space, an empty name and unlisted counts
    // give nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(HandoutLayoutFromName(c.Name), c.Layout) << c.Name;
        if (c.Layout) {
            EXPECT_EQ(PagesPerSheet(*c.Layout), c.PerSheet) << c.Name;
        }
    }
}

// Every layout on A4 and Letter, upright and across, at 720 dots an inch:
// as many cells as pages a sheet, in reading order, none overlapping, all
// between header and footer, which lie inside the margins.
TEST(HandoutLayout, CellsFillTheBodyWithoutOverlapping)
{
    const int dpi = 720;
    const struct {
        const char* Paper;
        int Width, Height; // dots
    } papers[] = {{"A4", 5953, 8419}, {"Letter", 6120, 7920}};
    for (const auto& paper : papers)
        for (bool landscape : {false, true})
            for (THandoutLayout layout : {THandoutLayout::hlOne, THandoutLayout::hlTwo, THandoutLayout::hlThree,
                                          THandoutLayout::hlFour, THandoutLayout::hlSix, THandoutLayout::hlNine,
                                          THandoutLayout::hlNotes}) {
                TPrinterMetrics m;
                m.DpiX = m.DpiY = dpi;
                // Across is tested by swapping the paper's width and height.
                m.PhysicalWidth = landscape ? paper.Height : paper.Width;
                m.PhysicalHeight = landscape ? paper.Width : paper.Height;
                const TLayoutRect margins = MarginRect(TPageSetup::Defaults(TMarginUnit::muMillimetres), m);
                const THandoutSheet sheet = LayOutHandoutSheet(layout, margins, dpi);
                const std::string what = std::string(paper.Paper) + (landscape ? " across, " : " upright, ") +
                                         std::to_string(static_cast<int>(layout));
                ASSERT_EQ(static_cast<int>(sheet.Cells.size()), PagesPerSheet(layout)) << what;
                EXPECT_TRUE(inside(sheet.Header, margins)) << what;
                EXPECT_TRUE(inside(sheet.Footer, margins)) << what;
                EXPECT_LE(sheet.Header.Bottom, sheet.Body.Top) << what;
                EXPECT_LE(sheet.Body.Bottom, sheet.Footer.Top) << what;
                for (size_t i = 0; i < sheet.Cells.size(); ++i) {
                    const THandoutCell& c = sheet.Cells[i];
                    EXPECT_TRUE(inside(cellArea(c), sheet.Body)) << what << " cell " << i;
                    // No page box much smaller than its share of the body.
                    EXPECT_GT(1.0 * c.Page.Width() * c.Page.Height() * PagesPerSheet(layout) * 3,
                              1.0 * sheet.Body.Width() * sheet.Body.Height()) << what << " cell " << i;
                    // Titles are at least 13 points tall: 13 * 720 / 72 = 130 dots.
                    EXPECT_GE(c.TitleHeight, 13 * dpi / 72) << what;
                    EXPECT_FALSE(overlap(c.Page, c.Notes)) << what << " cell " << i;
                    for (size_t j = 0; j < i; ++j) {
                        EXPECT_FALSE(overlap(cellArea(c), cellArea(sheet.Cells[j]))) << what << " cells " << j << ", " << i;
                        // Reading order: a later cell is below or right of an earlier one.
                        const THandoutCell& before = sheet.Cells[j];
                        // Fails when a later cell is neither lower nor further right than an
                        // earlier one.
                        EXPECT_TRUE(c.Page.Top > before.Page.Top || c.Page.Left > before.Page.Left) << what;
                    }
                    // Each rule lies within the notes area, strictly below its top.
                    for (int rule : c.Rules)
                        EXPECT_TRUE(rule > c.Notes.Top && rule <= c.Notes.Bottom) << what;
                }
                // Lines for the audience's notes with 3 a sheet, room for the
                // notes with the notes layout, neither otherwise.
                const bool three = layout == THandoutLayout::hlThree;
                const bool notes = layout == THandoutLayout::hlNotes;
                for (const THandoutCell& c : sheet.Cells) {
                    EXPECT_EQ(c.Rules.size() >= 5, three) << what;
                    EXPECT_EQ(c.Notes.Height() > sheet.Body.Height() / 4, three || notes) << what;
                }
                if (notes) {
                    // The notes layout gives its single notes area at least a third of the body.
                    EXPECT_GE(1.0 * sheet.Cells[0].Notes.Height() * sheet.Cells[0].Notes.Width() * 3,
                              1.0 * sheet.Body.Height() * sheet.Body.Width()) << what;
                }
            }
}

TEST(HandoutLayout, ThreeUprightHaveLinesBesideAndAcrossBelow)
{
    TPrinterMetrics m;
    m.DpiX = m.DpiY = 720;
    m.PhysicalWidth = 5953;
    m.PhysicalHeight = 8419;
    const TLayoutRect upright = MarginRect(TPageSetup::Defaults(TMarginUnit::muMillimetres), m);
    // Upright, the notes sit to the right of each page; across, below it.
    for (const THandoutCell& c : LayOutHandoutSheet(THandoutLayout::hlThree, upright, 720).Cells)
        EXPECT_GT(c.Notes.Left, c.Page.Right);
    std::swap(m.PhysicalWidth, m.PhysicalHeight);
    const TLayoutRect across = MarginRect(TPageSetup::Defaults(TMarginUnit::muMillimetres), m);
    for (const THandoutCell& c : LayOutHandoutSheet(THandoutLayout::hlThree, across, 720).Cells)
        EXPECT_GT(c.Notes.Top, c.Page.Bottom);
    // Margins that leave no room give no cells rather than inverted ones.
    EXPECT_TRUE(LayOutHandoutSheet(THandoutLayout::hlFour, {100, 100, 150, 150}, 720).Cells.empty());
}

TEST(HandoutLayout, PagesKeepTheirShapeInTheirCell)
{
    THandoutCell cell;
    // A wide 2000 by 500 page keeps its 4:1 shape at the full width of 1000, giving 250 tall at
    // the top. A 500 by 3000 page becomes 125 wide at 750 tall, centred at 100 + 437 = 537. In
    // every case the title spans the whole cell width directly below the page box.
    cell.Page = {100, 200, 1100, 950}; // 1000 x 750
    cell.TitleHeight = 50;
    const struct {
        const char* Name;
        double W, H;
        TPlacedPage Expected;
    } cases[] = {
        {"the cell's shape fills it", 1024, 768, {{100, 200, 1100, 950}, {100, 950, 1100, 1000}}},
        {"wide: full width at the top", 2000, 500, {{100, 200, 1100, 450}, {100, 450, 1100, 500}}},
        {"tall: full height, centred", 500, 3000, {{537, 200, 662, 950}, {100, 950, 1100, 1000}}},
        {"3000 pixels tall", 1024, 3000, {{472, 200, 728, 950}, {100, 950, 1100, 1000}}},
        {"no size: the whole box", 0, 0, {{100, 200, 1100, 950}, {100, 950, 1100, 1000}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceInCell(cell, c.W, c.H), c.Expected) << c.Name;
}

TEST(HandoutLayout, TextCutBetweenLines)
{
    // Bottoms are cumulative line bottoms, and each result pair is a start and end in that same
    // measure. In the second case, a first box of 25 takes the lines up to 20, and the next box
    // starts at 20 and holds up to 40.
    const struct {
        const char* Name;
        std::vector<int> Bottoms;
        int First, Next;
        std::vector<std::pair<int, int>> Expected;
    } cases[] = {
        {"fits the first box", {10, 20, 30}, 100, 200, {{0, 30}}},
        {"a line that does not fit moves on", {10, 20, 30, 40}, 25, 200, {{0, 20}, {20, 40}}},
        {"every further box is as tall", {10, 20, 30, 40, 50}, 15, 20, {{0, 10}, {10, 30}, {30, 50}}},
        {"a line taller than a box is cut", {100}, 40, 40, {{0, 40}, {40, 80}, {80, 100}}},
        {"no text", {}, 40, 40, {}},
        {"a line ending on the box's edge stays", {40, 80}, 40, 40, {{0, 40}, {40, 80}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SliceTextLines(c.Bottoms, c.First, c.Next), c.Expected) << c.Name;
}
