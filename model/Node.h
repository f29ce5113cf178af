#pragma once
// TNode: the base of every node of a document tree.
//
// Ownership: a node owns its children, its NodeLink and its Links. Deleting a
// node deletes its subtree and detaches it from its parent. A detached node
// belongs to whoever detached it (the undo history, or the code moving it).
// Tree and property operations never fail, apart from Items and SetIndex with
// an index outside the sibling range (EListError).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/NodeClass.h"
#include "model/NodeLink.h"
#include "model/Variant.h"

namespace pavilo {

class TLinkCollection;
class TStepRecorder;
class TValueReader;
class TValueWriter;

using TDateTime = double; // days since 1899-12-30, time of day as the fraction
using TColor = uint32_t;  // 0x00BBGGRR, or 0x80000000 plus a system colour index

// ViewFlags bits.
enum : uint8_t {
    vfDestroying = 0x01,
    vfSelected = 0x02,
    vfFocused = 0x04,
    vfExpanded = 0x08,
    vfViewChange = 0x40,
};

TDateTime CurrentDateTime();

class TNode {
public:
    TNode();
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;
    virtual ~TNode();

    virtual TNodeClass ClassId() const { return TNodeClass::ncNode; }
    std::string_view ClassName() const { return NodeClassName(ClassId()); }
    bool InheritsFrom(TNodeClass c) const { return ClassInheritsFrom(ClassId(), c); }

    // Tree structure
    TNode* Parent() const { return m_parent; }
    const std::vector<TNode*>& Children() const { return m_children; }
    void SetParent(TNode* newParent);
    void SetIndex(int newIndex);
    int Index() const;
    int Count() const { return static_cast<int>(m_children.size()); }
    TNode* Items(int i) const;
    bool HasChildren() const { return !m_children.empty(); }
    TNode* FirstChild() const { return m_children.empty() ? nullptr : m_children.front(); }
    TNode* NextSibling() const;
    TNode* PrevSibling() const;
    static TNode* LastDescendant(TNode* n);
    TNode* PrevNode() const;
    TNode* FindNode(int32_t id);
    // Post-order: each child's subtree in order, the node itself last.
    void ForEachNode(const std::function<void(TNode*)>& callback);
    static bool IsChildOf(const TNode* node, const TNode* parent);
    static TNode* FindParentOfClass(TNode* node, TNodeClass c);

    // State and values
    virtual void Changed();
    bool Modified() const { return m_modified; }
    void SetModified(bool flag);
    // How many nodes of this subtree, the node itself included, have
    // Modified set. Kept as flags change and as subtrees join and leave
    // (a detached subtree keeps its own), so whether a document holds
    // unsaved changes is known without visiting it.
    int ModifiedNodeCount() const { return m_modifiedNodeCount; }
    uint8_t ViewFlags() const { return m_viewFlags; }
    void SetViewFlags(uint8_t flags);
    // Set by a reader while it builds the node and its subtree from stored
    // bytes: nothing done to the node then is an edit. Changed does nothing
    // (no Modified flag, no count, no document edit, no notice: no one
    // follows a node being read) and children joining it count no edit.
    bool BeingRead() const { return m_beingRead; }
    void SetBeingRead(bool reading) { m_beingRead = reading; }
    bool Destroying() const { return (m_viewFlags & vfDestroying) != 0; }

    int32_t ID() const { return m_id; }
    void SetID(int32_t id) { m_id = id; } // identity is set by the editing code, never a change
    bool AllowChange() const { return m_allowChange; }
    void SetAllowChange(bool flag);
    const std::string& Author() const;
    void SetAuthor(const std::string& text);
    TDateTime CreationTime() const { return m_creationTime; }
    TDateTime ModificationTime() const { return m_modificationTime; }
    void SetTimes(TDateTime creation, TDateTime modification);
    const TVariant& Tag() const;
    void SetTag(TVariant tag);

    // The recorder of the document's structure edits (its transaction manager), or none.
    TStepRecorder* TransactionManager() const { return m_transactionManager; }
    void SetTransactionManager(TStepRecorder* tm) { m_transactionManager = tm; }

    TNodeLink& NodeLink() { return m_nodeLink; }
    TLinkCollection& Links();
    bool HasLinks() const { return m_links != nullptr; }

    // Stream fields of this class and its bases, for the version in force.
    virtual void ReadFields(TValueReader& stream, int version);
    virtual void WriteFields(TValueWriter& stream, int version) const;
    // Copies the settings of another node (never identity or place).
    virtual void AssignNode(const TNode* source);

protected:
    // Property setters share this: store when allowed and different, then Changed.
    template <typename T, typename V>
    void setGated(T& field, V&& value)
    {
        if (m_allowChange && !(field == value)) {
            field = std::forward<V>(value);
            Changed();
        }
    }
    // Small enough to be kept inside a handler slot.
    auto changedHandler()
    {
        return [this] { Changed(); };
    }

private:
    void detachFromParent();
    void attachTo(TNode* newParent);
    // Adds delta to the modified count of this node and of its ancestors;
    // answers the top of the tree.
    TNode* addModifiedNodes(int delta);
    // Children from position on may have moved: their stored places are
    // renewed the next time one of them is asked.
    void childrenMovedFrom(size_t position) const;
    void renumberChildren() const;

    // Small fields together: a document holds many nodes.
    TNode* m_parent = nullptr;
    std::vector<TNode*> m_children;
    // The node's place among its parent's children, trusted only below the
    // parent's m_firstStale; sibling steps on a wide node stay constant time.
    mutable int m_index = -1;
    mutable int m_firstStale = 0;
    int32_t m_id = 0;
    int m_modifiedNodeCount = 0;
    bool m_modified = false;
    bool m_allowChange = true;
    uint8_t m_viewFlags = 0;
    bool m_beingRead = false;
    TDateTime m_creationTime;
    TDateTime m_modificationTime;
    TStepRecorder* m_transactionManager = nullptr;
    TNodeLink m_nodeLink;
    // What most nodes leave empty lives apart, and only once it is set.
    struct TSeldomSet {
        std::string Author;
        TVariant Tag;
    };
    std::unique_ptr<TSeldomSet> m_seldom;
    TSeldomSet& seldom();
    std::unique_ptr<TLinkCollection> m_links;
};

// Whether ModifiedNodeCount of every node of the subtree agrees with a
// visit of its Modified flags: for checks in debug builds and tests; it
// visits the whole subtree.
bool ModifiedCountsHold(const TNode* node);

} // namespace pavilo
