#include "documents/PVPStore.h"
#include "base/Translatable.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "documents/DocumentPath.h"
#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"
#include "base/Sha256.h"
#include "model/ReferencedFiles.h"
#include "model/DocumentNodes.h"
#include "base/Exception.h"
#include "model/stream/StrmPers.h"
#include "base/Paths.h"
#include "base/AsciiCase.h"

namespace pavilo {

namespace {

// Gives the top node the file's name and a presentation's root the same
// title, leaving every Modified flag as it was.
void adoptFileName(TNode* node, const std::string& fileName)
{
    auto* file = dynamic_cast<TFileNode*>(node);
    if (!file)
        return;
    bool modified = file->Modified();
    file->SetFileName(fileName);
    file->SetModified(modified);
    if (HasExtension(fileName, ".pvp") && file->Count() == 1) {
        if (auto* root = dynamic_cast<TRootNode*>(file->Items(0))) {
            bool rootModified = root->Modified();
            root->SetTitle(file->Title());
            root->SetModified(rootModified);
        }
    }
}

// Why a save failed: the failing step with its cause (Text), and the cause
// alone, the system's reason where it gave one (Cause).
struct TSaveFailure {
    std::string Text;
    std::string Cause;
    TSaveFailure& operator=(const std::string& both)
    {
        Text = Cause = both;
        return *this;
    }
};

// The failing step's text, followed by the reason errno gives when the
// file system gave one; always false, to end the save with.
bool failed(TSaveFailure& reason, const std::string& what)
{
    int error = errno;
    reason.Text = error != 0 ? what + ": " + std::strerror(error) : what;
    reason.Cause = error != 0 ? std::string(std::strerror(error)) : what;
    return false;
}

std::string nameOf(const std::string& path)
{
    return std::string(FileNamePart(path));
}

// Removes whatever stands under the name, a link itself and never what it
// leads to, so that the next write creates the file new.
bool clearName(TFileSystem& fs, const std::string& path, TSaveFailure& reason)
{
    if (fs.EntryKind(path) == pkMissing)
        return true;
    errno = 0;
    return fs.DeleteFile(path) || failed(reason, "Could not remove " + nameOf(path));
}

// The bytes of the regular file from (a link followed) written into to as
// mode says; on failure reason names the side that failed.
bool copyFile(TFileSystem& fs, const std::string& from, const std::string& to, TWriteMode mode,
              TSaveFailure& reason)
{
    bool readFailed = false;
    errno = 0;
    bool copied = fs.WriteFileInMode(to, mode, [&](const TFileSystem::TPieceSink& sink) {
        bool sinkFailed = false;
        bool read = fs.ReadFileInPieces(from, [&](std::string_view piece) {
            sinkFailed = !sink(piece);
            return !sinkFailed;
        });
        readFailed = !read && !sinkFailed;
        return read;
    });
    return copied || failed(reason, readFailed ? "Could not read " + nameOf(from) : "Could not write " + nameOf(to));
}

// A document that is a symbolic link to a file stays that link: its file
// takes the new bytes in place and the previous ones are kept as bak beside
// the link, so nothing outside the document's folder changes but that file.
// tmp holds the new bytes already and is gone afterwards; bak is clear.
bool rewriteThroughLink(TFileSystem& fs, const std::string& fileName, const std::string& tmp,
                        const std::string& bak, TSaveFailure& reason)
{
    if (!copyFile(fs, fileName, bak, wmNew, reason)) {
        fs.DeleteFile(bak);
        fs.DeleteFile(tmp);
        return false;
    }
    if (!copyFile(fs, tmp, fileName, wmExisting, reason)) {
        // Put the previous bytes back; the copy in bak stays unless they are.
        TSaveFailure unused;
        if (copyFile(fs, bak, fileName, wmExisting, unused))
            fs.DeleteFile(bak);
        fs.DeleteFile(tmp);
        return false;
    }
    fs.DeleteFile(tmp);
    return true;
}

// Steps 2 to 8 of a safe save. On any failure the document at fileName is
// as it was, no temporary file of this save is left behind and reason says
// what failed. The temporary and backup files are always created new in the
// document's folder: a link planted under their names is removed, never
// followed. A document name that is a link leading nowhere is handled as a
// file: it becomes the backup and the new document takes its place, so no
// file is created where it pointed. A hash, when given, takes the bytes as
// they are written.
bool writeSafely(TFileSystem& fs, TNode* node, const std::string& fileName, TSaveFailure& reason, TSha256* hash)
{
    std::string dir(FolderOf(fileName));
    if (dir.empty())
        throw Exception(TranslatedText("TDocumentStore", "Unable to create directory"));
    errno = 0;
    if (!ForceDirectories(fs, dir))
        return failed(reason, "Could not create the folder " + dir.substr(0, std::max<size_t>(dir.size() - 1, 1)));
    std::string base(WithoutExtension(FileNamePart(fileName)));
    if (base.empty()) {
        reason = "'" + nameOf(fileName) + "' has no name before its extension";
        return false;
    }
    // A folder of that name is no document to replace.
    if (fs.Kind(fileName) == pkDirectory) {
        errno = EISDIR;
        return failed(reason, "Could not replace " + nameOf(fileName));
    }

    std::string tmp = dir + base + ".tmp";
    std::string bak = dir + base + ".bak";
    // Saving as "x.tmp" or "x.bak" must not clear the document itself out of the way.
    if (tmp == fileName)
        tmp = fileName + ".tmp";
    if (bak == fileName)
        bak = fileName + ".bak";

    if (!clearName(fs, tmp, reason))
        return false;

    // A tree that cannot be written fails before any of it is.
    if (!CanWriteDocument(node)) {
        reason = "The document has nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels";
        return false;
    }
    bool written = false;
    errno = 0;
    try {
        written = fs.WriteFileInMode(tmp, wmNew, [node, hash](const TFileSystem::TPieceSink& sink) {
            if (!hash)
                return WriteDocumentPieces(sink, node);
            return WriteDocumentPieces(
                [&](std::string_view piece) {
                    hash->Update(piece);
                    return sink(piece);
                },
                node);
        });
        if (!written)
            failed(reason, "Could not write " + nameOf(tmp));
    } catch (const Exception& e) {
        reason.Text = "Could not write " + nameOf(tmp) + ": " + e.Message();
        reason.Cause = e.Message();
    } catch (...) {
        fs.DeleteFile(tmp);
        throw;
    }
    if (!written) {
        fs.DeleteFile(tmp);
        return false;
    }

    if (!clearName(fs, bak, reason)) {
        fs.DeleteFile(tmp);
        return false;
    }
    if (fs.EntryKind(fileName) == pkLink && fs.Kind(fileName) == pkFile)
        return rewriteThroughLink(fs, fileName, tmp, bak, reason);
    bool hadDocument = fs.EntryKind(fileName) != pkMissing;
    errno = 0;
    if (hadDocument && !fs.Rename(fileName, bak)) {
        failed(reason, "Could not rename " + nameOf(fileName) + " to " + nameOf(bak));
        fs.DeleteFile(tmp);
        return false;
    }
    errno = 0;
    if (!fs.Rename(tmp, fileName)) {
        failed(reason, "Could not rename " + nameOf(tmp) + " to " + nameOf(fileName));
        // Put the previous document back where the user left it.
        if (hadDocument)
            fs.Rename(bak, fileName);
        fs.DeleteFile(tmp);
        return false;
    }
    return true;
}

} // namespace

std::string DocumentDisplayName(const std::string& fileName)
{
    const std::string name(WithoutExtension(FileNamePart(WithoutUntitledMark(fileName))));
    return name.empty() ? "Untitled" : name;
}

// ---- TFileCollectionItem

TFileCollectionItem::TFileCollectionItem(int id)
    : m_id(id), m_transactionManager(std::make_unique<TTransactionManager>())
{
}

TFileCollectionItem::~TFileCollectionItem()
{
    m_node.reset();
    m_transactionManager.reset();
}

std::string TFileCollectionItem::DisplayName() const
{
    return DocumentDisplayName(m_fileName);
}

bool TFileCollectionItem::Modified() const
{
    if (!m_node)
        return false;
    // The nodes keep the count as they change and move: asked on every
    // event, it never visits the tree.
    assert(ModifiedCountsHold(m_node.get()));
    return m_node->ModifiedNodeCount() > 0;
}

void TFileCollectionItem::SetNode(std::unique_ptr<TNode> node)
{
    m_node = std::move(node);
}

// ---- TFileCollection

TFileCollection::TFileCollection(TSettingsStore* store, TFileSystem& fs) : m_store(store), m_fs(fs)
{
    if (store)
        m_trust.emplace(*store);
}

TFileCollection::~TFileCollection() = default;

TFileCollectionItem* TFileCollection::Items(int i) const
{
    if (i < 0 || i >= Count())
        throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return m_items[static_cast<size_t>(i)].get();
}

TFileCollectionItem* TFileCollection::FindItemID(int id) const
{
    for (const auto& item : m_items)
        if (item->ID() == id)
            return item.get();
    return nullptr;
}

int TFileCollection::IndexOf(const TFileCollectionItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

TFileCollectionItem* TFileCollection::Add()
{
    m_items.push_back(std::make_unique<TFileCollectionItem>(m_nextId++));
    m_items.back()->m_trust = m_trust ? &*m_trust : nullptr;
    return m_items.back().get();
}

void TFileCollection::Delete(TFileCollectionItem* item)
{
    int i = IndexOf(item);
    assert(i >= 0);
    if (i >= 0)
        m_items.erase(m_items.begin() + i);
}

void TFileCollection::MoveToFront(TFileCollectionItem* item)
{
    int i = IndexOf(item);
    assert(i >= 0);
    if (i > 0)
        std::rotate(m_items.begin(), m_items.begin() + i, m_items.begin() + i + 1);
}

TFileCollectionItem* TFileCollection::AddNew(const std::string& fileName)
{
    TFileCollectionItem* item = Add();
    MoveToFront(item);
    auto file = std::make_unique<TFileNode>();
    file->SetTransactionManager(&item->TransactionManager());
    file->SetFileName(fileName);
    // Made here by this user.
    file->SetTrusted(true);
    item->SetNode(std::move(file));
    item->m_fileName = fileName;
    item->m_closed = false;
    return item;
}

TFileCollectionItem* TFileCollection::OpenFile(const std::string& fileName, bool alwaysNew)
{
    TFileCollectionItem* item = nullptr;
    if (!alwaysNew)
        for (const auto& candidate : m_items)
            if (SameDocument(candidate->m_fileName, fileName)) {
                item = candidate.get();
                break;
            }
    if (!item)
        item = Add();
    item->m_fileName = fileName;
    item->m_lastError.clear();
    std::unique_ptr<TNode> node;
    try {
        node = LoadDocument(fileName);
    } catch (const Exception& e) {
        // The caller reports a closed entry in its own words, followed by this.
        item->m_lastError = e.Message();
    }
    item->SetNode(std::move(node));
    item->m_closed = item->Node() == nullptr;
    if (!item->m_closed)
        MoveToFront(item);
    adoptOpened(item);
    return item;
}

void TFileCollection::adoptOpened(TFileCollectionItem* item)
{
    const std::string& fileName = item->m_fileName;
    adoptFileName(item->Node(), fileName);
    if (auto* file = dynamic_cast<TFileNode*>(item->Node())) {
        // The bytes as opened: what trust and a remembered launcher answer bind.
        std::string hash;
        if (Sha256OfFile(fileName, hash))
            file->SetBytesHash(hash);
        const std::string trustedHash = m_trust ? m_trust->TrustedHash(fileName) : std::string();
        file->SetTrusted(!trustedHash.empty() && file->BytesHash() == trustedHash);
        RememberReferencedFiles(file);
    }
}

bool TFileCollection::Reload(TFileCollectionItem* item, const std::function<void()>& beforeReplace)
{
    if (!item->IsOpen())
        return false;
    item->m_lastError.clear();
    std::unique_ptr<TNode> node;
    try {
        node = LoadDocument(item->m_fileName);
    } catch (const Exception& e) {
        item->m_lastError = e.Message();
        return false;
    }
    if (beforeReplace)
        beforeReplace();
    // The old tree goes first, and the undo history of its edits with it:
    // none of them applies to the tree read now.
    item->SetNode(nullptr);
    item->m_transactionManager = std::make_unique<TTransactionManager>();
    item->SetNode(std::move(node));
    adoptOpened(item);
    return true;
}

bool TFileCollectionItem::Trusted() const
{
    const auto* file = dynamic_cast<const TFileNode*>(m_node.get());
    return file && file->Trusted();
}

void TFileCollectionItem::Trust()
{
    auto* file = dynamic_cast<TFileNode*>(m_node.get());
    if (!file)
        return;
    std::string hash;
    // A document never saved was made here and is trusted already.
    if (m_trust && Sha256OfFile(m_fileName, hash))
        m_trust->Trust(m_fileName, hash);
    file->SetTrusted(true);
}

TFileCollectionItem* TFileCollection::Recover(const std::string& copyPath, const std::string& fileName, bool trusted)
{
    std::unique_ptr<TNode> node = LoadDocument(copyPath);
    TFileCollectionItem* item = Add();
    item->m_fileName = fileName;
    item->SetNode(std::move(node));
    item->m_closed = false;
    MoveToFront(item);
    adoptFileName(item->Node(), fileName);
    if (auto* file = dynamic_cast<TFileNode*>(item->Node())) {
        file->SetTrusted(trusted);
        RememberReferencedFiles(file);
        // The recovered edits are not on disk yet.
        file->SetModified(true);
    }
    return item;
}

void TFileCollection::Save(TFileCollectionItem* item)
{
    item->m_saved = false;
    if (item->Node())
        SaveAs(item, item->m_fileName);
}

void TFileCollection::SaveAs(TFileCollectionItem* item, const std::string& fileName)
{
    item->m_saved = false;
    item->m_lastError.clear();
    item->m_lastCause.clear();
    TNode* node = item->Node();
    if (!node) {
        item->m_lastError = item->m_lastCause = "The document is not open";
        return;
    }
    TSha256 hash;
    TSaveFailure failure;
    if (!writeSafely(m_fs, node, fileName, failure, &hash)) {
        item->m_lastError = failure.Text;
        item->m_lastCause = failure.Cause;
        return;
    }
    // Only now is the document on disk: until here a failure keeps it modified.
    node->ForEachNode([](TNode* n) { n->SetModified(false); });
    adoptFileName(node, fileName);
    if (auto* file = dynamic_cast<TFileNode*>(node)) {
        // A save keeps the trust the document had: a trusted one is trusted
        // with its new bytes, a restricted one stays a stranger, whatever
        // its pages or the user's Enter key did to it.
        file->SetBytesHash(hash.HexDigest());
        if (m_trust) {
            if (file->Trusted())
                m_trust->Trust(fileName, file->BytesHash());
            else
                m_trust->Forget(fileName);
        }
        file->SetChangedByPage(false);
        RememberReferencedFiles(file);
    }
    item->m_fileName = fileName;
    item->m_saved = true;
    MoveToFront(item);
}

void TFileCollection::CloseEntry(TFileCollectionItem* item)
{
    if (!item->Node())
        return;
    item->SetNode(nullptr);
    item->m_closed = true;
    MoveToFront(item);
}

void TFileCollection::LoadFromRegistry()
{
    if (!m_store || !m_store->OpenKey(registry::FilesKeyPath(), false))
        return;
    for (int n = 0;; ++n) {
        std::unique_ptr<TSettingsKey> key = m_store->OpenKey(registry::FileKeyPath(n), false);
        if (!key)
            break;
        TFileCollectionItem* item = Add();
        std::optional<std::string> name = key->ReadString(registry::FileFileName);
        std::optional<bool> closed = key->ReadBool(registry::FileClosed);
        if (!name || !closed) {
            Delete(item);
            continue;
        }
        // A document held already (opened before the list was read, or
        // listed twice) is one entry, not one more line of the reopen list.
        const std::string identity = DocumentIdentity(*name);
        if (std::any_of(m_items.begin(), m_items.end() - 1, [&](const auto& held) {
                return held->m_fileName == *name || DocumentIdentity(held->m_fileName) == identity;
            })) {
            Delete(item);
            continue;
        }
        item->m_fileName = *name;
        item->m_closed = *closed;
    }
}

void TFileCollection::SaveToRegistry()
{
    if (!m_store)
        return;
    int n = 0;
    if (m_store->OpenKey(registry::FilesKeyPath(), true)) {
        int closedCount = 0;
        for (const auto& item : m_items) {
            if (item->m_fileName.empty())
                continue;
            if (item->m_closed && ++closedCount > kClosedEntriesKept)
                continue;
            std::unique_ptr<TSettingsKey> key = m_store->OpenKey(registry::FileKeyPath(n), true);
            // A key that cannot be written leaves no gap in the numbering.
            if (!key)
                continue;
            key->WriteString(registry::FileFileName, item->m_fileName);
            key->WriteBool(registry::FileClosed, item->m_closed);
            ++n;
        }
    }
    while (m_store->DeleteKey(registry::FileKeyPath(n)))
        ++n;
    m_store->Flush();
}

void TFileCollection::SaveToRegistry(const std::vector<TFileCollectionItem*>& session,
                                     const TFileCollectionItem* active)
{
    if (!m_store)
        return;
    int n = 0;
    if (m_store->OpenKey(registry::FilesKeyPath(), true)) {
        std::vector<std::string> written;
        auto write = [&](const TFileCollectionItem& item, bool closed) {
            const std::string identity = DocumentIdentity(item.m_fileName);
            if (std::find(written.begin(), written.end(), identity) != written.end())
                return false;
            std::unique_ptr<TSettingsKey> key = m_store->OpenKey(registry::FileKeyPath(n), true);
            if (!key)
                return false;
            key->WriteString(registry::FileFileName, item.m_fileName);
            key->WriteBool(registry::FileClosed, closed);
            written.push_back(identity);
            ++n;
            return true;
        };
        for (auto it = session.rbegin(); it != session.rend(); ++it)
            if (!(*it)->m_fileName.empty() && !IsUntitledName((*it)->m_fileName))
                write(**it, false);
        int closedCount = 0;
        for (const auto& item : m_items) {
            if (item->m_fileName.empty() || std::find(session.begin(), session.end(), item.get()) != session.end())
                continue;
            if (closedCount < kClosedEntriesKept && write(*item, true))
                ++closedCount;
        }
        if (auto files = m_store->OpenKey(registry::FilesKeyPath(), true)) {
            if (active && std::find(session.begin(), session.end(), active) != session.end() &&
                !IsUntitledName(active->m_fileName))
                files->WriteString(registry::ActiveDocument, active->m_fileName);
            else
                files->DeleteValue(registry::ActiveDocument);
        }
    }
    while (m_store->DeleteKey(registry::FileKeyPath(n)))
        ++n;
    m_store->Flush();
}

std::string TFileCollection::ActiveDocumentOfRegistry() const
{
    std::unique_ptr<TSettingsKey> files = m_store ? m_store->OpenKey(registry::FilesKeyPath(), false) : nullptr;
    return files ? files->ReadString(registry::ActiveDocument).value_or(std::string()) : std::string();
}

void SaveLoadedDocumentAs(std::unique_ptr<TNode> tree, const std::string& fileName, TFileSystem& fs)
{
    std::string path = fileName;
    if (!path.empty() && path[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            path = std::string(cwd) + "/" + path;
    }
    // The tree goes once written: what an open document keeps of its save
    // (the bytes' hash, trust, cleared flags) would be thrown away, and the
    // hash alone would cost as much as the rest of the save.
    TSaveFailure reason;
    if (!writeSafely(fs, tree.get(), path, reason, nullptr))
        throw Exception(TranslatedText("TDocumentStore", kFailedToSaveFile) + ". " + reason.Text);
}

} // namespace pavilo
