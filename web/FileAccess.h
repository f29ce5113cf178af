#pragma once
// Which local files the file rule of the document URL protocol may serve,
// and to whom.
//
// A page may reach only what its document legitimately uses:
// - the files below the document's own folder (never a hidden file or
//   folder, a name beginning with "." on the way) and the program's own
//   files: served to the page's own origin, so its scripts may read them;
// - the local files outside that folder which the document referred to when
//   it was last opened or saved (as the link scanner finds them): served
//   from a host of their own, one per file, so that they load as pictures,
//   media, style sheets, scripts and frames while no script of the page can
//   read their bytes. What a page writes at run time never adds to them.
// Anything else is not read at all. An unsaved document has no folder.
// Paths are compared after symbolic links are followed, so a link inside
// the folder cannot lead out of it; only regular files are served, and
// nothing under /proc, /sys or /dev.

#include <string>
#include <string_view>

#include "model/ReferencedFiles.h"

namespace pavilo {

class TNode;

enum class TLocalFileAccess {
    lfRefused,    // not the document's: never read
    lfSameOrigin, // below its folder, or the program's own
    lfReferenced, // outside its folder and referred to: only from its own host
};

// How the rule answers a request of a page of the node's document (the node
// is the page composed last, or none) for that absolute path.
TLocalFileAccess LocalFileAccess(TNode* page, const std::string& path);

// Convenience for tests and tools: whether the path is served at all.
bool MayServeLocalFile(TNode* page, const std::string& path);

// The host of the pvp scheme that serves one referenced file: the same for
// the same real path and trust during the run, another for every other
// file. A sealed host (for restricted documents) shares no part with the
// trusted name.
std::string ReferencedFileHost(const std::string& realPath, bool sealed = false);
// The real path a host made by ReferencedFileHost serves, and whether the
// host is sealed; empty for any other host.
std::string ReferencedFileOfHost(std::string_view host, bool* sealed = nullptr);
// Whether a pvp host is one of the sealed ones: restricted documents' pages
// and the files they embed.
bool IsSealedHost(std::string_view host);

// Opens a file for serving: a regular file, not under /proc, /sys or /dev,
// opened without following a link at its last step. A descriptor the caller
// closes, or -1.
int OpenServedFile(const std::string& realPath);

// The MIME type a served file is answered with, from its extension.
std::string ServedFileType(const std::string& path);

} // namespace pavilo
