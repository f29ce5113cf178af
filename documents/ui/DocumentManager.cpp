#include "documents/ui/DocumentManager.h"

#include <QApplication>
#include <QDir>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

#include "PaviloDesktop.h"
#include "base/AsciiCase.h"
#include "base/Paths.h"
#include "base/Sha256.h"
#include "documents/DocumentLock.h"
#include "documents/DocumentPath.h"
#include "documents/PVPStore.h"
#include "documents/RecentlyUsed.h"
#include "documents/ReopenList.h"
#include "documents/ui/RecoveryKeeper.h"
#include "gui/CommandRegistry.h"
#include "gui/Dialogs.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "shell/ToolTabEdits.h"
#include "tools/links/RelativeLinks.h"
#include "transactions/TM.h"

namespace pavilo {

namespace {

// The store's message, marked for the translators: the same text.
static_assert(std::string_view(kFailedToSaveFile) ==
              QT_TRANSLATE_NOOP("pavilo::TDocumentManager", "Failed to save file"));

TDocumentManager* g_instance = nullptr;

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The save question's buttons: a document that a page script changed is not
// saved by a stray Enter.
TMsgDlgButtons SaveQuestionButtons(const TFileCollectionItem* item)
{
    const auto* file = dynamic_cast<const TFileNode*>(item->Node());
    return mbYes | mbNo | mbCancel | (file && file->ChangedByPage() ? mbDefaultCancel : 0);
}

// After a failed save: the document's name, its folder and the cause. The
// answer retries the same save (mrRetry), saves under another name
// (mrSaveAs) or leaves the document as it is, open and modified (mrCancel).
int AskAfterFailedSave(const std::string& fileName, const std::string& cause)
{
    const QFileInfo file(Q(fileName));
    return MessageDlg(TDocumentManager::tr("%1 could not be saved in %2: %3")
                          .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()), Q(cause)),
                      mtWarning, mbRetry | mbSaveAs | mbCancel);
}

int AskToSave(const TFileCollectionItem* item)
{
    return MessageDlg(TDocumentManager::tr("Save changes to '%1' before closing?").arg(Q(item->DisplayName())), mtConfirmation,
                      SaveQuestionButtons(item));
}

void ClearModified(TNode* node)
{
    if (node)
        node->SetModified(false);
}

void StampProvenance(TFileCollectionItem* document)
{
    if (auto* file = dynamic_cast<TFileNode*>(document->Node()))
        file->StampProvenance();
}

} // namespace

bool ShowsAsToolbox(const TFileCollectionItem& document)
{
    return IsToolboxFileName(document.FileName()) || (document.Node() && document.Node()->Count() >= 2);
}

