// Placeholder until the property dialog lands.
#include "tools/ui/PropertyDialog.h"

#include <QTabWidget>

#include "model/Node.h"

namespace pavilo {

TPropertyDialog::TPropertyDialog(QWidget* parent) : QDialog(parent) { m_tabs = new QTabWidget(this); }
TPropertyDialog::~TPropertyDialog() = default;
void TPropertyDialog::UpdateView(int) {}
int TPropertyDialog::ShowFor(TNode* node)
{
    NodeLink().SetTarget(node ? &node->NodeLink() : nullptr);
    return exec();
}
void TPropertyDialog::showEvent(QShowEvent* e) { QDialog::showEvent(e); }
void TPropertyDialog::accept() { QDialog::accept(); }

} // namespace pavilo
