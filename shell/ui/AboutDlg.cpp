/*
 * Shows the program's own pages in a restricted browser and polls the page's frame "main" with a
 * script every 150 ms. Each poll answer fills the product page's fields, sets the quick-start
 * check box "C1" from the stored "Quickstart" value and then follows it. Leaving that page or
 * closing the box writes the choice back through the settings store. Links naming an action become
 * about:blank and are reported through OnAction after the browser's call has returned, and the
 * next poll reloads the quick-start page. Load starts the polling and done stops it.
 */
#include "shell/ui/AboutDlg.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "base/Markup.h"
#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"
#include "shell/ProductInfo.h"
#include "gui/Dialogs.h"
#include "gui/ProgramFiles.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/PvpSchemeHandler.h"
#include "web/qt/ScriptAnswer.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so the "info" resources are registered from
// here.
static void InitAboutResources()
{
    Q_INIT_RESOURCE(info);
}

namespace pavilo {

namespace {

// What the box looks at in its frame "main".
constexpr char kMainFrameState[] =
    "(function(){var f=window.frames['main'];if(!f)return null;try{var d=f.document;"
    "var c=d.getElementById('C1');var p=d.getElementById('ProductName');"
    "return {url:String(f.location.href),ready:d.readyState,c1:c?c.checked:null,"
    "filled:p?p.textContent.length>0:null};}catch(e){return null;}})()";

// A script string literal of the text.
QString Js(const QString& text)
{
    // The text is escaped by ScriptStringEscaped and wrapped in single quotes, so it can be placed
    // straight into a script as an argument.
    return QLatin1Char('\'') + QString::fromStdString(ScriptStringEscaped(text.toStdString())) + QLatin1Char('\'');
}

} // namespace

TAboutDlg::TAboutDlg(TSettingsStore& store, QWidget* parent) : QDialog(parent), m_store(store)
{
    InitAboutResources();
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(tr("About ") + QString::fromStdString(ProductInfo().ProductName));
    // A missing key or value counts as 1, and any nonzero value means the quick-start page shows.
    if (std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::BaseKey(), false))
        m_quickStart = key->ReadInteger(registry::Quickstart).value_or(1) != 0;
    m_browser = new TCustomWebBrowser(this);
    m_browser->setObjectName(QStringLiteral("AboutBrowser"));
    CloseOnEscape(*this);
    m_browser->SetShowContextMenu(false);
    m_browser->SetRestricted(true);
    // The browser hands each URL to translate first, which may replace it.
    m_browser->OnTranslateURL = [this](QString& url) { translate(url); };
    // The support page's links open in the desktop's browser.
    connect(m_browser->page(), &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                // Only user-initiated requests leave the box, so windows opened by a script are
                // dropped.
                if (request.isUserInitiated())
                    openOnDesktop(request.requestedUrl());
            });
    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* licences = new QPushButton(tr("&Licences..."), this);
    licences->setObjectName(QStringLiteral("LicencesButton"));
    connect(licences, &QPushButton::clicked, this, &TAboutDlg::showLicences);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(licences);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
    resize(640, 440);
    // The timer is only created here; Load starts it, so nothing is polled before a page is asked
    // for.
    m_watch = new QTimer(this);
    m_watch->setInterval(150);
    connect(m_watch, &QTimer::timeout, this, &TAboutDlg::watchMainFrame);
}

TAboutDlg::~TAboutDlg() = default;

QString TAboutDlg::LicenceText()
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QString::fromStdString(VersionText(program.toStdString())) + QLatin1Char('\n') + ThirdPartyNotices();
}

void TAboutDlg::openOnDesktop(const QUrl& url)
{
    // Any other scheme is ignored.
    static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    if (kSchemes.contains(url.scheme()))
        QDesktopServices::openUrl(url);
}

