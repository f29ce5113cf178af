#include "platform/qt/DesktopWindows.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace pavilo::desktop {

namespace {

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
TReply<T> Reply(T* reply)
{
    return TReply<T>(reply, &std::free);
}

class TConnection {
public:
    TConnection()
    {
        int screenNumber = 0;
        m_c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_c)) {
            xcb_disconnect(m_c);
            m_c = nullptr;
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        m_root = it.rem ? it.data->root : 0;
    }
    ~TConnection()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    explicit operator bool() const { return m_c && m_root; }
    xcb_connection_t* C() const { return m_c; }
    xcb_window_t Root() const { return m_root; }

    xcb_atom_t Atom(std::string_view name) const
    {
        auto reply = Reply(xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    // A property as 32-bit values; empty when the window has none.
    std::vector<uint32_t> Values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        auto reply = Reply(xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, property, type, 0, 1 << 16), nullptr));
        if (!reply || reply->format != 32)
            return {};
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        return std::vector<uint32_t>(data, data + count);
    }

    // Whether a window manager runs: it names its own window on the root,
    // and that window names itself. One that was killed leaves the root's
    // name behind, pointing at a window that is gone.
    bool WindowManager() const
    {
        const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
        const std::vector<uint32_t> named = Values(m_root, check, XCB_ATOM_WINDOW);
        return !named.empty() && Values(named.front(), check, XCB_ATOM_WINDOW) == named;
    }

    void Sync() const
    {
        xcb_flush(m_c);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

    void SendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]) const
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        std::memcpy(event.data.data32, data, sizeof data);
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }

private:
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
};

std::vector<xcb_window_t> TopLevels(const TConnection& x)
{
    // A window manager gone leaves its last list behind.
    if (x.WindowManager()) {
        std::vector<uint32_t> list = x.Values(x.Root(), x.Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        if (!list.empty())
            return list;
    }
    auto tree = Reply(xcb_query_tree_reply(x.C(), xcb_query_tree(x.C(), x.Root()), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

uint32_t ProcessOf(const TConnection& x, xcb_window_t window)
{
    const std::vector<uint32_t> pid = x.Values(window, x.Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (!pid.empty())
        return pid.front();
    // The X server knows which local process owns the window's client.
    xcb_res_client_id_spec_t client{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto ids = Reply(xcb_res_query_client_ids_reply(x.C(), xcb_res_query_client_ids(x.C(), 1, &client), nullptr));
    if (!ids)
        return 0;
    for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) > 0)
            return *xcb_res_client_id_value_value(it.data);
    }
    return 0;
}

bool IsApplicationWindow(const TConnection& x, xcb_window_t window)
{
    auto attributes =
        Reply(xcb_get_window_attributes_reply(x.C(), xcb_get_window_attributes(x.C(), window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->override_redirect)
        return false;
    return x.Values(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).empty();
}

// ICCCM's "no input" window: its hints refuse the input focus and it does
// not take the focus itself on WM_TAKE_FOCUS either, so a window manager
// never gives it the focus.
bool RefusesFocus(const TConnection& x, xcb_window_t window)
{
    constexpr uint32_t kInputHint = 1; // WM_HINTS flags: the input field counts
    const std::vector<uint32_t> hints = x.Values(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    if (hints.size() < 2 || !(hints[0] & kInputHint) || hints[1] != 0)
        return false;
    const std::vector<uint32_t> protocols = x.Values(window, x.Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM);
    return std::find(protocols.begin(), protocols.end(), x.Atom("WM_TAKE_FOCUS")) == protocols.end();
}

} // namespace

std::vector<TWindowId> WindowsOfProcess(uint32_t pid)
{
    TConnection x;
    std::vector<TWindowId> windows;
    if (!x || pid == 0)
        return windows;
    for (xcb_window_t window : TopLevels(x))
        if (ProcessOf(x, window) == pid && IsApplicationWindow(x, window))
            windows.push_back(window);
    return windows;
}

TWindowId ActiveWindow()
{
    TConnection x;
    if (!x || !x.WindowManager())
        return 0;
    const std::vector<uint32_t> active = x.Values(x.Root(), x.Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return active.empty() ? 0 : active.front();
}

void BringToFront(TWindowId window)
{
    TConnection x;
    if (!x || window == 0)
        return;
    if (x.WindowManager()) {
        // A window manager keeps a focused full-screen window above every
        // other, and cannot hand the focus to a window that refuses it: such
        // a window would stay behind the show. The ICCCM lets a client set
        // the focus on any viewable window itself; the show, unfocused, then
        // falls back among the ordinary windows.
        if (RefusesFocus(x, window))
            xcb_set_input_focus(x.C(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        // Source 2: a pager, which the window manager obeys at once.
        x.SendToRoot(window, x.Atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0, 0, 0});
    } else {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x.C(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(x.C(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    }
    x.Sync();
}

bool AskToClose(TWindowId window)
{
    TConnection x;
    if (!x || window == 0)
        return false;
    const xcb_atom_t protocols = x.Atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = x.Atom("WM_DELETE_WINDOW");
    const std::vector<uint32_t> taken = x.Values(window, protocols, XCB_ATOM_ATOM);
    bool sent = false;
    if (std::find(taken.begin(), taken.end(), deleteWindow) != taken.end()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols;
        event.data.data32[0] = deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x.C(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        sent = true;
    } else if (x.WindowManager()) {
        x.SendToRoot(window, x.Atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2, 0, 0, 0});
        sent = true;
    }
    x.Sync();
    return sent;
}

} // namespace pavilo::desktop
