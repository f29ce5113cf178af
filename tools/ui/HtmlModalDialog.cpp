#include "tools/ui/HtmlModalDialog.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "gui/Dialogs.h"

namespace pavilo {

namespace {

// The prompt text that carries window.returnValue to the dialog.
const QString kReturnMarker = QStringLiteral("pavilo-dialog-return-value");

// window.returnValue as a property whose every assignment reaches the
// dialog through a prompt the page answers synchronously.
const char kReturnValueScript[] = R"(
(function () {
    var value;
    Object.defineProperty(window, 'returnValue', {
        configurable: false,
        get: function () { return value; },
        set: function (v) {
            value = v;
            prompt('pavilo-dialog-return-value', v === undefined || v === null ? '' : String(v));
        }
    });
})();
)";

// The form's own document, whatever its fragment.
bool sameDocument(const QUrl& a, const QUrl& b)
{
    const auto options = QUrl::RemoveFragment | QUrl::NormalizePathSegments;
    return a.adjusted(options) == b.adjusted(options);
}

} // namespace

class THtmlModalPage : public QWebEnginePage {
public:
    THtmlModalPage(THtmlModalDialog* dialog) : QWebEnginePage(dialog), m_dialog(dialog)
    {
        QWebEngineScript script;
        script.setName(QStringLiteral("pavilo-dialog-return-value"));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setSourceCode(QString::fromLatin1(kReturnValueScript));
        scripts().insert(script);
        // As the program's other browsers: stored pages without a charset
        // read as Windows-1252, and a form may not read other files.
        settings()->setDefaultTextEncoding(QStringLiteral("windows-1252"));
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        connect(this, &QWebEnginePage::windowCloseRequested, dialog, &QDialog::accept);
        connect(this, &QWebEnginePage::titleChanged, dialog, [dialog](const QString& title) {
            if (!title.isEmpty())
                dialog->setWindowTitle(title);
        });
    }

protected:
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& value, QString* result) override
    {
        // Only the form speaks for the dialog: a frame of the form's origin
        // while the dialog still shows the form.
        const QUrl form = m_dialog->FormUrl();
        if (msg != kReturnMarker || origin.scheme() != form.scheme() || origin.host() != form.host() ||
            origin.port() != form.port() || !sameDocument(url(), form))
            return QWebEnginePage::javaScriptPrompt(origin, msg, value, result);
        m_dialog->m_returnValue = value;
        *result = QString();
        return true;
    }
    // The dialog stays on its form; a web link clicked in it opens in the
    // desktop's browser, anything else goes nowhere.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame || sameDocument(url, m_dialog->FormUrl()))
            return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        const QString scheme = url.scheme().toLower();
        if (type == NavigationTypeLinkClicked && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            QDesktopServices::openUrl(url);
        emit m_dialog->NavigationRefused(url);
        return false;
    }
    // A form's script errors are its own business.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    THtmlModalDialog* m_dialog;
};

THtmlModalDialog::THtmlModalDialog(const QString& url, QSize clientSize, bool center, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_view(new QWebEngineView(this)),
      m_url(url), m_center(center)
{
    setModal(true);
    setWindowTitle(url);
    m_view->setObjectName(QStringLiteral("WebBrowser"));
    m_view->setPage(new THtmlModalPage(this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    const QScreen* screen = QGuiApplication::primaryScreen();
    QSize size = clientSize.isEmpty() ? QSize(640, 480) : clientSize;
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

QString THtmlModalDialog::Execute(const QString& url, QSize clientSize, bool center, QWidget* parent)
{
    // The parent may go while the dialog runs, and the dialog with it.
    QPointer<THtmlModalDialog> dialog = new THtmlModalDialog(url, clientSize, center, parent);
    dialog->exec();
    if (!dialog)
        return QString();
    const QString value = dialog->ReturnValue();
    delete dialog.data();
    return value;
}

void THtmlModalDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_center)
        CenterOnScreen(*this);
    m_view->setUrl(QUrl(m_url));
}

} // namespace pavilo
