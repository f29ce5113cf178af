/*
 * Picks the local files ending in .pvp or .pvt from dropped data; no data or no URLs gives an
 * empty list.
 */
#include "documents/ui/DocumentDrops.h"

#include <QMimeData>
#include <QUrl>

#include "base/Paths.h"

namespace pavilo {

QStringList DroppedDocumentPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        const std::string path = url.toLocalFile().toStdString();
        // URLs that are not local files are left out.
        if (url.isLocalFile() && (HasExtension(path, ".pvp") || HasExtension(path, ".pvt")))
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace pavilo
