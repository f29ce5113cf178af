#pragma once
// The arithmetic of printing a page and of placing it on the show's stage:
// margins in printer dots, the header band, the scale from screen pixels to
// dots, the slices of the page image, and the page's rectangle on the stage.
// Printers, PDF files and the player all take their geometry from here.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace pavilo {

struct TLayoutRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TLayoutRect&) const = default;
};

// The page-setup values as stored under "PageSetup": margins in hundredths
// of a millimetre or thousandths of an inch.
enum class TMarginUnit { muMillimetres, muInches };
struct TPageSetup {
    bool Landscape = false;
    TMarginUnit Unit = TMarginUnit::muMillimetres;
    int Left = 2500, Right = 2000, Top = 2000, Bottom = 2000;
    // The defaults of a unit: 25 mm and 20 mm, or 1 inch and 0.75 inch.
    static TPageSetup Defaults(TMarginUnit unit);
};

// What the printer tells of its page, in dots.
struct TPrinterMetrics {
    int DpiX = 600, DpiY = 600;
    int PhysicalWidth = 0, PhysicalHeight = 0;
    // The printable area's offset from the paper's corner, and its size.
    int OffsetX = 0, OffsetY = 0;
    int PrintableWidth = 0, PrintableHeight = 0;
};

// The paper less the margins, in the printable area's coordinates.
TLayoutRect MarginRect(const TPageSetup& setup, const TPrinterMetrics& printer);
// The 5 mm band at the top of the printable area that holds the title and
// "Page %d of %d".
TLayoutRect HeaderBand(const TPrinterMetrics& printer);

// A page image W x H screen pixels printed across the margin rectangle.
struct TPrintSlicing {
    double Scale = 0;     // printer dots per screen pixel
    int SliceHeight = 0;  // screen rows per printed page
    int PageCount = 0;
    struct TSlice {
        int Top = 0, Height = 0;
        bool operator==(const TSlice&) const = default;
    };
    std::vector<TSlice> Slices;
};
TPrintSlicing SlicePageImage(const TLayoutRect& margins, int imageWidth, int imageHeight);

// Where the show puts a page on a stage of the given size: a page of fixed
// width and height centred (integer halves), any other filling the stage but
// for a 1-pixel border. FullPage tells which.
struct TStagePlacement {
    TLayoutRect Page;
    bool FullPage = false;
};
TStagePlacement PlacePageOnStage(int stageWidth, int stageHeight, int pageWidth, int pageHeight);
// The notice page's box: 640 x 480 centred on the stage.
TLayoutRect NoticeBoxOnStage(int stageWidth, int stageHeight);
// The part of the stage the page shows through: its rectangle clipped to 1
// pixel inside the stage.
TLayoutRect RevealedPart(const TLayoutRect& page, int stageWidth, int stageHeight);

// Handouts: several pages to a sheet, each framed with its title under it,
// a header with the presentation's title and a footer "Page n of m", all
// inside the margins. Sizes are in dots of the resolution given.
enum class THandoutLayout { hlOne, hlTwo, hlThree, hlFour, hlSix, hlNine, hlNotes };
// "1", "2", "3", "4", "6", "9" or "notes" (any letter case); none otherwise.
std::optional<THandoutLayout> HandoutLayoutFromName(std::string_view name);
// How many pages a sheet holds; the notes layout holds one.
int PagesPerSheet(THandoutLayout layout);

struct THandoutCell {
    // Where a page is fitted; its title goes right under the fitted page.
    TLayoutRect Page;
    int TitleHeight = 0;
    // The notes' box (notes layout) or the audience's lines (3 per sheet);
    // empty otherwise.
    TLayoutRect Notes;
    // The ruled lines' heights, each across Notes.
    std::vector<int> Rules;
};

struct THandoutSheet {
    TLayoutRect Header, Footer, Body;
    std::vector<THandoutCell> Cells;
};

// A sheet of the layout within the margins (paper coordinates). A margin
// rectangle wider than tall lays the pages out for landscape: 2 side by
// side, 3 in columns with their lines below, 6 in two rows of three.
THandoutSheet LayOutHandoutSheet(THandoutLayout layout, const TLayoutRect& margins, int dpi);

// A page of width x height fitted into the cell's page box: as large as it
// fits, centred across, at the box's top; and the title line under it.
struct TPlacedPage {
    TLayoutRect Page, Title;
    bool operator==(const TPlacedPage&) const = default;
};
TPlacedPage PlaceInCell(const THandoutCell& cell, double width, double height);

// Text laid out in lines cut into boxes without cutting a line: the first
// box firstHeight tall, each further one nextHeight. lineBottoms ascend;
// each slice is [top, bottom) of the text, the last ending with the text.
std::vector<std::pair<int, int>> SliceTextLines(const std::vector<int>& lineBottoms, int firstHeight, int nextHeight);

} // namespace pavilo
