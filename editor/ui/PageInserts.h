#pragma once
// What the page editor's Insert commands put at the caret, and where a
// file picked for a page goes: beside the document when it lies outside
// the document's folder and the author agrees, so that the presentation
// stays self-contained, and referred to relative to the document's folder.

#include <QString>

#include <string>

namespace pavilo {

class TNode;

// A table of empty cells; rows and columns at least 1.
QString TableHtml(int rows, int columns);
// A box of text placed where the page's content starts, moved by its
// position.
QString TextboxHtml(const QString& text);
// A link to address showing text (the address when there is none).
QString HyperlinkHtml(const QString& address, const QString& text);
// A picture by its reference.
QString ImageHtml(const QString& reference);
// A video by its reference, with the player's controls.
QString MovieHtml(const QString& reference);
// A link that moves the show to the node of id, through the page script
// interface, showing text.
QString JumpHtml(int id, const QString& text);

struct TPlacedFile {
    QString Reference; // as the page writes it; empty on failure
    QString Error;     // why the file could not be placed
};

// The reference to picked from a page of the document in folder (empty:
// an untitled document, which refers to the file where it is). A file
// outside the folder is copied into it when copy is set, under a name
// not taken yet.
TPlacedFile PlaceFileForPage(const QString& picked, const std::string& folder, bool copy);
// A placed file left where it is (an untitled document's, or one the author
// kept outside the folder) becomes one the page's document refers to, so
// that the page shows it at once, before any save.
void ReferToPlacedFile(TNode* page, const TPlacedFile& placed);

} // namespace pavilo
