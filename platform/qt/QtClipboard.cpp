/*
 * Maps the model's numeric clipboard formats onto MIME types of the Qt clipboard. RegisterFormat
 * hands out numbers and keeps both directions in two hashes. The block methods turn a number back
 * into its MIME name before touching the application's clipboard. A number never registered has an
 * empty name, so HasFormat, SetBlock and AddBlock refuse it.
 */
#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace pavilo {

uint16_t TQtClipboard::RegisterFormat(std::string_view name)
{
    QString mime = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    auto it = m_numbers.constFind(mime);
    if (it != m_numbers.constEnd())
        return *it;
    // Numbers follow registration order from 0xC000: the first name gets 0xC000, the second
    // 0xC001. A name registered again returns its earlier number.
    auto number = static_cast<uint16_t>(0xC000 + m_numbers.size());
    m_numbers.insert(mime, number);
    m_names.insert(number, mime);
    return number;
}

QString TQtClipboard::mimeOf(uint16_t format) const
{
    return m_names.value(format);
}

bool TQtClipboard::HasFormat(uint16_t format)
{
    QString mime = mimeOf(format);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return !mime.isEmpty() && data && data->hasFormat(mime);
}

std::optional<std::string> TQtClipboard::GetBlock(uint16_t format)
{
    if (!HasFormat(format))
        return std::nullopt;
    // HasFormat has already made sure mimeData is not null.
    QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(mimeOf(format));
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool TQtClipboard::SetBlock(uint16_t format, std::string block)
{
    QString mime = mimeOf(format);
    if (mime.isEmpty())
        return false;
    auto* data = new QMimeData; // the clipboard takes it over
    data->setData(mime, QByteArray(block.data(), static_cast<qsizetype>(block.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool TQtClipboard::AddBlock(uint16_t format, std::string block)
{
    QString mime = mimeOf(format);
    if (mime.isEmpty())
        return false;
    // The clipboard's content is replaced as a whole: the new content takes
    // every format of the old one along.
    auto* data = new QMimeData;
    // Every other format is copied; the one being added is taken from block instead.
    if (const QMimeData* held = QGuiApplication::clipboard()->mimeData())
        for (const QString& other : held->formats())
            if (other != mime)
                data->setData(other, held->data(other));
    data->setData(mime, QByteArray(block.data(), static_cast<qsizetype>(block.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

} // namespace pavilo
