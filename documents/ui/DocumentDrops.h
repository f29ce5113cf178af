#pragma once
// Documents dragged from the file manager: the dropped files that are
// presentations or toolboxes, to open as "&Open..." would.

#include <QStringList>

class QMimeData;

namespace pavilo {

QStringList DroppedDocumentPaths(const QMimeData* data);
inline bool HasDroppableDocuments(const QMimeData* data)
{
    return !DroppedDocumentPaths(data).isEmpty();
}

} // namespace pavilo
