#include "playback/ShowAhead.h"

#include <array>
#include <cctype>
#include <string>

#include "base/AsciiCase.h"

namespace pavilo {

namespace {

// Elements that run, play, embed another page or navigate by themselves.
constexpr std::array<std::string_view, 8> kActiveElements = {
    "<script", "<iframe", "<frame", "<object", "<embed", "<audio", "<video", "<portal"};

// Handlers only a user's gesture fires.
constexpr std::array<std::string_view, 9> kGestureHandlers = {
    "onclick", "ondblclick", "onmouse", "onkey", "onpointer", "ontouch", "oncontextmenu", "onwheel", "onauxclick"};

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

// Whether an event handler other than a gesture's appears as an attribute:
// a name starting with "on" after a blank, followed by "=".
bool hasUnseenHandler(const std::string& text)
{
    for (size_t at = text.find("on"); at != std::string::npos; at = text.find("on", at + 2)) {
        if (at == 0 || !(std::isspace(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '/' ||
                         text[at - 1] == '"' || text[at - 1] == '\''))
            continue;
        size_t end = at;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        size_t eq = end;
        while (eq < text.size() && std::isspace(static_cast<unsigned char>(text[eq])))
            ++eq;
        if (end == at + 2 || eq >= text.size() || text[eq] != '=')
            continue;
        const std::string_view name(text.data() + at, end - at);
        bool gesture = false;
        for (std::string_view g : kGestureHandlers)
            gesture = gesture || name.substr(0, g.size()) == g;
        if (!gesture)
            return true;
    }
    return false;
}

} // namespace

bool MayPrepareAhead(std::string_view pageText)
{
    const std::string text = LowerAscii(pageText);
    for (std::string_view element : kActiveElements) {
        for (size_t at = text.find(element); at != std::string::npos; at = text.find(element, at + 1)) {
            const size_t after = at + element.size();
            if (after >= text.size() || !isNameChar(text[after]))
                return false;
        }
    }
    // A refresh or a policy of its own; a character set is fine.
    if (text.find("http-equiv") != std::string::npos)
        return false;
    return !hasUnseenHandler(text);
}

} // namespace pavilo
