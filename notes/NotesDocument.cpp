/*
 * Turns old rich-text notes into plain text and then into a notes HTML document.
 * RichTextToPlainText reads the input once. It keeps a stack with one drop flag per open group,
 * plus a counter for groups opened inside a dropped one, and writes only text that lies outside
 * dropped groups. On the way it maps a few control words and symbols to characters.
 * ConvertRichTextNotes splits that text at line feeds and puts each escaped line, ended by a
 * break, between the default document's opening body tag and closing tags. IsRichTextNotes only
 * tests whether a rich-text header occurs anywhere in the text.
 */
#include "notes/NotesDocument.h"

#include <vector>

#include "base/AsciiCase.h"
#include "base/Markup.h"
#include "base/TextCodec.h"

namespace pavilo {

namespace {

// Groups whose content is never text.
bool IsDestination(std::string_view word)
{
    // Matched with case against the whole word. The caller asks only for the first token of a
    // group, so a listed word found elsewhere in a group leaves that group's text in place.
    static constexpr std::string_view kDestinations[] = {
        "fonttbl", "colortbl", "stylesheet", "info",   "pict",     "header",  "footer",   "headerl", "headerr",
        "footerl", "footerr",  "object",     "themedata", "listtable", "listoverridetable", "rsidtbl",
        "generator", "xmlnstbl", "datastore", "latentstyles", "filetbl", "revtbl", "field", "fldinst",
        "bkmkstart", "bkmkend", "footnote", "annotation", "shp", "nonshppict"};
    for (std::string_view d : kDestinations)
        if (word == d)
            return true;
    return false;
}

// ASCII letters only: a control word is made of these, so a digit, '-', a space or any other byte
// ends it.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A byte of the Windows code page as UTF-8.
void AppendCodePageByte(std::string& out, unsigned char byte)
{
    // Bytes below 0x80 are the same in the code page and in UTF-8 and are copied as they are;
    // higher bytes go through text::ToUtf8 one at a time.
    if (byte < 0x80)
        out += static_cast<char>(byte);
    else
        out += text::ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

} // namespace

bool IsRichTextNotes(std::string_view notes)
{
    // The header is looked for anywhere in the text, not only at its start, so text or whitespace
    // before it still counts.
    return notes.find("{\\rtf") != std::string_view::npos;
}

std::string RichTextToPlainText(std::string_view rtf)
{
    std::string out;
    // One entry per open group: whether its text is dropped. A count of
    // groups opened inside a dropped one keeps deep nesting cheap.
    std::vector<bool> skipping{false};
    size_t skippedDepth = 0;
    bool groupStart = false;
    // Text is dropped inside any group nested in a dropped one, and inside a group that is itself
    // marked. Example: in "{\rtf1{\fonttbl{\f0 Arial;}}Hi}", fonttbl marks its group; "{\f0"
    // raises skippedDepth to 1 and its "}" lowers it to 0; the next "}" pops the fonttbl entry, so
    // only "Hi" is written.
    auto skipped = [&] { return skippedDepth > 0 || skipping.back(); };
    for (size_t i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{') {
            if (skipped())
                ++skippedDepth;
            else
                skipping.push_back(false);
            // Only the very next token after a brace can name a destination; any other character
            // clears this flag first.
            groupStart = true;
            ++i;
            continue;
        }
        // Unbalanced closing braces never pop the outermost entry, so skipping.back() always has
        // an entry, and text after a surplus '}' is still read.
        if (c == '}') {
            if (skippedDepth > 0)
                --skippedDepth;
            else if (skipping.size() > 1)
                skipping.pop_back();
            groupStart = false;
            ++i;
            continue;
        }
        // Captured before the reset, so that a control word directly after '{' still sees it.
        const bool atGroupStart = groupStart;
        groupStart = false;
        if (c == '\\') {
            // A lone backslash at the very end stops the reading.
            if (i + 1 >= rtf.size())
                break;
            const char next = rtf[i + 1];
            // A control word is letters, then an optional '-' and digits as its parameter, then at
            // most one space, all consumed. Example: "\fs24 x" reads the word "fs", passes over
            // "24 " and leaves "x" as text.
            if (IsLetter(next)) {
                size_t end = i + 1;
                while (end < rtf.size() && IsLetter(rtf[end]))
                    ++end;
                const std::string_view word = rtf.substr(i + 1, end - i - 1);
                if (end < rtf.size() && rtf[end] == '-')
                    ++end;
                while (end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9')
                    ++end;
                // One space ends a control word and belongs to it.
                if (end < rtf.size() && rtf[end] == ' ')
                    ++end;
                // The word is consumed even inside a dropped group, so its letters never reach the
                // output.
                i = end;
                if (skipped())
                    continue;
                // Marking the current group makes its subgroups move only skippedDepth; the mark
                // goes away when the group's closing brace pops it.
                if (atGroupStart && IsDestination(word))
                    skipping.back() = true;
                else if (word == "par" || word == "line")
                    out += '\n';
                else if (word == "tab")
                    out += '\t';
                continue;
            }
            if (next == '*') {
                // "{\*\dest ...}": a destination the reader may not know.
                if (!skipped())
                    skipping.back() = true;
                i += 2;
                continue;
            }
            // Two hex digits give one code-page byte. Example: "\'e9" gives 14*16+9 = 0xE9, which
            // is written in its UTF-8 form.
            if (next == '\'') {
                const int hi = i + 2 < rtf.size() ? HexDigitValue(rtf[i + 2]) : -1;
                const int lo = i + 3 < rtf.size() ? HexDigitValue(rtf[i + 3]) : -1;
                if (hi >= 0 && lo >= 0) {
                    if (!skipped())
                        AppendCodePageByte(out, static_cast<unsigned char>(hi * 16 + lo));
                    i += 4;
                } else {
                    // A broken escape takes its one hex digit with it.
                    i += hi >= 0 ? 3 : 2;
                }
                continue;
            }
            // Escaped braces and backslash are literal; "\~" becomes a UTF-8 no-break space, "\_"
            // a hyphen and an escaped line end a line feed. Any other control symbol is dropped
            // together with its backslash.
            if (!skipped()) {
                if (next == '\\' || next == '{' || next == '}')
                    out += next;
                else if (next == '~')
                    out += "\xC2\xA0";
                else if (next == '_')
                    out += '-';
                else if (next == '\n' || next == '\r')
                    out += '\n';
            }
            i += 2;
            continue;
        }
        // Raw line ends are only layout in the source; line breaks come from \par, \line or an
        // escaped line end.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // Every other byte outside a dropped group is text in the code page.
        if (!skipped())
            AppendCodePageByte(out, static_cast<unsigned char>(c));
        ++i;
    }
    return out;
}

std::string ConvertRichTextNotes(std::string_view rtf)
{
    // The default document's lines up to its body, then the text.
    constexpr std::string_view kBody = "<body>";
    // Copies up to and including "<body>". The default document contains that tag, so find does
    // not return npos here.
    std::string html(kDefaultNotesDocument.substr(0, kDefaultNotesDocument.find(kBody) + kBody.size()));
    html += '\r';
    const std::string text = RichTextToPlainText(rtf);
    size_t start = 0;
    // Each line feed ends one line. A last line without a line feed still gets its break, and a
    // trailing line feed adds no empty line. Example: "a\n\nb" gives "a<br>\r", "<br>\r",
    // "b<br>\r"; empty text gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        html += HtmlEscaped(std::string_view(text).substr(start, end - start));
        html += "<br>\r";
        start = end + 1;
    }
    // Closes the body and the document, because the copied head stopped right after "<body>".
    html += "\r</body></html>\r";
    return html;
}

} // namespace pavilo
