/*
 * Exposes a node tree as a one-column Qt item model with one entry per row, built lazily: an
 * entry's children are made only when a view asks for them, and are kept in step with the nodes
 * from then on. Each entry watches its node through a node link whose change callback runs sync.
 * sync either reports a view-state change without touching rows, or turns the node's new child
 * list into Qt remove, move and insert notices through syncChildren. Indexes carry the entry
 * pointer; the root entry has no index, so its children are the top-level rows.
 */
#include "tree/ui/NodeTreeModel.h"

#include <algorithm>
#include <unordered_set>

#include "gui/ShownText.h"
#include "base/TextCodec.h"
#include "model/PVPObjModel.h"

namespace pavilo {

// One row (or the root): the node it stands for, followed through a link,
// and, once a view asked for them, the entries of its children in order.
struct TNodeTreeModel::TEntry {
    TEntry(TEntry* parent, TNode* node) : Parent(parent), Node(node) {}

    // The node while it lives; Node is only the key the entry was made for.
    TNode* Live() const
    {
        // Anything other than the exact node the entry was made for counts as gone, so every
        // caller gets null from a stale entry instead of some other node.
        TNode* n = Link.GetNode();
        return n == Node ? n : nullptr;
    }

    TEntry* Parent;
    TNode* Node;
    // Mirrors the entry's place in its parent's Children, and createIndex relies on it, so it is
    // renumbered after every remove, move and insert.
    int Row = 0;
    // Set once the child entries were built, or were tried for a dead node; until then, rowCount
    // and index build them through fetch.
    bool Fetched = false;
    // A view was told the node has no children, and keeps that until rows
    // are inserted under it.
    bool ToldEmpty = false;
    TNodeLink Link{TLinkOwnerKind::lokWindow};
    std::vector<std::unique_ptr<TEntry>> Children;
};

TNodeTreeModel::TNodeTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TNodeTreeModel::~TNodeTreeModel() = default;

void TNodeTreeModel::SetRootNode(TNode* root)
{
    beginResetModel();
    m_root.reset(root ? makeEntry(nullptr, root) : nullptr);
    endResetModel();
}

TNode* TNodeTreeModel::RootNode() const
{
    return m_root ? m_root->Live() : nullptr;
}

TNodeTreeModel::TEntry* TNodeTreeModel::makeEntry(TEntry* parent, TNode* node) const
{
    auto* entry = new TEntry(parent, node);
    entry->Link.SetTarget(&node->NodeLink());
    auto* self = const_cast<TNodeTreeModel*>(this);
    // The callback lives in the entry's own link, which is a member of the entry, so it cannot
    // outlive the entry it points to; every change to the node lands in sync for this entry.
    entry->Link.OnChange = [self, entry](TNodeLink&) { self->sync(entry); };
    return entry;
}

void TNodeTreeModel::fetch(TEntry* entry) const
{
    if (entry->Fetched)
        return;
    // Marked before the liveness check, so a dead node is never asked again and stays childless.
    entry->Fetched = true;
    TNode* node = entry->Live();
    if (!node)
        return;
    const auto& children = node->Children();
    entry->Children.reserve(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        entry->Children.emplace_back(makeEntry(entry, children[i]));
        entry->Children.back()->Row = static_cast<int>(i);
    }
}

TNodeTreeModel::TEntry* TNodeTreeModel::entryOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TEntry*>(index.internalPointer()) : m_root.get();
}

QModelIndex TNodeTreeModel::indexOf(const TEntry* entry) const
{
    if (!entry || entry == m_root.get())
        return {};
    return createIndex(entry->Row, 0, const_cast<TEntry*>(entry));
}

TNode* TNodeTreeModel::NodeOf(const QModelIndex& index) const
{
    const TEntry* entry = index.isValid() ? entryOf(index) : nullptr;
    return entry ? entry->Live() : nullptr;
}

