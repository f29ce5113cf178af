#include <gtest/gtest.h>

#include "playback/print/PrintLayout.h"

using namespace pavilo;

namespace {

// A4 at 600 dpi with a printable area 100 dots in from each edge.
TPrinterMetrics A4At600()
{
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
    paper.OffsetX = paper.OffsetY = 0;
    TPrinterMetrics tall = paper;
    tall.DpiY = 1200;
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
    EXPECT_EQ(HeaderBand(A4At600()), (TLayoutRect{0, 0, 4760, 118})); // 5 mm at 600 dpi
}

TEST(PrintLayout, PageImageSlices)
{
    // 1000 pixels across 4000 dots: scale 4, 1500 rows on 6000 dots of height.
    const TLayoutRect margins{0, 0, 4000, 6000};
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
    EXPECT_EQ(NoticeBoxOnStage(1024, 768), (TLayoutRect{192, 144, 832, 624}));
    EXPECT_EQ(RevealedPart({-38, -66, 1062, 834}, 1024, 768), (TLayoutRect{1, 1, 1023, 767}));
    EXPECT_EQ(RevealedPart({112, 84, 912, 684}, 1024, 768), (TLayoutRect{112, 84, 912, 684}));
}
