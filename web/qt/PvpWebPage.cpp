#include "web/qt/PvpWebPage.h"

#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <cstdio>

#include "web/qt/CustomWebBrowser.h"
#include "web/PvpMon.h"
#include "web/qt/PvpSchemeHandler.h"
#include "web/qt/ScriptBridge.h"

namespace pavilo {

TPvpWebPage::TPvpWebPage(TOleControlWithDocHostUIHandler* host) : QWebEnginePage(host), m_host(host)
{
    InstallPvpScheme(profile());
    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("pavilo-window-external"));
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::MainWorld);
    bridge.setRunsOnSubFrames(true);
    bridge.setSourceCode(ScriptBridgeSource());
    scripts().insert(bridge);
    settings()->setDefaultTextEncoding(QStringLiteral("windows-1252"));
    // A local page may not read other files.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    setUrlRequestInterceptor(new TTranslateUrlInterceptor(host, this));
    connect(this, &QWebEnginePage::windowCloseRequested, this, [this] {
        if (auto* browser = qobject_cast<TCustomWebBrowser*>(m_host))
            browser->windowClosedByScript();
    });
}

bool TPvpWebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                                   QString* result)
{
    if (msg != ScriptBridgeMarker())
        return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
    // Checked on every call: the calling frame, not the script, decides.
    *result = mayUseExternal(securityOrigin) ? AnswerScriptBridgeCall(m_host->External(), defaultValue)
                                             : ScriptBridgeNoObject();
    return true;
}

bool TPvpWebPage::isProgramUrl(const QUrl& url) const
{
    return m_programUrls.contains(url.adjusted(QUrl::RemoveFragment));
}

bool TPvpWebPage::mayUseExternal(const QUrl& securityOrigin) const
{
    auto ours = [](const QUrl& u) {
        const QString scheme = u.scheme();
        return (scheme == QLatin1String(kPvpScheme) && u.host() == QString::fromStdString(MonikerName())) ||
               scheme == QLatin1String("res");
    };
    // Other file pages never load (acceptNavigationRequest), so a file
    // origin is the page the program opened.
    auto programPage = [this](const QUrl& u) { return u.isLocalFile() && isProgramUrl(url()); };
    const QUrl page = url();
    if (ours(securityOrigin))
        return ours(page);
    if (securityOrigin.scheme() == QLatin1String("file"))
        return programPage(securityOrigin);
    return false;
}

void TPvpWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                           int lineNumber, const QString& sourceID)
{
    auto* browser = qobject_cast<TCustomWebBrowser*>(m_host);
    if (browser && browser->Silent())
        return;
    if (level == ErrorMessageLevel)
        std::fprintf(stderr, "%s:%d: %s\n", qPrintable(sourceID), lineNumber, qPrintable(message));
}

bool TPvpWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // A file page loads only when the program itself opened it: a page
    // cannot turn itself into a file page that reads other files.
    // Redirects to a file come only from the program's own URL translation
    // (the scheme handler never redirects to files).
    if (isMainFrame && type == NavigationTypeTyped)
        m_programUrls = {url.adjusted(QUrl::RemoveFragment)};
    else if (isMainFrame && type == NavigationTypeRedirect && url.isLocalFile())
        m_programUrls.append(url.adjusted(QUrl::RemoveFragment));
    if (url.isLocalFile() && !isProgramUrl(url))
        return false;
    // A file page may not open files itself; a link back to the page the
    // program opened is opened again by the program.
    if (url.isLocalFile() && isMainFrame && (type == NavigationTypeLinkClicked || type == NavigationTypeOther ||
                                             type == NavigationTypeFormSubmitted)) {
        QMetaObject::invokeMethod(this, [this, url] { load(url); }, Qt::QueuedConnection);
        return false;
    }
    // A new document asks the host for its information now.
    if (isMainFrame)
        settings()->setAttribute(QWebEngineSettings::ShowScrollBars, m_host->ScrollBars());
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

TTranslateUrlInterceptor::TTranslateUrlInterceptor(TOleControlWithDocHostUIHandler* host, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_host(host)
{
}

void TTranslateUrlInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const auto type = info.resourceType();
    if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
        type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
        return;
    const QUrl url = info.requestUrl();
    const QUrl translated = m_host->TranslateUrl(url);
    if (translated != url)
        info.redirect(translated);
}

} // namespace pavilo
