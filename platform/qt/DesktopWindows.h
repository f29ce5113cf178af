#pragma once
// The desktop's top-level windows, for the programs a show starts: which
// windows a process has, bringing one to the front, asking one to close.
// Through the X server (xcb): the window manager's client list when one
// runs, else the root window's children; a window's process from
// _NET_WM_PID, else from the X-Resource extension, since many programs set
// no _NET_WM_PID. Without an X display every answer is empty or false.
// Each call opens a connection of its own, so any thread may call.

#include <cstdint>
#include <vector>

namespace pavilo::desktop {

using TWindowId = uint32_t;

// The application windows of the process (mapped, not transient for another
// window), in the order the desktop lists them.
std::vector<TWindowId> WindowsOfProcess(uint32_t pid);

// The window the window manager says is active, or 0.
TWindowId ActiveWindow();

// Raises the window and gives it the focus (through the window manager when
// one runs), even a window whose hints refuse the focus: a full-screen
// window that keeps the focus stays above every other.
void BringToFront(TWindowId window);

// Asks the window to close as its close button would: WM_DELETE_WINDOW
// when it takes it, else the window manager's _NET_CLOSE_WINDOW. False when
// neither could be sent.
bool AskToClose(TWindowId window);

} // namespace pavilo::desktop
