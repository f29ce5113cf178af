/*
 * Runs a script in one of a page's script worlds and waits for its value, with runJavaScript
 * calling the sink as its callback.
 */
#include "web/qt/ScriptAnswer.h"

#include <QWebEnginePage>

namespace pavilo {

TScriptAnswer RunScriptAndWait(QWebEnginePage* page, const QString& script, quint32 worldId, int timeoutMs)
{
    return WaitForScriptAnswer(
        [page, &script, worldId](TScriptAnswerSink answer) {
            page->runJavaScript(script, worldId, answer);
        },
        timeoutMs);
}

} // namespace pavilo
