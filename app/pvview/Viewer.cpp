/*
 * The viewer opens one document through the document manager and plays it. Open places the current
 * node on the first page, and Play builds a self-deleting full-screen player that shares that
 * current node and carries a tree bar of the document. Play returns null if Open has not placed a
 * current node. m_player is a QPointer, so it becomes null once the player deletes itself on
 * close.
 */
#include "app/pvview/Viewer.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/pvview/DocumentTreeBar.h"
#include "documents/PVPStore.h"
#include "model/DocumentNodes.h"
#include "playback/ui/FullScreenView.h"
#include "gui/Dialogs.h"

namespace pavilo {

TViewer::TViewer(TSettingsStore& store) : m_documents(store), m_store(&store) {}

TViewer::~TViewer()
{
    // If the player has already closed and deleted itself, the QPointer is null and this delete
    // does nothing.
    delete m_player.data();
}

bool TViewer::Open(const QString& path, QString& error)
{
    m_document = m_documents.Open(path, true, &error);
    TNode* file = m_document ? m_document->Node() : nullptr;
    // The file node's first child is the root of the presentation. A document without one is
    // refused.
    TNode* root = file ? file->FirstChild() : nullptr;
    if (!root) {
        // An error from the manager is kept as it is. Only when the manager gave none is a message
        // with just the file name used.
        if (error.isEmpty())
            error = QCoreApplication::translate("pavilo::TDocumentManager", "Unable to open file '%1'").arg(QFileInfo(path).fileName());
        return false;
    }
    // The show starts on the root's first child, or on the root itself when the root has no
    // children.
    m_current.MoveTo(root->FirstChild() ? root->FirstChild() : root);
    return true;
}

TFullScreenView* TViewer::Play()
{
    if (!m_current.Node())
        return nullptr;
    auto* player = new TFullScreenView;
    player->setAttribute(Qt::WA_DeleteOnClose);
    player->SetFileItem(m_document);
    player->SetSettingsStore(m_store);
    player->NodeLink().SetTarget(&m_current.Link());
    player->SetCurrentNodeSource([this] { return &m_current; });
    // No editor lends a tree: the bar shows the document's own.
    player->SetDocumentBar(new TDocumentTreeBar(m_document->Node()->FirstChild(), m_current));
    m_player = player;
    // Before the audience sees anything.
    player->AskAboutPrograms();
    player->ShowOn(nullptr);
    return player;
}

TFullScreenView* TViewer::Player() const
{
    return m_player;
}

} // namespace pavilo
