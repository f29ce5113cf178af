#pragma once
// TDocumentManager: the open documents and their lifecycle, outside any
// window. It owns the collection of open documents (with the reopen history
// it keeps in the settings store) and their recovery copies; it opens, makes,
// saves, saves under a new name and closes documents, asking the save
// questions. Views register a "before save" hook (the notes flush their last
// keys into their node). Which view host shows a document or a node it
// answers through the frame that gives documents their views
// (IDocumentViews); the frame, the player's document bar and the viewer ask
// it rather than one another.

#include <QObject>
#include <QPointer>
#include <QFileSystemWatcher>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace pavilo {

class TFileCollection;
class TFileCollectionItem;
class TNode;
class TDocumentLocks;
class TRecoveryKeeper;
class TSettingsStore;

// Whether the document shows as a toolbox (its name, or more than one root)
// rather than as the presentation.
bool ShowsAsToolbox(const TFileCollectionItem& document);

// What the frame does for the documents: their views.
class IDocumentViews {
public:
    virtual ~IDocumentViews() = default;
    // The presentation shown, or none (at most one is).
    virtual TFileCollectionItem* Presentation() const = 0;
    // The view host showing the document, or none.
    virtual QWidget* ViewOfDocument(const TFileCollectionItem* document) const = 0;
    // Gives an open document its view, as opening it does; false when it
    // cannot have one (the user kept the presentation shown).
    virtual bool ShowDocument(TFileCollectionItem* document) = 0;
    // Brings the view of an open document forward.
    virtual void BringForward(TFileCollectionItem* document) = 0;
    // The document is sure to close: its views let go of its tree.
    virtual void ReleaseViews(TFileCollectionItem* document) = 0;
    // A presentation's title and settings, reviewed before its first name
    // is asked for.
    virtual void ReviewProperties(TFileCollectionItem* document) = 0;
};

class TDocumentManager : public QObject {
    Q_OBJECT

public:
    // The reopen history lives in store; recovery copies of modified
    // documents go below recoveryFolder (none are kept without one).
    explicit TDocumentManager(TSettingsStore& store, const std::string& recoveryFolder = {},
                              QObject* parent = nullptr);
    ~TDocumentManager() override;
    // The manager of the run, or none.
    static TDocumentManager* Instance();

    TFileCollection& Files() { return *m_files; }
    TRecoveryKeeper* Recovery() const { return m_recovery.get(); }
    void SetViews(IDocumentViews* views) { m_views = views; }

    // The desktop around the run: the freedesktop list of recent files each
    // opened or saved document goes to, and the folder of the locks that
    // tell other sessions a document is open here (empty: neither).
    void SetDesktopSession(const std::string& recentFilesPath, const std::string& lockFolder,
                           const std::string& display);

    // The session as the frame shows it: the open documents in their order
    // and the active one. Without it, the collection's open documents,
    // oldest first, none active.
    struct TSession {
        std::vector<TFileCollectionItem*> Documents;
        TFileCollectionItem* Active = nullptr;
    };
    void SetSessionSource(std::function<TSession()> source) { m_sessionSource = std::move(source); }

    // The open documents, a snapshot in the collection's order (closing and
    // saving move entries to the front).
    std::vector<TFileCollectionItem*> OpenDocuments() const;
    // The open document whose tree holds node, or none.
    TFileCollectionItem* DocumentOfNode(TNode* node) const;
    bool IsPresentation(const TFileCollectionItem* document) const;
    // The view host showing the document, or the node's document; none
    // when it has no view.
    QWidget* ViewOfDocument(const TFileCollectionItem* document) const;
    QWidget* ViewOfNode(TNode* node) const;
    // Gives an open document without a view its view, as opening it does;
    // none when that would close the presentation shown.
    QWidget* ShowViewOf(TFileCollectionItem* document);

