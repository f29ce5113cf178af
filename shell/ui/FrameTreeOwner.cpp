/*
 * Passes each request a structure tree makes straight on to the main form: commands, presentation
 * tree, focused control, property dialog.
 */
#include "shell/ui/FrameTreeOwner.h"

#include "shell/ui/MainForm.h"

namespace pavilo {

TCommandRegistry& TFrameTreeOwner::Commands()
{
    return m_frame.Commands();
}

TNodeTreeView* TFrameTreeOwner::PresentationTree()
{
    return m_frame.NodeTreeView();
}

QWidget* TFrameTreeOwner::ActiveControl()
{
    return m_frame.ActiveControl();
}

void TFrameTreeOwner::ShowProperties(TNode* node)
{
    m_frame.ShowProperties(node);
}

} // namespace pavilo
