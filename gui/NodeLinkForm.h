#pragma once
// TNodeLinkForm: what every node view shares. A view owns one TNodeLink and
// follows a node through it; it never keeps a node pointer beyond one call.
// Notices are collected in PendingUpdate and carried out by UpdateView when
// the view's delay timer fires.
//
// A mixin beside the Qt class of the view (QWidget, QDialog), so that the
// active-view walk of the main window finds it with dynamic_cast.

#include <memory>

#include "model/NodeLink.h"

namespace pavilo {

class TFileCollectionItem;
class TNode;
class TTransactionManager;

// UpdateView kinds: nothing, captions, visibility and size, everything.
enum TUpdateKind : int { ukNone = 0, ukCaptions = 1, ukAll = 2 };

class TNodeLinkForm {
public:
    TNodeLinkForm();
    TNodeLinkForm(const TNodeLinkForm&) = delete;
    TNodeLinkForm& operator=(const TNodeLinkForm&) = delete;
    virtual ~TNodeLinkForm();

    TNodeLink& NodeLink() { return *m_nodeLink; }
    // The node reached through NodeLink, or none.
    TNode* Node() const { return m_nodeLink->GetNode(); }
    // The open document the view belongs to, or none.
    TFileCollectionItem* FileItem() const { return m_fileItem; }
    void SetFileItem(TFileCollectionItem* item) { m_fileItem = item; }
    // That document's transaction manager, or none.
    TTransactionManager* TransactionManager() const;

    // 0 nothing, 1 captions, visibility and size, 2 everything.
    virtual void UpdateView(int kind) {}
    // The kind still to be done when the delay timer fires; a larger kind
    // is never lowered.
    int PendingUpdate = ukNone;
    void RaisePending(int kind)
    {
        if (kind > PendingUpdate)
            PendingUpdate = kind;
    }

protected:
    // NodeLink's change handler; the base does nothing.
    virtual void NodeLinkChanged() {}
    // For a view that follows a tree's current node: raises PendingUpdate as
    // the notice asks (a node gone, or another change of the current node:
    // captions; the current node's view-state change: everything) and says
    // whether the view's delay timer restarts. Other nodes' notices are
    // ignored.
    bool NoteCurrentNodeChange();
    // What a view's delay timer does when it fires: the pending update, and
    // nothing while the view is out of sight (it keeps the update for later).
    void RunPendingUpdate(bool visible)
    {
        if (!visible)
            return;
        UpdateView(PendingUpdate);
        PendingUpdate = ukNone;
    }

private:
    std::unique_ptr<TNodeLink> m_nodeLink;
    TFileCollectionItem* m_fileItem = nullptr;
};

} // namespace pavilo
