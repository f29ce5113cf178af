// Text written into the pages the program composes: one escaper for HTML
// (element text and double-quoted attribute values) and one for the inside
// of a script string literal.
#pragma once

#include <string>
#include <string_view>

namespace pavilo {

// & < > " ' as entities, CR and LF as character references, so that the text
// can end neither an attribute nor an element and keeps its line ends.
std::string HtmlEscaped(std::string_view text);

// The inside of a '…' or "…" script literal: backslashes doubled, quotes, line
// ends (U+2028 and U+2029 too) and "<" escaped, so that the text can end
// neither the literal nor the script block.
std::string ScriptStringEscaped(std::string_view text);

} // namespace pavilo
