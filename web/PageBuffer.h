#pragma once
// The process-wide state of the document URL protocol: the page buffer, the
// node composed last and its base directory.
//
// Touched only on the user-interface thread. The preview, the show player,
// printing and page scripts share it, so a view composes right before it
// navigates to the root URL. CurrentPageNode is not owned: it follows the
// node through a link and becomes none when the node is destroyed or its
// subtree is removed from the tree.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pavilo {

class TNode;

struct TPageBuffer {
    std::string Bytes; // the text of the page composed last
    size_t Position = 0;
};

// Start-up, before any view exists: a fresh buffer, no current page, empty base.
void StartDocumentProtocol();
// Exit: frees the buffer and forgets the current page.
void StopDocumentProtocol();
bool DocumentProtocolStarted();

// None before start-up and after exit.
TPageBuffer* PageBuffer();
TNode* CurrentPageNode();
const std::string& CurrentBase();

// Records a composition: the node (or none) and its base; starts the
// protocol state when it was not started. Used by ComposePage.
TPageBuffer& BeginComposition(TNode* node, std::string base);

// Pages the show composed ahead, each served once at its own address (the
// root URL with "?ahead=" and its number), apart from the page buffer, so
// that preparing the next page never changes what the page shown reads.
// Only the newest kMaxAheadPages are kept. Returns the number.
inline constexpr size_t kMaxAheadPages = 4;
uint64_t AddAheadPage(std::string bytes, bool sealed);
// Adds the page ahead and gives the address that serves it once.
std::string AheadPageUrl(std::string bytes, bool sealed);
// Takes the page of that number (the query's value) for a root of that
// trust: false when there is none, it was served, or its trust differs.
bool TakeAheadPage(std::string_view number, bool sealed, std::string& bytes);

} // namespace pavilo
