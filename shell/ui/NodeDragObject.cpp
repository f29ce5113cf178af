/*
 * Carries a node through drag and drop. The constructor writes the node into a byte record, offers
 * that record under the node mime format, links to the node itself, and registers the object as
 * the active drag until it is destroyed. NodeRecordOf returns the record from this object
 * directly, or else from the format's bytes, up to a size limit.
 */
#include "shell/ui/NodeDragObject.h"

#include "model/Node.h"
#include "model/stream/StrmPers.h"
#include "model/stream/ValueStream.h"
#include "shell/ui/NodeTreeView.h"

namespace pavilo {

namespace {
TNodeDragObject* g_active = nullptr;
}

TNodeDragObject::TNodeDragObject(TNode* node, TNodeTreeView* source) : m_source(source)
{
    TValueWriter writer;
    WriteNodeToStream(writer, node);
    m_stream = writer.TakeBytes();
    m_node.SetTarget(&node->NodeLink());
    setData(NodeMimeFormat(),
            QByteArray(m_stream.data(), static_cast<qsizetype>(m_stream.size())));
    g_active = this;
}

TNodeDragObject::~TNodeDragObject()
{
    // A later drag may have replaced this one as the active drag, so this object clears only its
    // own registration.
    if (g_active == this)
        g_active = nullptr;
}

TNodeDragObject* TNodeDragObject::Active()
{
    return g_active;
}

void TNodeDragObject::EndDrag(bool accepted)
{
    if (OnEndDrag)
        OnEndDrag(*this, accepted);
}

std::string NodeRecordOf(const QMimeData* data)
{
    if (!data)
        return {};
    if (auto* drag = qobject_cast<const TNodeDragObject*>(data))
        return drag->Stream();
    const QString format = NodeMimeFormat();
    if (!data->hasFormat(format))
        return {};
    const QByteArray bytes = data->data(format);
    // Bytes from another source that are larger than kMaxForeignRecord count as no record at all.
    if (bytes.size() > kMaxForeignRecord)
        return {};
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace pavilo
