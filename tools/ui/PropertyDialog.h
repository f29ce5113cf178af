#pragma once
// TPropertyDialog ("Properties"): the descriptive properties of one node,
// of the presentation or tool tab it belongs to, and where the document
// came from. One instance for the whole run; a caller targets its NodeLink
// at a node and shows it modally. OK writes the fields back through the
// nodes' setters as one undoable step; Cancel writes nothing.

#include <QDialog>

#include "model/Node.h"
#include "gui/NodeLinkForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QPlainTextEdit;
class QTabWidget;

namespace pavilo {

class TPropertyDialog : public QDialog, public TNodeLinkForm {
    Q_OBJECT

public:
    explicit TPropertyDialog(QWidget* parent = nullptr);
    ~TPropertyDialog() override;

    // Fills the fields from the node (showing runs it with kind 2).
    void UpdateView(int kind) override;
    // Shows the dialog modally for node; the dialog's result.
    int ShowFor(TNode* node);

    QTabWidget* Tabs() const { return m_tabs; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QWidget* makeFileTab();
    QWidget* makeGeneralTab();
    QWidget* makePresentationTab();
    QWidget* makeToolTab();
    QWidget* makePageTab();
    void showPanelColour();

    QTabWidget* m_tabs = nullptr;
    // File tab
    QLabel* m_fileName = nullptr;
    QLabel* m_createdWith = nullptr;
    QLabel* m_createdWithVersion = nullptr;
    // General tab
    QLineEdit* m_title = nullptr;
    QLineEdit* m_author = nullptr;
    QLineEdit* m_id = nullptr;
    // Presentation tab
    QLineEdit* m_presentationTitle = nullptr;
    QLineEdit* m_presentationAuthor = nullptr;
    QLineEdit* m_customer = nullptr;
    QLineEdit* m_participants = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPlainTextEdit* m_presentationStyle = nullptr;
    // Tool tab
    QLineEdit* m_toolTabTitle = nullptr;
    QLineEdit* m_toolTabAuthor = nullptr;
    // Page tab
    QLineEdit* m_address = nullptr;
    QLineEdit* m_program = nullptr;
    QCheckBox* m_closeProgram = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QPushButton* m_panelColour = nullptr;
    QCheckBox* m_scrollbars = nullptr;
    QCheckBox* m_hasMenu = nullptr;
    QLineEdit* m_styleSheet = nullptr;
    TColor m_panelColourValue = 0;
};

} // namespace pavilo
