/*
 * Splits paths into folder, file name and extension at the last "/" or "\", and converts reference
 * paths to and from percent escapes. The functions work on the text alone, and each string_view
 * they return points into the caller's path, so it lives only as long as that text.
 */
#include "base/Paths.h"

#include "base/AsciiCase.h"

namespace pavilo {

namespace {

size_t lastSeparator(std::string_view path)
{
    return path.find_last_of("/\\");
}

} // namespace

std::string_view FolderOf(std::string_view path)
{
    size_t slash = lastSeparator(path);
    // The separator is kept: "a/b.txt" gives "a/", and "b.txt" gives an empty view.
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view FileNamePart(std::string_view path)
{
    size_t slash = lastSeparator(path);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ExtensionOf(std::string_view path)
{
    std::string_view name = FileNamePart(path);
    // The dot is searched only in the file name part, so "dir.d/file" has no extension. "x.tar.gz"
    // gives ".gz", and a name such as ".pvp" is all extension.
    size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool HasExtension(std::string_view path, std::string_view ext)
{
    return EqualsIgnoringCase(ExtensionOf(path), ext);
}

std::string_view WithoutExtension(std::string_view path)
{
    // An extension is always a suffix of the path, so cutting off its length is enough:
    // "notes.pvp" drops 4 characters and leaves "notes".
    return path.substr(0, path.size() - ExtensionOf(path).size());
}

std::string WithTrailingSeparator(std::string path, char sep)
{
    // Both separators count as final, so "a\" gains no "/".
    if (!path.empty() && !IsPathSeparator(path.back()))
        path += sep;
    return path;
}

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The test i + 2 < size makes sure two characters follow. A "%4" at the end is copied as
        // it stands, and "%4a" becomes byte 4*16+10 = 74.
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string PercentEncodedPath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        // The cast keeps bytes above 0x7F from sign-extending, so byte 0xE9 splits into the
        // nibbles E and 9 and is written as "%E9".
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

} // namespace pavilo
