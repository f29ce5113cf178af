/*
 * Stores a presentation's shared CSS in the root's extra text, behind a marker line and CR LF, and
 * works out which style a node's pages use. PresentationStyleOf walks up to the root and falls
 * back to the built-in style when nothing is stored. SetPresentationStyle normalizes its input so
 * that comparing it with the normalized built-in text is exact. It writes only styles that differ
 * from that text. PresentationStyleElement wraps a style for embedding in a composed page.
 */
#include "model/PresentationStyle.h"

#include "base/AsciiCase.h"
#include "model/DocumentNodes.h"
#include "model/StringList.h"

namespace pavilo {

namespace {

// The first line of a root's extra text that holds a presentation style.
constexpr std::string_view kMarker = "/* Pavilo presentation style */";

// Written here with LF breaks; DefaultPresentationStyle converts it once to CR LF, so it compares
// equal with a stored or normalized style.
constexpr char kDefaultStyle[] = R"css(html { background: #ffffff; }
body {
  margin: 0;
  padding: 6vh 8vw;
  font-family: "Noto Sans", "DejaVu Sans", "Liberation Sans", sans-serif;
  font-size: 3.2vh;
  line-height: 1.45;
  color: #1f2933;
}
h1 { font-size: 2.2em; font-weight: 600; color: #12355b; margin: 0 0 0.6em; padding-bottom: 0.25em; border-bottom: 0.12em solid #e8a33d; }
h2 { font-size: 1.5em; font-weight: 600; color: #12355b; margin: 0.8em 0 0.4em; }
p { margin: 0 0 0.6em; }
ul, ol { margin: 0 0 0.6em; padding-left: 1.4em; }
li { margin: 0.25em 0; }
li::marker { color: #e8a33d; }
a { color: #1d6fb8; }
img, video { max-width: 100%; }
table { border-collapse: collapse; }
td, th { border: 1px solid #c5ced8; padding: 0.3em 0.6em; }
body.title-page { display: flex; flex-direction: column; justify-content: center; align-items: center; min-height: 88vh; padding-top: 0; padding-bottom: 0; text-align: center; box-sizing: border-box; }
body.title-page h1 { font-size: 3em; border-bottom: none; margin-bottom: 0.3em; }
.subtitle { font-size: 1.4em; color: #52606d; }
.columns { display: grid; grid-template-columns: 1fr 1fr; gap: 5vw; }
figure { margin: 0; text-align: center; }
figure img { max-height: 62vh; border-radius: 0.3em; box-shadow: 0 0.3em 1em rgba(18, 53, 91, 0.18); }
figcaption { margin-top: 0.8em; color: #52606d; font-style: italic; }
body.section { display: flex; flex-direction: column; justify-content: center; min-height: 88vh; padding-top: 0; padding-bottom: 0; box-sizing: border-box; background: #12355b; color: #ffffff; }
body.section h1 { font-size: 3.2em; color: #ffffff; border-bottom-color: #e8a33d; }
body.section p { color: #c9d6e3; font-size: 1.3em; }
)css";

} // namespace

bool IsPresentationStyleReference(std::string_view styleSheet)
{
    // Case is ignored, so "<Presentation-Style>" names the presentation's style as well.
    return EqualsIgnoringCase(styleSheet, kPresentationStyleReference);
}

const std::string& DefaultPresentationStyle()
{
    // Normalized once, on the first call, and shared by every later call.
    static const std::string style = TStringList::Normalize(kDefaultStyle);
    return style;
}

std::string StoredPresentationStyle(const TRootNode& root)
{
    const std::string& text = root.ExtraText().Text();
    // The marker must start the text and be followed at once by CR LF. Anything else, including
    // the marker with no break after it, counts as no stored style. The second compare runs only
    // after the first matched, so the text is at least as long as the marker and its position is
    // in range.
    if (text.compare(0, kMarker.size(), kMarker) != 0 || text.compare(kMarker.size(), 2, "\r\n") != 0)
        return {};
    // A marker line with nothing after it gives empty, which callers treat as no stored style.
    return text.substr(kMarker.size() + 2);
}

std::string PresentationStyleOf(const TNode* node)
{
    const auto* root =
        static_cast<const TRootNode*>(TNode::FindParentOfClass(const_cast<TNode*>(node), TNodeClass::ncRootNode));
    // No root above the node, or a root with an empty stored style, both end in the built-in
    // style.
    std::string stored = root ? StoredPresentationStyle(*root) : std::string();
    return stored.empty() ? DefaultPresentationStyle() : stored;
}

void SetPresentationStyle(TRootNode& root, std::string_view css)
{
    const std::string style = TStringList::Normalize(css);
    const bool stored = !StoredPresentationStyle(root).empty();
    // An empty or built-in style clears the extra text only when it holds a stored style. Text
    // that other programs keep there survives a reset to the default.
    if (style.empty() || style == DefaultPresentationStyle()) {
        if (stored)
            root.ExtraText().Clear();
        return;
    }
    // Older programs' own extra text is kept unless a style replaces it.
    std::string text(kMarker);
    // The marker line ends in CR LF like every stored line, so StoredPresentationStyle finds
    // exactly this layout again.
    text += "\r\n";
    text += style;
    root.ExtraText().SetText(std::move(text));
}

std::string PresentationStyleElement(std::string_view css)
{
    std::string element = "<style>";
    // Room for the 15 characters of the two tags plus one; each escaped "<" adds three more.
    element.reserve(css.size() + 16);
    // Only a "<" directly followed by "/" is rewritten: "x</style>" comes out as "x\3C /style>",
    // while a lone "<" in a selector stays as it is.
    for (size_t i = 0; i < css.size(); ++i) {
        // "</" would let a style text close the element; CSS reads "\3C " as "<".
        if (css[i] == '<' && i + 1 < css.size() && css[i + 1] == '/')
            element += "\\3C ";
        else
            element += css[i];
    }
    element += "</style>";
    return element;
}

} // namespace pavilo
