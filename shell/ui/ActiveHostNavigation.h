#pragma once
// The editor's navigation commands stand at the active view host: its
// tree's current node, its preview's browser.

#include "playback/ui/NavigationCommands.h"

namespace pavilo {

class TMainForm;

class TActiveHostNavigation : public INavigationHost {
public:
    explicit TActiveHostNavigation(TMainForm& frame) : m_frame(frame) {}

    TNode* ShowNode() override;
    TNode* ShowRoot() override;
    void ShowGoTo(TNode* node) override;
    bool ShowHasBrowser() override;
    void ShowStop() override;
    void ShowRefresh() override;

private:
    TMainForm& m_frame;
};

} // namespace pavilo
