#pragma once
// A window placement kept from an earlier run, fitted to the screens there
// are now (another monitor, another scale): as a restored window should be,
// it lies on the screen it overlaps most (the first screen when it overlaps
// none), no larger than that screen's free area and wholly inside it.

#include <vector>

#include "shell/AppState.h"

namespace pavilo {

// areas: each screen's free area (without panels), the primary first. With
// no screens the placement stays as it is.
TBounds FitToScreens(const TBounds& placement, const std::vector<TBounds>& areas);

} // namespace pavilo
