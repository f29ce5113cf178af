/*
 * Checks DecideEdges against a table of pointer situations. Each input starts from a base where
 * both bars exist and the pointer is on both, and a lambda changes only the fields that case is
 * about. Each expected result starts from a default TEdgeActions and sets only what differs, so a
 * case that expects nothing is compared against the defaults. Sensing cases differ from the
 * defaults only in NextInterval, while acting cases, with Sensing false, differ only in show and
 * hide flags.
 */
#include <gtest/gtest.h>

#include "playback/EdgeSensing.h"

namespace pavilo {
namespace {

// A sensing tick only decides how soon to act; an acting tick shows what the
// pointer rests on and hides what it has left.
TEST(EdgeSensingTest, TheEdgesShowAndHideTheBars)
{
    struct TCase {
        const char* Name;
        TEdgeInputs In;
        TEdgeActions Out;
    };
    // Starting with the pointer on both bars means no case hides a bar by accident; a case has to
    // clear OnToolbar or OnBar to test leaving.
    auto in = [](auto set) {
        TEdgeInputs i;
        i.HasToolbar = true;
        i.HasBar = true;
        i.OnToolbar = true; // nothing to leave unless a case says so
        i.OnBar = true;
        set(i);
        return i;
    };
    auto out = [](auto set) {
        TEdgeActions o;
        set(o);
        return o;
    };
    const TCase cases[] = {
        {"resting in the middle senses on", in([](TEdgeInputs&) {}), out([](TEdgeActions&) {})},
        {"the top edge acts next", in([](TEdgeInputs& i) { i.AtTop = true; }),
         out([](TEdgeActions& o) { o.NextInterval = kEdgeActingInterval; })},
        {"a toolbar left behind acts next", in([](TEdgeInputs& i) { i.OnToolbar = false; }),
         out([](TEdgeActions& o) { o.NextInterval = kEdgeActingInterval; })},
        {"an open history list keeps the toolbar", in([](TEdgeInputs& i) { i.OnToolbar = false; i.ListDroppedDown = true; }),
         out([](TEdgeActions&) {})},
        {"a hidden bar left behind is nothing to do", in([](TEdgeInputs& i) { i.OnBar = false; }),
         out([](TEdgeActions&) {})},
        {"the top shows the toolbar",
         in([](TEdgeInputs& i) { i.Sensing = false; i.AtTop = true; }),
         out([](TEdgeActions& o) { o.ShowToolbar = true; })},
        {"the left shows the bar",
         in([](TEdgeInputs& i) { i.Sensing = false; i.AtLeft = true; }),
         out([](TEdgeActions& o) { o.ShowBar = true; })},
        {"a corner of the left shows no bar",
         in([](TEdgeInputs& i) { i.Sensing = false; i.AtLeft = true; i.AtBottom = true; }),
         out([](TEdgeActions&) {})},
        {"a pinned bar neither shows again nor hides",
         in([](TEdgeInputs& i) { i.Sensing = false; i.AtLeft = true; i.OnBar = false; i.BarPinned = true; }),
         out([](TEdgeActions&) {})},
        {"leaving both hides both",
         in([](TEdgeInputs& i) { i.Sensing = false; i.OnToolbar = false; i.OnBar = false; }),
         out([](TEdgeActions& o) { o.HideToolbar = true; o.HideBar = true; })},
        {"no bar, nothing of a bar",
         in([](TEdgeInputs& i) { i.Sensing = false; i.AtLeft = true; i.HasBar = false; i.OnBar = false; }),
         out([](TEdgeActions&) {})},
    };
    // The case name is streamed so that a failure names the situation; the comparison relies on
    // TEdgeActions having operator==.
    for (const TCase& c : cases)
        EXPECT_EQ(DecideEdges(c.In), c.Out) << c.Name;
}

} // namespace
} // namespace pavilo
