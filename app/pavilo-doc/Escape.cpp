/*
 * Makes text safe to print by turning control bytes, and all high bytes when the text is not valid
 * UTF-8, into \xHH. The reversible mode also escapes backslash, CR, LF and TAB so the exact bytes
 * can be read back: "a\tb" becomes "a\\tb".
 */
#include "Escape.h"

#include <cstdio>

#include "base/TextCodec.h"

namespace pavilo::doc {

namespace {

void hex(std::string& out, unsigned char c)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", c);
    out += text;
}

} // namespace

std::string Escaped(std::string_view text, bool reversible)
{
    // Validity is judged once for the whole text; a single bad byte makes every byte from 0x80 up
    // escaped.
    const bool utf8 = text::IsValidUtf8(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Without reversible, CR, LF and TAB fall to the \xHH branch and a backslash is copied
        // unchanged.
        if (reversible && (c == '\r' || c == '\n' || c == '\t' || c == '\\')) {
            out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\\\";
        } else if (c < 0x20 || c == 0x7F || (!utf8 && c >= 0x80)) {
            hex(out, c);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080 to U+009F: the C1 controls, which some terminals obey.
            hex(out, c);
            // The second byte is consumed here: C2 85 becomes "\xC2\x85".
            hex(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace pavilo::doc
