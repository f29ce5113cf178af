/*
 * Gives the package installer its window: caption, status, a progress bar, an optional details
 * panel, and the message boxes and file choices an install asks for. InstallPackage hands
 * m_installer the user's folders and runs it. While it runs, SetStatus, Progress and reject share
 * flags: SetStatus marks the extraction phase, Cancel during that phase sets m_cancelled instead
 * of closing, and Progress then returns false. m_installing keeps a second install from starting
 * while events are processed mid-install.
 */
#include "tools/ui/InstallPackageDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "base/Exception.h"
#include "gui/Dialogs.h"
#include "gui/ShownText.h"

namespace pavilo {

namespace {

// The most of a package's message shown; a page of text is far less.
constexpr int kShownMessageLimit = 100000;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

QLineEdit* ReadOnlyField(QFormLayout* form, const QString& caption, const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    form->addRow(caption, edit);
    return edit;
}

std::string standardFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location).toStdString();
}

std::string userProgramData()
{
    const std::string data = standardFolder(QStandardPaths::GenericDataLocation);
    // With no writable data location, the empty path is passed on rather than a bare "/pavilo".
    return data.empty() ? data : data + "/pavilo";
}

TUserFolders userFolders()
{
    return {QDir::homePath().toStdString(), standardFolder(QStandardPaths::DocumentsLocation),
            standardFolder(QStandardPaths::DownloadLocation), standardFolder(QStandardPaths::DesktopLocation),
            userProgramData()};
}

} // namespace

