/*
 * Builds the modal, fixed-size "Information" dialog. Its framed message area holds either page 0's
 * icon, text and download link or, for pages 1 and up, a restricted browser made on first use,
 * with the check box and OK below. ShowPage rereads the suppression flags from the store, lays
 * this dialog's own choices over them, loads the page and runs it modally unless it is suppressed.
 * translate turns a page's action links into deferred help, registration and close actions. The
 * destructor writes back only the pages whose check box changed.
 */
#include "gui/InfoDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "documents/SettingsStore.h"
#include "platform/qt/FileTypes.h"
#include "shell/InfoCheck.h"
#include "gui/Dialogs.h"
#include "gui/HelpWindow.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/PvpSchemeHandler.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this file-scope helper registers the
// "info" resources that hold the embedded pages.
static void InitInfoResources()
{
    Q_INIT_RESOURCE(info);
}

namespace pavilo {

namespace {

// The message area takes the top 127 of the 165 rows. The remaining 38 hold the 2-row separator
// and the check box and OK row, placed 7 to 8 rows below the area.
constexpr int kClientWidth = 361;
constexpr int kClientHeight = 165;
constexpr int kMessageHeight = 127;

} // namespace

// The page number is zero-padded to two decimal digits: page 4 gives "info04.htm" and page 12
// gives "info12.htm". ResPageUrl turns that name into the embedded page's address.
QString InfoPageUrl(int page)
{
    return ResPageUrl(QStringLiteral("info%1.htm").arg(page, 2, 10, QLatin1Char('0')));
}

TInfoDialog::TInfoDialog(TSettingsStore& store, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_store(store), m_flags(LoadInfoCheck(store))
{
    InitInfoResources();
    setObjectName(QStringLiteral("InfoDialog"));
    CloseOnEscape(*this);
    setWindowTitle(tr("Information"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    // The message area: page 0's icon and texts, or a page's browser.
    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("MessageArea"));
    area->setFrameStyle(QFrame::Box | QFrame::Plain);
    area->setStyleSheet(QStringLiteral("#MessageArea { border: 1px dashed palette(mid); }"));
    // The browser made later in LoadPage takes this same rectangle and covers page 0's widgets.
    area->setGeometry(0, 0, kClientWidth, kMessageHeight);
    m_messageArea = area;
    auto* icon = new QLabel(area);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(37, 37));
    icon->setGeometry(12, 12, 37, 37);
    m_text = new QLabel(tr("You must install Internet Explorer 4.01 SP1 or later to run Pavilo."), area);
    m_text->setObjectName(QStringLiteral("InfoText"));
    m_text->setWordWrap(true);
    m_text->setGeometry(60, 12, kClientWidth - 72, 50);
    m_link = new QLabel(QStringLiteral("<a href=\"https://packages.debian.org/stable/libqt6webenginecore6\">%1</a>")
                            .arg(tr("Download the browser")),
                        area);
    m_link->setGeometry(60, 70, kClientWidth - 72, 20);
    m_link->setObjectName(QStringLiteral("InfoLink"));
    // The download page opens in the desktop's browser, and the dialog closes.
    connect(m_link, &QLabel::linkActivated, this, [this](const QString& link) {
        QDesktopServices::openUrl(QUrl(link));
        accept();
    });

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, kMessageHeight, kClientWidth, 2);
    m_dontShow = new QCheckBox(tr("Do not show this dialog again."), this);
    m_dontShow->setObjectName(QStringLiteral("DontShowAgain"));
    m_dontShow->setGeometry(8, kMessageHeight + 8, 250, 26);
    // m_page is the page on show when the box is toggled. The choice goes into m_flags for this
    // dialog's own checks and into m_changed, which holds the only pages the destructor writes
    // back.
    connect(m_dontShow, &QCheckBox::toggled, this, [this](bool on) {
        SetInfoPageSuppressed(m_flags, m_page, on);
        m_changed[m_page] = on;
    });
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setGeometry(kClientWidth - 88, kMessageHeight + 7, 80, 28);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // For each document type that already opens with another program, this asks whether to take it
    // over. A failed registration shows its reason.
    OnRegisterFileTypes = [this] {
        QString error;
        const bool done = RegisterFileTypes(
            QCoreApplication::applicationFilePath(),
            [](const QString& type, const QString& current) {
                return MessageDlg(tr("Files of type %1 open with %2 now. Open them with Pavilo instead?")
                                      .arg(type, current),
                                  mtConfirmation, mbYes | mbNo) == mrYes;
            },
            &error);
        if (!done)
            MessageDlg(WithReason(tr("The file types could not be registered."), error.toStdString()), mtError,
                       mbOK);
    };
    LoadPage(0);
    m_page = -1; // page 0's texts are in place; any page loads next
}

TInfoDialog::~TInfoDialog()
{
    // Another information dialog (the help's) may have written flags
    // meanwhile: only this one's own choices go over them.
    if (m_changed.empty())
        return;
    // The store is reread here rather than m_flags saved, so pages this dialog never touched keep
    // whatever the store holds now.
    SaveInfoCheck(m_store, withOwnChoices(LoadInfoCheck(m_store)));
    m_store.Flush();
}

// flags is taken by copy, and each recorded choice overrides it. If the store suppresses page 2
// but this dialog unchecked page 2, the result leaves page 2 shown and every other page as the
// store has it.
std::string TInfoDialog::withOwnChoices(std::string flags) const
{
    for (const auto& [page, suppressed] : m_changed)
        SetInfoPageSuppressed(flags, page, suppressed);
    return flags;
}

void TInfoDialog::LoadPage(int n)
{
    if (n == m_page)
        return;
    m_page = n;
    // Any n of 0 or below shows the dialog's own text and link and hides the browser and check
    // box.
    if (n <= 0) {
        if (m_browser)
            m_browser->hide();
        m_dontShow->hide();
        m_text->show();
        m_link->show();
        return;
    }
    // The browser has no scroll bars or context menu. Every address it is about to open passes
    // through translate first.
    if (!m_browser) {
        m_browser = new TCustomWebBrowser(m_messageArea);
        m_browser->setObjectName(QStringLiteral("InfoBrowser"));
        m_browser->SetScrollBars(false);
        m_browser->SetShowContextMenu(false);
        m_browser->SetRestricted(true);
        m_browser->OnTranslateURL = [this](QString& url) { translate(url); };
        m_browser->setGeometry(0, 0, kClientWidth, kMessageHeight);
    }
    m_text->hide();
    m_link->hide();
    m_browser->show();
    m_dontShow->show();
    m_browser->Navigate(InfoPageUrl(n));
}

int TInfoDialog::ShowPage(int n)
{
    // The flags as they stand now, another dialog's included.
    m_flags = withOwnChoices(LoadInfoCheck(m_store));
    LoadPage(n);
    // The page is loaded even when suppressed, so Page() reports it. No window shows and -1 comes
    // back instead of exec's result.
    if (InfoPageSuppressed(m_flags, n))
        return -1;
    {
        // Blocking signals keeps this programmatic check from running the toggled handler and
        // counting as this dialog's own choice in m_changed.
        const QSignalBlocker quiet(m_dontShow);
        m_dontShow->setChecked(InfoPageSuppressed(m_flags, n));
    }
    CenterOnScreen(*this);
    return exec();
}

void TInfoDialog::translate(QString& url)
{
    // Matching on the lowercased address lets "action?ShowHelp" and "action?RegisterShellFormat"
    // match. The three checks are independent, and each rewrites url in place, so the browser
    // opens the rewritten address instead of the link.
    const QString lower = url.toLower();
    if (lower.contains(QLatin1String("action?showhelp"))) {
        // When help is ready the browser simply reloads the current page.
        url = InfoPageUrl(m_page);
        const THelpState state = HelpState();
        if (state == hsReady) {
            // Out of the browser's own call first.
            QTimer::singleShot(0, this, [this] { ShowHelp(m_store, hrTopic, QStringLiteral("readonly.htm")); });
        } else {
            // When help cannot open, the browser goes to the information page that explains why: 1
            // when the collection cannot be opened, 4 when it is missing.
            m_page = state == hsViewerMissing ? 1 : 4;
            url = InfoPageUrl(m_page);
        }
    }
    if (lower.contains(QLatin1String("action?registershellformat"))) {
        // The blank page keeps the browser from opening the action link itself. The handler, then
        // the dialog's accept, run once the event loop resumes.
        url = QStringLiteral("about:blank");
        // Out of the browser's own call first.
        QTimer::singleShot(0, this, [this] {
            if (OnRegisterFileTypes)
                OnRegisterFileTypes();
            accept();
        });
    }
    if (lower.contains(QLatin1String("action?close"))) {
        url = QStringLiteral("about:blank");
        // Closing is deferred like the other actions, so the dialog does not end inside the
        // browser's own call.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
}

} // namespace pavilo
