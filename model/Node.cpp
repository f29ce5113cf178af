/*
 * Implements the node tree. A node owns its children and keeps each child's place lazily,
 * renumbering only when asked. It keeps a per-subtree count of modified nodes, adjusted as flags
 * change and as subtrees join or leave. Tree moves go to the transaction manager while it records.
 * Changed is the hub: setters call it, and it marks the node modified, climbs once to the top to
 * update counts and note a document edit, then notifies through NodeLink. Nodes being read or
 * destroyed skip it.
 */
#include "model/Node.h"
#include "model/DocumentNodes.h"

#include <algorithm>
#include <ctime>

#include "base/Exception.h"
#include "model/LinkInfo.h"
#include "model/NodeId.h"
#include "model/stream/ValueStream.h"
#include "model/StepRecorder.h"

namespace pavilo {

// Turns the realtime clock into local TDateTime. 25569 is the day count from 1899-12-30 to
// 1970-01-01, so Unix second 0 at offset 0 gives 25569.0, and 43200 seconds later gives 25569.5.
TDateTime CurrentDateTime()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // Every new node asks; the zone offset is looked up once a second at most.
    static thread_local time_t lastSecs = -1;
    static thread_local long offset = 0;
    if (ts.tv_sec != lastSecs) {
        tm local{};
        localtime_r(&ts.tv_sec, &local);
        offset = local.tm_gmtoff;
        lastSecs = ts.tv_sec;
    }
    // Local wall-clock time as a day count since 1899-12-30.
    double localSecs = static_cast<double>(ts.tv_sec + offset) + static_cast<double>(ts.tv_nsec) / 1e9;
    return 25569.0 + localSecs / 86400.0;
}

// The modification time starts equal to the creation time; this relies on m_creationTime being
// declared before m_modificationTime.
TNode::TNode() : m_creationTime(CurrentDateTime()), m_modificationTime(m_creationTime), m_nodeLink(this) {}

// vfDestroying is set first, so Changed does nothing while children leave, and SetParent sends no
// removal notices.
TNode::~TNode()
{
    m_viewFlags |= vfDestroying;
    m_nodeLink.Release();
    // The first remaining child goes first, as ever. The list is held in
    // reverse meanwhile, so that each child leaves from its end: destroying
    // a node of many children stays linear.
    std::reverse(m_children.begin(), m_children.end());
    // After the reversal every stored place is stale. Each child's first Index call renumbers
    // once, and each later removal from the end leaves the watermark at the new size.
    childrenMovedFrom(0);
    while (!m_children.empty())
        delete m_children.back();
    detachFromParent();
}

void TNode::childrenMovedFrom(size_t position) const
{
    m_firstStale = std::min(m_firstStale, static_cast<int>(position));
}

void TNode::renumberChildren() const
{
    for (size_t i = static_cast<size_t>(m_firstStale); i < m_children.size(); ++i)
        m_children[i]->m_index = static_cast<int>(i);
    m_firstStale = static_cast<int>(m_children.size());
}

// m_index is left as it is: Index answers -1 for a node without a parent. The old parent is
// notified through Changed.
void TNode::detachFromParent()
{
    if (!m_parent)
        return;
    TNode* old = m_parent;
    auto& siblings = old->m_children;
    size_t at = static_cast<size_t>(Index());
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(at));
    old->childrenMovedFrom(at);
    // The subtree takes its modified nodes along.
    if (m_modifiedNodeCount != 0)
        old->addModifiedNodes(-m_modifiedNodeCount);
    old->Changed();
    m_parent = nullptr;
}

// Always appends. Example: a parent with 3 fresh children (watermark 3) gives index 3 and
// watermark 4; with a watermark of 1, it stays 1.
void TNode::attachTo(TNode* newParent)
{
    m_parent = newParent;
    if (newParent) {
        auto& siblings = newParent->m_children;
        m_index = static_cast<int>(siblings.size());
        siblings.push_back(this);
        // Appending moves no one: an up-to-date list stays up to date.
        if (newParent->m_firstStale == m_index)
            newParent->m_firstStale = m_index + 1;
        if (m_modifiedNodeCount != 0)
            newParent->addModifiedNodes(m_modifiedNodeCount);
        newParent->Changed();
    }
}