    // Opens the file, or brings its view forward when it is open; a
    // presentation closes the one shown first. Failures are told unless
    // quiet, and handed to failure instead when one is given. The open
    // document, or none when nothing opened.
    TFileCollectionItem* Open(const QString& path, bool quiet = false, QString* failure = nullptr);
    // Each of the files in turn, as Open does (documents dropped from the
    // file manager).
    void OpenAll(const QStringList& paths);
    // A new untitled presentation or toolbox, with its root, unmodified.
    TFileCollectionItem* NewDocument(bool toolbox);
    // Saves under the document's name; an untitled one, or one the user
    // chooses to retry after a failure, goes to SaveAs.
    void Save(TFileCollectionItem* document);
    // Asks for a name (a presentation's properties first) and saves there.
    void SaveAs(TFileCollectionItem* document);
    // Closes the document, asking to save it when modified; false when it
    // stays open (cancelled, or the save failed).
    bool Close(TFileCollectionItem* document);
    // The close query of shutdown: the presentation, then untitled
    // documents, then every other one, each with its question; false when
    // the user cancelled (everything still open stays).
    bool CloseAll();
    // The desktop session is ending: the close query when the session lets
    // the program ask; false keeps the session (and the documents) alive.
    bool SessionEnding(bool mayAsk);
    // The one question after a run that ended badly: recover its edits or not.
    void OfferRecovery();
    // Reads the remembered list of the last run into the collection, after
    // what it holds; each document once.
    void LoadHistory();
    // The documents of the session left at the last exit, in their order,
    // the one active then brought forward; one that cannot be reopened is
    // skipped without a word. A presentation is not reopened when
    // presentationNamed (the command line names one to show instead).
    // loading is told each name, then an empty one. Reads the list first
    // unless LoadHistory did.
    void ReopenLastRun(const std::function<void(const QString&)>& loading, bool presentationNamed = false);

    // Documents changed on disk by another program: each one's file is
    // compared with the bytes it was opened or saved with, and the user is
    // asked to reload it. The watcher starts DiskCheckTimer; tests fire it
    // through this call.
    void CheckDocumentsOnDisk();
    QTimer DiskCheckTimer;
    // The files and folders watched now.
    QStringList WatchedPaths() const;

    // Runs before every save and close: what views hold unsaved (the notes'
    // last keys) goes into the nodes. The hook goes with context.
    void AddBeforeSave(QObject* context, std::function<void()> hook);
    void FlushBeforeSave();
    // Before any edit, undo or redo of a document: hook writes what its
    // view already holds, without waiting for more, so an edit made first
    // comes first in the history. Kept while context lives.
    void AddBeforeEdit(QObject* context, std::function<void()> hook);

signals:
    // The document is sure to close, before its views go (a view lent
    // elsewhere comes home).
    void DocumentClosing(TFileCollectionItem* document);
    // The document has closed; its entry stays in the history.
    void DocumentClosed(TFileCollectionItem* document);
    // The document got a new name.
    void DocumentRenamed(TFileCollectionItem* document);

private:
    void documentOpened(TFileCollectionItem* document);
    void documentSaved(TFileCollectionItem* document, const std::string& previousName);
    void recordRecentUse(const TFileCollectionItem* document);
    void syncWatches();
    void reload(TFileCollectionItem* document);
    // The save question's answer for a modified document: true when it may
    // close (saved, or not to be saved).
    bool askToSave(TFileCollectionItem* document);

    std::unique_ptr<TFileCollection> m_files;
    std::unique_ptr<TRecoveryKeeper> m_recovery;
    IDocumentViews* m_views = nullptr;
    // Hooks of views, each kept while its context lives.
    using THooks = std::vector<std::pair<QPointer<QObject>, std::function<void()>>>;
    void runHooks(THooks& hooks);
    THooks m_beforeSave;
    THooks m_beforeEdit;
    bool m_listSavedAtSessionEnd = false;
    bool m_historyLoaded = false;
    std::function<TSession()> m_sessionSource;
    std::string m_recentFilesPath;
    std::unique_ptr<TDocumentLocks> m_locks;
    QFileSystemWatcher m_watcher;
    // Bytes on disk the user chose not to reload, by document: asked once.
    std::map<std::string, std::string> m_declinedDiskHash;
    bool m_checkingDisk = false;
};

} // namespace pavilo
