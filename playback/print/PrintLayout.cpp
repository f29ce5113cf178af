/*
 * Integer geometry in device units for printing and for placing pages on the stage. MarginRect
 * turns stored margins into a rectangle. SlicePageImage and SliceTextLines split a tall image or a
 * run of text lines across printed pages. The stage functions centre and clip a page within the
 * stage. The handout functions name layouts, lay out a sheet's header, footer and cells, and fit a
 * page into a cell. No function keeps state between calls; each works only from its arguments.
 */
#include "playback/print/PrintLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace pavilo {

TPageSetup TPageSetup::Defaults(TMarginUnit unit)
{
    TPageSetup setup;
    setup.Unit = unit;
    // Inch margins are in thousandths: 1.000 on the left and 0.750 elsewhere. Millimetre setups
    // keep TPageSetup's own defaults.
    if (unit == TMarginUnit::muInches) {
        setup.Left = 1000;
        setup.Right = setup.Top = setup.Bottom = 750;
    }
    return setup;
}

TLayoutRect MarginRect(const TPageSetup& setup, const TPrinterMetrics& printer)
{
    // Millimetres convert with the horizontal resolution on every side, as
    // the stored files were laid out; inches with each side's own.
    const bool mm = setup.Unit == TMarginUnit::muMillimetres;
    // Millimetre margins are in hundredths of a millimetre (2540 to the inch); inch margins are in
    // thousandths.
    const long long per = mm ? 2540 : 1000;
    const long long dpiY = mm ? printer.DpiX : printer.DpiY;
    // The 64-bit product keeps margin times dpi from overflowing; the division truncates. Example:
    // an inch margin of 1000 at 600 dpi gives 600 dots.
    auto dots = [per](int margin, long long dpi) { return static_cast<int>(margin * dpi / per); };
    // Right and bottom margins count back from the paper's physical size.
    TLayoutRect r{dots(setup.Left, printer.DpiX), dots(setup.Top, dpiY),
                  printer.PhysicalWidth - dots(setup.Right, printer.DpiX),
                  printer.PhysicalHeight - dots(setup.Bottom, dpiY)};
    // The whole rectangle is then shifted by the printer's offsets.
    r.Left -= printer.OffsetX;
    r.Right -= printer.OffsetX;
    r.Top -= printer.OffsetY;
    r.Bottom -= printer.OffsetY;
    return r;
}

TLayoutRect HeaderBand(const TPrinterMetrics& printer)
{
    // Spans the full printable width; the height truncates, so 600 dpi gives 118.
    return {0, 0, printer.PrintableWidth, static_cast<int>(std::trunc(printer.DpiY * 0.19685039370078740158))};
}

TPrintSlicing SlicePageImage(const TLayoutRect& margins, int imageWidth, int imageHeight)
{
    TPrintSlicing s;
    // Empty or degenerate sizes give a default result with no slices.
    if (imageWidth <= 0 || imageHeight <= 0 || margins.Width() <= 0 || margins.Height() <= 0)
        return s;
    // The image is scaled to the margin width. Example: margins 4000x6000 and an image 1000x3000
    // give scale 4, slices of 1500 rows, and 2 pages; a final slice may be shorter.
    s.Scale = static_cast<double>(margins.Width()) / imageWidth;
    // A page image far narrower than the paper still advances a row a page.
    s.SliceHeight = std::max(1, static_cast<int>(std::trunc(margins.Height() / s.Scale)));
    s.PageCount = (imageHeight + s.SliceHeight - 1) / s.SliceHeight;
    for (int y = 0; y < imageHeight; y += s.SliceHeight)
        s.Slices.push_back({y, std::min(s.SliceHeight, imageHeight - y)});
    return s;
}

TStagePlacement PlacePageOnStage(int stageWidth, int stageHeight, int pageWidth, int pageHeight)
{
    // A page with a size is centred and may extend past the stage, leaving left or top negative. A
    // zero width or height fills the stage inset by 1 on each side, with the flag set.
    if (pageWidth != 0 && pageHeight != 0) {
        const int left = (stageWidth - pageWidth) / 2;
        const int top = (stageHeight - pageHeight) / 2;
        return {{left, top, left + pageWidth, top + pageHeight}, false};
    }
    return {{1, 1, 1 + stageWidth - 2, 1 + stageHeight - 2}, true};
}

TLayoutRect NoticeBoxOnStage(int stageWidth, int stageHeight)
{
    // A fixed 640x480 box centred like a sized page.
    return PlacePageOnStage(stageWidth, stageHeight, 640, 480).Page;
}

