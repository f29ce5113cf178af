#pragma once
// Gives the floors below the tools the tool windows they hand work to: the
// dialog seam its open dialog with a preview pane and its insert-link
// dialog, the structure tree its wizards' dialogs and its linked-files
// dialog. The program calls it once at start, before any window opens.

namespace pavilo {

void RegisterToolWindows();

} // namespace pavilo
