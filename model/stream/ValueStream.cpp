/*
 * Reads and writes the typed value encoding: each value is one type byte followed by its
 * little-endian payload. A reader holds a window of the source. Over memory, the window is the
 * whole byte range. Over a file, refill slides the window through an owned buffer, and every read
 * helper first calls ensure to make its bytes available. Every failure goes through Fail, which
 * throws EReadError with the source name and byte offset. A writer appends encoded values to its
 * own string. When it has a sink, Flush hands that string over in pieces of at least 1 MiB, or
 * whatever remains when final.
 */
#include "model/stream/ValueStream.h"
#include "base/Translatable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace pavilo {

namespace {
std::string hexByte(uint8_t b)
{
    // Four bytes hold the two hex digits and the terminator; a type byte of 0x11 prints as "11".
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b);
    return buf;
}
} // namespace

TValueReader::TValueReader(std::string_view bytes, std::string sourceName, int version)
    : m_bytes(bytes), m_size(bytes.size()), m_sourceName(std::move(sourceName)), m_version(version)
{
}

TValueReader::TValueReader(int fd, uint64_t size, std::string sourceName, int version)
    : m_size(static_cast<size_t>(size)), m_fd(fd), m_sourceName(std::move(sourceName)), m_version(version)
{
}

// Moves the unread rest of the window to the front of m_buffer and reads on from the file until at
// least 256 KiB, or count if larger, is available, capped at what the source has left.
void TValueReader::refill(size_t count, const char* what)
{
    // This check comes before any memmove or resize. A count larger than the declared remaining
    // size fails without allocating. A memory reader (m_fd is -1) never gets past it, so m_buffer
    // is only touched for file readers.
    if (count > m_size - Position() || m_fd < 0)
        Fail(std::string("unexpected end of data reading ") + what, Position());
    // Keep what is left of the window, then fill up from the file.
    constexpr size_t kChunk = 1 << 18;
    // For example, with a 100-byte window and m_pos at 10, the 90 unread bytes move to offset 0
    // and m_start grows by 10, so Position() is unchanged.
    size_t left = m_bytes.size() - m_pos;
    std::memmove(m_buffer.data(), m_buffer.data() + m_pos, left);
    m_start += m_pos;
    m_pos = 0;
    size_t want = std::min(std::max(count, kChunk), m_size - m_start);
    if (m_buffer.size() < want)
        m_buffer.resize(want);
    size_t have = left;
    while (have < want) {
        // A short read is not an error; the loop asks again for the rest. A signal interruption
        // (EINTR) is retried rather than reported.
        ssize_t n = ::read(m_fd, m_buffer.data() + have, want - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(std::string("cannot read the file (") + std::strerror(errno) + ")", m_start + have);
        // End of file before want is reached stops the loop; the check after it fails only when
        // the caller's count was not met.
        if (n == 0)
            break;
        have += static_cast<size_t>(n);
    }
    // The new window replaces any views handed out earlier. For a file reader, a view from ReadRaw
    // is valid only until the next read.
    m_bytes = std::string_view(m_buffer.data(), have);
    if (count > have)
        Fail(std::string("unexpected end of data reading ") + what, m_start + have);
}

void TValueReader::Fail(const std::string& what, size_t offset) const
{
    // Offsets are absolute in the source, so they stay meaningful after the window has moved.
    throw EReadError(FormatText(TranslatedText("TDocumentReader", "'%1' is damaged: %2 at byte %3"),
                                {m_sourceName, what, std::to_string(offset)}));
}

void TValueReader::wrongType(const char* expected, uint8_t found, size_t offset) const
{
    Fail(std::string("expected ") + expected + ", found type " + hexByte(found), offset);
}

uint8_t TValueReader::readType(const char* what)
{
    ensure(1, what);
    // Consumes the byte; callers record Position() before this call so that a type error reports
    // where the type byte stood.
    return static_cast<uint8_t>(m_bytes[m_pos++]);
}

uint8_t TValueReader::PeekByte(const char* what)
{
    ensure(1, what);
    return static_cast<uint8_t>(m_bytes[m_pos]);
}

// Over memory the view points into the caller's bytes; over a file it points into m_buffer, so
// callers copy it or use it before reading again.
std::string_view TValueReader::ReadRaw(size_t count, const char* what)
{
    ensure(count, what);
    std::string_view piece = m_bytes.substr(m_pos, count);
    m_pos += count;
    return piece;
}

uint32_t TValueReader::readU32(const char* what)
{
    std::string_view raw = ReadRaw(4, what);
    uint32_t v = 0;
    // Assembles from the last byte down, so raw bytes 01 02 00 00 give 0x00000201 = 513.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(raw[static_cast<size_t>(i)]);
    return v;
}

std::string TValueReader::ReadShortRaw(const char* what)
{
    // The length byte is read as unsigned, so 0xFF means 255 bytes, never a negative count.
    size_t len = static_cast<uint8_t>(ReadRaw(1, what)[0]);
    return std::string(ReadRaw(len, what));
}

int32_t TValueReader::ReadInteger()
{
    size_t at = Position();
    uint8_t type = readType("an integer");
    switch (type) {
    case vaInt8:
        // The payload byte is read as signed: FF gives -1.
        return static_cast<int8_t>(ReadRaw(1, "an integer")[0]);
    case vaInt16: {
        std::string_view raw = ReadRaw(2, "an integer");
        // Bytes 00 FF give 0xFF00, which as int16_t is -256.
        return static_cast<int16_t>(static_cast<uint8_t>(raw[0]) | (static_cast<uint8_t>(raw[1]) << 8));
    }
    case vaInt32:
        return static_cast<int32_t>(readU32("an integer"));
    default:
        wrongType("an integer (type 02, 03 or 04)", type, at);
    }
}

std::string TValueReader::ReadString()
{
    size_t at = Position();
    uint8_t type = readType("a string");
    size_t len;
    // A short string carries a one-byte length (at most 255); a long one carries a 32-bit length.
    // In both cases ReadRaw checks it against the bytes left before the string is built.
    if (type == vaString)
        len = static_cast<uint8_t>(ReadRaw(1, "a string")[0]);
    else if (type == vaLString)
        len = readU32("a string");
    else
        wrongType("a string (type 06 or 0C)", type, at);
    return std::string(ReadRaw(len, "a string"));
}

bool TValueReader::ReadBoolean()
{
    // Only vaTrue yields true. Any other type byte, vaFalse included, is consumed and yields
    // false.
    return readType("a boolean") == vaTrue;
}

double TValueReader::ReadDate()
{
    // A value stored as an integer is accepted as a date and converted to double; only a vaDate
    // byte is followed by an 8-byte double.
    if (PeekByte("a date") != vaDate)
        return ReadInteger();
    ReadRaw(1, "a date");
    std::string_view raw = ReadRaw(8, "a date");
    double d;
    std::memcpy(&d, raw.data(), 8); // little-endian host
    return d;
}

std::string TValueReader::ReadBinary()
{
    size_t at = Position();
    uint8_t type = readType("binary data");
    if (type != vaBinary)
        wrongType("binary data (type 0A)", type, at);
    size_t len = readU32("binary data");
    return std::string(ReadRaw(len, "binary data"));
}

void TValueReader::ReadListBegin()
{
    size_t at = Position();
    uint8_t type = readType("a list");
    if (type != vaList)
        wrongType("a list (type 01)", type, at);
}

void TValueReader::ReadListEnd()
{
    size_t at = Position();
    uint8_t type = readType("the end of a list");
    if (type != vaNull)
        wrongType("the end of a list (type 00)", type, at);
}

bool TValueReader::EndOfList()
{
    return PeekByte("a list") == vaNull;
}

void TValueWriter::Flush(bool final)
{
    constexpr size_t kPiece = 1 << 20;
    // Without a sink the bytes just accumulate for Bytes or TakeBytes. With one, nothing is handed
    // over below 1 MiB unless final, and an empty buffer is never passed.
    if (!m_sink || (!final && m_bytes.size() < kPiece) || m_bytes.empty())
        return;
    if (!m_sink(m_bytes))
        throw EWriteError(TranslatedText("TDocumentReader", "Failed to write the document"));
    m_bytes.clear(); // keeps the buffer for the next piece
}

void TValueWriter::WriteU32(uint32_t value)
{
    // Least significant byte first: 513 becomes 01 02 00 00, the order readU32 undoes.
    char raw[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                   static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    m_bytes.append(raw, 4);
}

void TValueWriter::WriteInteger(int32_t value)
{
    // Picks the narrowest form: 100 takes two bytes (02 64), 200 takes vaInt16 with C8 00, and
    // 70000 takes vaInt32 with four bytes.
    if (value >= -128 && value <= 127) {
        m_bytes.push_back(static_cast<char>(vaInt8));
        m_bytes.push_back(static_cast<char>(value));
    } else if (value >= -32768 && value <= 32767) {
        m_bytes.push_back(static_cast<char>(vaInt16));
        m_bytes.push_back(static_cast<char>(value & 0xFF));
        m_bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
    } else {
        m_bytes.push_back(static_cast<char>(vaInt32));
        WriteU32(static_cast<uint32_t>(value));
    }
}

void TValueWriter::WriteString(std::string_view value)
{
    // Strings up to 255 bytes get the short form with a one-byte length. A 300-byte string gets
    // vaLString followed by the 32-bit length 300, matching what ReadString accepts.
    if (value.size() <= 255) {
        m_bytes.push_back(static_cast<char>(vaString));
        m_bytes.push_back(static_cast<char>(value.size()));
    } else {
        m_bytes.push_back(static_cast<char>(vaLString));
        WriteU32(static_cast<uint32_t>(value.size()));
    }
    m_bytes.append(value);
}

void TValueWriter::WriteDate(double value)
{
    // The double is copied in host byte order, the same way ReadDate copies it back.
    m_bytes.push_back(static_cast<char>(vaDate));
    char raw[8];
    std::memcpy(raw, &value, 8);
    m_bytes.append(raw, 8);
}

void TValueWriter::WriteBinary(std::string_view value)
{
    m_bytes.push_back(static_cast<char>(vaBinary));
    WriteU32(static_cast<uint32_t>(value.size()));
    m_bytes.append(value);
}

void TValueWriter::WriteShortRaw(std::string_view text)
{
    m_bytes.push_back(static_cast<char>(text.size() & 0xFF));
    m_bytes.append(text.substr(0, 255));
}

} // namespace pavilo
