#pragma once
// TInfoDialog ("Information"): the program's short notices, pages 0 to 6.
// Page 0 is the dialog's own text; pages 1 to 6 are the program's embedded
// pages shown in a browser, each with "Do not show this dialog again.". The
// flags are read from the settings store when the dialog is made and
// before each page shows; the pages whose check box this dialog changed
// are written back when it goes, over what another dialog wrote. A page's links ask the program to act:
// "action?RegisterShellFormat", "action?showhelp", "action?close".

#include <QDialog>

#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QLabel;

namespace pavilo {

class TCustomWebBrowser;
class TSettingsStore;

class TInfoDialog : public QDialog {
    Q_OBJECT

public:
    explicit TInfoDialog(TSettingsStore& store, QWidget* parent = nullptr);
    ~TInfoDialog() override;

    // Loads page n (nothing when it is loaded already).
    void LoadPage(int n);
    // Loads page n and shows it modally unless the user suppressed it; the
    // dialog's result, or -1 when it was not shown.
    int ShowPage(int n);
    int Page() const { return m_page; }
    const std::string& Flags() const { return m_flags; }

    // What the page's registration link runs; by default the document
    // types are registered for this program.
    std::function<void()> OnRegisterFileTypes;

    TCustomWebBrowser* Browser() const { return m_browser; }
    QCheckBox* DontShowAgain() const { return m_dontShow; }

private:
    void translate(QString& url);
    std::string withOwnChoices(std::string flags) const;

    TSettingsStore& m_store;
    std::string m_flags;
    std::map<int, bool> m_changed; // page: suppressed, as this dialog's check box left it
    int m_page = 0;
    QWidget* m_messageArea = nullptr;
    QLabel* m_text = nullptr;
    QLabel* m_link = nullptr;
    TCustomWebBrowser* m_browser = nullptr;
    QCheckBox* m_dontShow = nullptr;
};

// The address of one of the program's embedded pages ("res://...").
QString InfoPageUrl(int page);

} // namespace pavilo
