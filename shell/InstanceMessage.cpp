/*
 * Builds, frames, reads and checks the message that a second start of the editor sends to the
 * running one. ComposeInstanceMessage turns a command line into NUL-terminated fields, and
 * FramedInstanceMessage puts the four-byte length in front. On the receiving side,
 * TInstanceMessageReader collects bytes through Feed until the length is met, then passes them to
 * ParseInstanceMessage. Each step rejects input past the size, count and path limits instead of
 * cutting it short. InstanceChannelName derives the channel name from the display variables.
 */
#include "shell/InstanceMessage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pavilo {

namespace {

constexpr std::string_view kMagic = "pavilo-open/1";

constexpr std::string_view modeName(TRunMode mode)
{
    // Any other mode value is written as "normal".
    return mode == rmRun ? "run" : mode == rmRunQuiet ? "run:quiet" : "normal";
}

bool isHandablePath(std::string_view path)
{
    // A path must be absolute, at most kMaxHandedPath bytes long and free of NUL, since NUL ends a
    // field.
    if (path.empty() || path.front() != '/' || path.size() > kMaxHandedPath)
        return false;
    for (unsigned char c : path)
        if (c == '\0')
            return false;
    return true;
}

} // namespace

std::optional<std::string> ComposeInstanceMessage(const TCommandLine& request)
{
    if (request.Documents.size() > kMaxHandedDocuments)
        return std::nullopt;
    // For example, rmRun with "/a" gives "pavilo-open/1\0run\0/a\0".
    std::string bytes(kMagic);
    bytes += '\0';
    bytes += modeName(request.RunMode);
    bytes += '\0';
    for (const std::string& path : request.Documents) {
        if (!isHandablePath(path))
            return std::nullopt;
        bytes += path;
        bytes += '\0';
    }
    if (bytes.size() > kMaxInstanceMessage)
        return std::nullopt;
    return bytes;
}

std::optional<TCommandLine> ParseInstanceMessage(std::string_view bytes)
{
    // The final NUL means every find below succeeds, so each field ends inside the buffer.
    if (bytes.size() > kMaxInstanceMessage || bytes.empty() || bytes.back() != '\0')
        return std::nullopt;
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        fields.push_back(bytes.substr(start, end - start));
        // Splitting stops as soon as there are more fields than the magic, the mode and the
        // document limit allow.
        if (fields.size() > kMaxHandedDocuments + 2)
            return std::nullopt;
        start = end + 1;
    }
    if (fields.size() < 2 || fields[0] != kMagic)
        return std::nullopt;
    TCommandLine request;
    if (fields[1] == modeName(rmRun))
        request.RunMode = rmRun;
    else if (fields[1] == modeName(rmRunQuiet))
        request.RunMode = rmRunQuiet;
    else if (fields[1] != modeName(rmNormal))
        return std::nullopt;
    for (std::size_t i = 2; i < fields.size(); ++i) {
        if (!isHandablePath(fields[i]))
            return std::nullopt;
        request.Documents.emplace_back(fields[i]);
    }
    return request;
}

std::string FramedInstanceMessage(const std::string& message)
{
    std::string framed;
    const auto n = static_cast<std::uint32_t>(message.size());
    // The most significant byte comes first, so a 300-byte message starts with 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        framed += static_cast<char>((n >> shift) & 0xff);
    return framed + message;
}

TInstanceMessageReader::TState TInstanceMessageReader::Feed(std::string_view bytes)
{
    // Once finished, the state is kept. Any bytes that arrive after a done message turn it into a
    // refusal, so each reader takes one message.
    if (m_state != rsMore)
        return m_state == rsDone && !bytes.empty() ? (m_state = rsRefused) : m_state;
    // The buffer never grows past the limit plus four bytes. The min keeps the subtraction from
    // wrapping.
    m_buffer.append(bytes.substr(0, kMaxInstanceMessage + 4 - std::min(m_buffer.size(), kMaxInstanceMessage + 4)));
    if (!m_haveLength && m_buffer.size() >= 4) {
        for (int i = 0; i < 4; ++i)
            m_length = (m_length << 8) | static_cast<unsigned char>(m_buffer[static_cast<std::size_t>(i)]);
        m_buffer.erase(0, 4);
        m_haveLength = true;
        if (m_length > kMaxInstanceMessage)
            return m_state = rsRefused;
    }
    if (!m_haveLength || m_buffer.size() < m_length)
        return m_state;
    // Bytes beyond the announced length are refused, not kept for a further message.
    if (m_buffer.size() > m_length)
        return m_state = rsRefused;
    std::optional<TCommandLine> request = ParseInstanceMessage(m_buffer);
    m_buffer.clear();
    if (!request)
        return m_state = rsRefused;
    m_request = std::move(*request);
    return m_state = rsDone;
}

std::string InstanceChannelName(std::string_view x11Display, std::string_view waylandDisplay)
{
    std::string name = waylandDisplay.empty() ? "x11-" : "wayland-";
    std::string_view display = waylandDisplay.empty() ? x11Display : waylandDisplay;
    // ":0" and ":0.0" are the same display: the screen number is not part of it.
    if (waylandDisplay.empty()) {
        // The screen number after the last colon is cut off: "localhost:10.0" becomes
        // "localhost:10", which the loop below turns into "x11-localhost_10". Wayland names are
        // kept whole.
        const std::size_t colon = display.rfind(':');
        const std::size_t dot = colon == std::string_view::npos ? colon : display.find('.', colon);
        if (dot != std::string_view::npos)
            display = display.substr(0, dot);
    }
    // At most 64 characters are used. Every other byte becomes '_', so the name holds no path
    // separator.
    for (unsigned char c : display.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        name += plain ? static_cast<char>(c) : '_';
    }
    return name;
}

} // namespace pavilo
