#include "web/qt/PvpWebPage.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <csignal>
#include <utility>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "web/qt/CustomWebBrowser.h"
#include "web/PvpMon.h"
#include "web/qt/PvpSchemeHandler.h"
#include "web/qt/ReferencedFileServer.h"
#include "web/qt/ScriptBridge.h"

namespace pavilo {

namespace {

TScriptDialogAnswerer& dialogAnswerer()
{
    static TScriptDialogAnswerer answerer;
    return answerer;
}

QList<QPointer<QDialog>>& openDialogs()
{
    static QList<QPointer<QDialog>> dialogs;
    return dialogs;
}

// Schemes whose answers come from the program itself, never the network.
bool isProgramScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String(kPvpScheme) || scheme == QLatin1String("res") ||
           scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about");
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A page's text may be of any length; the dialog shows its beginning.
QString dialogText(const QString& text)
{
    constexpr int kShown = 4000;
    return text.size() > kShown ? text.left(kShown) + QChar(0x2026) : text;
}

// The dialog of a page: not modal, so that the main window's close request
// still reaches it, but the page's own view takes no input meanwhile.
TScriptDialogAnswer showDialog(QWidget* view, const TScriptDialogRequest& request)
{
    QPointer<QWidget> owner = view;
    auto* dialog = new QDialog(view ? view->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowTitle(QObject::tr("Message from the page"));
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(dialogText(request.Text), dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    QLineEdit* edit = nullptr;
    if (request.Kind == TScriptDialogRequest::sdPrompt) {
        edit = new QLineEdit(request.DefaultValue, dialog);
        layout->addWidget(edit);
    }
    QCheckBox* stop = nullptr;
    if (request.OffersStop) {
        stop = new QCheckBox(QObject::tr("Don't let this page show more dialogs"), dialog);
        layout->addWidget(stop);
    }
    auto* buttons = new QDialogButtonBox(request.Kind == TScriptDialogRequest::sdAlert
                                             ? QDialogButtonBox::Ok
                                             : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    QPointer<QDialog> guard = dialog;
    openDialogs().append(guard);
    if (owner)
        owner->setEnabled(false);
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog->show();
    loop.exec();
    openDialogs().removeAll(guard);
    if (owner)
        owner->setEnabled(true);
    TScriptDialogAnswer answer;
    if (guard) {
        answer.Accepted = dialog->result() == QDialog::Accepted;
        answer.Value = edit ? edit->text() : QString();
        answer.StopDialogs = stop && stop->isChecked();
        delete dialog;
    }
    return answer;
}

} // namespace

void SetScriptDialogAnswerer(TScriptDialogAnswerer answerer)
{
    dialogAnswerer() = std::move(answerer);
}

int OpenScriptDialogCount()
{
    int count = 0;
    for (const QPointer<QDialog>& d : openDialogs())
        count += d ? 1 : 0;
    return count;
}

void CancelScriptDialogs()
{
    for (const QPointer<QDialog>& d : openDialogs())
        if (d)
            d->reject();
}

QString FileAddressesSource()
{
    // The browser loads no file address into a document's page: the page's
    // pictures, media, style sheets and frames named by one are asked for
    // at the document's own address for that path, where the file rule
    // decides what is read, as for a path written without the scheme.
    return QStringLiteral(R"JS((function () {
  if (location.protocol !== 'pvp:') return;
  var names = ['src', 'background', 'poster'];
  var own = location.protocol + '//' + location.host;
  function route(element) {
    if (element.nodeType !== Node.ELEMENT_NODE) return;
    (element.tagName === 'LINK' ? names.concat('href') : names).forEach(function (name) {
      var value = element.getAttribute(name);
      if (value === null || !/^\s*file:/i.test(value)) return;
      try {
        var address = new URL(value.trim());
        if (address.protocol === 'file:' && (address.hostname === '' || address.hostname === 'localhost'))
          element.setAttribute(name, own + address.pathname + address.hash);
      } catch (e) {}
    });
  }
  function routeAll(root) {
    if (root.nodeType !== Node.ELEMENT_NODE) return;
    route(root);
    var found = root.querySelectorAll('[src], [background], [poster], link[href]');
    for (var i = 0; i < found.length; ++i) route(found[i]);
  }
  new MutationObserver(function (records) {
    records.forEach(function (r) {
      if (r.type === 'attributes') route(r.target); else r.addedNodes.forEach(routeAll);
    });
  }).observe(document, {subtree: true, childList: true, attributes: true, attributeFilter: names.concat('href')});
  if (document.documentElement) routeAll(document.documentElement);
})();)JS");
}

QString NoPeerConnectionsSource()
{
    // Frames made by script start as empty documents that no injected
    // script reaches: every child window of ours is swept as soon as the
    // call that made it returns, or before the next script of the parser.
    return QStringLiteral(R"JS((function () {
  if (location.protocol === 'http:' || location.protocol === 'https:') return;
  var names = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel', 'RTCIceCandidate',
    'RTCSessionDescription', 'RTCRtpSender', 'RTCRtpReceiver', 'RTCRtpTransceiver', 'RTCDtlsTransport',
    'RTCIceTransport', 'RTCSctpTransport', 'RTCCertificate', 'RTCDTMFSender', 'RTCPeerConnectionIceEvent',
    'RTCDataChannelEvent', 'RTCTrackEvent'];
  var done = new WeakSet();
  function ours(w) {
    try { var p = w.location.protocol; return p !== 'http:' && p !== 'https:'; } catch (e) { return false; }
  }
  function sweep(w) {
    if (!ours(w)) return;
    install(w);
    var n = 0;
    try { n = w.length; } catch (e) {}
    for (var i = 0; i < n; i++) { try { sweep(w[i]); } catch (e) {} }
  }
  function wrap(w, proto, name, kind) {
    if (!proto) return;
    var d = Object.getOwnPropertyDescriptor(proto, name);
    if (!d) return;
    if (kind === 'set' && d.set) {
      var set = d.set;
      d.set = function (v) { try { return set.call(this, v); } finally { sweep(w); } };
    } else if (kind === 'get' && d.get) {
      var get = d.get;
      d.get = function () { sweep(w); var r = get.call(this); sweep(w); return r; };
    } else if (typeof d.value === 'function') {
      var f = d.value;
      d.value = function () { try { return f.apply(this, arguments); } finally { sweep(w); } };
    } else {
      return;
    }
    try { Object.defineProperty(proto, name, d); } catch (e) {}
  }
  function install(w) {
    if (done.has(w)) return;
    done.add(w);
    names.forEach(function (name) {
      try { delete w[name]; } catch (e) {}
      try { Object.defineProperty(w, name, {value: undefined, writable: false, configurable: false}); } catch (e) {}
    });
    var N = w.Node && w.Node.prototype, E = w.Element && w.Element.prototype, D = w.Document && w.Document.prototype;
    ['appendChild', 'insertBefore', 'replaceChild'].forEach(function (m) { wrap(w, N, m); });
    ['append', 'prepend', 'after', 'before', 'replaceWith', 'replaceChildren', 'insertAdjacentElement',
     'insertAdjacentHTML', 'setAttribute', 'setAttributeNS'].forEach(function (m) { wrap(w, E, m); });
    ['innerHTML', 'outerHTML'].forEach(function (m) { wrap(w, E, m, 'set'); });
    ['write', 'writeln', 'open', 'execCommand'].forEach(function (m) { wrap(w, D, m); });
    if (w.Range) ['insertNode', 'surroundContents'].forEach(function (m) { wrap(w, w.Range.prototype, m); });
    if (w.DocumentFragment) ['append', 'prepend', 'replaceChildren'].forEach(function (m) { wrap(w, w.DocumentFragment.prototype, m); });
    [w.HTMLIFrameElement, w.HTMLFrameElement, w.HTMLObjectElement].forEach(function (c) {
      if (c) ['contentWindow', 'contentDocument'].forEach(function (m) { wrap(w, c.prototype, m, 'get'); });
    });
    ['open'].forEach(function (m) { wrap(w, w, m); });
    try {
      new w.MutationObserver(function () { sweep(w); })
        .observe(w.document, {childList: true, subtree: true, attributes: true});
    } catch (e) {}
  }
  sweep(window);
})();)JS");
}

