#include "editor/ui/PageInserts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QUrl>

#include <algorithm>

#include "model/DocumentNodes.h"
#include "model/ReferencedFiles.h"

namespace pavilo {

namespace {

QString Attribute(const QString& value)
{
    return value.toHtmlEscaped();
}

// A relative path as a URL path: each segment percent-encoded.
QString RelativeReference(const QString& path)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(path, "/"));
}

} // namespace

QString TableHtml(int rows, int columns)
{
    rows = std::clamp(rows, 1, 100);
    columns = std::clamp(columns, 1, 50);
    QString html = QStringLiteral("<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\">");
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c)
            html += QStringLiteral("<td>&nbsp;</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString TextboxHtml(const QString& text)
{
    return QStringLiteral("<div style=\"position: absolute; left: 40px; top: 40px; padding: 8px 12px; border: 1px solid #c5ced8; "
                          "border-radius: 4px; background: #fffbe6\">%1</div>")
        .arg(text.toHtmlEscaped());
}

QString HyperlinkHtml(const QString& address, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(Attribute(address), (text.isEmpty() ? address : text).toHtmlEscaped());
}

QString ImageHtml(const QString& reference)
{
    return QStringLiteral("<img src=\"%1\" alt=\"\">").arg(Attribute(reference));
}

QString MovieHtml(const QString& reference)
{
    return QStringLiteral("<video src=\"%1\" controls></video>").arg(Attribute(reference));
}

QString JumpHtml(int id, const QString& text)
{
    // The id as the script interface reads it ("id=1a"), so that a node
    // keeps its jumps whatever its title becomes.
    const QString name = QStringLiteral("id=%1").arg(quint32(id), 0, 16);
    // A script address, as the show's own links are written: where the
    // page may run no script (an untrusted document), the link does
    // nothing instead of navigating away.
    return QStringLiteral("<a href=\"javascript:window.external.jumpTo('%1')\">%2</a>")
        .arg(name, text.toHtmlEscaped());
}

TPlacedFile PlaceFileForPage(const QString& picked, const std::string& folder, bool copy)
{
    const QFileInfo file(picked);
    if (!file.isFile())
        return {{}, QObject::tr("The file %1 cannot be read.").arg(picked)};
    if (folder.empty())
        return {QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded), {}};
    const QDir home(QString::fromStdString(folder));
    const QString inside = home.relativeFilePath(file.canonicalFilePath());
    if (!inside.startsWith(QLatin1String("../")) && !QDir::isAbsolutePath(inside))
        return {RelativeReference(inside), {}};
    if (!copy)
        return {QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded), {}};
    // Under its own name, or the first "name-2.ext", "name-3.ext", ... free.
    QString name = file.fileName();
    for (int n = 2; home.exists(name); ++n)
        name = QStringLiteral("%1-%2%3").arg(file.completeBaseName()).arg(n).arg(
            file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix());
    if (!QFile::copy(file.absoluteFilePath(), home.filePath(name)))
        return {{}, QObject::tr("The file %1 cannot be copied into %2.").arg(picked, home.path())};
    return {RelativeReference(name), {}};
}

void ReferToPlacedFile(TNode* page, const TPlacedFile& placed)
{
    const QUrl url(placed.Reference);
    if (url.isLocalFile())
        ReferPickedFile(DocumentOf(page), url.toLocalFile().toStdString());
}

} // namespace pavilo
