#pragma once
// TViewer: the separate viewer's show. One document opened, a structure
// tree that is never shown but selects as the show moves (as the editor's
// does), and the player following that tree from the first page on.

#include <QPointer>
#include <QString>

#include <memory>

#include "documents/PVPStore.h"

namespace pavilo {

class TFullScreenView;
class TNodeTreeView;
class TSettingsStore;

class TViewer {
public:
    // The store holds what the editor keeps too: trust and toolbar places.
    explicit TViewer(TSettingsStore& store);
    ~TViewer();

    // Opens the document; false with the reason shown to the user.
    bool Open(const QString& path, QString& error);
    // Plays the document full screen from its first page; the player
    // deletes itself when it closes.
    TFullScreenView* Play();
    TFullScreenView* Player() const;

private:
    TFileCollection m_files;
    TSettingsStore* m_store;
    TFileCollectionItem* m_document = nullptr;
    std::unique_ptr<TNodeTreeView> m_tree;
    QPointer<TFullScreenView> m_player;
};

} // namespace pavilo
