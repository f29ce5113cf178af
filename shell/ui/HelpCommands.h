#pragma once
// The help commands: contents, index, search and the about box. They come
// with the help pages; until then they are built and do nothing.

namespace pavilo {

class TCommandRegistry;

void AddHelpCommands(TCommandRegistry& commands);

} // namespace pavilo
