#pragma once
// What a second start of the editor hands to the one already running for the
// same user and display: its run switch and its documents. The bytes come
// from another process and are read as outside input: bounded, checked
// whole, and never more than a run switch and absolute paths to open.
//
//   "pavilo-open/1" NUL  mode NUL  path NUL ...
//
// mode is "normal", "run" or "run:quiet"; each path is absolute. On the
// wire a message follows its length, four bytes, most significant first.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/RunMode.h"

namespace pavilo {

inline constexpr std::size_t kMaxInstanceMessage = 256u * 1024u;
inline constexpr std::size_t kMaxHandedDocuments = 256;
inline constexpr std::size_t kMaxHandedPath = 4096;

// The bytes for the running editor; none when the request cannot be handed
// over as it is (a relative or oversized path, too many documents): the
// caller then starts an editor of its own.
std::optional<std::string> ComposeInstanceMessage(const TCommandLine& request);
// The request, or none for anything that is not exactly such a message.
std::optional<TCommandLine> ParseInstanceMessage(std::string_view bytes);

// The message as sent: its length, then its bytes.
std::string FramedInstanceMessage(const std::string& message);

// Reads one framed message from the bytes as they arrive; refuses a length
// above the limit at once, before any more is read.
class TInstanceMessageReader {
public:
    enum TState { rsMore, rsDone, rsRefused };
    TState Feed(std::string_view bytes);
    TState State() const { return m_state; }
    // The request once done.
    const TCommandLine& Request() const { return m_request; }

private:
    TState m_state = rsMore;
    std::string m_buffer;
    std::size_t m_length = 0;
    bool m_haveLength = false;
    TCommandLine m_request;
};

// The name of the channel of one user's editor on one display: the display's
// name made safe for a file name ("x11-0", "wayland-wayland-0").
std::string InstanceChannelName(std::string_view x11Display, std::string_view waylandDisplay);

} // namespace pavilo
