#pragma once
// The show's edges: the toolbar shows while the pointer rests at the top
// edge, the document bar while it rests at the left edge; each hides when
// the pointer has left it. The player looks every sensing interval and acts
// on the next, slower tick, so that a pointer passing by shows nothing.

namespace pavilo {

inline constexpr int kEdgeSensingInterval = 250;
inline constexpr int kEdgeActingInterval = 1000;

// What the player sees on a tick.
struct TEdgeInputs {
    bool AtTop = false, AtBottom = false, AtLeft = false;
    bool HasToolbar = false, OnToolbar = false, ListDroppedDown = false, ToolbarVisible = false;
    bool HasBar = false, OnBar = false, BarPinned = false, BarVisible = false;
    // The tick that runs now is a sensing one (else an acting one).
    bool Sensing = true;
};

// What it does on the tick.
struct TEdgeActions {
    // The interval of the next tick.
    int NextInterval = kEdgeSensingInterval;
    bool ShowToolbar = false, HideToolbar = false;
    bool ShowBar = false, HideBar = false;
    bool operator==(const TEdgeActions&) const = default;
};

TEdgeActions DecideEdges(const TEdgeInputs& in);

} // namespace pavilo
