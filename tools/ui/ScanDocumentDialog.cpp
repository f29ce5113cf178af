// Placeholder until the linked-files dialog lands.
#include "tools/ui/ScanDocumentDialog.h"

namespace pavilo {

TScanDocumentDlg::TScanDocumentDlg(QWidget* parent) : QDialog(parent) {}
TScanDocumentDlg::~TScanDocumentDlg() = default;
void TScanDocumentDlg::ShowNodeLinks(TNode*) {}

TScanDocumentDlg& ScanDocumentDlg()
{
    static TScanDocumentDlg* dialog = new TScanDocumentDlg;
    return *dialog;
}

} // namespace pavilo
