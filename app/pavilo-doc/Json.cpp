/*
 * Builds JSON text in one string, m_out, and needs the caller to give a key before each value
 * inside an object. separate() writes the comma: m_first marks the first item of a container and
 * m_afterKey lets the value after a key skip it. BeginObject, Key("a"), Int(1), Key("b"), Int(2),
 * EndObject gives {"a":1,"b":2}.
 */
#include "Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "base/TextCodec.h"

namespace pavilo::doc {

void TJsonWriter::separate()
{
    // The value that follows a key takes no comma of its own.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first)
        m_out.push_back(',');
    m_first = false;
}

void TJsonWriter::Key(std::string_view key)
{
    // The key goes through String, so it gets its comma from separate like any value.
    String(key);
    m_out.push_back(':');
    m_afterKey = true;
}

void TJsonWriter::String(std::string_view stored)
{
    separate();
    std::string text = text::ToUtf8(stored);
    m_out.push_back('"');
    for (unsigned char c : text) {
        switch (c) {
        case '"': m_out += "\\\""; break;
        case '\\': m_out += "\\\\"; break;
        case '\n': m_out += "\\n"; break;
        case '\r': m_out += "\\r"; break;
        case '\t': m_out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                m_out += buf;
            } else {
                m_out.push_back(static_cast<char>(c));
            }
        }
    }
    m_out.push_back('"');
}

void TJsonWriter::WriteOut(std::ostream& out)
{
    out.write(m_out.data(), static_cast<std::streamsize>(m_out.size()));
    // Only the text is dropped; m_first and m_afterKey stay, so the next value still gets its
    // comma.
    m_out.clear();
}

void TJsonWriter::Int(int64_t value)
{
    separate();
    m_out += std::to_string(value);
}

void TJsonWriter::Double(double value)
{
    // JSON has no NaN or infinity, so these are written as null.
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    separate();
    // The shortest text that reads back as the same double.
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    m_out.append(buf, result.ptr);
}

void TJsonWriter::Bool(bool value)
{
    separate();
    m_out += value ? "true" : "false";
}

void TJsonWriter::Null()
{
    separate();
    m_out += "null";
}

} // namespace pavilo::doc
