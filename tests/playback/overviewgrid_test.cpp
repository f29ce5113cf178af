/*
 * Tests the overview grid of page miniatures. LayOutOverview turns a view size, a page count and
 * the stage size into columns, rows and tile sizes. The resulting grid answers hit tests, keyboard
 * moves, scroll positions and which tiles are in view. PictureOrder sets the order in which
 * miniatures are drawn. Every grid here comes from LayOutOverview, and the other calls are checked
 * against that grid's own rectangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "playback/OverviewGrid.h"

namespace pavilo {
namespace {

// Margin 32, gap 24, tiles 200 to 360 wide, captions 28 high.
TEST(OverviewGridTest, FewPagesGetLargeTilesAndManyAsManyToARowAsFit)
{
    // Nine pages at 1024 wide: 4 tiles of 222 plus 3 gaps of 24 plus 2 margins of 32 makes exactly
    // 1024, and 222 * 768 / 1024 = 166.5 rounds to 167. Three rows of 167 + 28, with 2 gaps, come
    // to 633, which fits in 768 - 64 without scrolling.
    const struct {
        const char* Name;
        int Width, Height, Count, StageWidth, StageHeight;
        int Columns, Rows, TileWidth, PictureHeight;
        bool Scrolls;
    } cases[] = {
        {"one page", 1024, 768, 1, 1024, 768, 1, 1, 360, 270, false},
        {"three pages: the largest tiles, fewest rows", 1024, 768, 3, 1024, 768, 2, 2, 360, 270, false},
        {"nine pages shrink to fit", 1024, 768, 9, 1024, 768, 4, 3, 222, 167, false},
        {"hundreds scroll at the least width", 1024, 768, 400, 1024, 768, 4, 100, 222, 167, true},
        {"a wide stage gives wide miniatures", 1920, 1080, 400, 1920, 1080, 8, 50, 211, 119, true},
        {"no stage yet: 4:3", 1024, 768, 1, 0, 0, 1, 1, 360, 270, false},
        {"no pages", 1024, 768, 0, 1024, 768, 1, 0, 360, 270, false},
        {"a stage narrower than a tile", 150, 400, 5, 1024, 768, 1, 5, 86, 65, true},
    };
    for (const auto& c : cases) {
        // With no stage size, tiles take a 4:3 shape, 360 by 270; a 150-wide view leaves 150 - 64
        // = 86 for a single column.
        const TOverviewGrid g = LayOutOverview(c.Width, c.Height, c.Count, c.StageWidth, c.StageHeight);
        EXPECT_EQ(g.Columns, c.Columns) << c.Name;
        EXPECT_EQ(g.Rows, c.Rows) << c.Name;
        EXPECT_EQ(g.TileWidth, c.TileWidth) << c.Name;
        EXPECT_EQ(g.PictureHeight, c.PictureHeight) << c.Name;
        EXPECT_EQ(g.TileHeight, c.PictureHeight + 28) << c.Name;
        EXPECT_EQ(g.MaxScroll(c.Height) > 0, c.Scrolls) << c.Name;
        if (c.Count > 0) {
            // Centred across; in the middle, or a margin above the end of
            // what scrolls.
            const TLayoutRect first = g.TileRect(0);
            // Last tile of the first row; with fewer pages than columns, it is the last tile
            // overall.
            const TLayoutRect rowEnd = g.TileRect(std::min(c.Count, g.Columns) - 1);
            const int bottom = g.TileRect(c.Count - 1).Bottom;
            // Centred within one pixel: the first tile's left offset and the space to the right of
            // the first row differ by at most 1.
            EXPECT_LE(std::abs(first.Left - (c.Width - rowEnd.Right)), 1) << c.Name;
            if (c.Scrolls)
                EXPECT_EQ(bottom + 32, g.ContentHeight) << c.Name;
            else
                EXPECT_LE(std::abs(first.Top - (c.Height - bottom)), 1) << c.Name;
        }
    }
}

TEST(OverviewGridTest, PointsFindTheirTilesAndGapsNone)
{
    // Ten pages give rows of 4, 4 and 2.
    const TOverviewGrid g = LayOutOverview(1024, 768, 10, 1024, 768);
    ASSERT_EQ(g.Columns, 4);
    for (int i = 0; i < g.Count; ++i) {
        const TLayoutRect r = g.TileRect(i);
        EXPECT_EQ(g.TileAt(r.Left, r.Top), i);
        EXPECT_EQ(g.TileAt(r.Right - 1, r.Bottom - 1), i);
        // One pixel right of a tile lies in the gap, or for tile 3, which ends its row, in the
        // right margin.
        EXPECT_EQ(g.TileAt(r.Right + 1, r.Top), -1) << "the gap after " << i;
        EXPECT_EQ(g.PictureRect(i).Height(), g.PictureHeight);
    }
    EXPECT_EQ(g.TileAt(g.Left - 1, g.Top), -1);
    // Past the last tile of the short last row.
    const TLayoutRect last = g.TileRect(9);
    // That point lies where tile 10 would be, had there been one.
    EXPECT_EQ(g.TileAt(last.Right + g.Gap + 1, last.Top + 1), -1);
}

TEST(OverviewGridTest, TheHighlightMovesAndStaysOnTheGrid)
{
    // 10 tiles, 4 to a row: 0-3, 4-7, 8-9; a view of 2 rows.
    const TOverviewGrid g = LayOutOverview(1024, 768, 10, 1024, 768);
    // The view is exactly two row pitches tall, so paging moves two rows.
    const int view = 2 * (g.TileHeight + g.Gap);
    ASSERT_EQ(g.RowsInView(view), 2);
    using M = TOverviewMove;
    const struct {
        int From;
        M Move;
        int To;
    } cases[] = {
        {5, M::omLeft, 4},     {4, M::omLeft, 3},     {0, M::omLeft, 0},   {5, M::omRight, 6},  {3, M::omRight, 4},
        {9, M::omRight, 9},    {5, M::omUp, 1},       {1, M::omUp, 1},     {1, M::omDown, 5},   {6, M::omDown, 9},
        {8, M::omDown, 8},     {9, M::omDown, 9},     {9, M::omPageUp, 1}, {5, M::omPageUp, 1}, {2, M::omPageDown, 9},
        {1, M::omPageDown, 9}, {0, M::omPageDown, 8}, {7, M::omFirst, 0},  {2, M::omLast, 9},   {42, M::omLeft, 8},
    };
    // Left and Right wrap across rows but stop at the ends. Down from 6 lands on 9 because nothing
    // sits below 6. PageDown from 2 overshoots and stops on the last tile, 9. PageUp from 5 stops
    // in the top row at 1. Left from 42 gives 8, as it would from the last tile.
    for (const auto& c : cases)
        EXPECT_EQ(MoveInOverview(g, c.From, c.Move, view), c.To) << c.From << " move " << int(c.Move);
    // A grid with no pages answers -1 to any move.
    EXPECT_EQ(MoveInOverview(LayOutOverview(1024, 768, 0, 1024, 768), 0, M::omRight, view), -1);
}

TEST(OverviewGridTest, ScrollingShowsTheHighlightAndTellsWhatIsInView)
{
    const TOverviewGrid g = LayOutOverview(1024, 700, 400, 1024, 768);
    const int view = 700;
    const int pitch = g.TileHeight + g.Gap;
    EXPECT_EQ(g.ScrollToShow(0, 0, view), 0);
    EXPECT_EQ(g.ScrollToShow(0, 4, view), 0) << "in view already";
    // A tile below the view: scrolled just far enough.
    const int down = g.ScrollToShow(0, 40, view);
    // Scrolls just far enough that tile 40's bottom, plus half a gap, meets the bottom of the
    // view.
    EXPECT_EQ(down, g.TileRect(40).Bottom + g.Gap / 2 - view);
    EXPECT_EQ(g.ScrollToShow(down, 0, view), 0) << "back to the top margin";
    EXPECT_EQ(g.ScrollToShow(0, 399, view), g.MaxScroll(view)) << "to the bottom margin";
    // A negative scroll and index both clamp to the top.
    EXPECT_EQ(g.ScrollToShow(-50, -1, view), 0);

    // The range is whole rows, with last one past the end. The third argument widens it by that
    // many rows on each side, clamped to 0 and to the count of 400.
    const auto [first, last] = g.TilesInView(down, view);
    EXPECT_LE(first, 40);
    EXPECT_GT(last, 40);
    EXPECT_EQ((last - first) % g.Columns, 0);
    EXPECT_LE(last - first, g.Columns * (view / pitch + 2));
    const auto [wideFirst, wideLast] = g.TilesInView(down, view, 1);
    EXPECT_EQ(wideFirst, first - g.Columns);
    EXPECT_EQ(wideLast, last + g.Columns);
    EXPECT_EQ(g.TilesInView(0, view, 3).first, 0);
    EXPECT_EQ(g.TilesInView(g.MaxScroll(view), view, 3).second, 400);
}

TEST(OverviewGridTest, PicturesComeFromTheHighlightOutwards)
{
    // Covers tiles 4 through 8, starting at the highlight 6 and alternating right then left. A
    // highlight before the range goes upward from 4, and one after it goes downward from 8.
    EXPECT_EQ(PictureOrder(4, 9, 6), (std::vector<int>{6, 7, 5, 8, 4}));
    EXPECT_EQ(PictureOrder(4, 9, 0), (std::vector<int>{4, 5, 6, 7, 8})) << "a highlight out of view";
    EXPECT_EQ(PictureOrder(4, 9, 20), (std::vector<int>{8, 7, 6, 5, 4}));
    EXPECT_TRUE(PictureOrder(3, 3, 3).empty());
}

} // namespace
} // namespace pavilo
