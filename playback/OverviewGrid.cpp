/*
 * Lays out the overview's tiles and answers geometric questions about them. LayOutOverview picks a
 * column count and tile size for the area and fills a TOverviewGrid. The grid's methods then
 * derive tile rectangles, hit tests, scroll positions and the visible index range from its fields
 * alone. MoveInOverview turns a key move into a new highlight index using the grid's columns and
 * how many rows a view holds. PictureOrder ranks tiles for rendering their miniatures.
 */
#include "playback/OverviewGrid.h"

#include <algorithm>
#include <cstdlib>

namespace pavilo {

namespace {

int rowsFor(int count, int columns)
{
    // Ceiling division: 7 tiles in 3 columns take 3 rows. Columns must be at least 1.
    return count <= 0 ? 0 : (count + columns - 1) / columns;
}

int spanOf(int items, int size, int gap)
{
    // Gaps lie only between items: 3 tiles of 200 with gap 24 span 648.
    return items <= 0 ? 0 : items * size + (items - 1) * gap;
}

} // namespace

TOverviewGrid LayOutOverview(int width, int height, int count, int stageWidth, int stageHeight,
                             const TOverviewMetrics& metrics)
{
    TOverviewGrid grid;
    grid.Count = std::max(0, count);
    grid.Gap = metrics.Gap;
    // Clamped to 1 so a window smaller than its margins still gives positive sizes.
    const int innerWidth = std::max(1, width - 2 * metrics.Margin);
    const int innerHeight = std::max(1, height - 2 * metrics.Margin);
    const bool staged = stageWidth > 0 && stageHeight > 0;
    const double shape = staged ? double(stageHeight) / stageWidth : 0.75;
    auto tileWidth = [&](int columns) {
        // Example with default metrics and inner width 960: 3 columns give (960 - 48) / 3 = 304.
        return std::max(1, std::min(metrics.MaxTileWidth, (innerWidth - (columns - 1) * metrics.Gap) / columns));
    };
    auto tileHeight = [&](int w) { return int(w * shape + 0.5) + metrics.CaptionHeight; };

    // The largest tiles with which every row fits; of equal tiles, the
    // fewest rows. None fits: as many to a row as the least width allows.
    const int mostColumns = std::max(1, (innerWidth + metrics.Gap) / (metrics.MinTileWidth + metrics.Gap));
    int columns = 0;
    int best = 0;
    // Example: 4 tiles, inner area 960x700, shape 0.75. One column gives width 360, but 4 rows of
    // 298 need 1264. Two columns give 360 wide in 2 rows (620), which fits. Three and four columns
    // give narrower tiles, so the result is 2 columns. Since ties keep the later c, equal widths
    // prefer fewer rows.
    for (int c = 1; c <= std::min(mostColumns, std::max(1, grid.Count)); ++c) {
        const int w = tileWidth(c);
        if (spanOf(rowsFor(grid.Count, c), tileHeight(w), metrics.Gap) > innerHeight)
            continue;
        if (w >= best) {
            best = w;
            columns = c;
        }
    }
    // No column count fits the height, so the grid takes the most columns and scrolls.
    if (columns == 0)
        columns = mostColumns;

    grid.Columns = columns;
    grid.Rows = rowsFor(grid.Count, columns);
    grid.TileWidth = tileWidth(columns);
    grid.PictureHeight = int(grid.TileWidth * shape + 0.5);
    grid.TileHeight = grid.PictureHeight + metrics.CaptionHeight;
    // Centring uses the columns actually filled, so one or two tiles sit in the middle rather than
    // at the left.
    const int used = std::min(columns, std::max(1, grid.Count));
    grid.Left = (width - spanOf(used, grid.TileWidth, grid.Gap)) / 2;
    const int tilesHeight = spanOf(grid.Rows, grid.TileHeight, grid.Gap);
    grid.ContentHeight = tilesHeight + 2 * metrics.Margin;
    // Rows that fit stand in the middle; more scroll from the top margin.
    grid.Top = grid.ContentHeight > height ? metrics.Margin : (height - tilesHeight) / 2;
    return grid;
}

TLayoutRect TOverviewGrid::TileRect(int index) const
{
    // Indexes run row by row: with 3 columns, index 4 is row 1, column 1.
    const int column = index % Columns;
    const int row = index / Columns;
    const int left = Left + column * (TileWidth + Gap);
    const int top = Top + row * (TileHeight + Gap);
    return {left, top, left + TileWidth, top + TileHeight};
}

TLayoutRect TOverviewGrid::PictureRect(int index) const
{
    TLayoutRect r = TileRect(index);
    // Same top and width as the tile, cut short above the caption.
    r.Bottom = r.Top + PictureHeight;
    return r;
}

int TOverviewGrid::TileAt(int x, int y) const
{
    // Points in a gap, right of the last column, or past the last tile give -1. Example: Left 32,
    // TileWidth 200, Gap 24: x = 240 lies 208 into column 0's pitch, past its 200, so the result
    // is -1.
    if (Count == 0 || x < Left || y < Top)
        return -1;
    const int column = (x - Left) / (TileWidth + Gap);
    const int row = (y - Top) / (TileHeight + Gap);
    if (column >= Columns || (x - Left) % (TileWidth + Gap) >= TileWidth ||
        (y - Top) % (TileHeight + Gap) >= TileHeight)
        return -1;
    const int index = row * Columns + column;
    return index < Count ? index : -1;
}

int TOverviewGrid::MaxScroll(int viewHeight) const
{
    return std::max(0, ContentHeight - viewHeight);
}

int TOverviewGrid::ScrollToShow(int scroll, int index, int viewHeight) const
{
    // The incoming scroll is clamped first, so an out-of-range index still returns a valid scroll.
    scroll = std::clamp(scroll, 0, MaxScroll(viewHeight));
    if (index < 0 || index >= Count)
        return scroll;
    const TLayoutRect tile = TileRect(index);
    // The margin above the first row and below the last comes along.
    const int top = index < Columns ? 0 : tile.Top - Gap / 2;
    // The first and last rows extend to the content's ends, so their outer margins scroll into
    // view. Other tiles bring half a gap on each side.
    const int bottom = index / Columns == Rows - 1 ? ContentHeight : tile.Bottom + Gap / 2;
    if (top < scroll)
        scroll = top;
    else if (bottom > scroll + viewHeight)
        scroll = bottom - viewHeight;
    return std::clamp(scroll, 0, MaxScroll(viewHeight));
}

std::pair<int, int> TOverviewGrid::TilesInView(int scroll, int viewHeight, int extraRows) const
{
    if (Count == 0 || viewHeight <= 0)
        return {0, 0};
    const int pitch = TileHeight + Gap;
    // Rows come from the offset into the grid divided by the row pitch, widened by extraRows and
    // clamped to the grid. The range is clipped to Count, because the last row may be short.
    const int firstRow = std::max(0, (scroll - Top) / pitch - extraRows);
    const int lastRow = std::min(Rows - 1, std::max(0, (scroll + viewHeight - Top) / pitch + extraRows));
    return {std::min(Count, firstRow * Columns), std::min(Count, (lastRow + 1) * Columns)};
}

int TOverviewGrid::RowsInView(int viewHeight) const
{
    // One gap fewer than rows: height 700, TileHeight 298, Gap 24 gives 724 / 322 = 2.
    return std::max(1, (viewHeight + Gap) / (TileHeight + Gap));
}

int MoveInOverview(const TOverviewGrid& grid, int index, TOverviewMove move, int viewHeight)
{
    const int last = grid.Count - 1;
    if (last < 0)
        return -1;
    // A stale index is pulled onto the grid before moving. An empty grid gives -1.
    index = std::clamp(index, 0, last);
    const int columns = grid.Columns;
    const int page = columns * grid.RowsInView(viewHeight);
    switch (move) {
    case TOverviewMove::omLeft:
        return std::max(0, index - 1);
    case TOverviewMove::omRight:
        return std::min(last, index + 1);
    case TOverviewMove::omUp:
        return index >= columns ? index - columns : index;
    case TOverviewMove::omDown:
        // Below lies nothing on a short last row: its last tile, unless
        // the highlight is on that row already.
        if (index + columns <= last)
            return index + columns;
        // Example: 7 tiles in 3 columns. From index 5, index 8 is past the end; row 1 is above the
        // last row 2, so the result is 6.
        return index / columns < last / columns ? last : index;
    case TOverviewMove::omPageUp:
        // Less than a page from the top lands on the same column in the first row.
        return index >= page ? index - page : index % columns;
    case TOverviewMove::omPageDown:
        // Example: 7 tiles, 3 columns, page 6. From index 1, 7 is past 6, so the same column in
        // the last row would be 7, which is clamped to 6.
        return index + page <= last ? index + page : std::min(last, (last / columns) * columns + index % columns);
    case TOverviewMove::omFirst:
        return 0;
    case TOverviewMove::omLast:
        return last;
    }
    return index;
}

std::vector<int> PictureOrder(int first, int last, int highlighted)
{
    std::vector<int> order;
    if (last <= first)
        return order;
    // Example: first 0, last 5, highlighted 3 gives 3, 4, 2, 1, 0. A highlight outside the range
    // starts from the nearer end.
    const int from = std::clamp(highlighted, first, last - 1);
    order.reserve(last - first);
    // Outwards: the next one after, then the one before, and so on.
    for (int d = 0; (int)order.size() < last - first; ++d) {
        if (from + d < last)
            order.push_back(from + d);
        if (d > 0 && from - d >= first)
            order.push_back(from - d);
    }
    return order;
}

} // namespace pavilo
