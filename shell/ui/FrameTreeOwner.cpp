#include "shell/ui/FrameTreeOwner.h"

#include "shell/ui/MainForm.h"
#include "shell/ui/PrintCommands.h"
#include "shell/ui/ViewCommands.h"

namespace pavilo {

void TFrameTreeOwner::ExecutePreview()
{
    m_frame.ViewCommands().ShowPreview();
}

bool TFrameTreeOwner::PrintEnabled(TNode* node)
{
    return m_frame.PrintCommands().CanPrint({node, false});
}

void TFrameTreeOwner::ExecutePrint(TNode* node)
{
    m_frame.PrintCommands().Print({node, false}, false);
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

QAction* TFrameTreeOwner::OwnerAction(cmd::TCommandId id)
{
    return m_frame.Action(id);
}

} // namespace pavilo