QByteArray PageHeapLimitArgument()
{
    return "--js-flags=--max-old-space-size=" + QByteArray::number(kPageHeapLimitMb);
}

TPvpWebPage::TPvpWebPage(TOleControlWithDocHostUIHandler* host) : QWebEnginePage(host), m_host(host)
{
    InstallPvpScheme(profile());
    // Both run in every frame, before any script of the page.
    auto inject = [this](const QString& name, const QString& source) {
        QWebEngineScript script;
        script.setName(name);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(true);
        script.setSourceCode(source);
        scripts().insert(script);
    };
    inject(QStringLiteral("pavilo-window-external"), ScriptBridgeSource());
    // WebRTC's ICE, STUN and TURN traffic passes no request filter: a
    // document's pages, from whatever frame, get no peer connections. Web
    // pages that link nodes open keep theirs.
    inject(QStringLiteral("pavilo-no-peer-connections"), NoPeerConnectionsSource());
    // In a world of the program's own: the page's scripts cannot stop it.
    QWebEngineScript files;
    files.setName(QStringLiteral("pavilo-file-addresses"));
    files.setInjectionPoint(QWebEngineScript::DocumentCreation);
    files.setWorldId(QWebEngineScript::ApplicationWorld);
    files.setRunsOnSubFrames(true);
    files.setSourceCode(FileAddressesSource());
    scripts().insert(files);
    settings()->setDefaultTextEncoding(QStringLiteral("windows-1252"));
    // A local page may not read other files.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    setUrlRequestInterceptor(new TTranslateUrlInterceptor(host, this));
    // The refused navigation ends twice: the navigation itself, and the
    // page's loading it had begun; an opening started between the two is
    // taken for the refused one and fails. Even after both, the engine now
    // and then drops the opening without an error: it is made once more.
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        if (info.url() == m_reopenAfterRefusal)
            refusalEnded();
        else if (info.url() == m_reopening && info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                 info.errorCode() == 0 && !std::exchange(m_reopenRetried, true))
            QMetaObject::invokeMethod(this, [this, url = m_reopening] { load(url); }, Qt::QueuedConnection);
        else if (info.url() == m_reopening)
            m_reopening.clear();
    });
    connect(this, &QWebEnginePage::loadFinished, this, [this] { refusalEnded(); });
    connect(this, &QWebEnginePage::windowCloseRequested, this, [this] {
        if (auto* browser = qobject_cast<TCustomWebBrowser*>(m_host))
            browser->windowClosedByScript();
    });
    // A page that allocates without end takes its renderer down, not the
    // machine.
    m_rendererWatch.setInterval(500);
    connect(&m_rendererWatch, &QTimer::timeout, this, &TPvpWebPage::watchRenderer);
    m_rendererWatch.start();
}

