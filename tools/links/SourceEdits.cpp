/*
 * Records replacements of a scanned text and splices them in later: Replace checks each range
 * against m_taken, and ApplyTo sorts the accepted edits by start and copies the text between them.
 */
#include "tools/links/SourceEdits.h"

#include <algorithm>
#include <iterator>

namespace pavilo {

bool TSourceEdits::Replace(size_t start, size_t length, std::string text)
{
    const size_t end = start + std::max<size_t>(length, 1);
    auto next = m_taken.lower_bound(start);
    if (next != m_taken.end() && next->first < end)
        return false;
    // The nearest range starting before this one must end by start: with [10, 13) taken, an
    // insertion at 12 (end 13) is refused because 13 > 12.
    if (next != m_taken.begin() && std::prev(next)->second > start)
        return false;
    m_taken.emplace(start, end);
    m_edits.push_back(TEdit{start, length, std::move(text)});
    return true;
}

std::string TSourceEdits::ApplyTo(const std::string& text) const
{
    std::vector<const TEdit*> edits;
    edits.reserve(m_edits.size());
    size_t size = text.size();
    for (const TEdit& e : m_edits) {
        edits.push_back(&e);
        size = size - e.Length + e.Text.size();
    }
    std::sort(edits.begin(), edits.end(), [](const TEdit* a, const TEdit* b) { return a->Start < b->Start; });
    std::string out;
    out.reserve(size);
    size_t at = 0;
    for (const TEdit* e : edits) {
        out.append(text, at, e->Start - at);
        out += e->Text;
        at = e->Start + e->Length;
    }
    out.append(text, at, std::string::npos);
    return out;
}

} // namespace pavilo
