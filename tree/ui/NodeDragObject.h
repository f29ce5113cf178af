#pragma once
// TNodeDragObject: what a structure tree drags. It carries the dragged
// node's record (its whole subtree, as on the clipboard) under the node
// MIME format, and beside it, as on the clipboard, the trust mark of the
// document it comes from, so any tree, in this program or another, can read
// a copy and knows its trust; inside the program it also leads to the
// dragged node itself and the view it came from, so a drop within one
// document can move the node.
//
// One drag runs at a time: the object being dragged is Active() from its
// creation until it is destroyed. It follows the dragged node through a
// link, so a node destroyed during the drag reads as none.

#include <QMimeData>
#include <QPointer>

#include <functional>
#include <string>

#include "model/NodeLink.h"
#include "model/stream/ClipStrm.h"

namespace pavilo {

class TNode;
class TNodeTreeView;

// The MIME format of a node record in drags, named as on the clipboard.
inline QString NodeMimeFormat()
{
    return QString::fromLatin1(kNodeClipboardFormatName.data(), static_cast<qsizetype>(kNodeClipboardFormatName.size()));
}
// The MIME format of the trust mark beside it, named as on the clipboard.
inline QString NodeTrustMimeFormat()
{
    return QString::fromLatin1(kNodeTrustFormatName.data(), static_cast<qsizetype>(kNodeTrustFormatName.size()));
}

class TNodeDragObject : public QMimeData {
    Q_OBJECT

public:
    // Writes node's record; source is the view the drag starts from.
    TNodeDragObject(TNode* node, TNodeTreeView* source);
    ~TNodeDragObject() override;

    // The drag in progress in this process, or none.
    static TNodeDragObject* Active();

    // The node record, as the drop side reads it.
    const std::string& Stream() const { return m_stream; }
    // Whether the dragged node's document was trusted when the drag began.
    bool Trusted() const { return m_trusted; }
    // The dragged node, none once it is gone.
    TNode* Node() const { return m_node.GetNode(); }
    TNodeTreeView* Source() const { return m_source; }

    // Called when the drag ends: accepted is whether a tree took the drop,
    // at the point given in the target's coordinates.
    std::function<void(TNodeDragObject& drag, bool accepted)> OnEndDrag;
    void EndDrag(bool accepted);

private:
    std::string m_stream;
    bool m_trusted = false;
    TNodeLink m_node{TLinkOwnerKind::lokWindow};
    QPointer<TNodeTreeView> m_source;
};

// The largest node record taken from another program; a larger block is
// refused as carrying none.
inline constexpr qsizetype kMaxForeignRecord = 64 * 1024 * 1024;

// A node record a drop carries, and whether its trust mark vouches for it.
struct TDropRecord {
    std::string Record;
    bool Trusted = false;
};

// The node record of a drop that came from another process (or a plain
// QMimeData), empty when it carries none or too much; without a trust
// mark that vouches for it, restricted.
TDropRecord NodeRecordOf(const QMimeData* data);

} // namespace pavilo
