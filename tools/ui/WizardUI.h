#pragma once
// The windows behind the wizards' questions: file pickers through the
// dialog seam, the text dialog, and the two HTML form dialogs.

#include "model/wizards/wizobj.h"

namespace pavilo {

class TSettingsStore;

class TWizardUI : public IWizardUI {
public:
    std::optional<std::string> PickFile(const std::string& filter, bool preview,
                                        const std::string& startDir) override;
    std::optional<std::string> AskLink() override;
    std::optional<std::vector<std::string>> AskText() override;
    std::string ModalHtmlDialog(const std::string& fileUrl, const std::string& options) override;
    bool HtmlDialogWindow(const std::string& fileName, TPageNode& node) override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    int DialogFrameWidth() override;
    int DialogFrameHeight() override;
    int CaptionHeight() override;
    std::string AppDirectory() override;

    // Where the insert-link dialog keeps its typed addresses (none: no list).
    void SetSettingsStore(TSettingsStore* store) { m_store = store; }

private:
    TSettingsStore* m_store = nullptr;
};

// The process-wide wizard windows.
TWizardUI& WizardUI();

} // namespace pavilo
