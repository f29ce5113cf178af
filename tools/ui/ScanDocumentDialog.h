#pragma once
// TScanDocumentDlg: the "Linked files" dialog, one for the whole run. The
// structure tree's Links command rescans a subtree and lists the local
// files it refers to, read-only.

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace pavilo {

class TLinkCollection;
class TNode;

class TScanDocumentDlg : public QDialog {
    Q_OBJECT

public:
    explicit TScanDocumentDlg(QWidget* parent = nullptr);
    ~TScanDocumentDlg() override;

    // The Links command: rescans node and its descendants (warning when a
    // scan reported errors), then lists every local file they refer to,
    // present or missing, once per path, with "&Add..." and "&Remove"
    // hidden.
    void ShowNodeLinks(TNode* node);

    QTreeWidget* List() const { return m_list; }
    QPushButton* AddButton() const { return m_addButton; }
    QPushButton* RemoveButton() const { return m_removeButton; }

private:
    QTreeWidget* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
};

// The run's dialog.
TScanDocumentDlg& ScanDocumentDlg();

} // namespace pavilo
