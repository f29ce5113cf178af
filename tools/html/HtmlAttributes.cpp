/*
 * Finds attributes by name ignoring ASCII case, and copies out each attribute's string.
 */
#include "tools/html/HtmlAttributes.h"
#include "base/AsciiCase.h"

namespace pavilo {

namespace {
} // namespace

// First match wins; -1 when none matches or the set is empty.
int THtmlAttributes::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i)
        if (EqualsIgnoringCase(Names(i), name))
            return i;
    return -1;
}

std::vector<std::string> THtmlAttributes::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_lines.size());
    for (int i = 0; i < Count(); ++i)
        lines.emplace_back(Strings(i));
    return lines;
}

} // namespace pavilo
