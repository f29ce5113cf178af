#pragma once
// The one integer parser: the whole text, an optional sign ("-" only for
// signed types), then digits of the base, within the type's range. No
// blanks, no base prefix; false leaves value unchanged.

#include <charconv>
#include <string_view>
#include <system_error>

namespace pavilo {

template <class T>
bool ParseInteger(std::string_view text, T& value, int base = 10)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return false;
    }
    T parsed{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, parsed, base);
    if (ec != std::errc() || ptr != end || text.empty())
        return false;
    value = parsed;
    return true;
}

} // namespace pavilo
