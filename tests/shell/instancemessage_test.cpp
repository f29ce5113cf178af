// What a second start hands to the running editor: written and read back,
// and anything else refused whole.

#include <gtest/gtest.h>

#include "shell/InstanceMessage.h"

using namespace pavilo;

namespace {

// Builds a message the way the parser reads it: each field followed by a NUL byte.
std::string message(std::initializer_list<std::string_view> fields)
{
    std::string bytes;
    for (std::string_view field : fields) {
        bytes += field;
        bytes += '\0';
    }
    return bytes;
}

} // namespace

TEST(InstanceMessage, ARequestRoundTrips)
{
    TCommandLine request;
    request.RunMode = rmRunQuiet;
    request.Documents = {"/home/ann/Tour.pvp", "/home/ann/my box.pvt"};
    const std::optional<std::string> bytes = ComposeInstanceMessage(request);
    ASSERT_TRUE(bytes);
    const std::optional<TCommandLine> read = ParseInstanceMessage(*bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->RunMode, rmRunQuiet);
    EXPECT_EQ(read->Documents, request.Documents);

    TInstanceMessageReader reader;
    // Fed one byte at a time, the reader asks for more until the last byte of the framed message,
    // and only then reports rsDone.
    const std::string framed = FramedInstanceMessage(*bytes);
    // Bytes arrive in pieces.
    for (size_t i = 0; i + 1 < framed.size(); ++i)
        EXPECT_EQ(reader.Feed(framed.substr(i, 1)), TInstanceMessageReader::rsMore);
    EXPECT_EQ(reader.Feed(framed.substr(framed.size() - 1)), TInstanceMessageReader::rsDone);
    EXPECT_EQ(reader.Request().Documents, request.Documents);
}

TEST(InstanceMessage, AnythingButAbsolutePathsAndASwitchIsRefused)
{
    // One character more than kMaxHandedPath allows, counting the leading slash.
    const std::string tooLong = "/" + std::string(kMaxHandedPath, 'a');
    // Each field runs in order: the magic, the run mode, then the paths. The "no final NUL" case
    // is 27 bytes, 13 + 1 + 6 + 1 + 6, which cuts the string just before the NUL after the last
    // path.
    const std::pair<const char*, std::string> refused[] = {
        {"empty", ""},
        {"another magic", message({"pavilo-open/2", "normal", "/a.pvp"})},
        {"unknown mode", message({"pavilo-open/1", "exec", "/a.pvp"})},
        {"a relative path", message({"pavilo-open/1", "normal", "a.pvp"})},
        {"a command", message({"pavilo-open/1", "normal", "--export-xml"})},
        {"an empty path", message({"pavilo-open/1", "normal", ""})},
        {"a path too long", message({"pavilo-open/1", "normal", tooLong})},
        {"no final NUL", std::string("pavilo-open/1\0normal\0/a.pvp", 27)},
        {"too big", message({"pavilo-open/1", "normal", std::string(kMaxInstanceMessage, '/')})},
    };
    for (const auto& [what, bytes] : refused)
        EXPECT_FALSE(ParseInstanceMessage(bytes)) << what;
    std::string many = message({"pavilo-open/1", "normal"});
    // The loop runs from 0 through kMaxHandedDocuments inclusive, so it hands over one document
    // more than the limit.
    for (size_t i = 0; i <= kMaxHandedDocuments; ++i)
        many += message({"/a.pvp"});
    EXPECT_FALSE(ParseInstanceMessage(many));
    // The run mode with no documents at all is accepted.
    EXPECT_TRUE(ParseInstanceMessage(message({"pavilo-open/1", "run"})));

    // A length above the limit is refused before its bytes are read.
    TInstanceMessageReader reader;
    EXPECT_EQ(reader.Feed(std::string("\x7f\xff\xff\xff", 4)), TInstanceMessageReader::rsRefused);
    // So is a relative path when composing: the start opens its own editor.
    TCommandLine relative;
    relative.Documents = {"Tour.pvp"};
    EXPECT_FALSE(ComposeInstanceMessage(relative));
}

// Each case gives the X11 display, the Wayland display and the channel name expected.
TEST(InstanceMessage, EachDisplayHasAChannelOfItsOwn)
{
    const struct {
        const char* X11;
        const char* Wayland;
        const char* Name;
    } cases[] = {
        {":0", "", "x11-_0"},
        {":0.1", "", "x11-_0"},
        {":1", "", "x11-_1"},
        {"localhost:10.0", "", "x11-localhost_10"},
        {"", "wayland-0", "wayland-wayland-0"},
        {":0", "wayland-1", "wayland-wayland-1"},
        {"../../x", "", "x11-.._.._x"},
    };
    // Any Wayland name wins over the X11 display. From an X11 display the screen after the dot is
    // dropped and ':' and '/' become '_', so ":0.1" gives "x11-_0" and "../../x" gives
    // "x11-.._.._x".
    for (const auto& c : cases)
        EXPECT_EQ(InstanceChannelName(c.X11, c.Wayland), c.Name) << c.X11 << " " << c.Wayland;
}