TInstallPackageDlg::TInstallPackageDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InstallPackageDlg"));
    setWindowTitle(tr("Install Package"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("CaptionLabel"));
    m_caption->setWordWrap(true);
    m_caption->setTextFormat(Qt::PlainText);
    m_status = new QLabel(tr("Status:"), this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    m_status->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_details = new QPushButton(tr("&Details..."), this);
    m_details->setObjectName(QStringLiteral("DetailsButton"));
    m_details->setCheckable(true);
    connect(m_details, &QPushButton::toggled, this, &TInstallPackageDlg::showDetails);
    m_cancel = new QPushButton(tr("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    // Cancel is the default button, so Enter in the progress window asks to cancel.
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &TInstallPackageDlg::reject);

    m_detailsArea = new QWidget(this);
    auto* form = new QFormLayout(m_detailsArea);
    form->setContentsMargins(0, 0, 0, 0);
    m_packageName = ReadOnlyField(form, tr("Package Name:"), QStringLiteral("PackageName"), m_detailsArea);
    m_buildDate = ReadOnlyField(form, tr("Build Date:"), QStringLiteral("BuildDate"), m_detailsArea);
    m_publisher = ReadOnlyField(form, tr("Publisher:"), QStringLiteral("Publisher"), m_detailsArea);
    m_message = new QPlainTextEdit(m_detailsArea);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setReadOnly(true);
    form->addRow(tr("Message:"), m_message);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_details);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    layout->addWidget(m_detailsArea, 1);
    setFixedWidth(420);
    // Starts collapsed, at the collapsed fixed height.
    showDetails(false);
}

TInstallPackageDlg::~TInstallPackageDlg() = default;

void TInstallPackageDlg::showDetails(bool shown)
{
    m_detailsArea->setVisible(shown);
    setFixedHeight(shown ? kInstallDetailedHeight : kInstallCollapsedHeight);
    // Called directly by ShowProgress as well as by the toggle. The signal blocker keeps the
    // button's own toggled signal from calling back in.
    if (m_details->isChecked() != shown) {
        const QSignalBlocker quiet(m_details);
        m_details->setChecked(shown);
    }
}

bool TInstallPackageDlg::InstallPackage()
{
    // Returns false for a nested call, which processEvents in Progress or ShowProgress could let
    // through.
    if (m_installing)
        return false;
    // The rollback resets m_installing on every exit, including an exception that is not caught
    // here.
    const QScopedValueRollback<bool> installing(m_installing, true);
    m_cancelled = false;
    m_progress->setValue(0);
    m_installer.SetUserFolders(userFolders());
    bool installed = false;
    try {
        installed = m_installer.InstallPackage();
    } catch (const Exception& e) {
        // An Exception is reported and leaves installed false. Other exception types propagate.
        MessageDlg(Q(e.Message()), mtError, mbOK);
    }
    // A cancelled install leaves nothing to look at.
    if (m_cancelled)
        hide();
    // Reset so that Cancel after the install closes the dialog instead of only setting the flag.
    m_extracting = false;
    return installed;
}

QString TInstallPackageDlg::Caption() const
{
    return m_caption->text();
}

QString TInstallPackageDlg::Status() const
{
    return m_status->text();
}

std::optional<std::string> TInstallPackageDlg::SelectPackageFile(const std::string& title, const std::string& filter,
                                                                 const std::string& defaultExt)
{
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdOpen;
    request.Title = tr(title.c_str());
    request.Filter = tr(filter.c_str());
    request.DefaultExt = Q(defaultExt);
    if (std::optional<QString> chosen = RunFileDialog(request))
        return chosen->toStdString();
    return std::nullopt;
}

std::optional<std::string> TInstallPackageDlg::SelectFolder(const std::string& title)
{
    if (std::optional<QString> chosen = RunFolderDialog(tr(title.c_str())))
        return chosen->toStdString();
    return std::nullopt;
}

bool TInstallPackageDlg::ConfirmInstall(const TInstallProposal& proposal)
{
    // A folder the user picked and nothing replaced: nothing to confirm.
    if (!proposal.ChosenByPackage && proposal.Replaced.empty())
        return true;
    // Confirmation is needed when the package chose the folder or files would be replaced. The
    // text then names the size, the folder, whether the folder is new, and the replaced files.
    QString text = tr("The package installs %1 into %2.")
                       .arg(Q(SizeTexts(proposal.Size, proposal.Size).first), Q(proposal.Folder));
    if (proposal.FolderIsNew)
        text += QLatin1Char(' ') + tr("The folder is made new.");
    if (!proposal.Replaced.empty()) {
        text += QLatin1String("\n\n") + tr("These files are replaced:");
        // At most ten replaced files are listed: with 13, ten names follow and then "and 3 more".
        const size_t shown = std::min<size_t>(proposal.Replaced.size(), 10);
        for (size_t i = 0; i < shown; ++i)
            text += QLatin1String("\n") + Q(proposal.Replaced[i]);
        if (proposal.Replaced.size() > shown)
            text += QLatin1String("\n") + tr("and %1 more").arg(proposal.Replaced.size() - shown);
    }
    text += QLatin1String("\n\n") + tr("Install the package?");
    // Enter installs only into the user's own folders.
    const TMsgDlgButtons buttons = mbYes | mbCancel | (proposal.InUserFolders ? 0 : mbDefaultCancel);
    return MessageDlg(text, mtConfirmation, buttons) == mrYes;
}

bool TInstallPackageDlg::AskYesNo(const std::string& question)
{
    return MessageDlg(Q(question), mtWarning, mbYes | mbNo) == mrYes;
}

void TInstallPackageDlg::ShowError(const std::string& message)
{
    MessageDlg(Q(message), mtError, mbOK);
}

void TInstallPackageDlg::SetCaption(const std::string& text)
{
    m_caption->setText(Q(text));
}

void TInstallPackageDlg::SetStatus(const std::string& text)
{
    // The installer's own statuses in the user's language; a link it names
    // while it works is shown as it stands.
    static constexpr const char* kStatuses[] = {
        QT_TR_NOOP("Status:"), QT_TR_NOOP("Status: Extracting files..."), QT_TR_NOOP("Status: Cancelled"),
        QT_TR_NOOP("Status: Ready"), QT_TR_NOOP("Status: Sorting links..."), QT_TR_NOOP("Status: Updating links..."),
        QT_TR_NOOP("Complete")};
    // std::find compares each const char* with the std::string by content. A text not in the list,
    // such as a link name, is shown untranslated.
    const auto own = std::find(std::begin(kStatuses), std::end(kStatuses), text);
    m_status->setText(own != std::end(kStatuses) ? tr(*own) : Q(text));
    // Any other status, including "Status: Cancelled", ends the extraction phase, so Cancel closes
    // the dialog again.
    m_extracting = text == "Status: Extracting files...";
}

void TInstallPackageDlg::SetDetails(const TPackageDetails& details)
{
    m_packageName->setText(ShownText(details.PackageName));
    m_buildDate->setText(Q(details.BuildDate));
    m_publisher->setText(ShownText(details.Publisher));
    // Packages made on the original platform wrote Windows-1252.
    m_message->setPlainText(ShownText(details.Message, kShownMessageLimit));
}

void TInstallPackageDlg::ShowProgress(bool details)
{
    showDetails(details);
    // processEvents lets the window paint before the caller goes on with its work.
    show();
    m_cancel->setFocus();
    QApplication::processEvents();
}

void TInstallPackageDlg::CloseProgress()
{
    // Clearing the extraction flag means a Cancel that reaches reject later closes the dialog.
    m_extracting = false;
    hide();
}

bool TInstallPackageDlg::Progress(uint64_t done, uint64_t total)
{
    // Whole percent, rounded down: 3 of 8 gives 37. A zero total shows 0 rather than dividing by
    // zero.
    m_progress->setValue(total > 0 ? static_cast<int>(done * 100 / total) : 0);
    // The window answers while the files come out, at most every 50 ms.
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= 50) {
        QApplication::processEvents();
        m_sinceEvents.restart();
    }
    // The result turns false once Cancel was pressed during extraction.
    return !m_cancelled;
}

// QDialog routes Escape and the window's close button through reject, so they cancel extraction
// the same way Cancel does.
void TInstallPackageDlg::reject()
{
    // During extraction Cancel stops it; the installer then takes back what
    // was written and the window goes.
    if (m_extracting) {
        m_cancelled = true;
        return;
    }
    QDialog::reject();
}

} // namespace pavilo
