#pragma once
// Which local files the file rule of the document URL protocol may serve.
//
// A page may reach only what its document legitimately uses: the files below
// the document's own folder (never a hidden file or folder, a name beginning
// with "." on the way), every local file that the document's pages, elements
// and style sheets refer to (as the link scanner finds them, so references
// one folder up or to absolute paths keep working), and the program's own
// files. Anything else is not read at all. An unsaved document has no
// folder: only the files it refers to. Paths are compared after symbolic
// links are followed, so a link inside the folder cannot lead out of it.

#include <functional>
#include <string>
#include <vector>

namespace pavilo {

class TNode;

// Lists the absolute paths of the local files a document's pages, elements
// and style sheets refer to. The link scanner provides it; the browser host
// installs it at start-up. Without one, only the document's folder and the
// program's files are served.
using TReferencedFiles = std::function<std::vector<std::string>(TNode* top)>;
void SetReferencedFiles(TReferencedFiles lister);

// Whether the path may be served to a page of the node's document; the
// node is the page composed last, or none.
bool MayServeLocalFile(TNode* page, const std::string& path);

// Reads a file the rule allows: false when it is not allowed, not a regular
// file, or cannot be read.
bool ReadServedFile(TNode* page, const std::string& path, std::string& bytes);

// The MIME type a served file is answered with, from its extension.
std::string ServedFileType(const std::string& path);

} // namespace pavilo
