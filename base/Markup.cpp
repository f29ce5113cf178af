/*
 * Two escapers, each making one pass over the bytes into a string reserved at the input size. Any
 * byte not listed is copied unchanged, so UTF-8 text passes through. Only the script escaper looks
 * at a multibyte sequence, the three-byte encodings E2 80 A8 and E2 80 A9.
 */
#include "base/Markup.h"

namespace pavilo {

std::string HtmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\r': out += "&#13;"; break;
        case '\n': out += "&#10;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string ScriptStringEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\'': out += "\\'"; break;
        case '<': out += "\\x3C"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default:
            // U+2028 and U+2029 end a line in older script engines.
            if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
                (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
                out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace pavilo
