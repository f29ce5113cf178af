/*
 * Builds the drag object and reads node records out of drops. The constructor writes the node's
 * subtree into m_stream once. It offers the same bytes under the node format, with a trust mark
 * computed from those bytes beside them. g_active holds the most recently built drag object until
 * that object is destroyed. NodeRecordOf reads this process's own object directly and reads any
 * other data through the MIME formats.
 */
#include "tree/ui/NodeDragObject.h"

#include "model/Node.h"
#include "model/stream/StrmPers.h"
#include "model/stream/ValueStream.h"
#include "tree/ui/NodeTreeView.h"

namespace pavilo {

namespace {
TNodeDragObject* g_active = nullptr;
}

TNodeDragObject::TNodeDragObject(TNode* node, TNodeTreeView* source)
    : m_trusted(FromTrustedDocument(node)), m_source(source)
{
    TValueWriter writer;
    WriteNodeToStream(writer, node);
    m_stream = writer.TakeBytes();
    // The node is held through a link rather than a plain pointer, so Node() reads none once the
    // node is destroyed.
    m_node.SetTarget(&node->NodeLink());
    setData(NodeMimeFormat(),
            QByteArray(m_stream.data(), static_cast<qsizetype>(m_stream.size())));
    setData(NodeTrustMimeFormat(), QByteArray::fromStdString(NodeTrustMark(m_stream, m_trusted)));
    // A newer object replaces the active one. The destructor clears g_active only while it still
    // points at this object.
    g_active = this;
}

TNodeDragObject::~TNodeDragObject()
{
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

TDropRecord NodeRecordOf(const QMimeData* data)
{
    if (!data)
        return {};
    // The own drag object hands over the stream and trust it took when the drag began, and no
    // bytes are fetched.
    if (auto* drag = qobject_cast<const TNodeDragObject*>(data))
        return {drag->Stream(), drag->Trusted()};
    const QString format = NodeMimeFormat();
    if (!data->hasFormat(format))
        return {};
    const QByteArray bytes = data->data(format);
    // A block over 64 MiB counts as carrying no record, so the drop refuses it.
    if (bytes.size() > kMaxForeignRecord)
        return {};
    TDropRecord record{std::string(bytes.constData(), static_cast<size_t>(bytes.size()))};
    // Fetched only when offered: each fetch from another program is a transfer.
    if (data->hasFormat(NodeTrustMimeFormat()))
        record.Trusted = TrustMarkVouches(data->data(NodeTrustMimeFormat()).toStdString(), record.Record);
    return record;
}

} // namespace pavilo
