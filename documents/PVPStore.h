#pragma once
// The open-document collection: the documents open now and the ones
// remembered from earlier runs, most recent first.
//
// Ownership: the collection owns its entries; an entry owns its document
// tree and its transaction manager, and destroys the tree first. Loading
// failures are swallowed (the entry stays closed); a failed save leaves
// Saved false and the file on disk as it was. Either way the entry's
// LastError tells why.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Translatable.h"
#include "base/FileSystem.h"
#include "documents/TrustStore.h"
#include "model/Node.h"
#include "transactions/TM.h"

namespace pavilo {

class TSettingsStore;

// The words the user sees when a save failed.
inline constexpr const char* kFailedToSaveFile = PAVILO_TRANSLATE_NOOP("TDocumentStore", "Failed to save file");

class TFileCollectionItem {
public:
    explicit TFileCollectionItem(int id);
    TFileCollectionItem(const TFileCollectionItem&) = delete;
    TFileCollectionItem& operator=(const TFileCollectionItem&) = delete;
    ~TFileCollectionItem();

    // The running id of the collection, never reused.
    int ID() const { return m_id; }
    // The file name without "?", folder and extension, or "Untitled".
    std::string DisplayName() const;
    const std::string& FileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    bool Closed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; }
    // Open now: loaded and not closed. A remembered entry is neither; one
    // marked open from the last run is not loaded until it is reopened.
    bool IsOpen() const { return !m_closed && m_node; }
    // Open read-only: another session of the program has the file open, so
    // a save goes under a new name.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Saved() const { return m_saved; }
    // Why the last OpenFile or save of this entry failed, to follow the
    // caller's own message: the loader's message, or the failing step with
    // the system's reason ("Could not write Talk.tmp: No space left on
    // device"). Empty after one that succeeded.
    const std::string& LastError() const { return m_lastError; }
    // The cause alone of the last failed save: the system's reason where it
    // gave one ("No space left on device"), else the same as LastError.
    const std::string& LastSaveCause() const { return m_lastCause; }
    // Some node of the tree has unsaved changes; told by the count the nodes
    // keep, without visiting them.
    bool Modified() const;

    TNode* Node() const { return m_node.get(); }
    // Replaces the tree; the previous one is destroyed.
    void SetNode(std::unique_ptr<TNode> node);
    std::unique_ptr<TNode> ReleaseNode() { return std::move(m_node); }
    TTransactionManager& TransactionManager() { return *m_transactionManager; }

    // Whether this user trusts the document: its pages may reach the network.
    // An opened document is trusted when it was trusted or saved here with
    // the same bytes; a new one and a saved one always are.
    bool Trusted() const;
    // The user trusts the document as it is on disk now, and so it stays when
    // it is opened again unchanged.
    void Trust();

private:
    friend class TFileCollection;
    int m_id;
    TTrustStore* m_trust = nullptr;
    std::string m_fileName;
    bool m_closed = true;
    bool m_saved = false;
    bool m_readOnly = false;
    std::string m_lastError;
    std::string m_lastCause;
    // Declared first so that it is destroyed after the tree.
    std::unique_ptr<TTransactionManager> m_transactionManager;
    std::unique_ptr<TNode> m_node;
};

class TFileCollection {
public:
    // The store holds the remembered list (none: LoadFromRegistry and
    // SaveToRegistry do nothing); fs is where documents are saved.
    explicit TFileCollection(TSettingsStore* store = nullptr, TFileSystem& fs = NativeFileSystem());
    TFileCollection(const TFileCollection&) = delete;
    TFileCollection& operator=(const TFileCollection&) = delete;
    ~TFileCollection();

    int Count() const { return static_cast<int>(m_items.size()); }
    TFileCollectionItem* Items(int i) const;
    TFileCollectionItem* FindItemID(int id) const;
    int IndexOf(const TFileCollectionItem* item) const;
    // A new closed entry at the end.
    TFileCollectionItem* Add();
    void Delete(TFileCollectionItem* item);
    void MoveToFront(TFileCollectionItem* item);

    // A new open untitled document at index 0 ("?Untitled.pvp", "?Untitled.pvt").
    TFileCollectionItem* AddNew(const std::string& fileName);
    // Loads the file into the entry of that document (names compared as the
    // file system does: SameDocument) or a new one; the entry is Closed when
    // the load failed.
    TFileCollectionItem* OpenFile(const std::string& fileName, bool alwaysNew);
    void Save(TFileCollectionItem* item);
    // Writes base + ".tmp" (flushed to disk), keeps the previous document as
    // base + ".bak" and renames the new one into place; missing folders are
    // created. Both files are created new: a link planted under their names
    // is removed, never written through. A document that is a link to a file
    // stays that link and its file takes the new bytes (the previous ones go
    // to the .bak beside the link). Saved tells the outcome, LastError why it
    // failed. After a failure the document on disk is as it was, the tree
    // stays modified, and no temporary file of this save is left (a stale
    // one that could not be deleted stays). A file name without a folder,
    // such as an untitled "?Untitled.pvp", raises "Unable to create
    // directory".
    void SaveAs(TFileCollectionItem* item, const std::string& fileName);
    void CloseEntry(TFileCollectionItem* item);
    // Loads the open document's file again in place of its tree: the undo
    // history goes with the old tree. False, the tree untouched and LastError
    // saying why, when the file cannot be loaded.
    // beforeReplace runs once the file has been read, before the old tree goes.
    bool Reload(TFileCollectionItem* item, const std::function<void()>& beforeReplace = {});
    // Opens the recovery copy at copyPath as the modified document fileName
    // (untitled names stay untitled), trusted as its original was. Raises
    // the loader's Exception when the copy cannot be read.
    TFileCollectionItem* Recover(const std::string& copyPath, const std::string& fileName, bool trusted);

    // Adds the remembered list after the entries held; a name already held
    // (as SameDocument tells) or listed twice is added once.
    void LoadFromRegistry();
    void SaveToRegistry();
    // The list with the session's documents marked open: written first, last
    // to first, so that reopening the open entries brings them back in the
    // session's order; every other entry is written closed. active (one of
    // session, or none) is remembered beside the list as ActiveDocument.
    void SaveToRegistry(const std::vector<TFileCollectionItem*>& session, const TFileCollectionItem* active);
    // The document that was active when the list was written, or empty.
    std::string ActiveDocumentOfRegistry() const;

    // How many closed entries the remembered list keeps.
    static constexpr int kClosedEntriesKept = 10;

private:
    // The opened tree takes the entry's name; its bytes' hash and trust.
    void adoptOpened(TFileCollectionItem* item);

    TSettingsStore* m_store;
    TFileSystem& m_fs;
    std::optional<TTrustStore> m_trust;
    std::vector<std::unique_ptr<TFileCollectionItem>> m_items;
    int m_nextId = 0;
};

// The display name rule on its own.
std::string DocumentDisplayName(const std::string& fileName);

// Saves a tree loaded elsewhere to fileName through the safe-save sequence of
// SaveAs (a relative name is taken from the working directory). The tree is
// written as it is (provenance included). Raises an Exception "Failed to save
// file." followed by the reason when the save failed.
void SaveLoadedDocumentAs(std::unique_ptr<TNode> tree, const std::string& fileName,
                          TFileSystem& fs = NativeFileSystem());

} // namespace pavilo