// While recording, the manager decides the move. Otherwise the old and the new document each count
// an edit, since they may differ. A node left without a parent loses selection and focus, and
// every node of its subtree, gathered first, gets nkRemoved.
void TNode::SetParent(TNode* newParent)
{
    if (newParent == m_parent)
        return;
    if (m_transactionManager && m_transactionManager->InTransaction()) {
        m_transactionManager->RecordSetParent(this, newParent);
        return;
    }
    if (!m_parent && newParent && newParent->m_beingRead) {
        // A loaded node joins the tree being read: no document is edited,
        // and nothing climbs to the top for each node of a large document.
        attachTo(newParent);
        return;
    }
    NoteDocumentEdit(m_parent);
    detachFromParent();
    attachTo(newParent);
    NoteDocumentEdit(m_parent);
    if (m_parent)
        return;
    SetViewFlags(m_viewFlags & ~(vfSelected | vfFocused));
    if (Destroying())
        return;
    std::vector<TNode*> subtree;
    ForEachNode([&subtree](TNode* n) { subtree.push_back(n); });
    for (TNode* n : subtree)
        n->NodeLink().Notify(this, nkRemoved);
}

// Only places from min(old, new) on go stale. Example: moving from 5 to 2 leaves 0 and 1 trusted.
// The node itself, not its parent, gets Changed.
void TNode::SetIndex(int newIndex)
{
    // While recording, the manager decides: after a recorded parent step an
    // unchanged index is still the place to return to on undo.
    if (m_transactionManager && m_transactionManager->InTransaction()) {
        m_transactionManager->RecordSetIndex(this, newIndex);
        return;
    }
    if (newIndex == Index())
        return;
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    if (newIndex < 0 || newIndex >= static_cast<int>(siblings.size()))
        throw EListError("List index out of bounds (" + std::to_string(newIndex) + ")");
    int oldIndex = Index();
    siblings.erase(siblings.begin() + oldIndex);
    siblings.insert(siblings.begin() + newIndex, this);
    m_parent->childrenMovedFrom(static_cast<size_t>(std::min(oldIndex, newIndex)));
    Changed();
}

// A stored place below the parent's watermark is current. Otherwise the whole stale tail is
// renumbered in one pass, so later asks are constant time.
int TNode::Index() const
{
    if (!m_parent)
        return -1;
    if (m_index < 0 || m_index >= m_parent->m_firstStale)
        m_parent->renumberChildren();
    return m_index;
}

TNode* TNode::Items(int i) const
{
    if (i < 0 || i >= Count())
        throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return m_children[static_cast<size_t>(i)];
}

TNode* TNode::NextSibling() const
{
    if (!m_parent)
        return nullptr;
    int i = Index() + 1;
    return i < m_parent->Count() ? m_parent->m_children[static_cast<size_t>(i)] : nullptr;
}

TNode* TNode::PrevSibling() const
{
    if (!m_parent)
        return nullptr;
    int i = Index() - 1;
    return i >= 0 ? m_parent->m_children[static_cast<size_t>(i)] : nullptr;
}

// Follows last children down to the deepest one; null stays null.
TNode* TNode::LastDescendant(TNode* n)
{
    while (n && n->HasChildren())
        n = n->m_children.back();
    return n;
}

// The node before this one in pre-order: the previous sibling's deepest last descendant, else the
// parent.
TNode* TNode::PrevNode() const
{
    if (TNode* prev = PrevSibling())
        return LastDescendant(prev);
    return m_parent;
}

// Depth-first, the node before its children; answers the first match and visits the whole subtree
// when there is none.
TNode* TNode::FindNode(int32_t id)
{
    if (m_id == id)
        return this;
    for (TNode* child : m_children)
        if (TNode* found = child->FindNode(id))
            return found;
    return nullptr;
}

void TNode::ForEachNode(const std::function<void(TNode*)>& callback)
{
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->ForEachNode(callback);
    callback(this);
}

bool TNode::IsChildOf(const TNode* node, const TNode* parent)
{
    return node && parent && node->m_parent == parent;
}

// The node itself counts, so a node of class c answers itself.
TNode* TNode::FindParentOfClass(TNode* node, TNodeClass c)
{
    while (node && !node->InheritsFrom(c))
        node = node->m_parent;
    return node;
}

TNode* TNode::addModifiedNodes(int delta)
{
    TNode* n = this;
    for (;;) {
        n->m_modifiedNodeCount += delta;
        if (!n->m_parent)
            return n;
        n = n->m_parent;
    }
}