TLayoutRect RevealedPart(const TLayoutRect& page, int stageWidth, int stageHeight)
{
    // Clips the page to the stage inset by 1 on every side. A page wholly off the stage gives a
    // rectangle whose edges cross.
    return {std::max(page.Left, 1), std::max(page.Top, 1), std::min(page.Right, stageWidth - 1),
            std::min(page.Bottom, stageHeight - 1)};
}

std::optional<THandoutLayout> HandoutLayoutFromName(std::string_view name)
{
    // Matching is exact after lowering ASCII case: "Notes" matches but " 4" doesn't.
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::pair<std::string_view, THandoutLayout> kNames[] = {
        {"1", THandoutLayout::hlOne},  {"2", THandoutLayout::hlTwo},  {"3", THandoutLayout::hlThree},
        {"4", THandoutLayout::hlFour}, {"6", THandoutLayout::hlSix},  {"9", THandoutLayout::hlNine},
        {"notes", THandoutLayout::hlNotes},
    };
    for (const auto& [text, layout] : kNames)
        if (lower == text)
            return layout;
    return std::nullopt;
}

int PagesPerSheet(THandoutLayout layout)
{
    switch (layout) {
    case THandoutLayout::hlTwo: return 2;
    case THandoutLayout::hlThree: return 3;
    case THandoutLayout::hlFour: return 4;
    case THandoutLayout::hlSix: return 6;
    case THandoutLayout::hlNine: return 9;
    case THandoutLayout::hlOne:
    case THandoutLayout::hlNotes: return 1;
    }
    // Reached only by a value outside the enumerators.
    return 1;
}

namespace {

// The cells of a grid over the body, in reading order.
std::vector<TLayoutRect> gridCells(const TLayoutRect& body, int columns, int rows, int gap)
{
    std::vector<TLayoutRect> cells;
    // Integer division drops leftover pixels, which collect at the body's right and bottom.
    const int width = (body.Width() - (columns - 1) * gap) / columns;
    const int height = (body.Height() - (rows - 1) * gap) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int left = body.Left + c * (width + gap);
            const int top = body.Top + r * (height + gap);
            cells.push_back({left, top, left + width, top + height});
        }
    return cells;
}

std::vector<int> rulesIn(const TLayoutRect& box, int spacing)
{
    std::vector<int> rules;
    // The first rule lies one spacing below the top; a rule exactly on the bottom edge is
    // included.
    for (int y = box.Top + spacing; y <= box.Bottom; y += spacing)
        rules.push_back(y);
    return rules;
}

} // namespace

