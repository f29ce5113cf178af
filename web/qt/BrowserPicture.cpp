#include "web/qt/BrowserPicture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>

namespace pavilo {

void RunEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
}

QImage RenderBrowser(QWebEngineView* browser)
{
    // The same picture twice in a row: the frame of the last load is drawn.
    QImage last;
    for (int i = 0; i < 40 && browser; ++i) {
        RunEventsFor(i == 0 ? 10 : 50);
        if (!browser)
            break;
        QImage now = browser->grab().toImage();
        if (!last.isNull() && now == last)
            return now;
        last = std::move(now);
    }
    return last;
}

} // namespace pavilo
