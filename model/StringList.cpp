#include "model/StringList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pavilo {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;

// Whether any byte of the word is b.
bool hasByte(uint64_t word, char b)
{
    uint64_t x = word ^ (kOnes * static_cast<uint8_t>(b));
    return ((x - kOnes) & ~x & (kOnes << 7)) != 0;
}

} // namespace

bool TStringList::IsNormalized(std::string_view text)
{
    // Every CR is followed by LF, every LF preceded by CR, and the text ends with CR LF.
    const size_t n = text.size();
    if (n == 0)
        return true;
    if (n < 2 || text[n - 2] != '\r' || text[n - 1] != '\n')
        return false;
    // Each page is checked when it is loaded: eight bytes at a time, as most
    // words hold no line break at all.
    const char* p = text.data();
    size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (!hasByte(word, '\r') && !hasByte(word, '\n')) {
                i += 8;
                continue;
            }
        }
        if (p[i] == '\n')
            return false; // no CR before it: a CR takes its LF along below
        if (p[i] == '\r') {
            if (i + 1 == n || p[i + 1] != '\n')
                return false;
            ++i;
        }
        ++i;
    }
    return true;
}

std::string TStringList::Normalize(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    size_t start = 0;
    while (start < text.size()) {
        size_t brk = text.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            out.append(text.substr(start));
            out.append("\r\n");
            break;
        }
        out.append(text.substr(start, brk - start));
        out.append("\r\n");
        start = brk + 1;
        if (text[brk] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return out;
}

void TStringList::SetText(std::string&& text)
{
    if (!IsNormalized(text))
        text = Normalize(text);
    if (text == m_text)
        return;
    m_text = std::move(text);
    changed();
}

void TStringList::Take(TStringList& other)
{
    if (&other == this || other.m_text.empty())
        return;
    std::string text = std::move(other.m_text);
    other.m_text.clear();
    other.changed();
    if (text == m_text)
        return;
    m_text = std::move(text);
    changed();
}

int TStringList::Count() const
{
    // In stored form every line ends with exactly one LF.
    return static_cast<int>(std::count(m_text.begin(), m_text.end(), '\n'));
}

std::vector<std::string> TStringList::Lines() const
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < m_text.size()) {
        size_t end = m_text.find("\r\n", start);
        lines.emplace_back(m_text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void TStringList::Add(std::string_view line)
{
    m_text.append(line);
    m_text.append("\r\n");
    changed();
}

void TStringList::Clear()
{
    if (m_text.empty())
        return;
    m_text.clear();
    changed();
}

} // namespace pavilo