TDocumentManager::TDocumentManager(TSettingsStore& store, const std::string& recoveryFolder, QObject* parent)
    : QObject(parent), m_files(std::make_unique<TFileCollection>(&store))
{
    if (!recoveryFolder.empty())
        m_recovery = std::make_unique<TRecoveryKeeper>(*m_files, recoveryFolder);
    g_instance = this;
    TTransactionManager::BeforeEdit = [this] { runHooks(m_beforeEdit); };
    // A notice comes per file event; one check runs once they have settled.
    DiskCheckTimer.setSingleShot(true);
    DiskCheckTimer.setInterval(300);
    connect(&DiskCheckTimer, &QTimer::timeout, this, &TDocumentManager::CheckDocumentsOnDisk);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { DiskCheckTimer.start(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { DiskCheckTimer.start(); });
}

void TDocumentManager::SetDesktopSession(const std::string& recentFilesPath, const std::string& lockFolder,
                                         const std::string& display)
{
    m_recentFilesPath = recentFilesPath;
    m_locks = lockFolder.empty() ? nullptr : std::make_unique<TDocumentLocks>(lockFolder, ThisSession(display));
}

TDocumentManager::~TDocumentManager()
{
    if (g_instance == this) {
        g_instance = nullptr;
        TTransactionManager::BeforeEdit = nullptr;
    }
    // Copies being written reach the disk; they stay unless the program
    // ended as it should.
    m_recovery.reset();
}

TDocumentManager* TDocumentManager::Instance()
{
    return g_instance;
}

// ---------------------------------------------------------------------------
// The documents and their views

std::vector<TFileCollectionItem*> TDocumentManager::OpenDocuments() const
{
    std::vector<TFileCollectionItem*> open;
    for (int i = 0; i < m_files->Count(); ++i)
        if (m_files->Items(i)->IsOpen())
            open.push_back(m_files->Items(i));
    return open;
}

TFileCollectionItem* TDocumentManager::DocumentOfNode(TNode* node) const
{
    const TFileNode* document = DocumentOf(node);
    for (TFileCollectionItem* item : OpenDocuments())
        if (document && item->Node() == document)
            return item;
    return nullptr;
}

bool TDocumentManager::IsPresentation(const TFileCollectionItem* document) const
{
    return document && m_views && m_views->Presentation() == document;
}

QWidget* TDocumentManager::ViewOfDocument(const TFileCollectionItem* document) const
{
    return document && m_views ? m_views->ViewOfDocument(document) : nullptr;
}

QWidget* TDocumentManager::ViewOfNode(TNode* node) const
{
    return ViewOfDocument(DocumentOfNode(node));
}

QWidget* TDocumentManager::ShowViewOf(TFileCollectionItem* document)
{
    if (!document || !document->IsOpen() || !m_views)
        return nullptr;
    if (QWidget* view = m_views->ViewOfDocument(document))
        return view;
    if (!ShowsAsToolbox(*document) && m_views->Presentation())
        return nullptr;
    m_views->ShowDocument(document);
    return m_views->ViewOfDocument(document);
}

// ---------------------------------------------------------------------------
// Lifecycle

TFileCollectionItem* TDocumentManager::Open(const QString& path, bool quiet, QString* failure)
{
    m_listSavedAtSessionEnd = false;
    // Entries keep full paths: a relative name could not be saved, and the
    // same file under two names would open twice.
    const QString absolute = path.startsWith(u'?') ? path : QFileInfo(path).absoluteFilePath();
    const std::string name = absolute.toStdString();
    // The same file, as the file system tells (a link to it included), is
    // the same document; names differing in case are different files.
    for (TFileCollectionItem* item : OpenDocuments()) {
        if (SameDocument(item->FileName(), name)) {
            if (m_views)
                m_views->BringForward(item);
            return item;
        }
    }

    if (HasExtension(name, ".pvp") && m_views && m_views->Presentation() && !Close(m_views->Presentation()))
        return nullptr;

    TFileCollectionItem* item = m_files->OpenFile(name, false);
    if (!item->Node()) {
        const QString told =
            WithReason(tr("Unable to open file '%1'").arg(QFileInfo(path).fileName()), item->LastError());
        if (failure)
            *failure = told;
        else if (!quiet)
            MessageDlg(told, mtError, mbOK);
        // A file that does not open is nothing to offer again.
        m_files->Delete(item);
        return nullptr;
    }
    if (m_views && !m_views->ShowDocument(item)) {
        // The presentation shown stayed (the user cancelled its question):
        // the new document goes again rather than stay open without a view.
        m_files->CloseEntry(item);
        return nullptr;
    }
    documentOpened(item);
    return item;
}

// ---------------------------------------------------------------------------
// The desktop around the documents

void TDocumentManager::documentOpened(TFileCollectionItem* document)
{
    if (IsUntitledName(document->FileName()))
        return;
    document->SetReadOnly(false);
    if (m_locks) {
        if (const std::optional<TLockOwner> owner = m_locks->Acquire(document->FileName())) {
            document->SetReadOnly(true);
            MessageDlg(tr("'%1' is open in Pavilo in another session (%2, display %3, process %4). It is opened "
                          "read-only here: save it under another name to keep your changes.")
                           .arg(QFileInfo(Q(document->FileName())).fileName(), Q(owner->Host),
                                Q(owner->Display), QString::number(owner->Pid)),
                       mtWarning, mbOK);
        }
    }
    recordRecentUse(document);
    syncWatches();
}

void TDocumentManager::documentSaved(TFileCollectionItem* document, const std::string& previousName)
{
    m_declinedDiskHash.erase(previousName);
    m_declinedDiskHash.erase(document->FileName());
    if (m_locks && !SameDocument(previousName, document->FileName())) {
        m_locks->Release(previousName);
        // Saved under a name another session holds: that one is not saved over again.
        document->SetReadOnly(m_locks->Acquire(document->FileName()).has_value());
    }
    recordRecentUse(document);
    syncWatches();
}

void TDocumentManager::recordRecentUse(const TFileCollectionItem* document)
{
    if (m_recentFilesPath.empty() || IsUntitledName(document->FileName()))
        return;
    TRecentUse use;
    use.Path = document->FileName();
    use.MimeType = IsToolboxFileName(use.Path) ? desktop::ToolboxType : desktop::PresentationType;
    use.AppName = desktop::AppId;
    use.Exec = "'" + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString() + "' %u";
    use.Time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    std::string error;
    if (!AddToRecentlyUsed(m_recentFilesPath, use, error))
        qWarning("pavedit: recent files: %s", error.c_str());
}

QStringList TDocumentManager::WatchedPaths() const
{
    return m_watcher.files() + m_watcher.directories();
}

void TDocumentManager::syncWatches()
{
    // The folders too: a program that saves by writing a new file and
    // renaming it over the old one leaves no file to watch until it is back.
    QStringList files;
    QStringList folders;
    for (TFileCollectionItem* item : OpenDocuments()) {
        if (IsUntitledName(item->FileName()))
            continue;
        const QString file = Q(item->FileName());
        if (QFileInfo::exists(file))
            files << file;
        folders << QFileInfo(file).absolutePath();
    }
    const QStringList watchedFiles = m_watcher.files();
    const QStringList watchedFolders = m_watcher.directories();
    for (const QString& path : watchedFiles)
        if (!files.contains(path))
            m_watcher.removePath(path);
    for (const QString& path : watchedFolders)
        if (!folders.contains(path))
            m_watcher.removePath(path);
    for (const QString& path : files + folders)
        if (!watchedFiles.contains(path) && !watchedFolders.contains(path))
            m_watcher.addPath(path);
}

void TDocumentManager::CheckDocumentsOnDisk()
{
    if (m_checkingDisk)
        return;
    m_checkingDisk = true;
    DiskCheckTimer.stop();
    syncWatches();
    for (TFileCollectionItem* item : OpenDocuments()) {
        auto* file = dynamic_cast<TFileNode*>(item->Node());
        if (!item->IsOpen() || !file || IsUntitledName(item->FileName()) || file->BytesHash().empty())
            continue;
        // Our own saves leave the bytes the document knows.
        std::string hash;
        if (!Sha256OfFile(item->FileName(), hash) || hash == file->BytesHash())
            continue;
        const auto declined = m_declinedDiskHash.find(item->FileName());
        if (declined != m_declinedDiskHash.end() && declined->second == hash)
            continue;
        const QString name = QFileInfo(Q(item->FileName())).fileName();
        if (MessageDlg(tr("%1 has been changed outside Pavilo. Reload it?").arg(name), mtConfirmation,
                       mbYes | mbNo) == mrYes) {
            reload(item);
        } else {
            // The version here is no longer what is on disk.
            m_declinedDiskHash[item->FileName()] = hash;
            if (item->Node())
                item->Node()->SetModified(true);
        }
    }
    m_checkingDisk = false;
}

void TDocumentManager::reload(TFileCollectionItem* document)
{
    const bool shown = m_views && m_views->ViewOfDocument(document);
    const bool reloaded = m_files->Reload(document, [this, document] {
        emit DocumentClosing(document);
        if (m_views)
            m_views->ReleaseViews(document);
    });
    if (!reloaded) {
        MessageDlg(WithReason(tr("Unable to open file '%1'").arg(QFileInfo(Q(document->FileName())).fileName()),
                              document->LastError()),
                   mtError, mbOK);
        return;
    }
    m_declinedDiskHash.erase(document->FileName());
    if (m_recovery)
        m_recovery->Forget(document);
    if (shown && m_views)
        m_views->ShowDocument(document);
}

void TDocumentManager::OpenAll(const QStringList& paths)
{
    for (const QString& path : paths)
        Open(path);
}

TFileCollectionItem* TDocumentManager::NewDocument(bool toolbox)
{
    m_listSavedAtSessionEnd = false;
    TFileCollectionItem* item = m_files->AddNew(toolbox ? "?Untitled.pvt" : "?Untitled.pvp");
    TNode* file = item->Node();
    TRootNode* root = NewRoot(item->TransactionManager(), toolbox ? 4 : 0).release();
    root->SetParent(file);
    ClearModified(root);
    ClearModified(file);
    return item;
}

void TDocumentManager::Save(TFileCollectionItem* document)
{
    if (!document || !document->IsOpen())
        return;
    FlushBeforeSave();
    StampProvenance(document);
    // Another session has the file: it is not saved over from here.
    if (IsUntitledName(document->FileName()) || document->ReadOnly()) {
        SaveAs(document);
        return;
    }
    for (;;) {
        std::string cause;
        try {
            m_files->Save(document);
            cause = document->LastSaveCause();
        } catch (const std::exception& e) {
            // Reported below as a failed save.
            cause = e.what();
        }
        if (document->Saved()) {
            if (m_recovery)
                m_recovery->Forget(document);
            documentSaved(document, document->FileName());
            return;
        }
        const int answer = AskAfterFailedSave(document->FileName(), cause);
        if (answer == mrSaveAs)
            SaveAs(document);
        if (answer != mrRetry)
            return;
    }
}

void TDocumentManager::SaveAs(TFileCollectionItem* document)
{
    if (!document || !document->IsOpen())
        return;
    FlushBeforeSave();
    StampProvenance(document);
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdSave;
    request.Title = tr("Save Toolbox As");
    request.Filter = tr("Pavilo Toolbox (*.pvt)|*.pvt|All Files (*.*)|*.*");
    request.DefaultExt = "*.pvt";
    request.FileName = Q(document->DisplayName());
    if (!IsUntitledName(document->FileName())) {
        const QString folder = Q(FolderOf(document->FileName()));
        if (QDir(folder).exists())
            request.InitialDir = folder;
    }
    if (IsPresentation(document)) {
        request.Title = tr("Save Presentation As");
        request.Filter = tr("Pavilo Presentation (*.pvp)|*.pvp|All Files (*.*)|*.*");
        request.DefaultExt = "*.pvp";
        // Title and settings are reviewed before the name is asked for.
        m_views->ReviewProperties(document);
    }
    const bool firstName = IsUntitledName(document->FileName());
    const std::string previousName = document->FileName();
    // A failed save's Retry saves under the same name again, without asking.
    std::string retried;
    for (;;) {
        QApplication::processEvents();
        std::string fileName = std::exchange(retried, std::string());
        if (fileName.empty()) {
            const std::optional<QString> chosen = RunFileDialog(request);
            if (!chosen)
                return;
            fileName = WithDefaultExtension(*chosen, request.DefaultExt).toStdString();
        }
        // An untitled document referred to its files where they are; with a
        // folder, those below it are referred to from there, in the saved
        // bytes and the open document alike.
        std::optional<TRelativeLinksStep> relative;
        if (firstName)
            relative.emplace(document->Node(), std::string(FolderOf(fileName)));
        std::string cause;
        try {
            m_files->SaveAs(document, fileName);
            cause = document->LastSaveCause();
        } catch (const std::exception& e) {
            // Reported below as a failed save.
            cause = e.what();
        }
        if (!document->Saved() && relative)
            relative->TakeBack();
        if (document->Saved()) {
            if (m_recovery)
                m_recovery->Forget(document);
            documentSaved(document, previousName);
            break;
        }
        const int answer = AskAfterFailedSave(fileName, cause);
        if (answer == mrRetry)
            retried = fileName;
        else if (answer != mrSaveAs)
            return;
    }
    emit DocumentRenamed(document);
}

bool TDocumentManager::askToSave(TFileCollectionItem* document)
{
    const int answer = AskToSave(document);
    if (answer == mrCancel)
        return false;
    if (answer == mrYes) {
        Save(document);
        if (document->Modified())
            return false; // not saved: keep it open rather than lose it
    }
    return true;
}

bool TDocumentManager::Close(TFileCollectionItem* document)
{
    if (!document || !document->IsOpen())
        return true;
    FlushBeforeSave();
    if (document->Modified() && !askToSave(document))
        return false;
    if (m_recovery)
        m_recovery->Forget(document);
    emit DocumentClosing(document);
    if (m_views)
        m_views->ReleaseViews(document);
    m_files->CloseEntry(document);
    if (m_locks)
        m_locks->Release(document->FileName());
    document->SetReadOnly(false);
    syncWatches();
    emit DocumentClosed(document);
    return true;
}

bool TDocumentManager::CloseAll()
{
    // The session as it stands, before closing changes it: what comes back
    // at the next start.
    TSession session;
    if (m_sessionSource) {
        session = m_sessionSource();
    } else {
        session.Documents = OpenDocuments();
        std::reverse(session.Documents.begin(), session.Documents.end());
    }
    // The presentation first.
    if (m_views && m_views->Presentation() && !Close(m_views->Presentation()))
        return false;
    // Untitled documents, last to first.
    std::vector<TFileCollectionItem*> unsaved;
    const std::vector<TFileCollectionItem*> open = OpenDocuments();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        TFileCollectionItem* item = *it;
        if (!IsUntitledName(item->FileName()))
            continue;
        const int answer = AskToSave(item);
        if (answer == mrCancel)
            return false;
        if (answer == mrNo) {
            unsaved.push_back(item);
            continue;
        }
        Save(item);
        if (IsUntitledName(item->FileName()) || item->Modified())
            return false; // not saved: keep it rather than lose it
    }
    // The list of the run, once: a session that ended and came back must not
    // write it again with everything closed.
    if (!m_listSavedAtSessionEnd)
        m_files->SaveToRegistry(session.Documents, session.Active);
    // Every remaining document, with its own question.
    bool allClosed = true;
    for (TFileCollectionItem* item : OpenDocuments()) {
        if (std::find(unsaved.begin(), unsaved.end(), item) != unsaved.end())
            continue;
        if (!Close(item))
            allClosed = false;
    }
    if (!allClosed)
        return false;
    // The untitled documents the user chose not to save.
    for (TFileCollectionItem* item : unsaved) {
        if (!item->IsOpen())
            continue;
        if (m_views)
            m_views->ReleaseViews(item);
        m_files->CloseEntry(item);
    }
    return true;
}

