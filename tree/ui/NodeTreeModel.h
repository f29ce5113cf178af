#pragma once
// TNodeTreeModel: the structure tree's item model over a document's node
// tree.
//
// The rows under an index are the children of its node; the top-level rows
// are the children of the root node. Entries are made when a view first
// asks for the rows of a node, and each entry follows its node through a
// window link, so the model never keeps a node alive and never reads a node
// that is gone. A notice of a node turns into the matching removed,
// inserted or moved rows (its children are compared with the entry's last
// list) and a data change of its own row; the model is reset only when the
// root node changes or goes. View state (selected, focused, expanded) stays
// in the nodes' ViewFlags: a view-state notice only reports
// ViewStateChanged.

#include <QAbstractItemModel>

#include <memory>
#include <vector>

#include "model/NodeLink.h"

namespace pavilo {

class TNode;

class TNodeTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TNodeTreeModel(QObject* parent = nullptr);
    ~TNodeTreeModel() override;

    // The root node shown (its children are the top-level rows), or none.
    void SetRootNode(TNode* root);
    TNode* RootNode() const;

    // The node of a row, valid for the current call only; none for an
    // invalid index or a node that is gone.
    TNode* NodeOf(const QModelIndex& index) const;
    // The row of a node under the root (entries on the way are made); an
    // invalid index for the root itself or a node outside the tree.
    QModelIndex IndexOf(const TNode* node) const;

    // The text of a row: a content node's title, else its class name.
    static QString Caption(const TNode* node);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A node's selected, focused or expanded bit changed.
    void ViewStateChanged(const QModelIndex& index);

private:
    struct TEntry;
    TEntry* entryOf(const QModelIndex& index) const;
    QModelIndex indexOf(const TEntry* entry) const;
    TEntry* makeEntry(TEntry* parent, TNode* node) const;
    void fetch(TEntry* entry) const;
    void sync(TEntry* entry);
    void syncChildren(TEntry* entry, TNode* node);

    std::unique_ptr<TEntry> m_root;
};

} // namespace pavilo
