#pragma once
// The style sheet a presentation's pages share. A page uses it by naming
// "<presentation-style>" as its style sheet; the text lives inside the
// document, in its root's extra text after a first line that marks it, so
// a presentation carries its look wherever it goes and changing the style
// restyles every such page. A root without a stored style has the built-in
// one.

#include <string>
#include <string_view>

namespace pavilo {

class TNode;
class TRootNode;

inline constexpr std::string_view kPresentationStyleReference = "<presentation-style>";

// Whether a page's style sheet reference names its presentation's style.
bool IsPresentationStyleReference(std::string_view styleSheet);

// The built-in style of presentations.
const std::string& DefaultPresentationStyle();
// The style the root holds; empty when it holds none (its extra text is
// then whatever older programs kept there, left alone).
std::string StoredPresentationStyle(const TRootNode& root);
// The style of the node's presentation: stored or built in.
std::string PresentationStyleOf(const TNode* node);
// Stores css as the root's style; the built-in style (or nothing) clears
// a stored one.
void SetPresentationStyle(TRootNode& root, std::string_view css);

// The style as a style element for a composed page; a style text cannot
// end the element early.
std::string PresentationStyleElement(std::string_view css);

} // namespace pavilo
