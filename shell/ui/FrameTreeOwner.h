#pragma once
// What a structure tree asks of the frame around it: the frame's commands
// for its popup menu, its preview and print, the presentation's tree, the
// control last focused and the property dialog.

#include "tree/ui/TreeViewOwner.h"

namespace pavilo {

class TMainForm;

class TFrameTreeOwner : public ITreeViewOwner {
public:
    explicit TFrameTreeOwner(TMainForm& frame) : m_frame(frame) {}

    void ExecutePreview() override;
    // The tree prints its node's page as "&Print" does.
    bool PrintEnabled(TNode* node) override;
    void ExecutePrint(TNode* node) override;
    TNodeTreeView* PresentationTree() override;
    QWidget* ActiveControl() override;
    void ShowProperties(TNode* node) override;
    QAction* OwnerAction(cmd::TCommandId id) override;

private:
    TMainForm& m_frame;
};

} // namespace pavilo
