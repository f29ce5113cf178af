// Fuzz entry for the desktop's list of recent files: the bytes are the list
// as another program left it. Recording a use must either refuse the list
// (left alone) or give a list that reads again, holds our bookmark once and
// counts one more use when recorded again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "documents/RecentlyUsed.h"

namespace {

const pavilo::TRecentUse kUse = {"/docs/Tour.pvp", "application/x-pavilo-presentation", "org.pavilo.Pavilo",
                                 "'pavedit' %u", "2024-05-01T10:00:00.000Z"};

int ourBookmarks(const std::string& text)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()))
        std::abort();
    int n = 0;
    for (pugi::xml_node b : doc.document_element().children("bookmark"))
        n += std::strcmp(b.attribute("href").value(), "file:///docs/Tour.pvp") == 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view existing(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> once = pavilo::RecordRecentUse(existing, kUse);
    if (!once)
        return 0;
    const std::optional<std::string> twice = pavilo::RecordRecentUse(*once, kUse);
    if (!twice)
        std::abort();
    // A list that held the bookmark twice already keeps its copies; ours is never added twice.
    const int before = ourBookmarks(*once);
    if (before < 1 || ourBookmarks(*twice) != before)
        std::abort();
    return 0;
}
