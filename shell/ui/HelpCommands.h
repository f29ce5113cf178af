#pragma once
// The help commands: contents, index, search and the about box. Contents,
// index and search come with the help pages; until then they are built and
// do nothing.

#include <functional>

namespace pavilo {

class TCommandRegistry;

// about shows the about box.
void AddHelpCommands(TCommandRegistry& commands, std::function<void()> about);

} // namespace pavilo
