#pragma once
// TDocumentTreeBar: the viewer's document bar. The viewer has no editor to
// lend it a structure tree, so the bar shows its one document's nodes
// itself, read-only: choosing a row moves the show's current node, and the
// row follows the show wherever its keys and pages move it.

#include <QTimer>

#include "gui/DocumentBar.h"
#include "gui/NodeLinkForm.h"

class QToolButton;
class QTreeView;

namespace pavilo {

class TCurrentNode;
class TNode;
class TNodeTreeModel;

class TDocumentTreeBar : public TDocumentBarBase, public TNodeLinkForm {
    Q_OBJECT

public:
    // The rows are the nodes under root; current is the node the show
    // stands on, and must outlive the bar.
    TDocumentTreeBar(TNode* root, TCurrentNode& current, QWidget* parent = nullptr);

    // The rows open and the show's node chosen (while the bar shows).
    void RefreshDocuments() override { UpdateView(ukAll); }
    void UpdateView(int kind) override;

    QTreeView* Tree() const { return m_tree; }
    TNodeTreeModel* Model() const { return m_model; }
    QToolButton* PinButton() const { return m_pin; }

    // Runs once the show has moved, so that a burst of moves selects one
    // row; tests fire it.
    QTimer FollowTimer;
    void FollowTimerFired();

protected:
    void NodeLinkChanged() override;

private:
    void rowChosen();

    TCurrentNode& m_current;
    TNodeTreeModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    QToolButton* m_pin = nullptr;
    bool m_opened = false;
    bool m_following = false;
};

} // namespace pavilo