void TPvpWebPage::boundRenderer(qint64 pid)
{
    const rlim_t limit = rlim_t(kRendererDataLimitMb) << 20;
    struct rlimit current;
    if (::prlimit(static_cast<pid_t>(pid), RLIMIT_DATA, nullptr, &current) != 0)
        return;
    struct rlimit bounded = current;
    if (bounded.rlim_cur == RLIM_INFINITY || bounded.rlim_cur > limit)
        bounded.rlim_cur = limit;
    if (bounded.rlim_max == RLIM_INFINITY || bounded.rlim_max > limit)
        bounded.rlim_max = limit;
    ::prlimit(static_cast<pid_t>(pid), RLIMIT_DATA, &bounded, nullptr);
}

void TPvpWebPage::watchRenderer()
{
    const qint64 pid = renderProcessPid();
    if (pid <= 0)
        return;
    if (pid != m_boundRenderer) {
        m_boundRenderer = pid;
        boundRenderer(pid);
    }
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return;
    const qint64 residentMb = fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) >> 20;
    if (residentMb > kRendererResidentLimitMb)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

bool TPvpWebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                                   QString* result)
{
    if (msg == ScriptBridgeMarker()) {
        // Checked on every call: the calling frame, not the script, decides.
        *result = mayUseExternal(securityOrigin) ? AnswerScriptBridgeCall(m_host->External(), defaultValue)
                                                 : ScriptBridgeNoObject();
        return true;
    }
    const TScriptDialogAnswer answer = askDialog({TScriptDialogRequest::sdPrompt, msg, defaultValue});
    if (answer.Accepted)
        *result = answer.Value;
    return answer.Accepted;
}

void TPvpWebPage::javaScriptAlert(const QUrl&, const QString& msg)
{
    askDialog({TScriptDialogRequest::sdAlert, msg});
}

bool TPvpWebPage::javaScriptConfirm(const QUrl&, const QString& msg)
{
    return askDialog({TScriptDialogRequest::sdConfirm, msg}).Accepted;
}

TScriptDialogAnswer TPvpWebPage::askDialog(TScriptDialogRequest request)
{
    if (m_dialogsStopped)
        return {};
    m_dialogTimes.erase(std::remove_if(m_dialogTimes.begin(), m_dialogTimes.end(),
                                       [](const QDeadlineTimer& t) { return t.hasExpired(); }),
                        m_dialogTimes.end());
    request.OffersStop = m_dialogTimes.size() >= 2;
    m_dialogTimes.append(QDeadlineTimer(60 * 1000));
    QPointer<TPvpWebPage> self = this;
    const TScriptDialogAnswer answer =
        dialogAnswerer() ? dialogAnswerer()(request) : showDialog(m_host, request);
    if (self && request.OffersStop && answer.StopDialogs)
        m_dialogsStopped = true;
    return answer;
}

