#include "playback/print/PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace pavilo {

TPageSetup TPageSetup::Defaults(TMarginUnit unit)
{
    TPageSetup setup;
    setup.Unit = unit;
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
    const long long per = mm ? 2540 : 1000;
    const long long dpiY = mm ? printer.DpiX : printer.DpiY;
    auto dots = [per](int margin, long long dpi) { return static_cast<int>(margin * dpi / per); };
    TLayoutRect r{dots(setup.Left, printer.DpiX), dots(setup.Top, dpiY),
                  printer.PhysicalWidth - dots(setup.Right, printer.DpiX),
                  printer.PhysicalHeight - dots(setup.Bottom, dpiY)};
    r.Left -= printer.OffsetX;
    r.Right -= printer.OffsetX;
    r.Top -= printer.OffsetY;
    r.Bottom -= printer.OffsetY;
    return r;
}

TLayoutRect HeaderBand(const TPrinterMetrics& printer)
{
    return {0, 0, printer.PrintableWidth, static_cast<int>(std::trunc(printer.DpiY * 0.19685039370078740158))};
}

TPrintSlicing SlicePageImage(const TLayoutRect& margins, int imageWidth, int imageHeight)
{
    TPrintSlicing s;
    if (imageWidth <= 0 || imageHeight <= 0 || margins.Width() <= 0 || margins.Height() <= 0)
        return s;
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
    if (pageWidth != 0 && pageHeight != 0) {
        const int left = (stageWidth - pageWidth) / 2;
        const int top = (stageHeight - pageHeight) / 2;
        return {{left, top, left + pageWidth, top + pageHeight}, false};
    }
    return {{1, 1, 1 + stageWidth - 2, 1 + stageHeight - 2}, true};
}

TLayoutRect NoticeBoxOnStage(int stageWidth, int stageHeight)
{
    return PlacePageOnStage(stageWidth, stageHeight, 640, 480).Page;
}

TLayoutRect RevealedPart(const TLayoutRect& page, int stageWidth, int stageHeight)
{
    return {std::max(page.Left, 1), std::max(page.Top, 1), std::min(page.Right, stageWidth - 1),
            std::min(page.Bottom, stageHeight - 1)};
}

} // namespace pavilo