bool TDocumentManager::SessionEnding(bool mayAsk)
{
    // Without leave to ask, modified documents keep the session from ending
    // rather than being lost; the notes' last keys count.
    FlushBeforeSave();
    if (!mayAsk) {
        for (TFileCollectionItem* item : OpenDocuments())
            if (item->Modified())
                return false;
    }
    if (!CloseAll())
        return false;
    m_listSavedAtSessionEnd = true;
    return true;
}

void TDocumentManager::OfferRecovery()
{
    if (!m_recovery)
        return;
    const std::vector<TRecoveryEntry> entries = m_recovery->Orphaned();
    if (entries.empty())
        return;
    QStringList names;
    for (const TRecoveryEntry& entry : entries)
        names << (IsUntitledName(entry.FileName) ? Q(DocumentDisplayName(entry.FileName)) : Q(entry.FileName));
    const int answer =
        MessageDlg(tr("Pavilo was not closed properly. Recover the unsaved changes of: %1").arg(names.join(", ")),
                   mtConfirmation, mbRecover | mbDiscard);
    for (const TRecoveryEntry& entry : entries) {
        if (answer == mrRecover) {
            try {
                TFileCollectionItem* item = m_files->Recover(entry.CopyPath, entry.FileName, entry.Trusted);
                if (m_views)
                    m_views->ShowDocument(item);
                documentOpened(item);
            } catch (const std::exception& e) {
                MessageDlg(WithReason(tr("Unable to open file '%1'").arg(names[&entry - entries.data()]), e.what()),
                           mtError, mbOK);
            }
        }
        m_recovery->Discard(entry);
    }
}

