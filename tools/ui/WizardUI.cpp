// Placeholder until the wizard windows land.
#include "tools/ui/WizardUI.h"

namespace pavilo {

std::optional<std::string> TWizardUI::PickFile(const std::string&, bool, const std::string&) { return std::nullopt; }
std::optional<std::string> TWizardUI::AskLink() { return std::nullopt; }
std::optional<std::vector<std::string>> TWizardUI::AskText() { return std::nullopt; }
std::string TWizardUI::ModalHtmlDialog(const std::string&, const std::string&) { return {}; }
bool TWizardUI::HtmlDialogWindow(const std::string&, TPageNode&) { return false; }
int TWizardUI::ScreenWidth() { return 0; }
int TWizardUI::ScreenHeight() { return 0; }
int TWizardUI::DialogFrameWidth() { return 0; }
int TWizardUI::DialogFrameHeight() { return 0; }
int TWizardUI::CaptionHeight() { return 0; }
std::string TWizardUI::AppDirectory() { return {}; }

IWizardUI& WizardUI()
{
    static TWizardUI ui;
    return ui;
}

} // namespace pavilo
