/*
 * Holds one process-wide TTreeToolWindows in a function-local static, which SetTreeToolWindows
 * replaces whole and TreeToolWindows reads.
 */
#include "tree/ui/TreeToolWindows.h"

namespace pavilo {

namespace {
TTreeToolWindows& windows()
{
    static TTreeToolWindows given;
    return given;
}
} // namespace

void SetTreeToolWindows(TTreeToolWindows given)
{
    windows() = std::move(given);
}

const TTreeToolWindows& TreeToolWindows()
{
    return windows();
}

} // namespace pavilo