QModelIndex TNodeTreeModel::IndexOf(const TNode* node) const
{
    TNode* root = RootNode();
    if (!node || !root || node == root)
        return {};
    std::vector<const TNode*> path;
    // Walks up to the root, and reaching a null parent means the node lies outside this tree.
    // Example: node C at index 2 under B, which is at index 0 under the root, gives the path C, B;
    // the descent then takes the root's row 0 for B and B's row 2 for C.
    for (const TNode* n = node; n != root; n = n->Parent()) {
        if (!n)
            return {}; // outside the tree
        path.push_back(n);
    }
    TEntry* entry = m_root.get();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        // Building each level on the way down makes the target row exist even when no view opened
        // its ancestors; a row whose key differs from the node at that index means the entries are
        // out of step, and no index is given.
        fetch(entry);
        const int row = (*it)->Index();
        if (row < 0 || row >= static_cast<int>(entry->Children.size()) ||
            entry->Children[static_cast<size_t>(row)]->Node != *it)
            return {};
        entry = entry->Children[static_cast<size_t>(row)].get();
    }
    return indexOf(entry);
}

QString TNodeTreeModel::Caption(const TNode* node)
{
    if (!node)
        return QStringLiteral("[Node]");
    if (node->InheritsFrom(TNodeClass::ncPVNode))
        return ShownText(static_cast<const TPVNode*>(node)->Title());
    const std::string_view name = node->ClassName();
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QModelIndex TNodeTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    TEntry* entry = entryOf(parent);
    if (!entry || column != 0 || row < 0)
        return {};
    fetch(entry);
    if (row >= static_cast<int>(entry->Children.size()))
        return {};
    return createIndex(row, 0, entry->Children[static_cast<size_t>(row)].get());
}

QModelIndex TNodeTreeModel::parent(const QModelIndex& child) const
{
    const TEntry* entry = child.isValid() ? entryOf(child) : nullptr;
    return entry ? indexOf(entry->Parent) : QModelIndex();
}

int TNodeTreeModel::rowCount(const QModelIndex& parent) const
{
    TEntry* entry = entryOf(parent);
    if (!entry || parent.column() > 0)
        return 0;
    fetch(entry);
    return static_cast<int>(entry->Children.size());
}

int TNodeTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TNodeTreeModel::hasChildren(const QModelIndex& parent) const
{
    TEntry* entry = entryOf(parent);
    if (!entry || parent.column() > 0)
        return false;
    // Before fetching, the node itself is asked, so no entries are built; a "no" is remembered in
    // ToldEmpty, which sync checks when a first child arrives.
    if (entry->Fetched)
        return !entry->Children.empty();
    TNode* node = entry->Live();
    const bool has = node && node->HasChildren();
    entry->ToldEmpty = !has;
    return has;
}

QVariant TNodeTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    TNode* node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return Caption(node);
    case Qt::EditRole:
        return node && node->InheritsFrom(TNodeClass::ncPVNode) ? Caption(node) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags TNodeTreeModel::flags(const QModelIndex& index) const
{
    TNode* node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // Every living row can be dragged and dropped onto; only a content node that allows change can
    // be renamed in place.
    if (node->InheritsFrom(TNodeClass::ncPVNode) && node->AllowChange())
        f |= Qt::ItemIsEditable;
    return f;
}

void TNodeTreeModel::sync(TEntry* entry)
{
    TNode* node = entry->Live();
    if (!node) {
        // Rows of a node that goes leave with its parent's notice; only the
        // root's going empties the model.
        if (entry == m_root.get())
            SetRootNode(nullptr);
        return;
    }
    // A view-state change only asks views to redraw through ViewStateChanged; children are neither
    // compared nor touched.
    if (node->ViewFlags() & vfViewChange) {
        if (const QModelIndex at = indexOf(entry); at.isValid())
            emit ViewStateChanged(at);
        return;
    }
    if (!entry->Fetched && entry->ToldEmpty && node->HasChildren()) {
        // The first child of a row never opened: its rows are announced,
        // or the view goes on drawing it childless and will not open it.
        entry->Fetched = true;
        entry->ToldEmpty = false;
    }
    if (entry->Fetched)
        syncChildren(entry, node);
    // A node that changed its place among its siblings tells only itself.
    // While it stays a child of the same parent its entry stays too.
    TEntry* parent = entry->Parent;
    // Example: a node moved from index 1 to 3 under the same parent has Row 1 against Index 3, so
    // the parent's rows are synced, which moves this row.
    if (parent && parent->Fetched)
        if (TNode* parentNode = parent->Live(); parentNode && node->Parent() == parentNode && node->Index() != entry->Row)
            syncChildren(parent, parentNode);
    if (const QModelIndex at = indexOf(entry); at.isValid())
        emit dataChanged(at, at);
}

