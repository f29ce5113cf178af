#pragma once
// What page scripts see of a node: the members of INode, IPVNode and
// IPageNode, as data for the script host.

#include <array>
#include <string_view>

#include "model/NodeClass.h"

namespace pavilo {

enum class TScriptInterface { siNode, siPVNode, siPageNode };
enum class TScriptAccess { saRead, saReadWrite };

struct TScriptMember {
    TScriptInterface Interface;
    std::string_view ScriptName;
    TScriptAccess Access;
};

inline constexpr std::array<TScriptMember, 12> kScriptMembers = {{
    {TScriptInterface::siNode, "parent", TScriptAccess::saRead},
    {TScriptInterface::siNode, "items", TScriptAccess::saRead},
    {TScriptInterface::siNode, "count", TScriptAccess::saRead},
    {TScriptInterface::siNode, "tag", TScriptAccess::saReadWrite},
    {TScriptInterface::siNode, "id", TScriptAccess::saRead},
    {TScriptInterface::siPVNode, "title", TScriptAccess::saReadWrite},
    {TScriptInterface::siPVNode, "iconfile", TScriptAccess::saReadWrite},
    {TScriptInterface::siPVNode, "loop", TScriptAccess::saReadWrite},
    {TScriptInterface::siPVNode, "width", TScriptAccess::saReadWrite},
    {TScriptInterface::siPVNode, "height", TScriptAccess::saReadWrite},
    {TScriptInterface::siPageNode, "source", TScriptAccess::saReadWrite},
    {TScriptInterface::siPageNode, "cssfilename", TScriptAccess::saReadWrite},
}};

// The interface a node of the class is exposed as; each interface includes
// the members of those before it.
constexpr TScriptInterface ScriptInterfaceOf(TNodeClass c)
{
    switch (c) {
    case TNodeClass::ncNode:
    case TNodeClass::ncFileNode:
    case TNodeClass::ncRootNode:
        return TScriptInterface::siNode;
    case TNodeClass::ncPageNode:
    case TNodeClass::ncApplicationNode:
    case TNodeClass::ncPageWizardNode:
        return TScriptInterface::siPageNode;
    default:
        return TScriptInterface::siPVNode;
    }
}

// The name scripts know an interface by.
constexpr const char* ScriptInterfaceName(TScriptInterface i)
{
    switch (i) {
    case TScriptInterface::siNode:
        return "INode";
    case TScriptInterface::siPVNode:
        return "IPVNode";
    case TScriptInterface::siPageNode:
        return "IPageNode";
    }
    return "INode";
}

} // namespace pavilo
