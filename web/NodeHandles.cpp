#include "web/NodeHandles.h"

#include <random>

#include "model/Node.h"

namespace pavilo {

namespace {

TNodeHandles* g_current = nullptr;

// A random handle below 2^53, so that a script number holds it exactly.
THandle randomHandle()
{
    static std::random_device device;
    THandle h = 0;
    while (h == 0)
        h = static_cast<THandle>(((static_cast<uint64_t>(device()) << 32) | device()) & ((uint64_t{1} << 53) - 1));
    return h;
}

} // namespace

TNodeHandles::TNodeHandles() = default;
TNodeHandles::~TNodeHandles() = default;

TNodeHandles& TNodeHandles::Instance()
{
    static TNodeHandles outside;
    return g_current ? *g_current : outside;
}

THandle TNodeHandles::HandleOf(TNode* node)
{
    if (!node)
        return 0;
    auto it = m_byNode.find(node);
    if (it != m_byNode.end()) {
        TEntry& entry = m_entries[it->second];
        if (entry.Link && entry.Link->GetNode() == node)
            return it->second;
        // The node behind this address was destroyed; this is another one.
        m_entries.erase(it->second);
        m_byNode.erase(it);
    }
    THandle handle = randomHandle();
    while (m_entries.count(handle))
        handle = randomHandle();
    TEntry entry;
    // A window-kind link does not let go when the subtree leaves the tree.
    entry.Link = std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this);
    entry.Link->SetTarget(&node->NodeLink());
    entry.Node = node;
    m_entries.emplace(handle, std::move(entry));
    m_byNode[node] = handle;
    return handle;
}

TNode* TNodeHandles::NodeOf(THandle handle) const
{
    const auto it = m_entries.find(handle);
    if (it == m_entries.end())
        return nullptr;
    return it->second.Link ? it->second.Link->GetNode() : nullptr;
}

TNode* TNodeHandles::LiveNodeOf(THandle handle) const
{
    TNode* node = NodeOf(handle);
    if (!node)
        throw EScriptError("The node no longer exists");
    return node;
}

TUseNodeHandles::TUseNodeHandles(TNodeHandles& table) : m_previous(g_current)
{
    g_current = &table;
}

TUseNodeHandles::~TUseNodeHandles()
{
    g_current = m_previous;
}

} // namespace pavilo