void TAboutDlg::showLicences()
{
    auto* box = new QDialog(this);
    box->setObjectName(QStringLiteral("LicencesDlg"));
    // open() returns at once, and WA_DeleteOnClose frees the box when it closes, so no pointer to
    // it is kept.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr("Licences"));
    auto* text = new QPlainTextEdit(LicenceText(), box);
    text->setObjectName(QStringLiteral("LicencesText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setAccessibleName(tr("Licences"));
    auto* close = new QPushButton(tr("&Close"), box);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, box, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(text, 1);
    layout->addLayout(buttons);
    box->resize(620, 480);
    box->open();
}

void TAboutDlg::Load(const QString& page)
{
    // The reset makes the next poll treat the page as new: the check box is set again and the
    // first URL counts as a change.
    m_quickStartLoaded = false;
    m_mainFrameUrl.clear();
    m_browser->Navigate(ResPageUrl(page));
    m_watch->start();
}

int TAboutDlg::ShowAbout()
{
    Load(QStringLiteral("about.htm"));
    CenterOnScreen(*this);
    return exec();
}

int TAboutDlg::ShowQuickStart()
{
    Load(QStringLiteral("about_qs.htm"));
    CenterOnScreen(*this);
    return exec();
}

void TAboutDlg::watchMainFrame()
{
    // The script's answer arrives later and may come after the box is gone, so the callback checks
    // this pointer first.
    QPointer<TAboutDlg> self(this);
    m_browser->page()->runJavaScript(QString::fromLatin1(kMainFrameState), [self](const QVariant& value) {
        if (!self)
            return;
        const QVariantMap state = value.toMap();
        const QString url = state.value(QStringLiteral("url")).toString();
        const bool ready = state.value(QStringLiteral("ready")).toString() == QLatin1String("complete");
        // A changed URL means the previous page was left; if it was the quick-start page, the last
        // polled state of C1 is saved.
        if (url != self->m_mainFrameUrl) {
            // Leaving the quick-start page takes its choice along.
            if (self->m_quickStartLoaded)
                self->takeQuickStartChoice(self->m_c1Checked);
            self->m_mainFrameUrl = url;
        }
        // A quick-start link left its frame empty: the page comes back.
        if (self->m_afterAction && !url.contains(QLatin1String("quickstart.htm"))) {
            self->m_afterAction = false;
            self->Load(QStringLiteral("about_qs.htm"));
            return;
        }
        // The fill and the check box need the frame's document to be complete.
        if (!ready)
            return;
        // Fills only while ProductName shows no text, so later polls of the same page do not
        // insert the texts again.
        if (url.contains(QLatin1String("product_info.htm")) && !state.value(QStringLiteral("filled")).toBool()) {
            const TProductInfo& info = ProductInfo();
            const QString fill =
                QStringLiteral("(function(){var d=window.frames['main'].document;"
                               "d.getElementById('ProductName').insertAdjacentText('afterbegin',%1);"
                               "d.getElementById('ProductVersion').insertAdjacentText('afterbegin',%2);"
                               "d.getElementById('IEVersion').insertAdjacentText('afterbegin',%3);})()")
                    .arg(Js(QString::fromStdString(info.ProductName)),
                         Js(QStringLiteral("%1 (%2)").arg(QString::fromStdString(info.ProductVersion),
                                                          QString::fromStdString(info.FileVersion))),
                         Js(QString::fromStdString(info.BrowserVersion)));
            self->m_browser->page()->runJavaScript(fill);
        }
        if (url.contains(QLatin1String("quickstart.htm"))) {
            // On the first complete poll, C1 means "do not show again", so it is set to the
            // inverse: quick start on gives an unchecked box.
            if (!self->m_quickStartLoaded) {
                self->m_browser->page()->runJavaScript(
                    QStringLiteral("window.frames['main'].document.getElementById('C1').checked=%1")
                        .arg(self->m_quickStart ? QLatin1String("false") : QLatin1String("true")));
                self->m_c1Checked = !self->m_quickStart;
                self->m_quickStartLoaded = true;
            } else {
                // After that, each poll takes over what the user clicked.
                self->m_c1Checked = state.value(QStringLiteral("c1")).toBool();
            }
        }
    });
}

void TAboutDlg::takeQuickStartChoice(bool checked)
{
    m_quickStartLoaded = false;
    // A checked box means quick start is off. Example: checked true gives quickStart false, and 0
    // is written. Nothing is written when the value is unchanged.
    const bool quickStart = !checked;
    if (quickStart == m_quickStart)
        return;
    m_quickStart = quickStart;
    if (std::unique_ptr<TSettingsKey> key = m_store.OpenKey(registry::BaseKey(), true))
        key->WriteInteger(registry::Quickstart, quickStart ? 1 : 0);
    m_store.Flush();
}

void TAboutDlg::done(int result)
{
    // Polling stops before the final read, so no later answer changes the choice while the box
    // closes.
    m_watch->stop();
    if (m_quickStartLoaded) {
        // The box's last look at the check box, however quickly it closes.
        QPointer<TAboutDlg> self(this);
        // Waits up to 1000 ms for the box's state. A failed or null answer falls back to the last
        // polled m_c1Checked.
        const QVariant checked =
            RunScriptAndWait(m_browser->page(),
                             QStringLiteral("(function(){try{var c=window.frames['main'].document.getElementById('C1');"
                                            "return c?c.checked:null;}catch(e){return null;}})()"),
                             QWebEngineScript::MainWorld, 1000)
                .Value;
        // If the box is gone after the wait, nothing more of it is touched.
        if (!self)
            return;
        takeQuickStartChoice(checked.isValid() && !checked.isNull() ? checked.toBool() : m_c1Checked);
    }
    QDialog::done(result);
}

void TAboutDlg::translate(QString& url)
{
    const QString lower = url.toLower();
    static const char* const kActions[] = {"newpres", "newtool", "openpres", "opentool", "install"};
    for (const char* action : kActions) {
        // The URL is lowercased, so "Action?NewPres" matches too.
        if (lower.contains(QLatin1String("action?") + QLatin1String(action))) {
            // The navigation goes to about:blank. m_afterAction makes the poll bring the
            // quick-start page back once the frame has left it.
            url = QStringLiteral("about:blank");
            m_afterAction = true;
            // Out of the browser's own call first; the box stays open.
            QTimer::singleShot(0, this, [this, name = QString::fromLatin1(action)] {
                if (OnAction)
                    OnAction(name);
            });
            return;
        }
    }
}

} // namespace pavilo
