#include "web/FileAccess.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "base/AsciiCase.h"
#include "model/LinkResolver.h"
#include "model/PVPObjModel.h"
#include "web/ComposePage.h"

namespace pavilo {

namespace fs = std::filesystem;

namespace {

// The real path: symbolic links followed, "." and ".." gone; empty when it
// cannot be made.
std::string realPath(const std::string& path)
{
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::path(path), ec);
    return ec ? std::string() : p.string();
}

bool hasHiddenPart(const fs::path& relative)
{
    for (const fs::path& part : relative)
        if (!part.empty() && part.native().front() == '.')
            return true;
    return false;
}

// Whether path lies below folder, with no hidden name on the way.
bool isBelow(const std::string& folder, const std::string& path)
{
    if (folder.empty() || path.size() <= folder.size())
        return false;
    std::string prefix = folder;
    if (prefix.back() != '/')
        prefix += '/';
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    return !hasHiddenPart(fs::path(path.substr(prefix.size())));
}

TNode* topOf(TNode* node)
{
    while (node && node->Parent())
        node = node->Parent();
    return node;
}

// What the referenced files depend on: the document's name and the text of
// its pages and elements.
size_t fingerprintOf(TNode* top)
{
    size_t h = 0;
    auto mix = [&h](std::string_view s) { h = h * 1000003u ^ std::hash<std::string_view>{}(s); };
    if (top->ClassId() == TNodeClass::ncFileNode)
        mix(static_cast<TFileNode*>(top)->FileName());
    top->ForEachNode([&](TNode* n) {
        mix(std::to_string(reinterpret_cast<uintptr_t>(n)));
        if (auto* page = dynamic_cast<TPageNode*>(n)) {
            mix(page->Source().Text());
            mix(page->CSSFileName());
        } else if (auto* element = dynamic_cast<TElementNode*>(n)) {
            mix(element->Source().Text());
        }
    });
    return h;
}

TReferencedFiles& referencedFilesLister()
{
    static TReferencedFiles lister;
    return lister;
}

// The real paths of the local files the document refers to, scanned again
// whenever a page of it changed.
const std::set<std::string>& referencedFiles(TNode* top)
{
    static const TNode* cachedTop = nullptr;
    static size_t cachedFingerprint = 0;
    static std::set<std::string> files;
    const size_t fingerprint = fingerprintOf(top);
    if (cachedTop == top && cachedFingerprint == fingerprint)
        return files;
    files.clear();
    if (referencedFilesLister()) {
        for (const std::string& path : referencedFilesLister()(top)) {
            const std::string real = realPath(path);
            if (!real.empty())
                files.insert(real);
        }
    }
    cachedTop = top;
    cachedFingerprint = fingerprint;
    return files;
}

} // namespace

void SetReferencedFiles(TReferencedFiles lister)
{
    referencedFilesLister() = std::move(lister);
}

bool MayServeLocalFile(TNode* page, const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return false;
    // The path as asked must not name a hidden file either.
    const std::string real = realPath(path);
    if (real.empty())
        return false;
    const std::string program = realPath(ProgramDirectory());
    if (isBelow(program, real) && isBelow(program, fs::path(path).lexically_normal().string()))
        return true;
    TNode* top = topOf(page);
    if (!top)
        return false;
    const std::string folder = DocumentDirectory(page);
    if (!folder.empty()) {
        const std::string realFolder = realPath(folder);
        const fs::path asked = fs::path(path).lexically_normal().lexically_relative(fs::path(folder).parent_path());
        if (isBelow(realFolder, real) && !hasHiddenPart(asked))
            return true;
    }
    return referencedFiles(top).count(real) > 0;
}

bool ReadServedFile(TNode* page, const std::string& path, std::string& bytes)
{
    if (!MayServeLocalFile(page, path))
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(path), ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

std::string ServedFileType(const std::string& path)
{
    static const std::pair<const char*, const char*> types[] = {
        {".htm", "text/html"},         {".html", "text/html"},        {".css", "text/css"},
        {".js", "text/javascript"},    {".gif", "image/gif"},         {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},       {".png", "image/png"},         {".bmp", "image/bmp"},
        {".svg", "image/svg+xml"},     {".ico", "image/x-icon"},      {".webp", "image/webp"},
        {".txt", "text/plain"},        {".xml", "text/xml"},          {".json", "application/json"},
        {".mp3", "audio/mpeg"},        {".wav", "audio/wav"},         {".ogg", "audio/ogg"},
        {".mp4", "video/mp4"},         {".webm", "video/webm"},       {".pdf", "application/pdf"},
        {".woff", "font/woff"},        {".woff2", "font/woff2"},      {".ttf", "font/ttf"},
    };
    const std::string ext = LowerAscii(fs::path(path).extension().string());
    for (const auto& [e, type] : types)
        if (ext == e)
            return type;
    return "application/octet-stream";
}

} // namespace pavilo
