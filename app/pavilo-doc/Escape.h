#pragma once
// Names and titles from documents and packages on their way to a terminal.

#include <string>
#include <string_view>

namespace pavilo::doc {

// The text with every control character (C0, DEL and, UTF-8 encoded, C1)
// written as \xHH, and with all bytes from 128 up so written when the text
// is not UTF-8: nothing a file holds can move the cursor, retitle the
// window or start a line of its own. reversible also writes "\" as "\\" and
// CR, LF and TAB as \r, \n and \t, so that the exact text can be read back.
std::string Escaped(std::string_view text, bool reversible = false);

} // namespace pavilo::doc
