/*
 * Keeps each TFileNode's list of referenced local files as real paths, sorted and without
 * duplicates. An installed lister supplies raw paths. RememberReferencedFiles rebuilds the whole
 * list from the lister, and ReferPickedFile inserts a single path in its sorted place. Both
 * resolve paths through RealLocalPath and drop those it cannot resolve.
 */
#include "model/ReferencedFiles.h"

#include <algorithm>
#include <filesystem>

#include "model/DocumentNodes.h"

namespace pavilo {

namespace {

TReferencedFilesLister& lister()
{
    // One lister for the whole program, empty until SetReferencedFilesLister installs one.
    static TReferencedFilesLister installed;
    return installed;
}

} // namespace

void SetReferencedFilesLister(TReferencedFilesLister installed)
{
    lister() = std::move(installed);
}

void RememberReferencedFiles(TFileNode* document)
{
    if (!document)
        return;
    std::vector<std::string> files;
    // Without a lister the document's list is still replaced, by an empty one.
    if (lister()) {
        for (const std::string& path : lister()(document)) {
            std::string real = RealLocalPath(path);
            if (!real.empty())
                files.push_back(std::move(real));
        }
    }
    // Sorting and removing duplicates after resolving folds two spellings of one file, such as
    // "/a/./b" and "/a/b", into one entry.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    document->SetReferencedFiles(std::move(files));
}

void ReferPickedFile(TFileNode* document, const std::string& path)
{
    if (!document || path.empty() || path.front() != '/')
        return;
    std::string real = RealLocalPath(path);
    if (real.empty())
        return;
    std::vector<std::string> files = document->ReferencedFiles();
    // Because the list is sorted, lower_bound both detects a path already present and gives the
    // insertion point that keeps the order. A duplicate leaves the document untouched, with no
    // change set.
    const auto at = std::lower_bound(files.begin(), files.end(), real);
    if (at != files.end() && *at == real)
        return;
    files.insert(at, std::move(real));
    document->SetReferencedFiles(std::move(files));
}

std::string RealLocalPath(const std::string& path)
{
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and appends the rest lexically,
    // so a file not yet on disk still gets a path. Only an error reported in ec gives empty.
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    return ec ? std::string() : p.string();
}

} // namespace pavilo
