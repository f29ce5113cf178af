#pragma once
// The show's overview as a grid of tiles, one per page in show order, each
// a miniature of the stage above a caption line. A few pages get large
// tiles that all fit; many get as many tiles to a row as fit, in rows that
// scroll. Logical pixels; the overview widget paints what this places and
// asks it where a key or a click leads.

#include <utility>
#include <vector>

#include "playback/print/PrintLayout.h"

namespace pavilo {

struct TOverviewMetrics {
    int Margin = 32; // around the tiles
    int Gap = 24;    // between tiles
    int MinTileWidth = 200;
    int MaxTileWidth = 360;
    int CaptionHeight = 28; // below each miniature
};

// Where the tiles lie in the grid's area; y counts from the area's top with
// nothing scrolled.
struct TOverviewGrid {
    int Count = 0;
    int Columns = 1;
    int Rows = 0;
    int TileWidth = 0;
    int PictureHeight = 0;
    int TileHeight = 0; // picture and caption
    int Gap = 0;
    int Left = 0, Top = 0; // the first tile
    int ContentHeight = 0; // margins included

    // The whole tile and its miniature; index in [0, Count).
    TLayoutRect TileRect(int index) const;
    TLayoutRect PictureRect(int index) const;
    // The tile under a point, or -1.
    int TileAt(int x, int y) const;
    // How far the grid scrolls in a view of viewHeight.
    int MaxScroll(int viewHeight) const;
    // The scroll from scroll that shows the whole tile index, moving as
    // little as possible.
    int ScrollToShow(int scroll, int index, int viewHeight) const;
    // The tiles [first, last) that meet the view, extra rows on each side.
    std::pair<int, int> TilesInView(int scroll, int viewHeight, int extraRows = 0) const;
    // Whole rows a view of viewHeight holds, at least 1.
    int RowsInView(int viewHeight) const;
};

// The grid of count tiles over an area, miniatures in the stage's shape
// (4:3 when the stage has no size yet).
TOverviewGrid LayOutOverview(int width, int height, int count, int stageWidth, int stageHeight,
                             const TOverviewMetrics& metrics = {});

// Where the highlight goes: by one in reading order, by a row, by a view of
// rows, to the first or the last. It stays on the grid; a row down from
// above a short last row lands on the last tile.
enum class TOverviewMove { omLeft, omRight, omUp, omDown, omPageUp, omPageDown, omFirst, omLast };
int MoveInOverview(const TOverviewGrid& grid, int index, TOverviewMove move, int viewHeight);

// The order in which the tiles [first, last) get their miniatures: the
// highlighted one first, then outwards from it.
std::vector<int> PictureOrder(int first, int last, int highlighted);

} // namespace pavilo
