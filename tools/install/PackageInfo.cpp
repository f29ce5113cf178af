/*
 * Reads a package's INI information text into ordered sections of distinct keys and turns it into
 * a TPackageInfo. SetText parses everything once, using short-lived hash indexes so repeated
 * headers merge and each key's first value wins. Later lookups scan the stored vectors with
 * lowercased names. FromFile is the one place that names the sections and keys and gives their
 * defaults.
 */
#include "tools/install/PackageInfo.h"
#include "base/ParseInteger.h"

#include <limits>
#include <unordered_map>

namespace pavilo {

namespace {

char lowerAscii(char c)
{
    // ASCII only: bytes outside 'A'..'Z', including those of UTF-8 sequences, pass unchanged, so
    // names compare byte-wise after folding.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerCopy(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

std::string_view trimBlanks(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    size_t e = s.size();
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

std::string_view unquote(std::string_view v)
{
    // One pair, the same character at both ends: 'x' gives x, while a mismatched pair or a single
    // quote character stays as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

} // namespace

int32_t ParseProfileInteger(std::string_view text, int32_t fallback)
{
    // result is written only on success, so the fallback survives any failed parse.
    int32_t value = fallback;
    TryParseProfileInteger(text, value);
    return value;
}

bool TryParseProfileInteger(std::string_view text, int32_t& result)
{
    std::string_view s = trimBlanks(text);
    const bool negative = !s.empty() && s[0] == '-';
    std::string_view unsigned_ = !s.empty() && (s[0] == '-' || s[0] == '+') ? s.substr(1) : s;
    // At least one character must follow the prefix, so a bare "0x" goes to the decimal parser.
    const bool hex = unsigned_.size() > 2 && unsigned_[0] == '0' && (unsigned_[1] == 'x' || unsigned_[1] == 'X');
    if (!hex)
        return ParseInteger(s, result);
    std::string_view digits = unsigned_.substr(2);
    uint32_t magnitude = 0;
    // The sign is already off, so a second sign after the prefix ("0x+1") is refused here rather
    // than left to ParseInteger.
    if (digits[0] == '+' || !ParseInteger(digits, magnitude, 16))
        return false;
    // Hexadecimal may spell the full 32 bits ("0xFFFFFFFF" is -1).
    if (!negative) {
        result = static_cast<int32_t>(magnitude);
        return true;
    }
    // The negative range reaches one further than the positive: "-0x80000000" gives INT32_MIN,
    // "-0x80000001" fails.
    if (magnitude > uint32_t(std::numeric_limits<int32_t>::max()) + 1)
        return false;
    result = static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    return true;
}

void TPackageInfoFile::SetText(std::string_view text)
{
    m_sections.clear();
    // Lookup tables only while reading: they keep a file of a million keys linear.
    std::unordered_map<std::string, size_t> sectionIndex;
    std::vector<std::unordered_map<std::string, size_t>> keyIndex;
    // A UTF-8 byte-order mark before the first line is dropped so it does not glue onto the first
    // section header.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    TSection* current = nullptr;
    std::unordered_map<std::string, size_t>* currentKeys = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        // Both CR and LF end a line; a CRLF pair yields an empty line between them, which is
        // skipped below.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = trimBlanks(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // Text after ']' is ignored, and without ']' the rest of the line is the name: "[
            // Links ] x" names section links.
            std::string name = lowerCopy(trimBlanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            auto [it, added] = sectionIndex.try_emplace(name, m_sections.size());
            if (added) {
                m_sections.push_back(TSection{name, {}});
                keyIndex.emplace_back();
            }
            // Taken after any push_back, so growth of m_sections cannot leave current pointing at
            // old storage; keyIndex stays parallel to m_sections by index.
            current = &m_sections[it->second];
            currentKeys = &keyIndex[it->second];
            continue;
        }
        size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos)
            continue;
        std::string_view key = trimBlanks(line.substr(0, eq));
        if (key.empty())
            continue;
        std::string lower = lowerCopy(key);
        // A repeated key, in any case, keeps its first entry; later values are ignored.
        if (!currentKeys->try_emplace(lower, current->Entries.size()).second)
            continue;
        // Key keeps its spelling for ReadSectionValues: " A = 'x y' " gives Key A, LowerKey a,
        // Value x y.
        current->Entries.push_back(
            TEntry{std::string(key), std::move(lower), std::string(unquote(trimBlanks(line.substr(eq + 1))))});
    }
}

const TPackageInfoFile::TSection* TPackageInfoFile::findSection(std::string_view section) const
{
    std::string lower = lowerCopy(section);
    for (const TSection& s : m_sections)
        if (s.LowerName == lower)
            return &s;
    return nullptr;
}

const TPackageInfoFile::TEntry* TPackageInfoFile::findEntry(std::string_view section, std::string_view key) const
{
    const TSection* s = findSection(section);
    if (!s)
        return nullptr;
    std::string lower = lowerCopy(key);
    for (const TEntry& e : s->Entries)
        if (e.LowerKey == lower)
            return &e;
    return nullptr;
}

bool TPackageInfoFile::HasSection(std::string_view section) const
{
    return findSection(section) != nullptr;
}

std::string TPackageInfoFile::ReadString(std::string_view section, std::string_view key,
                                         const std::string& fallback) const
{
    const TEntry* e = findEntry(section, key);
    return e ? e->Value : fallback;
}

int32_t TPackageInfoFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const
{
    const TEntry* e = findEntry(section, key);
    return e ? ParseProfileInteger(e->Value, fallback) : fallback;
}

std::vector<std::string> TPackageInfoFile::ReadSectionValues(std::string_view section) const
{
    std::vector<std::string> lines;
    const TSection* s = findSection(section);
    if (!s)
        return lines;
    lines.reserve(s->Entries.size());
    for (const TEntry& e : s->Entries)
        if (!e.Value.empty())
            lines.push_back(e.Key + "=" + e.Value);
    return lines;
}

TPackageInfo TPackageInfo::FromFile(const TPackageInfoFile& file)
{
    TPackageInfo info;
    info.PackageName = file.ReadString("Information", "PackageName");
    info.BuildDate = file.ReadString("Information", "BuildDate");
    info.Publisher = file.ReadString("Information", "Publisher");
    info.MessageFile = file.ReadString("Information", "MessageFile");
    // Missing strings come back empty; only Display (0) and ImportType (2) get explicit defaults,
    // the same values as the struct's initializers.
    info.Display = file.ReadInteger("Information", "Display", 0);
    info.ImportType = file.ReadInteger("Import", "ImportType", 2);
    info.ImportLocation = file.ReadString("Import", "ImportLocation");
    info.PaviloFile = file.ReadString("Import", "PaviloFile");
    info.Links = file.ReadSectionValues("Links");
    return info;
}

} // namespace pavilo
