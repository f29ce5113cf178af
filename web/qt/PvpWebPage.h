#pragma once
// The page of a program browser: it serves window.external through its
// prompt hook, keeps script errors silent, and hands every navigation's URL
// to its host for translation.

#include <QList>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

namespace pavilo {

class TOleControlWithDocHostUIHandler;

class TPvpWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TPvpWebPage(TOleControlWithDocHostUIHandler* host);

protected:
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    // Whether a frame of that origin may use window.external: the
    // program's own schemes, or the very file page the program opened.
    bool mayUseExternal(const QUrl& securityOrigin) const;
    bool isProgramUrl(const QUrl& url) const;

    TOleControlWithDocHostUIHandler* m_host;
    // The page the program itself opened last, and where its own URL
    // translation redirected that navigation.
    QList<QUrl> m_programUrls;
};

// Passes the URL of every frame navigation through the host's translation.
class TTranslateUrlInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    TTranslateUrlInterceptor(TOleControlWithDocHostUIHandler* host, QObject* parent);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    TOleControlWithDocHostUIHandler* m_host;
};

} // namespace pavilo
