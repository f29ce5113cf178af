#pragma once
// TScanDocumentDlg: the "Linked files" dialog, one for the whole run. The
// structure tree's Links command rescans a subtree and lists the local
// files it refers to, read-only. What it lists and how rows read is decided
// by TLinkedFiles; the dialog only shows it.

#include <QDialog>
#include <QFileIconProvider>

#include <memory>

#include "tools/links/LinkedFiles.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pavilo {

class TLinkCollection;
class TNode;

class TScanDocumentDlg : public QDialog, private TLinkedFilesWindow {
    Q_OBJECT

public:
    explicit TScanDocumentDlg(QWidget* parent = nullptr);
    ~TScanDocumentDlg() override;

    // The Links command: rescans node and its descendants (warning when a
    // scan reported errors), then lists every local file they refer to,
    // present or missing, once per path, with "&Add..." and "&Remove"
    // hidden. Modal; nothing happens without a node.
    void ShowNodeLinks(TNode* node);

    QTreeWidget* List() const { return m_list; }
    QPushButton* AddButton() const { return m_addButton; }
    QPushButton* RemoveButton() const { return m_removeButton; }
    QPushButton* OkButton() const { return m_okButton; }

    // The list's columns.
    enum TColumn { colName, colStatus, colSize, colType, colPath, kColumns };

protected:
    void showEvent(QShowEvent* event) override;

private:
    // TLinkedFilesWindow
    std::string FileTypeName(const std::string& path) override;
    void ShowWarning(std::string_view text) override;
    void SetEditButtonsVisible(bool visible) override;
    void ShowModal() override;
    void ClearRows() override;
    void AddRow(const TLinkedFileRow& row) override;
    void RemoveRow(const std::string& fullPath) override;
    std::optional<std::string> ChooseFile(std::string_view filter) override;
    void OpenFile(const std::string& path) override;

    void removeSelected();
    void updateButtons();
    QIcon iconOf(const QString& path);

    QTreeWidget* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_okButton = nullptr;
    std::unique_ptr<TLinkedFiles> m_controller;
    QFileIconProvider m_iconProvider;
};

// The run's dialog.
TScanDocumentDlg& ScanDocumentDlg();

} // namespace pavilo
