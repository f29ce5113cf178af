#pragma once
// The notes of a content node as the notes view keeps them: an HTML
// document in the node's OutlineText. Notes written by early versions are
// rich text; they are read once into plain text inside a notes document.

#include <string>
#include <string_view>

namespace pavilo {

// What empty notes become when first shown.
inline constexpr std::string_view kDefaultNotesDocument =
    "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"/styles/notes.css\"><title>Notes</title></head>"
    "<body></body></html>";

// Whether the notes are the rich text of early versions ("{\rtf" anywhere).
bool IsRichTextNotes(std::string_view notes);

// The text of a rich-text document: control words, destinations such as the
// font and colour tables, and group braces go; "\par" and "\line" become
// line breaks, "\'hh" a Windows-1252 character (written as UTF-8). Any
// input is read in one pass, however deep its groups.
std::string RichTextToPlainText(std::string_view rtf);

// Old rich-text notes as a notes document: the text, each line escaped and
// ended by a line break so that it shows as it was written, between the
// default document's head and the closing tags.
std::string ConvertRichTextNotes(std::string_view rtf);

} // namespace pavilo