void TDocumentManager::LoadHistory()
{
    if (m_historyLoaded)
        return;
    m_historyLoaded = true;
    m_files->LoadFromRegistry();
}

void TDocumentManager::ReopenLastRun(const std::function<void(const QString&)>& loading, bool presentationNamed)
{
    LoadHistory();
    const std::string active = m_files->ActiveDocumentOfRegistry();
    std::vector<TFileCollectionItem*> open;
    for (int i = 0; i < m_files->Count(); ++i)
        if (!m_files->Items(i)->Closed())
            open.push_back(m_files->Items(i));
    for (TFileCollectionItem* item : open)
        m_files->MoveToFront(item);
    open.clear();
    for (int i = 0; i < m_files->Count(); ++i)
        if (!m_files->Items(i)->Closed() && !m_files->Items(i)->Node())
            open.push_back(m_files->Items(i));
    TFileCollectionItem* activeItem = nullptr;
    for (TFileCollectionItem* item : open) {
        const QString name = Q(item->FileName());
        // Untitled documents come back through their recovery copies.
        if (IsUntitledName(item->FileName())) {
            m_files->Delete(item);
            continue;
        }
        // The presentation the command line names takes the one place.
        if (presentationNamed && !IsToolboxFileName(item->FileName())) {
            item->SetClosed(true);
            continue;
        }
        if (loading)
            loading(tr("Loading ") + QFileInfo(name).fileName());
        TFileCollectionItem* opened = nullptr;
        try {
            opened = Open(name, true);
        } catch (const std::exception&) {
        }
        if (!opened) {
            if (m_files->IndexOf(item) >= 0)
                item->SetClosed(true);
            continue;
        }
        if (!active.empty() && opened->FileName() == active)
            activeItem = opened;
    }
    if (activeItem && m_views)
        m_views->BringForward(activeItem);
    if (loading)
        loading(QString());
}

// ---------------------------------------------------------------------------
// Before save

void TDocumentManager::AddBeforeSave(QObject* context, std::function<void()> hook)
{
    m_beforeSave.emplace_back(context, std::move(hook));
}

void TDocumentManager::AddBeforeEdit(QObject* context, std::function<void()> hook)
{
    m_beforeEdit.emplace_back(context, std::move(hook));
}

void TDocumentManager::FlushBeforeSave()
{
    runHooks(m_beforeSave);
}

void TDocumentManager::runHooks(THooks& hooks)
{
    std::erase_if(hooks, [](const auto& entry) { return entry.first.isNull(); });
    // A hook may add another (a view made while flushing): run a snapshot.
    const THooks snapshot = hooks;
    for (const auto& [context, hook] : snapshot)
        if (context)
            hook();
}

} // namespace pavilo
