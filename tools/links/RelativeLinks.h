#pragma once
// What the first save of an untitled document does to its references. Until
// then a picture picked for a page is referred to where it is, by an
// absolute reference; once the document has a folder, the absolute
// references of its pages and elements to local files below that folder
// become relative to it, written as a file picked there is written
// (forward slashes, percent-encoded), so that the folder can move with the
// presentation. References elsewhere, addresses, relative references, pages
// with a base address of their own and the references inside style sheet
// files stay as they are.
//
// The references are found by the link scanner and replaced at the places
// it recorded; a reference no longer at its place is left alone. Nothing
// here changes a node or fails.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pavilo {

class TNode;
class TTransaction;
class TTransactionManager;

// One page's or element's source with its references made relative.
struct TRelativeSource {
    TNode* Node = nullptr; // a page or element of the tree scanned
    std::string Source;    // the whole source text, as Source().Text() holds it
};

// The sources of the tree's pages and elements that change when their
// absolute references below folder (an absolute path, with or without its
// trailing "/") become relative; only the nodes that change, in the tree's
// order. The node pointers are valid as long as the tree is unchanged.
std::vector<TRelativeSource> RelativeSources(TNode* top, const std::string& folder);

// The rewrite made at once as one step of the history the nodes are edited
// in, which Undo takes back as it takes back any edit of a page (nodes
// that no edit gave a history yet join the one the others share; without
// any, the change stands alone). TakeBack, for a save that failed, puts
// the sources back and leaves no step behind; it must come before the tree
// changes again.
class TRelativeLinksStep {
public:
    TRelativeLinksStep(TNode* top, const std::string& folder);
    TRelativeLinksStep(const TRelativeLinksStep&) = delete;
    TRelativeLinksStep& operator=(const TRelativeLinksStep&) = delete;

    // Whether a reference changed.
    bool Changed() const { return !m_before.empty(); }
    void TakeBack();

private:
    std::vector<std::pair<TNode*, std::string>> m_before;
    TTransactionManager* m_manager = nullptr;
    TTransaction* m_step = nullptr;
};

// The reference as a page writes it (character references and
// percent-escapes as written) made relative to folder: for a file address
// ("file:///...", "file://localhost/...") or an absolute path ("/...") of
// a file below the folder, with its query or fragment kept; nothing for any
// other reference.
std::optional<std::string> RelativeReference(std::string_view reference, const std::string& folder);

} // namespace pavilo
