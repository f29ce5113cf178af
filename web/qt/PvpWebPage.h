#pragma once
// The page of a program browser: it serves window.external through its
// prompt hook, keeps script errors silent, hands every navigation's URL to
// its host for translation, and holds a page from anywhere to what its
// document may do: a restricted document's pages reach no address outside
// the program's own schemes, a page's dialogs can be stopped, and its
// renderer's memory is bounded.

#include <QDeadlineTimer>
#include <QList>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

namespace pavilo {

class TOleControlWithDocHostUIHandler;

// A script dialog of a page (alert, confirm, prompt) as the user is asked it.
struct TScriptDialogRequest {
    enum TKind { sdAlert, sdConfirm, sdPrompt };
    TKind Kind = sdAlert;
    QString Text;
    QString DefaultValue;
    // From the third dialog of a page within a minute: the choice "Don't let
    // this page show more dialogs" is offered.
    bool OffersStop = false;
};

struct TScriptDialogAnswer {
    bool Accepted = false;
    QString Value;
    bool StopDialogs = false;
};

// Who answers script dialogs: none for the real dialogs. Tests install one.
using TScriptDialogAnswerer = std::function<TScriptDialogAnswer(const TScriptDialogRequest&)>;
void SetScriptDialogAnswerer(TScriptDialogAnswerer answerer);
// The script dialogs showing now, and a way to end them all as cancelled
// (the main window does so before it closes).
int OpenScriptDialogCount();
void CancelScriptDialogs();

// The JavaScript heap limit of a page and the memory a renderer may take,
// in MB: the program's Chromium arguments, the resident memory past which
// the renderer is ended, and the writable memory it may map at all.
inline constexpr int kPageHeapLimitMb = 1024;
inline constexpr int kRendererResidentLimitMb = 2048;
inline constexpr int kRendererDataLimitMb = 4096;
// The Chromium arguments that bound a page's heap, for the program's start.
QByteArray PageHeapLimitArgument();
// The script that takes WebRTC away from a document's pages.
QString NoPeerConnectionsSource();
// The script that sends a document's page's file addresses to the file rule.
QString FileAddressesSource();

class TPvpWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TPvpWebPage(TOleControlWithDocHostUIHandler* host);

    // Whether the request may go out: always for the program's own schemes;
    // for a restricted document only while a web page the program itself
    // opened is shown.
    bool MayRequest(const QUrl& url, const QUrl& firstPartyUrl) const;

protected:
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    // Whether a frame of that origin may use window.external: the
    // program's own schemes, or the form page a wizard's dialog opened.
    bool mayUseExternal(const QUrl& securityOrigin) const;
    bool isProgramUrl(const QUrl& url) const;
    TScriptDialogAnswer askDialog(TScriptDialogRequest request);
    void boundRenderer(qint64 pid);
    void watchRenderer();
    void refusalEnded();

    TOleControlWithDocHostUIHandler* m_host;
    // The page the program itself opened last, and where its own URL
    // translation redirected that navigation.
    QList<QUrl> m_programUrls;
    // A web page that the program itself opened (a link node's address) is
    // showing: it is no page of the document, and may reach its own site.
    bool m_webPageOpenedByProgram = false;
    // A link back to the program's own file page, refused: the program
    // opens it once the refused navigation has ended, for an opening begun
    // before that end would be cut short by it.
    QUrl m_reopenAfterRefusal;
    int m_refusalEndsAwaited = 0;
    // That opening while it runs, and whether it was made once more.
    QUrl m_reopening;
    bool m_reopenRetried = false;
    // When the page's last dialogs came, and whether the user stopped them.
    QList<QDeadlineTimer> m_dialogTimes;
    bool m_dialogsStopped = false;
    // Watches the renderer's memory; bounds each new renderer once.
    QTimer m_rendererWatch;
    qint64 m_boundRenderer = 0;
};

// Passes the URL of every frame navigation through the host's translation,
// and holds back what a restricted document's pages may not request.
class TTranslateUrlInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    TTranslateUrlInterceptor(TOleControlWithDocHostUIHandler* host, TPvpWebPage* page);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    TOleControlWithDocHostUIHandler* m_host;
    TPvpWebPage* m_page;
};

} // namespace pavilo
