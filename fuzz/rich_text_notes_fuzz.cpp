// Fuzz entry for old rich-text notes: the bytes are the notes of a node as
// a document from anywhere holds them. Reading them must end in one pass,
// give valid UTF-8 of bounded size, and the converted notes document must
// hold no markup but its own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/TextCodec.h"
#include "notes/NotesDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string text = pavilo::RichTextToPlainText(input);
    // Each input byte gives at most one character of three bytes.
    if (text.size() > 3 * size || !pavilo::text::IsValidUtf8(text))
        std::abort();
    const std::string html = pavilo::ConvertRichTextNotes(input);
    const size_t body = html.find("<body>");
    const size_t end = html.rfind("</body>");
    if (body == std::string::npos || end == std::string::npos || end < body)
        std::abort();
    // Between the tags only text and the line breaks the reader wrote.
    std::string inner = html.substr(body + 6, end - body - 6);
    for (size_t at = inner.find("<br>"); at != std::string::npos; at = inner.find("<br>"))
        inner.erase(at, 4);
    if (inner.find('<') != std::string::npos || inner.find('>') != std::string::npos)
        std::abort();
    return 0;
}
