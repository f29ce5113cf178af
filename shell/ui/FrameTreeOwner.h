#pragma once
// What a structure tree asks of the frame around it: the frame's commands,
// the presentation's tree, the control last focused and the property
// dialog.

#include "tree/ui/TreeViewOwner.h"

namespace pavilo {

class TMainForm;

class TFrameTreeOwner : public ITreeViewOwner {
public:
    explicit TFrameTreeOwner(TMainForm& frame) : m_frame(frame) {}

    TCommandRegistry& Commands() override;
    TNodeTreeView* PresentationTree() override;
    QWidget* ActiveControl() override;
    void ShowProperties(TNode* node) override;

private:
    TMainForm& m_frame;
};

} // namespace pavilo
