#pragma once
// TInstallPackageDlg: the progress window of package installation and the
// installer's face. It shows what is being installed and where, the
// package's details ("&Details..." switches between the collapsed 204 and
// the detailed 465 pixels), and the progress of the extraction; "&Cancel"
// stops an extraction under way, which leaves the folder as it was, or
// closes the window. Its questions go through the dialog seam. One install
// runs at a time: the window keeps the event loop running while it
// extracts, and a second install over the same installer is refused.

#include <QDialog>
#include <QElapsedTimer>

#include "tools/install/InstallPackage2.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace pavilo {

inline constexpr int kInstallCollapsedHeight = 204;
inline constexpr int kInstallDetailedHeight = 465;

class TInstallPackageDlg : public QDialog, public TInstallPackageView {
    Q_OBJECT

public:
    explicit TInstallPackageDlg(QWidget* parent = nullptr);
    ~TInstallPackageDlg() override;

    TPackageInstaller& Installer() { return m_installer; }
    // Installs the package (asking for one when none is named); true with
    // the installed document's path in PaviloFile. The user's documents,
    // downloads and desktop folders are handed to the installer each time.
    // While an install runs, a further call returns false at once and
    // touches nothing.
    bool InstallPackage();
    bool Installing() const { return m_installing; }
    QString PaviloFile() const { return QString::fromStdString(m_installer.PaviloFile()); }
    // The last install was stopped by the user.
    bool Cancelled() const { return m_cancelled; }

    QString Caption() const;
    QString Status() const;
    bool DetailsShown() const { return height() == kInstallDetailedHeight; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* DetailsButton() const { return m_details; }
    QProgressBar* ProgressBar() const { return m_progress; }

    // TInstallPackageView
    std::optional<std::string> SelectPackageFile(const std::string& title, const std::string& filter,
                                                 const std::string& defaultExt) override;
    std::optional<std::string> SelectFolder(const std::string& title) override;
    bool ConfirmInstall(const TInstallProposal& proposal) override;
    bool AskYesNo(const std::string& question) override;
    void ShowError(const std::string& message) override;
    void SetCaption(const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void SetDetails(const TPackageDetails& details) override;
    void ShowProgress(bool details) override;
    void CloseProgress() override;
    bool Progress(uint64_t done, uint64_t total) override;

protected:
    void reject() override;

private:
    void showDetails(bool shown);

    TPackageInstaller m_installer{*this};
    QLabel* m_caption = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_details = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_detailsArea = nullptr;
    QLineEdit* m_packageName = nullptr;
    QLineEdit* m_buildDate = nullptr;
    QLineEdit* m_publisher = nullptr;
    QPlainTextEdit* m_message = nullptr;
    bool m_installing = false;
    bool m_extracting = false;
    bool m_cancelled = false;
    QElapsedTimer m_sinceEvents;
};

} // namespace pavilo
