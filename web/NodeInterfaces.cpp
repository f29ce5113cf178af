/*
 * Exposes node members to page scripts through one table of bindings kept in the order of
 * kScriptMembers. FindNodeMember picks the member that a node's kind exposes, and bindingOf maps
 * it to the binding at the same index. The getter or setter then wraps the node in an INode,
 * IPVNode or IPageNode facade for that one call. SetNodeMember adds the checks for pages
 * (read-only members, the per-session byte total and the document's trust) and records what was
 * written on the document.
 */
#include "web/NodeInterfaces.h"

#include <cctype>

#include "model/PVPObjModel.h"
#include "base/TextCodec.h"
#include "web/NodeHandles.h"
#include "base/AsciiCase.h"

namespace pavilo {

// Compares the size in bytes with kMaxScriptValueBytes; a value of exactly that size passes.
void CheckWrittenSize(size_t bytes)
{
    if (bytes > kMaxScriptValueBytes)
        throw EScriptError("The value is too large: a page may write at most 16 MB (" +
                           std::to_string(kMaxScriptValueBytes) + " bytes), this one has " + std::to_string(bytes));
}

TNode* INode::Parent() const
{
    return m_node.Parent();
}

TNode* INode::Items(uint32_t index) const
{
    if (index >= static_cast<uint32_t>(m_node.Count()))
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return m_node.Items(static_cast<int>(index));
}

uint32_t INode::Count() const
{
    return static_cast<uint32_t>(m_node.Count());
}

const TVariant& INode::Tag() const
{
    return m_node.Tag();
}

void INode::SetTag(TVariant tag)
{
    m_node.SetTag(std::move(tag));
}

int32_t INode::Id() const
{
    return m_node.ID();
}

IPVNode::IPVNode(TPVNode& node) : INode(node) {}

TPVNode& IPVNode::pv() const
{
    return static_cast<TPVNode&>(m_node);
}

std::string IPVNode::Title() const
{
    return text::ToUtf8(pv().Title());
}

void IPVNode::SetTitle(const std::string& v)
{
    pv().SetTitle(v);
}

std::string IPVNode::IconFile() const
{
    return text::ToUtf8(pv().IconFilename());
}

void IPVNode::SetIconFile(const std::string& v)
{
    pv().SetIconFilename(v);
}

bool IPVNode::Loop() const
{
    // The script member loop reads and writes the node's HasMenu flag.
    return pv().HasMenu();
}

void IPVNode::SetLoop(bool v)
{
    pv().SetHasMenu(v);
}

int32_t IPVNode::Width() const
{
    return pv().Width();
}

void IPVNode::SetWidth(int32_t v)
{
    pv().SetWidth(v);
}

int32_t IPVNode::Height() const
{
    return pv().Height();
}

void IPVNode::SetHeight(int32_t v)
{
    pv().SetHeight(v);
}

IPageNode::IPageNode(TPageNode& node) : IPVNode(node) {}

TPageNode& IPageNode::page() const
{
    return static_cast<TPageNode&>(m_node);
}

std::string IPageNode::Source() const
{
    return text::ToUtf8(page().Source().Text());
}

void IPageNode::SetSource(const std::string& v)
{
    page().Source().SetText(std::string_view(v));
}

std::string IPageNode::CssFileName() const
{
    return text::ToUtf8(page().CSSFileName());
}

void IPageNode::SetCssFileName(const std::string& v)
{
    page().SetCSSFileName(v);
}

namespace {

using TGetter = TScriptValue (*)(TNode&, const std::vector<TScriptValue>&);
using TSetter = void (*)(TNode&, const TScriptValue&);

struct TMemberBinding {
    std::string_view ScriptName;
    TGetter Get;
    TSetter Set; // none for read-only members
};

INode asNode(TNode& n)
{
    return INode(n);
}
IPVNode asPV(TNode& n)
{
    // The cast relies on FindNodeMember offering PV and page members only to node kinds whose
    // exposed interface includes them.
    return IPVNode(static_cast<TPVNode&>(n));
}
IPageNode asPage(TNode& n)
{
    return IPageNode(static_cast<TPageNode&>(n));
}

// A string written into the node, refused above the size a page may write.
std::string writtenString(const TScriptValue& v)
{
    // Only text is measured; a number or boolean goes to ScriptToString without a size check.
    if (const auto* s = std::get_if<std::string>(&v))
        CheckWrittenSize(s->size());
    return ScriptToString(v);
}

uint32_t indexArgument(const std::vector<TScriptValue>& args)
{
    if (args.empty())
        throw EScriptError("Invalid number of parameters");
    // The integer is cast to unsigned, so -1 from a script becomes 4294967295, which Items refuses
    // with EListError; arguments after the first are ignored.
    return static_cast<uint32_t>(ScriptToInteger(args.front()));
}

// In the order of kScriptMembers.
constexpr TMemberBinding kBindings[] = {
    {"parent", [](TNode& n, const auto&) { return NodeToScript(asNode(n).Parent()); }, nullptr},
    {"items", [](TNode& n, const auto& a) { return NodeToScript(asNode(n).Items(indexArgument(a))); }, nullptr},
    {"count", [](TNode& n, const auto&) -> TScriptValue { return static_cast<int32_t>(asNode(n).Count()); }, nullptr},
    {"tag", [](TNode& n, const auto&) { return TagToScript(asNode(n).Tag()); },
     [](TNode& n, const TScriptValue& v) {
         if (const auto* s = std::get_if<std::string>(&v))
             CheckWrittenSize(s->size());
         asNode(n).SetTag(ScriptToTag(v));
     }},
    {"id", [](TNode& n, const auto&) -> TScriptValue { return asNode(n).Id(); }, nullptr},
    {"title", [](TNode& n, const auto&) -> TScriptValue { return asPV(n).Title(); },
     [](TNode& n, const TScriptValue& v) { asPV(n).SetTitle(writtenString(v)); }},
    {"iconfile", [](TNode& n, const auto&) -> TScriptValue { return asPV(n).IconFile(); },
     [](TNode& n, const TScriptValue& v) { asPV(n).SetIconFile(writtenString(v)); }},
    {"loop", [](TNode& n, const auto&) -> TScriptValue { return asPV(n).Loop(); },
     [](TNode& n, const TScriptValue& v) { asPV(n).SetLoop(ScriptToBoolean(v)); }},
    {"width", [](TNode& n, const auto&) -> TScriptValue { return asPV(n).Width(); },
     [](TNode& n, const TScriptValue& v) { asPV(n).SetWidth(ScriptToInteger(v)); }},
    {"height", [](TNode& n, const auto&) -> TScriptValue { return asPV(n).Height(); },
     [](TNode& n, const TScriptValue& v) { asPV(n).SetHeight(ScriptToInteger(v)); }},
    {"source", [](TNode& n, const auto&) -> TScriptValue { return asPage(n).Source(); },
     [](TNode& n, const TScriptValue& v) { asPage(n).SetSource(writtenString(v)); }},
    {"cssfilename", [](TNode& n, const auto&) -> TScriptValue { return asPage(n).CssFileName(); },
     [](TNode& n, const TScriptValue& v) { asPage(n).SetCssFileName(writtenString(v)); }},
};
constexpr bool bindingsFollowTable()
{
    if (std::size(kBindings) != kScriptMembers.size())
        return false;
    for (size_t i = 0; i < kScriptMembers.size(); ++i)
        if (kBindings[i].ScriptName != kScriptMembers[i].ScriptName)
            return false;
    return true;
}
// Checked at compile time, because bindingOf finds a binding by the member's index: a binding
// added, dropped or moved without the same change in kScriptMembers stops the build.
static_assert(bindingsFollowTable(), "one binding per member of the script table, in its order");

const TMemberBinding& bindingOf(const TNode& node, std::string_view name)
{
    const TScriptMember* member = FindNodeMember(node, name);
    if (!member)
        throw EScriptError("Object doesn't support this property or method");
    // FindNodeMember returns a pointer into kScriptMembers, so its offset from the start is the
    // index of the matching binding.
    const TMemberBinding& binding = kBindings[member - kScriptMembers.data()];
    return binding;
}

} // namespace

const TScriptMember* FindNodeMember(const TNode& node, std::string_view name)
{
    // Members are tried in table order. The first one whose interface level does not exceed the
    // node's exposed interface, and whose name matches without regard to case, is returned.
    const TScriptInterface exposed = ScriptInterfaceOf(node.ClassId());
    for (const TScriptMember& m : kScriptMembers)
        if (m.Interface <= exposed && EqualsIgnoringCase(m.ScriptName, name))
            return &m;
    return nullptr;
}

TScriptValue GetNodeMember(TNode& node, std::string_view name, const std::vector<TScriptValue>& args)
{
    return bindingOf(node, name).Get(node, args);
}

void SetNodeMember(TNode& node, std::string_view name, const TScriptValue& value)
{
    const TMemberBinding& binding = bindingOf(node, name);
    if (!binding.Set)
        throw EScriptError("Property '" + std::string(binding.ScriptName) + "' is read-only");
    // Every value of a session counts, kept or not: what pages write stays
    // in memory (undo, captions) and is never given back to them.
    const auto* text = std::get_if<std::string>(&value);
    // Only text counts toward the session total; any other value adds 0 bytes and skips the limit
    // check.
    const uint64_t bytes = text ? text->size() : 0;
    // DocumentOf may give none, and such a node is written with no session limit, trust test or
    // bookkeeping.
    TFileNode* document = DocumentOf(&node);
    // Example: with the total 10 bytes below the limit, a 10-byte string passes and an 11-byte one
    // is refused.
    if (document && bytes > 0 && document->ScriptBytesWritten() + bytes > kMaxScriptSessionBytes)
        throw EScriptError(std::string(kScriptSessionLimitText) + " in all (" +
                           std::to_string(kMaxScriptSessionBytes) + " bytes) while it is open; " +
                           std::to_string(document->ScriptBytesWritten()) + " are written");
    // A page from anywhere may not mark its document modified, have it saved
    // with its bytes, or make a show load it again and again. A wizard's
    // scratch node belongs to no document yet.
    if (document && !document->Trusted())
        throw EScriptError(kRestrictedWriteText);
    // The total and the changed-by-page flag are updated only after the setter returns, so a
    // setter that raises leaves both untouched.
    binding.Set(node, value);
    if (document) {
        document->AddScriptBytesWritten(bytes);
        document->SetChangedByPage(true);
    }
}

TScriptValue NodeToScript(TNode* node)
{
    // A null node becomes script null rather than handle 0.
    if (!node)
        return TScriptNull{};
    // The handle comes from the table of the script call in progress and is paired with the node's
    // exposed interface. That table gives the same node the same handle while it lives.
    return TScriptNodeRef{TNodeHandles::Instance().HandleOf(node), ScriptInterfaceOf(node->ClassId())};
}

} // namespace pavilo