bool TPvpWebPage::isProgramUrl(const QUrl& url) const
{
    return m_programUrls.contains(url.adjusted(QUrl::RemoveFragment));
}

bool TPvpWebPage::mayUseExternal(const QUrl& securityOrigin) const
{
    auto ours = [](const QUrl& u) {
        const QString scheme = u.scheme();
        return (scheme == QLatin1String(kPvpScheme) && (u.host() == QString::fromStdString(MonikerName()) ||
                                                        u.host() == QString::fromStdString(SealedMonikerName()))) ||
               scheme == QLatin1String("res");
    };
    const QUrl page = url();
    if (ours(securityOrigin))
        return ours(page);
    // Only the form page a wizard's dialog opened itself; a file page that
    // a link node opened is no page of the program.
    if (securityOrigin.scheme() == QLatin1String("file"))
        return m_host->FilePagesGetExternal() && page.isLocalFile() && isProgramUrl(page);
    return false;
}

bool TPvpWebPage::MayRequest(const QUrl& url, const QUrl& firstPartyUrl) const
{
    if (isProgramScheme(url) || !m_host->Restricted())
        return true;
    // The program's own server of the files the document refers to.
    if (TReferencedFileServer* server = TReferencedFileServer::Instance(); server && server->Serves(url))
        return true;
    // The local page the program opened loads its own pictures; other local
    // pages never load.
    if (url.isLocalFile())
        return firstPartyUrl.isLocalFile() && isProgramUrl(firstPartyUrl);
    return m_webPageOpenedByProgram && isWebAddress(firstPartyUrl);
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

void TPvpWebPage::refusalEnded()
{
    if (m_reopenAfterRefusal.isEmpty() || --m_refusalEndsAwaited > 0)
        return;
    m_reopening = std::exchange(m_reopenAfterRefusal, QUrl());
    m_reopenRetried = false;
    QMetaObject::invokeMethod(this, [this, url = m_reopening] { load(url); }, Qt::QueuedConnection);
}

bool TPvpWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // A file page loads only when the program itself opened it: a page
    // cannot turn itself into a file page that reads other files.
    // Redirects to a file come only from the program's own URL translation
    // (the scheme handler never redirects to files).
    if (isMainFrame && type == NavigationTypeTyped) {
        // The program's own opening: a link refused before goes nowhere now.
        m_reopenAfterRefusal.clear();
        if (url != m_reopening)
            m_reopening.clear();
        m_programUrls = {url.adjusted(QUrl::RemoveFragment)};
        // A new page of the program's choosing may show its dialogs again.
        m_dialogsStopped = false;
        m_dialogTimes.clear();
    } else if (isMainFrame && type == NavigationTypeRedirect && url.isLocalFile()) {
        m_programUrls.append(url.adjusted(QUrl::RemoveFragment));
    }
    if (url.isLocalFile() && !isProgramUrl(url))
        return false;
    // A file page may not open files itself; a link back to the page the
    // program opened is opened again by the program, after the refusal.
    if (url.isLocalFile() && isMainFrame && (type == NavigationTypeLinkClicked || type == NavigationTypeOther ||
                                             type == NavigationTypeFormSubmitted)) {
        m_reopenAfterRefusal = url;
        m_refusalEndsAwaited = 2;
        return false;
    }
    // A restricted document's pages cannot take themselves or a frame to the
    // network; the program's own opening of a link node's address can, and
    // that web page then goes where it likes.
    if (m_host->Restricted() && isWebAddress(url)) {
        if (isMainFrame && type == NavigationTypeTyped)
            m_webPageOpenedByProgram = true;
        else if (!m_webPageOpenedByProgram)
            return false;
    } else if (isMainFrame) {
        m_webPageOpenedByProgram = m_webPageOpenedByProgram && type == NavigationTypeRedirect;
    }
    // A new document asks the host for its information now.
    if (isMainFrame)
        settings()->setAttribute(QWebEngineSettings::ShowScrollBars, m_host->ScrollBars());
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

TTranslateUrlInterceptor::TTranslateUrlInterceptor(TOleControlWithDocHostUIHandler* host, TPvpWebPage* page)
    : QWebEngineUrlRequestInterceptor(page), m_host(host), m_page(page)
{
}

void TTranslateUrlInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (!m_page->MayRequest(url, info.firstPartyUrl())) {
        info.block(true);
        return;
    }
    const auto type = info.resourceType();
    if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
        type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
        return;
    const QUrl translated = m_host->TranslateUrl(url);
    if (translated != url)
        info.redirect(translated);
}

} // namespace pavilo
