#pragma once
// The table of node handles given to the page scripts of one browser.
//
// A script never holds a node: it holds a handle, and the table follows the
// node through a link of its own. The link stays with a node that leaves the
// tree (it may come back by undo) and lets go when the node is destroyed;
// from then on the handle answers with an error. One node keeps one handle
// in a table while it lives. Every browser's script host has a table of its
// own and handles are random, so a page cannot use or guess the handles
// handed to another browser. User-interface thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "web/ScriptValue.h"

namespace pavilo {

class TNode;
class TNodeLink;

class TNodeHandles {
public:
    TNodeHandles();
    ~TNodeHandles();
    TNodeHandles(const TNodeHandles&) = delete;
    TNodeHandles& operator=(const TNodeHandles&) = delete;

    // The handle of a node (never 0); 0 for none.
    THandle HandleOf(TNode* node);
    // The node of a handle; none when it never existed or is destroyed.
    TNode* NodeOf(THandle handle) const;
    // Like NodeOf, but raises EScriptError when the node is gone.
    TNode* LiveNodeOf(THandle handle) const;

    // The table of the script call in progress (see TUseNodeHandles), else
    // a table for calls made outside any browser.
    static TNodeHandles& Instance();

private:
    struct TEntry {
        std::unique_ptr<TNodeLink> Link;
        TNode* Node = nullptr; // the key in m_byNode, never dereferenced
    };
    std::unordered_map<THandle, TEntry> m_entries;
    std::unordered_map<TNode*, THandle> m_byNode;
};

// Makes a table the one of the calls made while it lives.
class TUseNodeHandles {
public:
    explicit TUseNodeHandles(TNodeHandles& table);
    ~TUseNodeHandles();
    TUseNodeHandles(const TUseNodeHandles&) = delete;
    TUseNodeHandles& operator=(const TUseNodeHandles&) = delete;

private:
    TNodeHandles* m_previous;
};

} // namespace pavilo
