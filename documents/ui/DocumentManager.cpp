#include "documents/ui/DocumentManager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include "base/AsciiCase.h"
#include "base/Paths.h"
#include "documents/PVPStore.h"
#include "documents/ReopenList.h"
#include "documents/ui/RecoveryKeeper.h"
#include "gui/CommandRegistry.h"
#include "gui/Dialogs.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "shell/ToolTabEdits.h"
#include "tools/links/RelativeLinks.h"

namespace pavilo {

namespace {

TDocumentManager* g_instance = nullptr;

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString tr(const char* text)
{
    return QCoreApplication::translate("TDocumentManager", text);
}

// The save question's buttons: a document that a page script changed is not
// saved by a stray Enter.
TMsgDlgButtons SaveQuestionButtons(const TFileCollectionItem* item)
{
    const auto* file = dynamic_cast<const TFileNode*>(item->Node());
    return mbYes | mbNo | mbCancel | (file && file->ChangedByPage() ? mbDefaultCancel : 0);
}

int AskToSave(const TFileCollectionItem* item)
{
    return MessageDlg(tr("Save changes to '%1' before closing?").arg(Q(item->DisplayName())), mtConfirmation,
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
}

TDocumentManager::~TDocumentManager()
{
    if (g_instance == this)
        g_instance = nullptr;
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
    for (TFileCollectionItem* item : OpenDocuments()) {
        if (EqualsIgnoringCase(item->FileName(), name)) {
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
    return item;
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
    if (IsUntitledName(document->FileName())) {
        SaveAs(document);
        return;
    }
    std::string reason;
    try {
        m_files->Save(document);
        reason = document->LastError();
    } catch (const std::exception& e) {
        // Reported below as a failed save.
        reason = e.what();
    }
    if (document->Saved() && m_recovery)
        m_recovery->Forget(document);
    if (!document->Saved() &&
        MessageDlg(WithReason(CommandText(kFailedToSaveFile), reason), mtWarning, mbRetry | mbIgnore) == mrRetry)
        SaveAs(document);
}

void TDocumentManager::SaveAs(TFileCollectionItem* document)
{
    if (!document || !document->IsOpen())
        return;
    FlushBeforeSave();
    StampProvenance(document);
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdSave;
    request.Title = CommandText("Save Toolbox As");
    request.Filter = CommandText("Pavilo Toolbox (*.pvt)|*.pvt|All Files (*.*)|*.*");
    request.DefaultExt = "*.pvt";
    request.FileName = Q(document->DisplayName());
    if (!IsUntitledName(document->FileName())) {
        const QString folder = Q(FolderOf(document->FileName()));
        if (QDir(folder).exists())
            request.InitialDir = folder;
    }
    if (IsPresentation(document)) {
        request.Title = CommandText("Save Presentation As");
        request.Filter = CommandText("Pavilo Presentation (*.pvp)|*.pvp|All Files (*.*)|*.*");
        request.DefaultExt = "*.pvp";
        // Title and settings are reviewed before the name is asked for.
        m_views->ReviewProperties(document);
    }
    const bool firstName = IsUntitledName(document->FileName());
    for (;;) {
        QApplication::processEvents();
        const std::optional<QString> chosen = RunFileDialog(request);
        if (!chosen)
            return;
        const std::string fileName = WithDefaultExtension(*chosen, request.DefaultExt).toStdString();
        // An untitled document referred to its files where they are; with a
        // folder, those below it are referred to from there, in the saved
        // bytes and the open document alike.
        std::optional<TRelativeLinksStep> relative;
        if (firstName)
            relative.emplace(document->Node(), std::string(FolderOf(fileName)));
        std::string reason;
        try {
            m_files->SaveAs(document, fileName);
            reason = document->LastError();
        } catch (const std::exception& e) {
            // Reported below as a failed save.
            reason = e.what();
        }
        if (!document->Saved() && relative)
            relative->TakeBack();
        if (document->Saved()) {
            if (m_recovery)
                m_recovery->Forget(document);
            break;
        }
        if (MessageDlg(WithReason(CommandText(kFailedToSaveFile), reason), mtWarning, mbRetry | mbIgnore) != mrRetry)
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
    emit DocumentClosed(document);
    return true;
}

bool TDocumentManager::CloseAll()
{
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
        m_files->SaveToRegistry();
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
            } catch (const std::exception& e) {
                MessageDlg(WithReason(tr("Unable to open file '%1'").arg(names[&entry - entries.data()]), e.what()),
                           mtError, mbOK);
            }
        }
        m_recovery->Discard(entry);
    }
}

void TDocumentManager::ReopenLastRun(const std::function<void(const QString&)>& loading)
{
    m_files->LoadFromRegistry();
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
    for (TFileCollectionItem* item : open) {
        const QString name = Q(item->FileName());
        // Already open from the command line: one entry is enough.
        bool duplicate = IsUntitledName(item->FileName());
        for (int i = 0; i < m_files->Count() && !duplicate; ++i)
            duplicate = m_files->Items(i) != item && m_files->Items(i)->IsOpen() &&
                        EqualsIgnoringCase(m_files->Items(i)->FileName(), item->FileName());
        if (duplicate) {
            m_files->Delete(item);
            continue;
        }
        if (loading)
            loading(tr("Loading ") + QFileInfo(name).fileName());
        try {
            Open(name, true);
        } catch (const std::exception&) {
        }
    }
    if (loading)
        loading(QString());
}

// ---------------------------------------------------------------------------
// Before save

void TDocumentManager::AddBeforeSave(QObject* context, std::function<void()> hook)
{
    m_beforeSave.emplace_back(context, std::move(hook));
}

void TDocumentManager::FlushBeforeSave()
{
    std::erase_if(m_beforeSave, [](const auto& entry) { return entry.first.isNull(); });
    // A hook may add another (a view made while flushing): run a snapshot.
    const auto hooks = m_beforeSave;
    for (const auto& [context, hook] : hooks)
        if (context)
            hook();
}

} // namespace pavilo
