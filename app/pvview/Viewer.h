#pragma once
// TViewer: the separate viewer's show. One document opened by the document
// manager (which gives it no views), its current node (no structure tree:
// the player moves the current node and follows it), and the player from
// the first page on, with a document bar of the document's own tree.

#include <QPointer>
#include <QString>

#include "documents/ui/DocumentManager.h"
#include "tree/CurrentNode.h"

namespace pavilo {

class TFileCollectionItem;
class TFullScreenView;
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
    // The node the show stands on.
    TCurrentNode& CurrentNode() { return m_current; }

private:
    TDocumentManager m_documents;
    TSettingsStore* m_store;
    TFileCollectionItem* m_document = nullptr;
    TCurrentNode m_current;
    QPointer<TFullScreenView> m_player;
};

} // namespace pavilo
