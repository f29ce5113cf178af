/*
 * Checks that PanesOfLayout and LayoutOfPanes turn each listed layout number into its three pane
 * flags and back, that no panes give 7, and that 0, 7, -1 and 9 give no panes.
 */
#include <gtest/gtest.h>

#include "tools/views/ViewLayout.h"

using namespace pavilo;

TEST(ViewLayout, LayoutsAndTheirPanes)
{
    struct Case {
        int Layout;
        TLayoutPanes Panes;
    } cases[] = {
        {1, {true, false, false}}, {2, {false, true, false}}, {3, {false, false, true}}, {4, {true, true, false}},
        {5, {true, false, true}},  {6, {true, true, true}},   {8, {false, true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanesOfLayout(c.Layout), c.Panes) << c.Layout;
        // Each case checks both directions, so the table must stay one-to-one: two layouts with
        // the same panes would fail this reverse lookup.
        EXPECT_EQ(LayoutOfPanes(c.Panes), c.Layout) << c.Layout;
    }
    // No pane chosen is the host's default; numbers outside show nothing.
    EXPECT_EQ(LayoutOfPanes({}), 7);
    for (int layout : {0, 7, -1, 9})
        EXPECT_EQ(PanesOfLayout(layout), TLayoutPanes{}) << layout;
}
