#pragma once
// Which nodes the show shows and prints: pages and addresses in a tree.
// Wizards derive from those kinds but only run their own pages, so they are
// left out. The preview, the player, the print commands and the handout all
// ask here.

namespace pavilo {

class TNode;

// A page or an address, no wizard.
bool IsShowableKind(const TNode* node);
// A showable kind that lies in a tree (not the top of a document).
bool IsShowableNode(const TNode* node);
// What the print commands print as a page: what the show shows.
bool IsPrintableNode(const TNode* node);

} // namespace pavilo
