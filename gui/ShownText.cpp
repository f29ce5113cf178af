#include "gui/ShownText.h"

#include "base/TextCodec.h"

namespace pavilo {

QString ShownText(std::string_view stored, int limit)
{
    if (limit < 1)
        return QString::fromStdString(text::ToUtf8(stored));
    // A character takes at most four bytes either way; one more than the
    // limit tells whether anything was cut.
    const size_t enough = (static_cast<size_t>(limit) + 1) * 4;
    std::string_view head = stored.substr(0, enough);
    if (head.size() < stored.size()) {
        // Never end inside a UTF-8 sequence: that would make a UTF-8 title
        // look like Windows-1252.
        size_t cut = head.size();
        for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(stored[cut]) & 0xC0) == 0x80; ++back)
            --cut;
        head = stored.substr(0, cut);
    }
    QString shown = QString::fromStdString(text::ToUtf8(head));
    if (shown.size() > limit || head.size() < stored.size()) {
        qsizetype keep = std::min<qsizetype>(shown.size(), limit - 1);
        // Nor inside a surrogate pair.
        if (keep > 0 && shown.at(keep - 1).isHighSurrogate())
            --keep;
        shown = shown.left(keep) + QChar(0x2026);
    }
    return shown;
}

} // namespace pavilo