// With vfViewChange set, only the notice goes out. A node already modified skips the count, and
// NoteDocumentEdit climbs from the node itself.
void TNode::Changed()
{
    if (Destroying() || m_beingRead)
        return;
    if (!(m_viewFlags & vfViewChange)) {
        // A node turning modified climbs to the top once for both counts.
        TNode* top = this;
        if (!m_modified) {
            m_modified = true;
            top = addModifiedNodes(1);
        }
        NoteDocumentEdit(top);
    }
    m_nodeLink.Notify(this, nkChanged);
}

// Clearing lowers the counts only when the flag was set, so repeated clears keep them right.
void TNode::SetModified(bool flag)
{
    if (flag) {
        Changed();
    } else if (m_modified) {
        m_modified = false;
        addModifiedNodes(-1);
    }
}

// vfViewChange is on only during Changed, so a view-only change notifies without marking anything
// modified.
void TNode::SetViewFlags(uint8_t flags)
{
    if (flags == m_viewFlags)
        return;
    m_viewFlags = flags | vfViewChange;
    Changed();
    m_viewFlags &= static_cast<uint8_t>(~vfViewChange);
}

void TNode::SetAllowChange(bool flag)
{
    if (flag != m_allowChange) {
        m_allowChange = flag;
        Changed();
    }
}

// The seldom set is created only when an author is stored.
void TNode::SetAuthor(const std::string& text)
{
    if (text != Author()) {
        seldom().Author = text;
        Changed();
    }
}

void TNode::SetTimes(TDateTime creation, TDateTime modification)
{
    m_creationTime = creation;
    m_modificationTime = modification;
}

TNode::TSeldomSet& TNode::seldom()
{
    if (!m_seldom)
        m_seldom = std::make_unique<TSeldomSet>();
    return *m_seldom;
}

const std::string& TNode::Author() const
{
    static const std::string none;
    return m_seldom ? m_seldom->Author : none;
}

const TVariant& TNode::Tag() const
{
    static const TVariant none;
    return m_seldom ? m_seldom->Tag : none;
}

// An empty tag allocates nothing when no seldom set exists yet.
void TNode::SetTag(TVariant tag)
{
    if (m_seldom || !std::holds_alternative<std::monostate>(tag))
        seldom().Tag = std::move(tag);
}

TLinkCollection& TNode::Links()
{
    if (!m_links)
        m_links = std::make_unique<TLinkCollection>();
    return *m_links;
}

// Version 4 and below hold no base fields. Version 5 holds id and AllowChange. Version 6 and later
// add author and times, and a stored id of 0 gets a new one.
void TNode::ReadFields(TValueReader& stream, int version)
{
    if (version <= 4)
        return;
    m_id = stream.ReadInteger();
    m_allowChange = stream.ReadBoolean();
    if (version >= 6) {
        if (m_id == 0)
            m_id = NewNodeId();
        std::string author = stream.ReadString();
        if (!author.empty() || m_seldom)
            seldom().Author = std::move(author);
        m_creationTime = stream.ReadDate();
        m_modificationTime = stream.ReadDate();
    }
}

// The full layout is written whatever the version.
void TNode::WriteFields(TValueWriter& stream, int) const
{
    stream.WriteInteger(m_id);
    stream.WriteBoolean(m_allowChange);
    stream.WriteString(Author());
    stream.WriteDate(m_creationTime);
    stream.WriteDate(m_modificationTime);
}

// Keeps this node's own vfDestroying and drops the source's vfViewChange. Links are copied, or
// cleared when the source has none. Changed is not called.
void TNode::AssignNode(const TNode* source)
{
    if (!source)
        return;
    m_allowChange = source->m_allowChange;
    if (!source->Author().empty() || m_seldom)
        seldom().Author = source->Author();
    m_creationTime = source->m_creationTime;
    m_modificationTime = source->m_modificationTime;
    m_viewFlags = (m_viewFlags & vfDestroying) | (source->m_viewFlags & ~(vfDestroying | vfViewChange));
    if (source->m_links)
        Links().Assign(*source->m_links);
    else if (m_links)
        m_links->Clear();
}

namespace {

// The modified nodes of the subtree by visiting it; holds is cleared at the
// first node whose kept count disagrees.
int visitModified(const TNode* node, bool& holds)
{
    // Post-order, so every descendant's count is checked before its ancestor's.
    int count = node->Modified() ? 1 : 0;
    for (const TNode* child : node->Children())
        count += visitModified(child, holds);
    if (count != node->ModifiedNodeCount())
        holds = false;
    return count;
}

} // namespace

// A null node counts as holding.
bool ModifiedCountsHold(const TNode* node)
{
    bool holds = true;
    if (node)
        visitModified(node, holds);
    return holds;
}

} // namespace pavilo
