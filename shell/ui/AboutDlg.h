#pragma once
// TAboutDlg ("About Pavilo"): the program's own pages in a browser, with
// "&Licences..." and "&Close". The support page's links open in the
// desktop's browser (http, https and mailto only). "About..." shows the product page; at start-up the quick-start
// page shows unless the user asked not to see it again ("Quickstart" 0).
// The quick-start page's links ask the main window for its commands.

#include <QDialog>

#include <functional>

class QPushButton;
class QUrl;
class QTimer;

namespace pavilo {

class TCustomWebBrowser;
class TSettingsStore;

class TAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit TAboutDlg(TSettingsStore& store, QWidget* parent = nullptr);
    ~TAboutDlg() override;

    // Shows "about.htm" (the product page) or "about_qs.htm" modally.
    int ShowAbout();
    int ShowQuickStart();
    // Loads the page without showing the box (tests show it themselves).
    void Load(const QString& page);

    bool QuickStart() const { return m_quickStart; }
    bool QuickStartLoaded() const { return m_quickStartLoaded; }

    // What a quick-start link asks for: "newpres", "newtool", "openpres",
    // "opentool" or "install".
    std::function<void(const QString& action)> OnAction;

    TCustomWebBrowser* Browser() const { return m_browser; }

    // What "&Licences..." shows: the program's copyright and licence, then
    // the notices of the libraries it uses.
    static QString LicenceText();

protected:
    void done(int result) override;

private:
    void translate(QString& url);
    void watchMainFrame();
    void takeQuickStartChoice(bool checked);
    void showLicences();
    void openOnDesktop(const QUrl& url);

    TSettingsStore& m_store;
    TCustomWebBrowser* m_browser = nullptr;
    QTimer* m_watch = nullptr;
    bool m_quickStart = true;
    bool m_quickStartLoaded = false;
    bool m_c1Checked = false;
    bool m_afterAction = false;
    QString m_mainFrameUrl;
};

} // namespace pavilo
