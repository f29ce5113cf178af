#pragma once
// The local files outside its folder that a document refers to, taken when
// the document is opened and when it is saved, so that what its pages show
// from there follows the document as stored, never what a page writes at
// run time.

#include <functional>
#include <string>
#include <vector>

namespace pavilo {

class TFileNode;
class TNode;

// Lists the absolute paths of the local files a document's pages, elements
// and style sheets refer to. The link scanner provides it; program start-up
// installs it. Without one a document refers to nothing.
using TReferencedFilesLister = std::function<std::vector<std::string>(TNode* top)>;
void SetReferencedFilesLister(TReferencedFilesLister lister);

// Takes the document's referenced files as they are now into
// TFileNode::ReferencedFiles (real paths, sorted, no duplicates).
void RememberReferencedFiles(TFileNode* document);
// Adds one local file that the user picked for the document's pages in the
// program's own file dialog (an inserted picture or movie left where it
// is), so that its pages show it before the next save takes the list anew.
// A page's own text never comes here. Nothing for an empty or relative path.
void ReferPickedFile(TFileNode* document, const std::string& path);

// The real path: symbolic links followed, "." and ".." gone; empty when it
// cannot be made.
std::string RealLocalPath(const std::string& path);

} // namespace pavilo
