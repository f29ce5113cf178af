#pragma once
// The tool windows the structure tree hands its work to: the wizards'
// dialogs and the linked-files dialog. The tools stand above the tree, so
// they give them at start (RegisterToolWindows); without them a wizard is
// cancelled and a node's links are not shown.

#include <functional>

namespace pavilo {

class IWizardUI;
class TNode;

struct TTreeToolWindows {
    IWizardUI* Wizards = nullptr;
    std::function<void(TNode* node)> ShowNodeLinks;
};

void SetTreeToolWindows(TTreeToolWindows windows);
const TTreeToolWindows& TreeToolWindows();

} // namespace pavilo
