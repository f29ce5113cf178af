/*
 * Loads the tree's own images and cursors from compiled-in resources, registered once on first
 * use, and turns a document's stored pictures into pixmaps. Both kinds pass through QPixmapCache:
 * built-in images are cached under their resource path, and document pictures under a key made
 * from format, byte count, a hash of the bytes and the keying. Equal content therefore decodes
 * once for as long as the cache holds it. TreeImageOf maps a node's class to an image number, and
 * TreeImage turns that number into a pixmap.
 */
#include "tree/ui/TreeArtwork.h"

#include <QHash>
#include <QImage>
#include <QPixmapCache>

#include "model/Node.h"
#include "model/Picture.h"

// Resources of a static library are registered by name.
static void initTreeResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stays at file scope.
    Q_INIT_RESOURCE(tree);
}

namespace pavilo {

namespace {

QString resourceOf(int image)
{
    // Numbers without a case, such as 4 or 6, give an empty path, and TreeImage returns a null
    // pixmap for them.
    switch (image) {
    case tiPage:
        return QStringLiteral(":/tree/page.png");
    case tiApplication:
        return QStringLiteral(":/tree/application.png");
    case tiLink:
        return QStringLiteral(":/tree/link.png");
    case tiOther:
        return QStringLiteral(":/tree/element.png");
    case tiReadOnly:
        return QStringLiteral(":/tree/readonly.png");
    case tiCollapsed:
        return QStringLiteral(":/tree/collapsed.png");
    case tiExpanded:
        return QStringLiteral(":/tree/expanded.png");
    case tiWizard:
        return QStringLiteral(":/tree/wizard.png");
    default:
        return {};
    }
}

void ensureResources()
{
    // A function-local static runs its initializer exactly once, so the resources are registered
    // on the first call of TreeImage or TreeCursor.
    static const bool done = [] {
        initTreeResources();
        return true;
    }();
    (void)done;
}

const char* formatOf(const std::string& imageClass)
{
    if (imageClass == "TBitmap")
        return "BMP";
    if (imageClass == "TJPEGImage")
        return "JPEG";
    if (imageClass == "TIcon")
        return "ICO";
    return nullptr; // metafiles are not drawn here
}

} // namespace

QPixmap TreeImage(int image)
{
    ensureResources();
    const QString path = resourceOf(image);
    if (path.isEmpty())
        return {};
    QPixmap pixmap;
    // A pixmap the cache has evicted is loaded again; a failed load caches the null pixmap.
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

TTreeImage TreeImageOf(const TNode* node)
{
    if (!node)
        return tiOther;
    // The tests run in order, so a class inheriting both ncPageNode and an earlier class gets the
    // earlier image.
    if (node->InheritsFrom(TNodeClass::ncApplicationNode))
        return tiApplication;
    if (node->InheritsFrom(TNodeClass::ncPageWizardNode) || node->InheritsFrom(TNodeClass::ncElementWizardNode))
        return tiWizard;
    if (node->InheritsFrom(TNodeClass::ncURLNode))
        return tiLink;
    if (node->InheritsFrom(TNodeClass::ncPageNode))
        return tiPage;
    return tiOther;
}

namespace {

// The picture decoded, with its key colour transparent when keyed; cached
// per content and keying.
QPixmap decodedPicture(const TPicture& picture, bool keyed)
{
    if (picture.Empty())
        return {};
    const char* format = formatOf(picture.ImageClass());
    if (!format)
        return {};
    // Keying applies only to bitmaps; a JPEG or icon passed to GlyphPixmap is drawn unkeyed.
    keyed = keyed && picture.ImageClass() == "TBitmap";
    const std::string_view bytes = picture.ImageBytes();
    // fromRawData wraps the picture's bytes without copying them; they are only read during this
    // call.
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // A keyed 1024-byte bitmap whose bytes hash to 3f2a gets the key
    // "pavilo-picture:BMP:1024:3f2a:k".
    const QString key = QStringLiteral("pavilo-picture:%1:%2:%3:%4")
                            .arg(QLatin1String(format))
                            .arg(bytes.size())
                            .arg(qHash(data), 0, 16)
                            .arg(keyed ? 'k' : 'p');
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image;
    // Without a format, Qt guesses the format from the bytes themselves.
    if (!image.loadFromData(data, format))
        image.loadFromData(data); // a picture stored under another class's name
    if (keyed && !image.isNull()) {
        // The key colour is read before the conversion; every pixel equal to it becomes fully
        // transparent.
        const QRgb transparent = image.pixel(0, image.height() - 1);
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] == transparent)
                    line[x] = qRgba(0, 0, 0, 0);
        }
    }
    // A failed decode leaves a null image, and the resulting null pixmap is cached under the key
    // as well.
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QPixmap PicturePixmap(const TPicture& picture)
{
    return decodedPicture(picture, false);
}

QPixmap GlyphPixmap(const TPicture& picture)
{
    return decodedPicture(picture, true);
}

QCursor TreeCursor(TTreeCursor cursor)
{
    ensureResources();
    static const QCursor plus(QPixmap(QStringLiteral(":/tree/plusarrow.png")), 1, 1);
    static const QCursor minus(QPixmap(QStringLiteral(":/tree/minusarrow.png")), 1, 1);
    // Any value other than tcPlusArrow gets the minus cursor.
    return cursor == tcPlusArrow ? plus : minus;
}

} // namespace pavilo
