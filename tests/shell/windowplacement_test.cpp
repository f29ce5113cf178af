// A kept placement on the screens there are now.

#include <gtest/gtest.h>

#include "shell/WindowPlacement.h"

using namespace pavilo;

namespace {

// Field-by-field equality so EXPECT_TRUE can compare fitted bounds; it sits in the anonymous
// namespace so it stays local to this test.
bool operator==(const TBounds& a, const TBounds& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

} // namespace

TEST(WindowPlacement, APlacementIsMovedAndShrunkOntoAScreen)
{
    // One 1280x1024 screen. A placement that lies on no screen, such as 3000,2000, is expected at
    // 480,424, which is 1280-800 by 1024-600: the area's far corner.
    const std::vector<TBounds> one = {{0, 0, 1280, 1024}};
    // Primary on the left, with a panel above; a second screen to the right.
    const std::vector<TBounds> two = {{0, 32, 1024, 736}, {1024, 0, 1280, 800}};
    const struct {
        const char* What;
        TBounds Placement;
        std::vector<TBounds> Areas;
        // The expected result. For example, "hanging off the right" ends at 1000+800=1800 past
        // 1280, so it is expected back at 1280-800=480. "mostly on the second" ends at 2500 past
        // 1024+1280=2304, so it is expected at 2304-1000=1304.
        TBounds Fitted;
    } cases[] = {
        {"inside stays", {100, 100, 800, 600}, one, {100, 100, 800, 600}},
        {"from a scale of 2", {0, 0, 2200, 1520}, one, {0, 0, 1280, 1024}},
        {"hanging off the right", {1000, 100, 800, 600}, one, {480, 100, 800, 600}},
        {"above and left", {-300, -50, 800, 600}, one, {0, 0, 800, 600}},
        {"on a screen that is gone", {3000, 2000, 800, 600}, one, {480, 424, 800, 600}},
        {"mostly on the second", {1500, 100, 1000, 600}, two, {1304, 100, 1000, 600}},
        {"under the panel", {10, 0, 500, 400}, two, {10, 32, 500, 400}},
        {"too tall for the primary", {10, 40, 900, 900}, two, {10, 32, 900, 736}},
        {"no screens", {5, 5, 10, 10}, {}, {5, 5, 10, 10}},
    };
    for (const auto& c : cases) {
        const TBounds fitted = FitToScreens(c.Placement, c.Areas);
        // On failure, prints the fitted bounds beside the case name, since TBounds has no printer
        // of its own.
        EXPECT_TRUE(fitted == c.Fitted) << c.What << ": " << fitted.Left << "," << fitted.Top << " " << fitted.Width
                                        << "x" << fitted.Height;
    }
}
