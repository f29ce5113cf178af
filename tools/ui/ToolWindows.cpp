/*
 * Installs this layer's dialogs into the hooks the lower layers call: a factory for the preview
 * file dialog, a link dialog that answers the chosen link or nothing on cancel, and the structure
 * tree's wizard windows and linked-files action.
 */
#include "tools/ui/ToolWindows.h"

#include "gui/Dialogs.h"
#include "tools/ui/OpenShowDialog.h"
#include "tools/ui/PVPInsertLink.h"
#include "tools/ui/ScanDocumentDialog.h"
#include "tools/ui/WizardUI.h"
#include "tree/ui/TreeToolWindows.h"

namespace pavilo {

void RegisterToolWindows()
{
    SetPreviewFileDialog([](QWidget* parent) -> std::unique_ptr<QFileDialog> {
        return std::make_unique<TOpenShowDialog>(parent);
    });
    SetLinkDialog([](TSettingsStore* store, QWidget* parent) -> std::optional<QString> {
        TPVPInsertLink dialog(store, parent);
        // A cancelled dialog yields an empty optional, which callers read as no link.
        if (!dialog.Execute())
            return std::nullopt;
        return dialog.ChosenLink();
    });
    TTreeToolWindows tree;
    tree.Wizards = &WizardUI();
    tree.ShowNodeLinks = [](TNode* node) { ScanDocumentDlg().ShowNodeLinks(node); };
    SetTreeToolWindows(std::move(tree));
}

} // namespace pavilo
