/*
 * Helpers for settings keys: booleans stored as integers, splitting key paths, and
 * case-insensitive name comparison.
 */
#include "documents/SettingsStore.h"
#include "base/AsciiCase.h"

#include <cctype>

namespace pavilo {

std::optional<bool> TSettingsKey::ReadBool(std::string_view name) const
{
    std::optional<int32_t> v = ReadInteger(name);
    if (!v)
        return std::nullopt;
    // Any nonzero integer reads as true; a missing value stays empty rather than false.
    return *v != 0;
}

std::vector<std::string> SplitKeyPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        // Both separators split and empty parts are dropped, so "\A//B\" gives A and B.
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(std::move(part));
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty())
        parts.push_back(std::move(part));
    return parts;
}

bool SameSettingsName(std::string_view a, std::string_view b)
{
    return EqualsIgnoringCase(a, b);
}

} // namespace pavilo