void TNodeTreeModel::syncChildren(TEntry* entry, TNode* node)
{
    auto& rows = entry->Children;
    const std::vector<TNode*>& now = node->Children();
    const QModelIndex parentIndex = indexOf(entry);
    // A row matches a node only while its key is that node and that node still lives, so a dead
    // row is never kept as unchanged in the trimmed ends.
    auto same = [](const std::unique_ptr<TEntry>& e, const TNode* n) { return e->Node == n && e->Live() == n; };

    // Only the stretch between the unchanged ends can differ.
    size_t first = 0;
    while (first < rows.size() && first < now.size() && same(rows[first], now[first]))
        ++first;
    size_t rowsEnd = rows.size(), nowEnd = now.size();
    while (rowsEnd > first && nowEnd > first && same(rows[rowsEnd - 1], now[nowEnd - 1]))
        --rowsEnd, --nowEnd;
    if (first == rowsEnd && first == nowEnd)
        return;

    // Rows whose node left (or went) go, a run at a time from the end.
    std::unordered_set<const TNode*> staying(now.begin() + static_cast<std::ptrdiff_t>(first),
                                             now.begin() + static_cast<std::ptrdiff_t>(nowEnd));
    // Walking down from the end keeps the indices of the rows not yet visited valid; each maximal
    // run of leaving rows becomes one remove notice, and rowsEnd shrinks by the run's length.
    for (size_t i = rowsEnd; i > first;) {
        size_t last = i - 1;
        if (staying.count(rows[last]->Node) && rows[last]->Live()) {
            --i;
            continue;
        }
        size_t begin = last;
        while (begin > first && !(staying.count(rows[begin - 1]->Node) && rows[begin - 1]->Live()))
            --begin;
        beginRemoveRows(parentIndex, static_cast<int>(begin), static_cast<int>(last));
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(begin), rows.begin() + static_cast<std::ptrdiff_t>(last + 1));
        for (size_t k = begin; k < rows.size(); ++k)
            rows[k]->Row = static_cast<int>(k);
        endRemoveRows();
        rowsEnd -= last + 1 - begin;
        i = begin;
    }

    // Then each place in child order: a row moved up from further down, or
    // a new row.
    for (size_t i = first; i < nowEnd; ++i) {
        // Example: rows A B C D against children A C E B D leave rows B C against C E B after
        // trimming; at place 1, C is found at row 2 and moved up; at place 2, E is not found
        // before rowsEnd and is inserted; place 3 already holds B.
        if (i < rows.size() && rows[i]->Node == now[i])
            continue;
        size_t j = i + 1;
        while (j < rowsEnd && rows[j]->Node != now[i])
            ++j;
        if (j < rowsEnd) {
            // The row moves up, so the destination is row i counted before the move, as Qt's move
            // notice expects; rotate then puts row j at i and shifts the rows in between down by
            // one.
            beginMoveRows(parentIndex, static_cast<int>(j), static_cast<int>(j), parentIndex, static_cast<int>(i));
            std::rotate(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.begin() + static_cast<std::ptrdiff_t>(j),
                        rows.begin() + static_cast<std::ptrdiff_t>(j + 1));
            for (size_t k = i; k <= j; ++k)
                rows[k]->Row = static_cast<int>(k);
            endMoveRows();
        } else {
            beginInsertRows(parentIndex, static_cast<int>(i), static_cast<int>(i));
            // A node not found among the remaining rows gets a new entry that watches it from now
            // on, and rowsEnd grows so later searches still cover every old row.
            rows.emplace(rows.begin() + static_cast<std::ptrdiff_t>(i), makeEntry(entry, now[i]));
            for (size_t k = i; k < rows.size(); ++k)
                rows[k]->Row = static_cast<int>(k);
            ++rowsEnd;
            endInsertRows();
        }
    }
}

} // namespace pavilo
