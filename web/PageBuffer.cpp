/*
 * Keeps the protocol state in one lazily made object reached through state(). It holds the page
 * buffer, a link to the node composed last, its base, and a queue of pages composed ahead.
 * Starting replaces the whole object and stopping frees it, and every reader answers none or empty
 * while it is absent.
 */
#include "web/PageBuffer.h"

#include <deque>
#include <memory>

#include "base/ParseInteger.h"
#include "web/MonikerName.h"
#include "model/Node.h"

namespace pavilo {

namespace {

struct TProtocolState {
    TPageBuffer Buffer;
    // Lets go by itself when the node's subtree leaves the tree; the node's
    // destruction retargets it to none.
    TNodeLink Current{TLinkOwnerKind::lokOther, this};
    std::string Base;
    struct TAhead {
        uint64_t Number;
        bool Sealed;
        std::string Bytes;
    };
    std::deque<TAhead> Ahead;
    uint64_t NextAhead = 1;
};

std::unique_ptr<TProtocolState>& state()
{
    static std::unique_ptr<TProtocolState> s;
    return s;
}

// Lets CurrentBase return a reference even when no state exists.
const std::string kEmpty;

} // namespace

void StartDocumentProtocol()
{
    state() = std::make_unique<TProtocolState>();
}

void StopDocumentProtocol()
{
    state().reset();
}

bool DocumentProtocolStarted()
{
    return state() != nullptr;
}

TPageBuffer* PageBuffer()
{
    return state() ? &state()->Buffer : nullptr;
}

TNode* CurrentPageNode()
{
    return state() ? state()->Current.GetNode() : nullptr;
}

const std::string& CurrentBase()
{
    return state() ? state()->Base : kEmpty;
}

TPageBuffer& BeginComposition(TNode* node, std::string base)
{
    if (!state())
        StartDocumentProtocol();
    TProtocolState& s = *state();
    s.Buffer.Bytes.clear();
    s.Buffer.Position = 0;
    s.Current.SetTarget(node ? &node->NodeLink() : nullptr);
    s.Base = std::move(base);
    return s.Buffer;
}

uint64_t AddAheadPage(std::string bytes, bool sealed)
{
    if (!state())
        StartDocumentProtocol();
    TProtocolState& s = *state();
    // Example: with pages 1 to 4 queued, adding a fifth drops page 1, so the queue holds 2 to 5.
    // Numbers only grow within one state, so a dropped number is never reused.
    if (s.Ahead.size() >= kMaxAheadPages)
        s.Ahead.pop_front();
    s.Ahead.push_back({s.NextAhead, sealed, std::move(bytes)});
    return s.NextAhead++;
}

std::string AheadPageUrl(std::string bytes, bool sealed)
{
    const uint64_t number = AddAheadPage(std::move(bytes), sealed);
    return RootUrlFor(sealed) + "?ahead=" + std::to_string(number);
}

bool TakeAheadPage(std::string_view number, bool sealed, std::string& bytes)
{
    uint64_t n = 0;
    if (!state() || !ParseInteger(number, n))
        return false;
    auto& ahead = state()->Ahead;
    for (auto it = ahead.begin(); it != ahead.end(); ++it) {
        // A number held for the other trust is not taken and stays queued.
        if (it->Number == n && it->Sealed == sealed) {
            // Moving the bytes out and erasing the entry serves each page once.
            bytes = std::move(it->Bytes);
            ahead.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace pavilo
