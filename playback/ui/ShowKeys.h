#pragma once
// The show's keys: which of the player's commands a key runs. The
// presenter's own keys (a blank stage, a typed page number) come first in
// the player; everything else is this table.

#include <optional>

#include "gui/CommandIds.h"

namespace pavilo {

// The command of a key (a Qt::Key), or none when the show leaves the key
// alone. Letters by their key, whatever Shift says.
std::optional<cmd::TCommandId> ShowCommandOfKey(int key);

} // namespace pavilo
