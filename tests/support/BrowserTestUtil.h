#pragma once
// Waiting on a real browser without sleeping: every wait is on a signal or a
// script's answer, with a generous timeout.

#include <QEventLoop>
#include <memory>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>

#include "web/qt/CustomWebBrowser.h"

namespace pavilo::testing {

constexpr int kBrowserTimeoutMs = 60000;

// Navigates and waits for the document to finish loading.
inline bool navigateAndWait(TCustomWebBrowser* browser, const QString& url)
{
    QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
    browser->Navigate(url);
    if (!loaded.wait(kBrowserTimeoutMs))
        return false;
    return loaded.first().first().toBool();
}

// Runs a script in the page and waits for its value. An answer that comes
// after the wait ended (a renderer that died, a page torn down) is dropped.
inline QVariant evaluate(QWebEngineView* view, const QString& script)
{
    struct TWait {
        QVariant Result;
        bool Done = false;
        QEventLoop* Loop = nullptr;
    };
    auto wait = std::make_shared<TWait>();
    QEventLoop loop;
    wait->Loop = &loop;
    view->page()->runJavaScript(script, [wait](const QVariant& v) {
        wait->Result = v;
        wait->Done = true;
        if (wait->Loop)
            wait->Loop->quit();
    });
    QTimer::singleShot(kBrowserTimeoutMs, &loop, &QEventLoop::quit);
    if (!wait->Done)
        loop.exec();
    wait->Loop = nullptr;
    return wait->Result;
}

// Waits in a running event loop until pred holds: a browser's loads run at
// their own pace here, unlike in the sleeping rounds of QTest::qWaitFor.
template <class TPred>
bool waitUntil(TPred pred, int ms = kBrowserTimeoutMs)
{
    if (pred())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return pred();
}

// Clicks just after the end of the page's text, as a user puts the caret
// there, and waits until the page has taken the click: it travels apart
// from the program's scripts, which could overtake it.
inline bool clickAfterText(QWebEngineView* view)
{
    const QVariantList at =
        evaluate(view, "(function(){var r=document.createRange();r.selectNodeContents(document.body);r.collapse(false);"
                       "var b=r.getClientRects();var e=b.length?b[b.length-1]:document.body.lastElementChild.getBoundingClientRect();"
                       "window.__clickTaken=false;window.addEventListener('mouseup',function(){window.__clickTaken=true;},"
                       "{once:true,capture:true});"
                       "return [Math.round(e.right)+1,Math.round((e.top+e.bottom)/2)];})()")
            .toList();
    QWidget* target = view->focusProxy();
    if (at.size() != 2 || !target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
    return waitUntil([view] { return evaluate(view, "window.__clickTaken === true").toBool(); }, 5000);
}

// Runs a script that starts a navigation and waits for the new document.
// A link the program refuses and opens itself ends once unloaded first.
inline bool evaluateAndWaitForLoad(QWebEngineView* view, const QString& script)
{
    bool loaded = false;
    const QMetaObject::Connection done =
        QObject::connect(view, &QWebEngineView::loadFinished, [&loaded](bool ok) { loaded = loaded || ok; });
    view->page()->runJavaScript(script);
    const bool arrived = waitUntil([&loaded] { return loaded; }, kBrowserTimeoutMs);
    QObject::disconnect(done);
    return arrived;
}

} // namespace pavilo::testing
