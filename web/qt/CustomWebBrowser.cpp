/*
 * Provides the QtWebEngine browser control. The host class installs its own TPvpWebPage, keeps
 * drops off itself and off every child widget the engine adds, forwards window.external setup to
 * its TScriptHost, and maps document URLs to the host name that matches m_restricted.
 * TCustomWebBrowser adds navigation and a notice page that replaces the page after an abnormal
 * renderer exit. It also adds Discard, used by owners to let the control go, and the script-close
 * path, which runs once and calls OnCloseBrowser, emits closeBrowser, then deletes the control
 * later.
 */
#include "web/qt/CustomWebBrowser.h"

#include <QChildEvent>
#include <QContextMenuEvent>

#include "web/External.h"
#include "web/MonikerName.h"
#include "web/qt/PvpWebPage.h"

namespace pavilo {

TOleControlWithDocHostUIHandler::TOleControlWithDocHostUIHandler(QWidget* parent)
    : QWebEngineView(parent), m_page(new TPvpWebPage(this))
{
    setPage(m_page);
    // Files dropped on a page are the window's to open, never the page's
    // to swallow; the engine's own widget comes and goes with the renderer.
    setAcceptDrops(false);
    // The filter watches this view's own ChildPolished events, so the engine widgets that appear
    // later get drops disabled too.
    installEventFilter(this);
}

bool TOleControlWithDocHostUIHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::ChildPolished)
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->setAcceptDrops(false);
    return QWebEngineView::eventFilter(watched, event);
}

void TOleControlWithDocHostUIHandler::SetExternal(std::shared_ptr<TExternal> external)
{
    // A null pointer clears both forms instead of storing an empty TExternal, so HasExternal turns
    // false.
    if (external)
        m_external.SetExternal(std::move(external));
    else
        m_external.ClearExternal();
}

void TOleControlWithDocHostUIHandler::SetExternalNode(TNode* node)
{
    m_external.SetExternalNode(node);
}

void TOleControlWithDocHostUIHandler::ClearExternal()
{
    m_external.ClearExternal();
}

QUrl TOleControlWithDocHostUIHandler::TranslateUrl(const QUrl& url)
{
    // Without a handler only the trust mapping applies.
    if (!OnTranslateURL)
        return DocumentUrlFor(url, m_restricted);
    QString text = url.toString();
    const QString before = text;
    OnTranslateURL(text);
    // When the handler leaves the text unchanged, the original QUrl is kept rather than being
    // reparsed from its string form, so a toString round trip cannot alter it.
    return DocumentUrlFor(text == before ? url : QUrl(text), m_restricted);
}

void TOleControlWithDocHostUIHandler::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event without calling the base class swallows the engine's menu.
    if (!m_showContextMenu) {
        event->accept();
        return;
    }
    QWebEngineView::contextMenuEvent(event);
}

TCustomWebBrowser::TCustomWebBrowser(QWidget* parent) : TOleControlWithDocHostUIHandler(parent)
{
    connect(page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                // A normal exit of the renderer leaves the page as it is.
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                // Not from inside the engine's own notice.
                QMetaObject::invokeMethod(
                    this, [this] { setHtml(RendererGoneNotice(), QUrl(QStringLiteral("about:blank"))); },
                    Qt::QueuedConnection);
            });
}

QString TCustomWebBrowser::RendererGoneNotice()
{
    return tr("<html><body style=\"font-family: sans-serif; margin: 2em\">"
              "<h3>This page stopped.</h3>"
              "<p>It used more memory than a page may, or its renderer failed. "
              "The editor and your document are fine; choose a page to go on.</p></body></html>");
}

QUrl TOleControlWithDocHostUIHandler::DocumentUrlFor(const QUrl& url, bool restricted)
{
    // With restricted set, a URL of this scheme whose host is the plain moniker name gets the
    // sealed name; otherwise the sealed name is mapped to the plain one. Hosts other than the
    // opposite name pass through unchanged.
    if (url.scheme() != QLatin1String(kPvpScheme))
        return url;
    const QString from = QString::fromStdString(restricted ? MonikerName() : SealedMonikerName());
    if (url.host() != from)
        return url;
    QUrl mapped = url;
    mapped.setHost(QString::fromStdString(restricted ? SealedMonikerName() : MonikerName()));
    return mapped;
}

void TCustomWebBrowser::Navigate(const QString& url)
{
    // Only the trust mapping applies here; OnTranslateURL is consulted in TranslateUrl, not on
    // this path.
    setUrl(DocumentUrlFor(QUrl(url), Restricted()));
}

void TCustomWebBrowser::Discard(TCustomWebBrowser* browser)
{
    if (!browser)
        return;
    browser->Navigate(QStringLiteral("about:blank"));
    browser->ClearExternal();
    // Once the handler is cleared, a close requested by the page before the deferred delete no
    // longer reaches the old owner.
    browser->OnCloseBrowser = nullptr;
    browser->hide();
    browser->deleteLater();
}

void TCustomWebBrowser::windowClosedByScript()
{
    // The flag lets repeated close requests before deletion run the handler and emit the signal
    // only once.
    if (m_closing)
        return;
    m_closing = true;
    if (OnCloseBrowser)
        OnCloseBrowser(this);
    Q_EMIT closeBrowser(this);
    // Deletion is deferred so that this call, and the engine call it runs inside, can finish on a
    // live object.
    deleteLater();
}

} // namespace pavilo
