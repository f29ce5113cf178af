#include "playback/EdgeSensing.h"

namespace pavilo {

TEdgeActions DecideEdges(const TEdgeInputs& in)
{
    TEdgeActions out;
    const bool toolbarToLeave = in.HasToolbar && !in.OnToolbar && !in.ListDroppedDown;
    const bool barToLeave = in.HasBar && !in.OnBar && !in.BarPinned;
    if (in.Sensing) {
        // Something at an edge or to be hidden: act on the next tick.
        if (in.AtTop || in.AtBottom || in.AtLeft || toolbarToLeave || (barToLeave && in.BarVisible))
            out.NextInterval = kEdgeActingInterval;
        return out;
    }
    out.ShowToolbar = in.AtTop && in.HasToolbar;
    // The bottom row would bring the desktop's panel forward; the desktop's
    // own window manager does that here.
    out.ShowBar = in.AtLeft && !in.AtTop && !in.AtBottom && !in.BarPinned && in.HasBar;
    out.HideToolbar = toolbarToLeave && !in.AtTop;
    out.HideBar = barToLeave && !in.AtLeft;
    return out;
}

} // namespace pavilo
