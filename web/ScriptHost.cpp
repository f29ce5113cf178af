/*
 * Routes page scripts' property reads, writes and calls either to the TExternal, which scripts
 * reach as handle 0, or to a node reached through this host's handle table. Each entry point first
 * opens a TUseNodeHandles scope over m_handles. Node handles then pass through nodeOf, which
 * refuses any node whose topmost ancestor differs from that of the node being shown. The external
 * object is held in one of two exclusive forms, a shared TExternal or a link to a node, and
 * setting one clears the other. TExternal member names are lowercased before comparison, so
 * "CurrentNode" and "currentnode" match alike.
 */
#include "web/ScriptHost.h"

#include <cctype>
#include <string>

#include "model/Node.h"
#include "web/External.h"
#include "web/NodeHandles.h"
#include "web/NodeInterfaces.h"
#include "base/AsciiCase.h"

namespace pavilo {

namespace {

// Extra arguments are ignored; only an empty argument list fails.
const TScriptValue& firstArgument(const std::vector<TScriptValue>& args)
{
    if (args.empty())
        throw EScriptError("Invalid number of parameters");
    return args.front();
}

// A null node yields null, and null never equals the top of a non-null shown node, so a handle
// with no live node also fails the check in nodeOf.
const TNode* topOf(const TNode* node)
{
    while (node && node->Parent())
        node = node->Parent();
    return node;
}

[[noreturn]] void noSuchMember()
{
    throw EScriptError("Object doesn't support this property or method");
}

} // namespace

TScriptHost::TScriptHost() : m_externalNode(TLinkOwnerKind::lokWindow, this) {}

TScriptHost::~TScriptHost() = default;

void TScriptHost::SetExternal(std::shared_ptr<TExternal> external)
{
    // Dropping the node link keeps the two forms exclusive, so HasExternal and nodeOf see only the
    // TExternal afterwards.
    m_externalNode.SetTarget(nullptr);
    m_external = std::move(external);
}

void TScriptHost::SetExternalNode(TNode* node)
{
    m_external.reset();
    m_externalNode.SetTarget(node ? &node->NodeLink() : nullptr);
}

void TScriptHost::ClearExternal()
{
    m_external.reset();
    m_externalNode.SetTarget(nullptr);
}

bool TScriptHost::HasExternal() const
{
    return m_external || m_externalNode.GetNode();
}

TScriptValue TScriptHost::ExternalObject()
{
    const TUseNodeHandles use(m_handles);
    // A TExternal takes precedence over a linked node whenever both could answer.
    if (m_external)
        return TScriptNodeRef{kExternalHandle, TScriptInterface::siNode};
    return NodeToScript(m_externalNode.GetNode());
}

TExternal& TScriptHost::external() const
{
    if (!m_external)
        throw EScriptError("There is no external object");
    return *m_external;
}

TNode& TScriptHost::nodeOf(THandle handle) const
{
    TNode* node = m_handles.LiveNodeOf(handle);
    // With a TExternal set, the document shown is the one holding its current node; otherwise it
    // is the linked node's. With neither, every node handle fails here.
    const TNode* shown = m_external ? m_external->CurrentNode() : m_externalNode.GetNode();
    if (!shown || topOf(node) != topOf(shown))
        throw EScriptError("The node belongs to another document");
    return *node;
}

TScriptValue TScriptHost::Get(THandle handle, std::string_view name)
{
    const TUseNodeHandles use(m_handles);
    if (handle != kExternalHandle)
        return GetNodeMember(nodeOf(handle), name);
    TExternal& e = external();
    const std::string n = LowerAscii(name);
    if (n == "currentnode")
        return NodeToScript(e.CurrentNode());
    if (n == "prevnode")
        return NodeToScript(e.PrevNode());
    if (n == "nextnode")
        return NodeToScript(e.NextNode());
    if (n == "firstnode")
        return NodeToScript(e.FirstNode());
    if (n == "base")
        return e.Base();
    // Any other name, such as "jumpto" read as a property, falls through to this error.
    noSuchMember();
}

void TScriptHost::Set(THandle handle, std::string_view name, const TScriptValue& value)
{
    const TUseNodeHandles use(m_handles);
    if (handle != kExternalHandle) {
        SetNodeMember(nodeOf(handle), name, value);
        return;
    }
    // Called only for its check, so that with no TExternal the script gets "There is no external
    // object" rather than the read-only message; every TExternal property refuses writes.
    external();
    throw EScriptError("Property '" + std::string(name) + "' is read-only");
}

TScriptValue TScriptHost::Call(THandle handle, std::string_view name, const std::vector<TScriptValue>& args)
{
    const TUseNodeHandles use(m_handles);
    if (handle != kExternalHandle)
        return GetNodeMember(nodeOf(handle), name, args);
    // The close request may end the view, and with it this host.
    const std::shared_ptr<TExternal> keep = m_external;
    // The local copy keeps e valid for the rest of this call even if the host's own m_external is
    // released while the call runs.
    TExternal& e = external();
    const std::string n = LowerAscii(name);
    if (n == "jumpto")
        e.JumpTo(firstArgument(args));
    else if (n == "href")
        e.Href(firstArgument(args));
    else if (n == "closebrowser")
        e.CloseBrowser();
    else
        noSuchMember();
    // Every TExternal method that succeeds returns undefined to the script.
    return std::monostate{};
}

} // namespace pavilo
