// The wait for a script's answer over a real page. A page that is busy for
// longer than the wait answers after it gave up; that answer is dropped and
// the next question gets its own. The notes editor asks for its document
// this way on every save, close and print.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "support/BrowserTestUtil.h"
#include "notes/ui/NotesEditor.h"
#include "web/qt/ScriptAnswer.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Keeps the page's script thread busy far longer than the waits below give
// it, then runs then.
QString busyFor(int ms, const QString& then)
{
    return QStringLiteral("(function(){var end=Date.now()+%1;while(Date.now()<end){}return %2;})()").arg(ms).arg(then);
}

constexpr int kBusyMs = 3000;
constexpr int kShortWaitMs = 50;

} // namespace

TEST(ScriptAnswerInPage, ABusyPageAnswersAfterTheWaitAndTheNextQuestionGetsItsOwn)
{
    QWebEngineView view;
    view.resize(320, 200);
    view.show();
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(QStringLiteral("<html><body>waiting</body></html>"));
    ASSERT_TRUE(loaded.wait(kBrowserTimeoutMs));

    const TScriptAnswer late = RunScriptAndWait(view.page(), busyFor(kBusyMs, QStringLiteral("'late'")),
                                                QWebEngineScript::MainWorld, kShortWaitMs);
    EXPECT_FALSE(late.Answered);
    // The late answer arrives while this wait runs, and is not taken for it.
    const TScriptAnswer own = RunScriptAndWait(view.page(), QStringLiteral("6 * 7"), QWebEngineScript::MainWorld,
                                               kBrowserTimeoutMs);
    EXPECT_TRUE(own.Answered);
    EXPECT_EQ(own.Value.toInt(), 42);
}

TEST(ScriptAnswerInPage, NotesAskedWhileTheirPageIsBusyAreTheLastPushedThenTheCurrentOnes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("notes.htm"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p>First words</p></body></html>");
    file.close();

    TNotesEditor editor;
    editor.resize(400, 300);
    editor.show();
    ASSERT_TRUE(editor.LoadDocument(path, nullptr));
    ASSERT_TRUE(waitUntil([&] { return editor.DocumentReady(); }));
    ASSERT_TRUE(editor.DocumentHTML().contains(QStringLiteral("First words")));

    // Busy, then the text changes: the question after it is answered late.
    editor.page()->runJavaScript(
        busyFor(kBusyMs, QStringLiteral("document.body.innerHTML='<p>Changed words</p>'")),
        QWebEngineScript::ApplicationWorld);
    const QString meanwhile = editor.CurrentHTML(kShortWaitMs);
    EXPECT_TRUE(meanwhile.contains(QStringLiteral("First words"))) << meanwhile.toStdString();
    EXPECT_TRUE(editor.CurrentHTML(kBrowserTimeoutMs).contains(QStringLiteral("Changed words")));
}
