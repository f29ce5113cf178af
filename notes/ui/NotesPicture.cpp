/*
 * Renders a node's notes to an image by loading them into an off-screen, read-only notes editor,
 * waiting for the page to become ready, asking the page for its scroll height and resizing the
 * editor to that height before taking the picture. HasPrintableNotes screens out nodes whose notes
 * are empty or equal to the default notes document.
 */
#include "notes/ui/NotesPicture.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEngineScript>

#include <algorithm>

#include "base/TextCodec.h"
#include "model/ContentNodes.h"
#include "model/StringList.h"
#include "notes/NotesDocument.h"
#include "notes/ui/NotesEditor.h"
#include "web/qt/BrowserPicture.h"
#include "web/qt/ScriptAnswer.h"

namespace pavilo {

namespace {

// How long the notes are given to tell their height.
constexpr int kScriptAnswerMs = 10000;

} // namespace

bool HasPrintableNotes(const TNode* node)
{
    const TPVNode* pv = AsPVNode(node);
    if (!pv || pv->OutlineText().Empty())
        return false;
    // The default is normalized before comparing because stored notes are held normalized, as the
    // outline view's writeBack stores them.
    return pv->OutlineText().Text() != TStringList::Normalize(kDefaultNotesDocument);
}

QImage RenderNotes(TNode* node, int width)
{
    const TPVNode* pv = AsPVNode(node);
    if (!pv)
        return {};
    const std::string text = text::ToUtf8(pv->OutlineText().Text());
    TNotesEditor editor;
    editor.setAttribute(Qt::WA_DontShowOnScreen);
    editor.SetBrowseMode(true);
    editor.resize(width, 600);
    editor.show();
    if (!editor.LoadBytes(QByteArray::fromStdString(text), node))
        return {};
    QEventLoop loading;
    QObject::connect(&editor, &TNotesEditor::DocumentComplete, &loading, &QEventLoop::quit);
    QTimer::singleShot(30000, &loading, &QEventLoop::quit);
    // Waits at most 30 seconds for DocumentComplete; readiness is checked first so a page that is
    // already ready does not sit out the timer.
    if (!editor.DocumentReady())
        loading.exec();
    if (!editor.DocumentReady())
        return {};
    const QVariant height = RunScriptAndWait(editor.page(), QStringLiteral("document.documentElement.scrollHeight"),
                                             QWebEngineScript::MainWorld, kScriptAnswerMs)
                                .Value;
    // A failed or non-numeric answer gives toInt() 0, so the clamp to 1..32000 makes the picture 1
    // pixel tall rather than empty.
    editor.resize(width, std::clamp(height.toInt(), 1, 32000));
    return RenderBrowser(&editor);
}

} // namespace pavilo