THandoutSheet LayOutHandoutSheet(THandoutLayout layout, const TLayoutRect& margins, int dpi)
{
    // Points to dots, rounded: 16 pt at 300 dpi gives 67.
    auto pt = [dpi](double points) { return static_cast<int>(std::lround(points * dpi / 72.0)); };
    THandoutSheet sheet;
    sheet.Header = {margins.Left, margins.Top, margins.Right, margins.Top + pt(16)};
    sheet.Footer = {margins.Left, margins.Bottom - pt(16), margins.Right, margins.Bottom};
    // The body lies between 16 pt header and footer bands, 10 pt from each.
    sheet.Body = {margins.Left, sheet.Header.Bottom + pt(10), margins.Right, sheet.Footer.Top - pt(10)};
    const TLayoutRect& body = sheet.Body;
    // When the body is too small, only the header and footer are set and the sheet has no cells.
    if (body.Width() <= 0 || body.Height() <= 0)
        return sheet;
    // Orientation follows the body's shape, not any paper setting.
    const bool landscape = body.Width() > body.Height();
    const int gap = pt(layout == THandoutLayout::hlNine ? 10 : 14);
    const int titleHeight = pt(layout == THandoutLayout::hlSix || layout == THandoutLayout::hlNine ? 13 : 16);
    const int ruleSpacing = pt(22);
    // A cell's page box leaves room for the title under it.
    auto pageCell = [&](const TLayoutRect& cell) {
        THandoutCell c;
        c.Page = {cell.Left, cell.Top, cell.Right, cell.Bottom - titleHeight};
        c.TitleHeight = titleHeight;
        return c;
    };
    auto grid = [&](int columns, int rows) {
        for (const TLayoutRect& cell : gridCells(body, columns, rows, gap))
            sheet.Cells.push_back(pageCell(cell));
    };
    switch (layout) {
    case THandoutLayout::hlOne: grid(1, 1); break;
    case THandoutLayout::hlTwo: landscape ? grid(2, 1) : grid(1, 2); break;
    case THandoutLayout::hlFour: grid(2, 2); break;
    case THandoutLayout::hlSix: landscape ? grid(3, 2) : grid(2, 3); break;
    case THandoutLayout::hlNine: grid(3, 3); break;
    case THandoutLayout::hlThree:
        if (!landscape) {
            // A row each: the page on the left, lines for notes on the right.
            for (const TLayoutRect& row : gridCells(body, 1, 3, gap)) {
                // The page takes the left half of the row's width minus one gap.
                const int split = row.Left + (row.Width() - gap) / 2;
                THandoutCell c = pageCell({row.Left, row.Top, split, row.Bottom});
                c.Notes = {split + gap, row.Top, row.Right, row.Bottom};
                c.Rules = rulesIn(c.Notes, ruleSpacing);
                sheet.Cells.push_back(c);
            }
        } else {
            // A column each: the page at the top, the lines below.
            for (const TLayoutRect& column : gridCells(body, 3, 1, gap)) {
                // The page is 3:4 of the column's width, capped at half the column's height; the
                // notes start half a gap below its title.
                const int pageHeight = std::min(column.Width() * 3 / 4, column.Height() / 2);
                THandoutCell c = pageCell({column.Left, column.Top, column.Right, column.Top + pageHeight + titleHeight});
                c.Notes = {column.Left, column.Top + pageHeight + titleHeight + gap / 2, column.Right, column.Bottom};
                c.Rules = rulesIn(c.Notes, ruleSpacing);
                sheet.Cells.push_back(c);
            }
        }
        break;
    case THandoutLayout::hlNotes:
        // The page in one half, its notes in the other.
        if (!landscape) {
            // The page box and the notes split the body at its middle, each giving up half a gap.
            const int middle = body.Top + body.Height() / 2;
            THandoutCell c = pageCell({body.Left, body.Top, body.Right, middle - gap / 2});
            c.Notes = {body.Left, middle + gap / 2, body.Right, body.Bottom};
            sheet.Cells.push_back(c);
        } else {
            const int middle = body.Left + body.Width() / 2;
            THandoutCell c = pageCell({body.Left, body.Top, middle - gap / 2, body.Bottom});
            c.Notes = {middle + gap / 2, body.Top, body.Right, body.Bottom};
            sheet.Cells.push_back(c);
        }
        break;
    }
    return sheet;
}

TPlacedPage PlaceInCell(const THandoutCell& cell, double width, double height)
{
    const TLayoutRect& box = cell.Page;
    TPlacedPage placed;
    // A size or box that is empty or negative fills the whole page box unchanged.
    if (width <= 0 || height <= 0 || box.Width() <= 0 || box.Height() <= 0) {
        placed.Page = box;
    } else {
        // Fits the page while keeping its shape. It is centred across and aligned to the top.
        // Example: a 400x300 box and a 1024x768 page give scale 0.39 and a 400x300 page.
        const double scale = std::min(box.Width() / width, box.Height() / height);
        const int w = std::clamp(static_cast<int>(std::lround(width * scale)), 1, box.Width());
        const int h = std::clamp(static_cast<int>(std::lround(height * scale)), 1, box.Height());
        const int left = box.Left + (box.Width() - w) / 2;
        placed.Page = {left, box.Top, left + w, box.Top + h};
    }
    // The title sits right under the placed page, so a short page pulls its title up.
    placed.Title = {box.Left, placed.Page.Bottom, box.Right, placed.Page.Bottom + cell.TitleHeight};
    return placed;
}

std::vector<std::pair<int, int>> SliceTextLines(const std::vector<int>& lineBottoms, int firstHeight, int nextHeight)
{
    std::vector<std::pair<int, int>> slices;
    const size_t n = lineBottoms.size();
    size_t i = 0;
    int top = 0;
    int box = std::max(1, firstHeight);
    while (i < n) {
        int bottom = top;
        while (i < n && lineBottoms[i] <= top + box)
            bottom = std::max(bottom, lineBottoms[i++]);
        if (bottom == top) {
            // A line taller than a box is cut where the box ends.
            bottom = top + box;
            // Lines ending inside the cut slice are skipped, so the next slice starts at the cut.
            while (i < n && lineBottoms[i] <= bottom)
                ++i;
        }
        slices.emplace_back(top, bottom);
        top = bottom;
        box = std::max(1, nextHeight);
    }
    return slices;
}

} // namespace pavilo
