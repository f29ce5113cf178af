#pragma once
// Path pieces for file names and references alike. Documents written on the
// original platform separate folders with "\", so both "/" and "\" count as
// separators here. None of these functions touches the disk or fails.

#include <string>
#include <string_view>

namespace pavilo {

constexpr bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The folder part with its trailing separator; empty when there is none.
std::string_view FolderOf(std::string_view path);
// The part after the last separator (the whole path when there is none).
std::string_view FileNamePart(std::string_view path);
// The extension of the file name part, dot included ("" when it has none).
std::string_view ExtensionOf(std::string_view path);
// Whether the file name part ends in ext (".pvp"), ignoring ASCII case.
bool HasExtension(std::string_view path, std::string_view ext);
// The path without the extension of its file name part.
std::string_view WithoutExtension(std::string_view path);
// A non-empty path that lacks a final separator gets sep; "" stays "".
std::string WithTrailingSeparator(std::string path, char sep = '/');

// A reference's path as the browser asks for it: each "%" and two hex
// digits become their byte; a "%" that starts no such escape stays.
std::string PercentDecoded(std::string_view text);
// A path as a reference writes it: every byte but letters, digits, "-",
// ".", "_", "~" and "/" percent-encoded (upper-case hex).
std::string PercentEncodedPath(std::string_view path);

} // namespace pavilo
