#pragma once
// TScriptHost: the program side of one browser's window.external.
//
// A browser's External is a TExternal shared with the view that owns it, a
// node (the wizard page dialog), or none; it is read on every call. Scripts
// reach the TExternal as handle 0 and nodes by the handles of this host's
// own table, so a script never keeps a node alive, and a destroyed node
// answers with EScriptError. A page reaches only nodes of the document its
// browser shows. Member names compare without regard to case.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/NodeLink.h"
#include "web/NodeHandles.h"
#include "web/ScriptValue.h"

namespace pavilo {

class TExternal;
class TNode;

class TScriptHost {
public:
    static constexpr THandle kExternalHandle = 0;

    TScriptHost();
    ~TScriptHost();
    TScriptHost(const TScriptHost&) = delete;
    TScriptHost& operator=(const TScriptHost&) = delete;

    void SetExternal(std::shared_ptr<TExternal> external);
    // The node itself is the script object; the host follows it through a
    // link and never owns it.
    void SetExternalNode(TNode* node);
    void ClearExternal();
    bool HasExternal() const;
    const std::shared_ptr<TExternal>& External() const { return m_external; }
    TNode* ExternalNode() const { return m_externalNode.GetNode(); }

    // What window.external is: handle 0 for a TExternal, a node, or null.
    TScriptValue ExternalObject();

    TScriptValue Get(THandle handle, std::string_view name);
    void Set(THandle handle, std::string_view name, const TScriptValue& value);
    TScriptValue Call(THandle handle, std::string_view name, const std::vector<TScriptValue>& args);

    // The handles this host gave out.
    TNodeHandles& Handles() { return m_handles; }

private:
    TExternal& external() const;
    // The node of a handle, when it belongs to the document shown.
    TNode& nodeOf(THandle handle) const;

    TNodeHandles m_handles;
    std::shared_ptr<TExternal> m_external;
    TNodeLink m_externalNode;
};

} // namespace pavilo
