#pragma once
// The help commands: contents (F1), index and search open the help window
// on that page; "About..." shows the about box.

#include <functional>

namespace pavilo {

class TCommandRegistry;
class TSettingsStore;

// about shows the about box; store holds the information pages' flags for
// when the help cannot be shown.
void AddHelpCommands(TCommandRegistry& commands, TSettingsStore& store, std::function<void()> about);

} // namespace pavilo
