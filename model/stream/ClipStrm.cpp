/*
 * Carries node records between the model and a clipboard service. A copy writes the record into a
 * write-mode TClipboardStream and sets beside it a trust mark hashed from those same bytes; the
 * stream's destructor then publishes the record, then the mark. A paste reads the record from a
 * read-mode stream first, then checks the mark against the bytes read. DuplicateNode makes the
 * same round trip in memory.
 */
#include "model/stream/ClipStrm.h"

#include "base/Sha256.h"
#include "model/DocumentNodes.h"
#include "model/stream/StrmPers.h"

#include <exception>

namespace pavilo {

// Numbers follow first registration: the first name gets 0xC000 and the next 0xC001, and a name
// asked for again gets its first number back.
uint16_t TMemoryClipboard::RegisterFormat(std::string_view name)
{
    auto it = m_formats.find(name);
    if (it != m_formats.end())
        return it->second;
    // Private formats of the platform start high.
    uint16_t number = static_cast<uint16_t>(0xC000 + m_formats.size());
    m_formats.emplace(std::string(name), number);
    return number;
}

std::optional<std::string> TMemoryClipboard::GetBlock(uint16_t format)
{
    auto it = m_blocks.find(format);
    if (it == m_blocks.end())
        return std::nullopt;
    return it->second;
}

// Clearing first means no older trust mark can stay beside new content.
bool TMemoryClipboard::SetBlock(uint16_t format, std::string block)
{
    m_blocks.clear();
    m_blocks[format] = std::move(block);
    return true;
}

bool TMemoryClipboard::AddBlock(uint16_t format, std::string block)
{
    m_blocks[format] = std::move(block);
    return true;
}

// Because this goes through SetBlock, foreign content drops any node record and trust mark held
// before.
void TMemoryClipboard::SetForeign(uint16_t format, std::string block)
{
    SetBlock(format, std::move(block));
}

// The exception count taken here lets the destructor tell unwinding from a normal end. In write
// mode m_bytes stays empty, and the content lives in the writer.
TClipboardStream::TClipboardStream(IClipboardService& clipboard, uint16_t format, TMode mode)
    : m_clipboard(clipboard), m_format(format), m_mode(mode), m_uncaught(std::uncaught_exceptions())
{
    if (mode == cmRead) {
        if (std::optional<std::string> block = clipboard.GetBlock(format))
            m_bytes = std::move(*block);
    }
}

TClipboardStream::~TClipboardStream()
{
    // A record cut short by a failure is not published; the clipboard keeps
    // what it had.
    if (m_mode != cmWrite || std::uncaught_exceptions() > m_uncaught)
        return;
    try {
        // A companion never lands beside content that is not the stream's.
        if (m_clipboard.SetBlock(m_format, m_writer.TakeBytes()) && m_companion)
            m_clipboard.AddBlock(m_companion->first, std::move(m_companion->second));
    } catch (...) {
        // The block is dropped; the clipboard keeps what it had.
    }
}

void TClipboardStream::SetCompanion(uint16_t format, std::string block)
{
    m_companion.emplace(format, std::move(block));
}

bool FromTrustedDocument(const TNode* node)
{
    return !IsRestricted(const_cast<TNode*>(node));
}

namespace {

constexpr std::string_view kTrustedMark = "trusted ";
constexpr std::string_view kRestrictedMark = "restricted";

} // namespace

// A trusted mark is "trusted " followed by the record's SHA-256 in hex; a restricted mark carries
// no hash.
std::string NodeTrustMark(std::string_view record, bool trusted)
{
    return trusted ? std::string(kTrustedMark) + Sha256Hex(record) : std::string(kRestrictedMark);
}

// Both the prefix and the hash must match, so an empty mark, "restricted" or a mark made for other
// bytes all fail.
bool TrustMarkVouches(std::string_view mark, std::string_view record)
{
    return mark.substr(0, kTrustedMark.size()) == kTrustedMark && mark.substr(kTrustedMark.size()) == Sha256Hex(record);
}

// The mark is hashed from the writer's bytes, which the stream's destructor publishes when this
// function ends, so the mark names exactly the record beside it. A throw while writing publishes
// nothing.
void CopyNodeToClipboard(IClipboardService& clipboard, const TNode* node)
{
    TClipboardStream stream(clipboard, clipboard.RegisterFormat(kNodeClipboardFormatName), TClipboardStream::cmWrite);
    WriteNodeToStream(stream.Writer(), node);
    stream.SetCompanion(clipboard.RegisterFormat(kNodeTrustFormatName),
                        NodeTrustMark(stream.Writer().Bytes(), FromTrustedDocument(node)));
}

std::unique_ptr<TNode> PasteNodeFromClipboard(IClipboardService& clipboard)
{
    return PasteNodeWithTrust(clipboard).Node;
}

TPastedNode PasteNodeWithTrust(IClipboardService& clipboard)
{
    TClipboardStream stream(clipboard, clipboard.RegisterFormat(kNodeClipboardFormatName), TClipboardStream::cmRead);
    TValueReader reader(stream.Bytes(), "clipboard", kCurrentVersion);
    TPastedNode pasted;
    pasted.Node = ReadNodeFromStream(reader);
    // The mark is read after the record: content that changes in between
    // brings a mark made for other bytes, which vouches for nothing.
    const std::optional<std::string> mark = clipboard.GetBlock(clipboard.RegisterFormat(kNodeTrustFormatName));
    // A missing mark becomes an empty string, which never vouches.
    pasted.Trusted = TrustMarkVouches(mark.value_or(std::string()), stream.Bytes());
    return pasted;
}

bool ClipboardHasNode(IClipboardService& clipboard)
{
    return clipboard.HasFormat(clipboard.RegisterFormat(kNodeClipboardFormatName));
}

std::unique_ptr<TNode> DuplicateNode(const TNode* node)
{
    TValueWriter writer;
    WriteNodeToStream(writer, node);
    TValueReader reader(writer.Bytes(), "copy", kCurrentVersion);
    return ReadNodeFromStream(reader);
}

} // namespace pavilo
