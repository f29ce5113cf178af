/*
 * Puts a saved window rectangle on the screen area it overlaps most. It then fits the rectangle to
 * that area one axis at a time, size first and then position.
 */
#include "shell/WindowPlacement.h"

#include <algorithm>

namespace pavilo {

namespace {

long long overlap(const TBounds& a, const TBounds& b)
{
    // The widths are compared as long long so that Left + Width cannot overflow int. Example: a at
    // 0 with width 100 and b at 50 with width 100 give min(100, 150) - 50 = 50.
    const long long w = std::min<long long>(a.Left + a.Width, b.Left + b.Width) - std::max(a.Left, b.Left);
    const long long h = std::min<long long>(a.Top + a.Height, b.Top + b.Height) - std::max(a.Top, b.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

// One axis: no longer than the area, and inside it.
void fit(int& start, int& length, int areaStart, int areaLength)
{
    // An area of length 0 still allows length 1.
    length = std::clamp(length, 1, std::max(areaLength, 1));
    if (start < areaStart)
        start = areaStart;
    // Example: area 0..1920, start 1800, length 400 ends at 2200, so start moves back to 1520.
    if (static_cast<long long>(start) + length > static_cast<long long>(areaStart) + areaLength)
        start = areaStart + areaLength - length;
}

} // namespace

TBounds FitToScreens(const TBounds& placement, const std::vector<TBounds>& areas)
{
    if (areas.empty())
        return placement;
    // best starts at 0 and only a strictly larger overlap replaces it, so no overlap keeps the
    // first area and ties keep the earlier one.
    const TBounds* area = &areas.front();
    long long best = 0;
    for (const TBounds& candidate : areas) {
        const long long shared = overlap(placement, candidate);
        if (shared > best) {
            best = shared;
            area = &candidate;
        }
    }
    TBounds fitted = placement;
    fit(fitted.Left, fitted.Width, area->Left, area->Width);
    fit(fitted.Top, fitted.Height, area->Top, area->Height);
    return fitted;
}

} // namespace pavilo
