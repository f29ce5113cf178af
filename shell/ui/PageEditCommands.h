#pragma once
// The Insert menu's commands of a page being edited: "Image", "Textbox",
// "Hyperlink", "Table". They are the page editor's own and run while it is
// the active view; elsewhere they are disabled.

namespace pavilo {

class TCommandRegistry;

void AddPageEditCommands(TCommandRegistry& commands);

} // namespace pavilo
