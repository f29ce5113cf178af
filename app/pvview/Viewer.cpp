#include "app/pvview/Viewer.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "model/DocumentNodes.h"
#include "playback/ui/FullScreenView.h"
#include "gui/Dialogs.h"

namespace pavilo {

TViewer::TViewer(TSettingsStore& store) : m_files(&store), m_store(&store) {}

TViewer::~TViewer()
{
    delete m_player.data();
}

bool TViewer::Open(const QString& path, QString& error)
{
    m_document = m_files.OpenFile(QFileInfo(path).absoluteFilePath().toStdString(), true);
    TNode* file = m_document->Node();
    TNode* root = file ? file->FirstChild() : nullptr;
    if (!root) {
        error = WithReason(QCoreApplication::translate("TMainForm", "Unable to open file '%1'").arg(QFileInfo(path).fileName()),
                           m_document->LastError());
        return false;
    }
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
    m_player = player;
    player->showFullScreen();
    return player;
}

TFullScreenView* TViewer::Player() const
{
    return m_player;
}

} // namespace pavilo
