/*
 * Carries out the editor's navigation commands at whatever tree and splitter view the main form
 * reports as active. With no active host, the queries return null or false and the commands do
 * nothing.
 */
#include "shell/ui/ActiveHostNavigation.h"

#include "playback/ui/BrowserView.h"
#include "shell/ui/MainForm.h"
#include "tools/ui/SplitterView.h"
#include "tree/ui/NodeTreeView.h"
#include "web/qt/CustomWebBrowser.h"

namespace pavilo {

TNode* TActiveHostNavigation::ShowNode()
{
    TNodeTreeView* tree = m_frame.ActiveHostTree();
    return tree ? tree->CurrentNodeLink().GetNode() : nullptr;
}

TNode* TActiveHostNavigation::ShowRoot()
{
    TNodeTreeView* tree = m_frame.ActiveHostTree();
    return tree ? tree->RootNode() : nullptr;
}

void TActiveHostNavigation::ShowGoTo(TNode* node)
{
    if (TNodeTreeView* tree = m_frame.ActiveHostTree())
        tree->MakeNodeCurrent(node);
}

bool TActiveHostNavigation::ShowHasBrowser()
{
    // The active splitter view must have a preview, and that preview must hold a browser.
    TBrowserView* preview = m_frame.ActiveSplitterView() ? m_frame.ActiveSplitterView()->Preview() : nullptr;
    return preview && preview->HeldBrowser();
}

void TActiveHostNavigation::ShowStop()
{
    if (ShowHasBrowser())
        m_frame.ActiveSplitterView()->Preview()->HeldBrowser()->stop();
}

void TActiveHostNavigation::ShowRefresh()
{
    // Refresh redraws the preview through UpdateView(ukAll), not through the browser itself.
    if (ShowHasBrowser())
        m_frame.ActiveSplitterView()->Preview()->UpdateView(ukAll);
}

} // namespace pavilo
