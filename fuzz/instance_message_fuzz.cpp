// Fuzz entry for what a second start of the editor hands to the running one:
// the bytes arrive on the local socket in pieces (the first byte of the
// input, modulo 16 plus 1, is the piece size). The reader must refuse or
// take the message whole, and a request it takes is nothing but a run switch
// and absolute paths of bounded length and number.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/InstanceMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = data[0] % 16 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    pavilo::TInstanceMessageReader reader;
    for (std::size_t at = 0; at < bytes.size() && reader.State() == pavilo::TInstanceMessageReader::rsMore;
         at += piece)
        reader.Feed(bytes.substr(at, piece));
    // The same bytes unframed, straight to the parser.
    const auto direct = pavilo::ParseInstanceMessage(bytes);
    for (const auto* request : {reader.State() == pavilo::TInstanceMessageReader::rsDone ? &reader.Request() : nullptr,
                                direct ? &*direct : nullptr}) {
        if (!request)
            continue;
        if (request->Documents.size() > pavilo::kMaxHandedDocuments)
            std::abort();
        for (const std::string& path : request->Documents)
            if (path.empty() || path[0] != '/' || path.size() > pavilo::kMaxHandedPath ||
                path.find('\0') != std::string::npos)
                std::abort();
        // What was taken is what would have been sent.
        const auto again = pavilo::ComposeInstanceMessage(*request);
        if (!again || !pavilo::ParseInstanceMessage(*again) ||
            pavilo::ParseInstanceMessage(*again)->Documents != request->Documents)
            std::abort();
    }
    return 0;
}
