#pragma once
// Edits of a scanned text at the places its scan recorded, carried out in
// one pass against the text as it was scanned, so that no edit shifts the
// place of another. An edit whose range touches one taken already is
// refused: two rewrites of overlapping references can never corrupt a page.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace pavilo {

class TSourceEdits {
public:
    // Replaces [start, start + length) of the scanned text by text; false,
    // and nothing recorded, when the range touches one taken already (an
    // empty range counts as one character, so two insertions never meet).
    bool Replace(size_t start, size_t length, std::string text);
    bool Empty() const { return m_edits.empty(); }
    // The scanned text with every edit made. The ranges must lie inside it.
    std::string ApplyTo(const std::string& text) const;

private:
    struct TEdit {
        size_t Start; // 0-based
        size_t Length;
        std::string Text;
    };
    std::vector<TEdit> m_edits;
    std::map<size_t, size_t> m_taken; // start -> end
};

} // namespace pavilo
