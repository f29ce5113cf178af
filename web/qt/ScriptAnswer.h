#pragma once
// Waiting for a page script's answer. The answer lands in storage that the
// wait shares with the answer's callback, never in the waiting function's
// frame: an answer that comes after the wait gave up (a busy page, a slow
// renderer) is dropped there instead of being written into a frame that is
// gone, and it cannot end a later wait.

#include <QEventLoop>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>

class QString;
class QWebEnginePage;

namespace pavilo {

struct TScriptAnswer {
    // False when the time ran out first.
    bool Answered = false;
    QVariant Value;
};

// Hands a script's answer over; may be called at any time, the wait over
// or not. The first call counts.
using TScriptAnswerSink = std::function<void(const QVariant&)>;

// Starts what answers (start runs the script and gives the sink to its
// callback) and runs the event loop until the answer came or timeoutMs
// passed. Only the sink keeps the answer's storage alive, so start may
// keep it for as long as it likes. Inline, so that a program of QtCore
// alone (the sanitizer test) can have it.
inline TScriptAnswer WaitForScriptAnswer(const std::function<void(TScriptAnswerSink)>& start, int timeoutMs)
{
    struct TShared {
        TScriptAnswer Answer;
        QEventLoop* Loop = nullptr;
        bool Over = false;
    };
    auto shared = std::make_shared<TShared>();
    QEventLoop loop;
    shared->Loop = &loop;
    start([shared](const QVariant& value) {
        // A late answer finds the wait over: nothing to fill, no loop to end.
        if (shared->Over || shared->Answer.Answered)
            return;
        shared->Answer = {true, value};
        shared->Loop->quit();
    });
    if (!shared->Answer.Answered) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    shared->Over = true;
    shared->Loop = nullptr;
    return shared->Answer;
}

// Runs script in the page's script world worldId and waits at most
// timeoutMs for its value. An answer that comes later is dropped.
TScriptAnswer RunScriptAndWait(QWebEnginePage* page, const QString& script, quint32 worldId, int timeoutMs);

} // namespace pavilo
