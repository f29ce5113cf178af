/*
 * Shows notes in a web engine view as an editable page served from a private scheme, and keeps the
 * program's copy of the HTML, the command status and the values in step with a script in the page.
 * Each editor registers under a random host, which the scheme handler uses to serve that editor's
 * document with a content policy, a blank page, the style sheet or files its folder rule allows.
 * The injected script pushes through a web channel bridge into Pushed, Touched and StatePushed.
 * Each load raises a generation, and anything tagged with an older one is dropped or passed on as
 * DisplayChanged.
 */
#include "notes/ui/NotesEditor.h"

#include <QBuffer>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

#include <algorithm>
#include <map>

#include "model/Node.h"
#include "model/NodeLink.h"
#include "base/Markup.h"
#include "model/LinkResolver.h"
#include "model/ReferencedFiles.h"
#include "web/FileAccess.h"
#include "web/qt/PvpSchemeHandler.h"
#include "web/qt/ScriptAnswer.h"

#include <unistd.h>

// Registers the notes resource bundle; it is called before each read of ":/notes" files, so the
// resources are present whichever read comes first.
static void InitNotesResources()
{
    Q_INIT_RESOURCE(notes);
}

namespace pavilo {

namespace {

// What the notes may load: their own document, our style sheet, and the
// files their document's file rule serves; nothing runs but the program's
// script.
constexpr char kNotesPolicy[] =
    "<meta data-pavilo-notes http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "img-src pvnotes: data:; style-src pvnotes: 'unsafe-inline'; font-src pvnotes: data:; script-src 'none'; "
    "object-src 'none'; frame-src 'none'; child-src 'none'; media-src pvnotes:; connect-src 'none'; "
    "form-action 'none'; base-uri 'none'\">";

// Where the editor script sends a file address of the document: this path
// and the address, percent-encoded. A hidden name, so that no file beside
// the document is ever reached by it.
constexpr char kFileRoute[] = "/.file/";

// Maps each live editor's host name to the editor. QPointer becomes null once an editor is
// destroyed, and the destructor also erases its entry.
std::map<QString, QPointer<TNotesEditor>>& editors()
{
    static std::map<QString, QPointer<TNotesEditor>> all;
    return all;
}

// The buffer is a child of the job, so it lives as long as the job reads from it.
void replyData(QWebEngineUrlRequestJob* job, const QByteArray& type, const QByteArray& data)
{
    auto* device = new QBuffer(job);
    device->setData(data);
    device->open(QIODevice::ReadOnly);
    job->reply(type, device);
}

class TNotesSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        // The host names the editor; an unknown host, or an editor that is gone, fails the
        // request.
        const auto found = editors().find(url.host());
        TNotesEditor* editor = found == editors().end() ? nullptr : found->second.data();
        const QString path = url.path(QUrl::FullyDecoded);
        if (!editor) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // This editor's own document, as ServedNotes returns it.
        if (path == QLatin1String("/notes.htm")) {
            replyData(job, QByteArrayLiteral("text/html; charset=utf-8"), editor->ServedNotes());
            return;
        }
        // The page that Clear loads, given the policy like the notes.
        if (path == QLatin1String("/blank.htm")) {
            replyData(job, QByteArrayLiteral("text/html; charset=utf-8"), NotesWithPolicy("<html><body></body></html>"));
            return;
        }
        // Matched without case, so a link to the style sheet written in any case finds it.
        if (path.compare(QLatin1String("/styles/notes.css"), Qt::CaseInsensitive) == 0) {
            InitNotesResources();
            QFile css(QStringLiteral(":/notes/notes.css"));
            css.open(QIODevice::ReadOnly);
            replyData(job, QByteArrayLiteral("text/css"), css.readAll());
            return;
        }
        // What the document's file rule serves, and nothing else: files
        // beside the document by their path, and by a file address the
        // editor script sends here (the browser loads none itself). No
        // script of the document runs here to read them.
        TNode* node = editor->FolderNode();
        std::string local;
        if (path.startsWith(QLatin1String(kFileRoute))) {
            const QUrl address(path.mid(qsizetype(sizeof kFileRoute) - 1).trimmed());
            if (address.isLocalFile())
                local = address.toLocalFile().toStdString();
        } else {
            // Otherwise the path is relative to the document's folder. Trailing slashes are
            // dropped so that the path's own leading '/' makes one separator: folder "/x/notes/"
            // and path "/img/a.gif" give "/x/notes/img/a.gif". Without a folder node, local stays
            // empty and the request fails.
            std::string folder = node ? DocumentDirectory(node) : std::string();
            while (!folder.empty() && folder.back() == '/')
                folder.pop_back();
            if (!folder.empty())
                local = folder + path.toStdString();
        }
        // MayServeLocalFile decides for the node; an empty path also fails here.
        if (local.empty() || !MayServeLocalFile(node, local)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The resolved path is opened once into a descriptor, which the QFile then reads and
        // closes (AutoCloseHandle); the content type comes from the same resolved path.
        const std::string real = RealLocalPath(local);
        const int fd = OpenServedFile(real);
        auto* file = new QFile(job);
        if (fd < 0 || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            // Closed by hand only when QFile did not take the descriptor over.
            if (fd >= 0)
                ::close(fd);
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(QByteArray::fromStdString(ServedFileType(real)), file);
    }
};

// Nothing leaves for another scheme, whatever the notes hold.
class TNotesInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // Only the notes scheme and data URLs pass; every request for any other scheme is blocked.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String(kNotesScheme) && scheme != QLatin1String("data"))
            info.block(true);
    }
};

// The channel's end in the program: what the editor script pushes.
class TNotesBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool browseMode READ browseMode CONSTANT)
    Q_PROPERTY(bool lightPushes READ lightPushes CONSTANT)
    Q_PROPERTY(QString pageStyle READ pageStyle CONSTANT)
public:
    // Parented to the editor, so it is destroyed with it.
    explicit TNotesBridge(TNotesEditor* editor) : QObject(editor), m_editor(editor) {}
    bool browseMode() const { return m_editor->BrowseMode(); }
    bool lightPushes() const { return m_editor->LightPushes(); }
    QString pageStyle() const { return m_editor->PageStyle(); }
    // The generation arrives as a JavaScript number, hence the double, and is turned back into
    // quint64.
    Q_INVOKABLE void touched(double generation, const QString& state)
    {
        m_editor->Touched(quint64(generation), state);
    }
    // ready carries the load's first HTML and the block format names; changed carries later HTML
    // only.
    Q_INVOKABLE void ready(double generation, const QString& html, const QString& state, const QStringList& names)
    {
        m_editor->Pushed(quint64(generation), html, state, true, names);
    }
    Q_INVOKABLE void changed(double generation, const QString& html, const QString& state)
    {
        m_editor->Pushed(quint64(generation), html, state, false, {});
    }
    Q_INVOKABLE void state(double generation, const QString& state)
    {
        m_editor->StatePushed(quint64(generation), state);
    }

private:
    TNotesEditor* m_editor;
};

// The web channel client comes first in the single source, ahead of the editor script.
QString EditorScriptSource()
{
    InitNotesResources();
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QFile editor(QStringLiteral(":/notes/notes-editor.js"));
    channel.open(QIODevice::ReadOnly);
    editor.open(QIODevice::ReadOnly);
    return QString::fromUtf8(channel.readAll() + "\n" + editor.readAll());
}

} // namespace

// The page: only the program's own loads navigate it, and its scripts'
// messages stay silent.
class TNotesPage : public QWebEnginePage {
public:
    explicit TNotesPage(TNotesEditor* editor) : QWebEnginePage(editor), m_editor(editor)
    {
        setUrlRequestInterceptor(new TNotesInterceptor(this));
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings()->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings()->setAttribute(QWebEngineSettings::LinksIncludedInFocusChain, false);
    }

protected:
    // Accepts only the main frame and only the exact URL navigate() set, generation query
    // included. Link clicks, script navigation, frames and earlier loads are refused.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return isMainFrame && url == m_editor->m_expected;
    }
    // Left empty, so the page's console output is dropped.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    TNotesEditor* m_editor;
};

// Puts the policy tag at the start of the document, or right after a leading doctype. Example: "
// <!DOCTYPE html><html>…" becomes "  <!DOCTYPE html>", then the policy, then "<html>…"; without a
// doctype, the policy goes in front.
QByteArray NotesWithPolicy(const QByteArray& notes)
{
    // After a document type, so that the document keeps its mode; the
    // parser puts the policy into the head either way.
    qsizetype at = 0;
    // Leading spaces, tabs and line ends are passed over before looking for the doctype.
    while (at < notes.size() && (notes[at] == ' ' || notes[at] == '\t' || notes[at] == '\r' || notes[at] == '\n'))
        ++at;
    // Compared in lower case, so a doctype in any case matches.
    if (notes.mid(at, 9).toLower() == "<!doctype") {
        const qsizetype end = notes.indexOf('>', at);
        // A doctype without a closing '>' is treated as if there were none.
        if (end >= 0)
            return notes.left(end + 1) + kNotesPolicy + notes.mid(end + 1);
    }
    return kNotesPolicy + notes;
}

TNotesEditor::TNotesEditor(QWidget* parent)
    : QWebEngineView(parent), m_host(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_folderNode(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow))
{
    // One handler per profile, shared by all editors; each editor only adds itself to the map.
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    if (!profile->urlSchemeHandler(kNotesScheme))
        profile->installUrlSchemeHandler(kNotesScheme, new TNotesSchemeHandler(profile));
    editors()[m_host] = this;
    auto* page = new TNotesPage(this);
    // The script runs at DocumentReady, in the application world apart from the page's own
    // scripts, and only in the main frame.
    QWebEngineScript script;
    script.setName(QStringLiteral("pavilo-notes-editor"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(EditorScriptSource());
    page->scripts().insert(script);
    // The bridge is exposed as notesHost in the same world as the script.
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("notesHost"), new TNotesBridge(this));
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    setPage(page);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TNotesEditor::ShowContextMenu);
}

void TNotesEditor::AddLayoutTools()
{
    // After the editor script, in the same script: the tools extend it.
    QWebEngineScriptCollection& scripts = page()->scripts();
    // Does nothing when the editor script is not installed.
    const QList<QWebEngineScript> found = scripts.find(QStringLiteral("pavilo-notes-editor"));
    if (found.isEmpty())
        return;
    QWebEngineScript script = found.first();
    // The marker appended below makes a second call do nothing.
    if (script.sourceCode().contains(QLatin1String("pavilo-layout-tools")))
        return;
    QFile layout(QStringLiteral(":/notes/page-layout.js"));
    layout.open(QIODevice::ReadOnly);
    // find returns a copy, so the script is removed and inserted again with the longer source; the
    // change takes effect on the next load.
    scripts.remove(script);
    script.setSourceCode(script.sourceCode() + QStringLiteral("\n// pavilo-layout-tools\n") +
                         QString::fromUtf8(layout.readAll()));
    scripts.insert(script);
}

TNotesEditor::~TNotesEditor()
{
    // Leaves the map first, so the handler no longer finds this editor, then detaches the node
    // link.
    editors().erase(m_host);
    m_folderNode->SetTarget(nullptr);
}

TNode* TNotesEditor::FolderNode() const
{
    return m_folderNode->GetNode();
}

void TNotesEditor::navigate(const QString& path)
{
    // A new generation makes pushes and answers from the old page be ignored. Readiness, status,
    // values and key counts are reset until the new page reports ready.
    ++m_generation;
    m_ready = false;
    m_status.clear();
    m_values.clear();
    m_unselect = false;
    m_keysSent = 0;
    m_keysSeen = 0;
    m_selectionType = QStringLiteral("none");
    QUrl url;
    url.setScheme(QString::fromLatin1(kNotesScheme));
    url.setHost(m_host);
    url.setPath(path);
    // The query makes each load's URL unique, and acceptNavigationRequest compares against it.
    // Example: with generation 3 the path ends in "/notes.htm?g=3".
    url.setQuery(QStringLiteral("g=%1").arg(m_generation));
    // Set before setUrl so that the navigation check already sees it.
    m_expected = url;
    setUrl(url);
}

bool TNotesEditor::LoadDocument(const QString& path, TNode* node, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // ">> 20" turns the byte limit into whole megabytes, rounding down. The read is capped again
    // in case the file grew after the size check.
    if (file.size() > kMaxNotesBytes) {
        if (error)
            *error = tr("The notes are larger than %1 MB.").arg(kMaxNotesBytes >> 20);
        return false;
    }
    return LoadBytes(file.read(kMaxNotesBytes), node, error);
}

bool TNotesEditor::LoadBytes(const QByteArray& notes, TNode* node, QString* error)
{
    if (notes.size() > kMaxNotesBytes) {
        if (error)
            *error = tr("The notes are larger than %1 MB.").arg(kMaxNotesBytes >> 20);
        return false;
    }
    // Kept for the scheme handler. The folder link gives relative file requests their folder; a
    // null node leaves them unresolved.
    m_served = NotesWithPolicy(notes);
    m_folderNode->SetTarget(node ? &node->NodeLink() : nullptr);
    navigate(QStringLiteral("/notes.htm"));
    return true;
}

void TNotesEditor::Clear()
{
    // With the HTML cleared and readiness reset by navigate, CurrentHTML returns empty text until
    // the next document is ready.
    m_served.clear();
    m_html.clear();
    m_folderNode->SetTarget(nullptr);
    navigate(QStringLiteral("/blank.htm"));
}

QString TNotesEditor::CurrentHTML(int timeoutMs)
{
    // With no ready document, the held HTML is returned without asking the page.
    if (!m_ready)
        return m_html;
    QPointer<TNotesEditor> self(this);
    const quint64 generation = m_generation;
    QElapsedTimer clock;
    clock.start();
    // The keys travel to the page apart from this question and may still be
    // on their way: ask again until the page has seen every key passed on.
    for (;;) {
        // At least 1 ms is given, so that one last question is still asked after the deadline.
        const int left = std::max(1, timeoutMs - int(clock.elapsed()));
        const TScriptAnswer answer = RunScriptAndWait(
            page(), QStringLiteral("window.paviloNotes ? window.paviloNotes.keysAndHtml() : null"),
            QWebEngineScript::ApplicationWorld, left);
        // Waiting runs the event loop, so the editor may be destroyed meanwhile; QPointer detects
        // that.
        if (!self)
            return {};
        const QVariantList pair = answer.Value.toList();
        // No answer, a malformed answer or a new load since the question keeps the previous HTML.
        if (!answer.Answered || pair.size() != 2 || generation != m_generation)
            return m_html;
        const int seen = pair.at(0).toInt();
        const bool allKeys = seen >= m_keysSent;
        if (!allKeys && clock.elapsed() < timeoutMs) {
            // The nested loop processes other events, including pushes and the editor's deletion,
            // during the 5 ms pause.
            QEventLoop pause;
            QTimer::singleShot(5, &pause, &QEventLoop::quit);
            pause.exec();
            if (!self)
                return {};
            if (generation != m_generation)
                return m_html;
            continue;
        }
        // Keys the page never saw (taken by the engine on the way) are
        // not waited for again.
        m_keysSeen = m_keysSent = std::max(m_keysSent, seen);
        takeText(generation, pair.at(1).toString());
        return m_html;
    }
}

// Asynchronous form: it does not wait for keys, and the answer updates the HTML only if the editor
// still exists and no new load has started.
void TNotesEditor::RefreshHTML()
{
    if (!m_ready)
        return;
    QPointer<TNotesEditor> self(this);
    const quint64 generation = m_generation;
    page()->runJavaScript(QStringLiteral("window.paviloNotes ? window.paviloNotes.keysAndHtml() : null"),
                          QWebEngineScript::ApplicationWorld, [self, generation](const QVariant& answer) {
                              const QVariantList pair = answer.toList();
                              if (!self || pair.size() != 2 || generation != self->m_generation)
                                  return;
                              self->m_keysSeen = std::max(self->m_keysSeen, pair.at(0).toInt());
                              self->takeText(generation, pair.at(1).toString());
                          });
}

void TNotesEditor::takeText(quint64 generation, const QString& html)
{
    // Emits DisplayChanged only when the text differs, so repeated answers stay silent.
    if (html == m_html)
        return;
    m_html = html;
    emit DisplayChanged(generation, html);
}

void TNotesEditor::Touched(quint64 generation, const QString& state)
{
    // Every push is counted, stale or not; only a push of the current load updates state and
    // emits.
    ++m_pushes;
    if (generation != m_generation)
        return;
    if (!state.isEmpty())
        applyState(state);
    emit TextTouched(generation);
    emit StatusChanged();
}

bool TNotesEditor::event(QEvent* event)
{
    // The keys reach the widget that draws the page, a child made by the
    // engine: watch whichever it makes.
    if (event->type() == QEvent::ChildAdded)
        if (auto* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
    return QWebEngineView::event(event);
}

bool TNotesEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A key's text lands in the page before its release.
    if (event->type() == QEvent::KeyRelease && m_ready)
        ++m_keysSent;
    return QWebEngineView::eventFilter(watched, event);
}

void TNotesEditor::SetBrowseMode(bool browse)
{
    // The page is told only on a change; if it is still loading, Pushed sends the mode again when
    // it reports ready.
    if (browse == m_browseMode)
        return;
    m_browseMode = browse;
    page()->runJavaScript(QStringLiteral("window.paviloNotes && window.paviloNotes.setBrowseMode(%1)")
                              .arg(browse ? QLatin1String("true") : QLatin1String("false")),
                          QWebEngineScript::ApplicationWorld);
}

int TNotesEditor::QueryStatus(int command) const
{
    if (!m_ready)
        return 0;
    // Commands missing from the last pushed state report 0.
    return m_status.value(command, 0);
}

bool TNotesEditor::ReplaceText(const QString& before, const QString& after, int timeoutMs)
{
    if (!m_ready || m_browseMode)
        return false;
    // The part that changed: what lies between the texts' common start and end.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    qsizetype tail = 0;
    while (tail < shorter - start && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const quint64 generation = m_generation;
    const TScriptAnswer answer = RunScriptAndWait(
        page(),
        QStringLiteral("window.paviloNotes ? window.paviloNotes.replaceText(%1, %2, %3, '%4') : false")
            .arg(start)
            .arg(before.size() - tail)
            .arg(before.size())
            .arg(QString::fromStdString(ScriptStringEscaped(after.toStdString()))),
        QWebEngineScript::ApplicationWorld, timeoutMs);
    if (!answer.Answered || !answer.Value.toBool() || generation != m_generation)
        return false;
    // On success the held text becomes after directly, without asking the page again.
    takeText(generation, after);
    return true;
}

QString TNotesEditor::ExecCommand(int command, const QString& argument)
{
    using namespace notescmd;
    // Value queries answer from the state last pushed, without a trip to the page. The clipboard
    // commands use the engine's own actions. Every other command is sent to the script without
    // waiting.
    switch (command) {
    case GetBackColor:
    case GetBlockFormat:
    case GetFontName:
    case GetFontSize:
    case GetForeColor:
    case CaretElement:
        return m_values.value(command);
    case GetBlockFormatNames:
        return m_blockFormatNames.join(QLatin1Char('\n'));
    case Copy:
        page()->triggerAction(QWebEnginePage::Copy);
        return {};
    case Cut:
        page()->triggerAction(QWebEnginePage::Cut);
        return {};
    case Paste:
        page()->triggerAction(QWebEnginePage::Paste);
        return {};
    default:
        break;
    }
    // Escaped to fit inside the single-quoted script string.
    const QString value = QString::fromStdString(ScriptStringEscaped(argument.toStdString()));
    page()->runJavaScript(QStringLiteral("window.paviloNotes && window.paviloNotes.exec(%1, '%2')")
                              .arg(command)
                              .arg(value),
                          QWebEngineScript::ApplicationWorld);
    return {};
}

void TNotesEditor::DeleteSelection()
{
    page()->runJavaScript(QStringLiteral("window.paviloNotes && window.paviloNotes.exec('delete')"),
                          QWebEngineScript::ApplicationWorld);
}

void TNotesEditor::Unselect()
{
    page()->runJavaScript(QStringLiteral("window.paviloNotes && window.paviloNotes.unselect()"),
                          QWebEngineScript::ApplicationWorld);
}

void TNotesEditor::applyState(const QString& state)
{
    // Status and values are replaced as a whole; keys are command numbers written as strings, e.g.
    // {"status":{"5":3}} sets status 5 to 3. Malformed JSON gives empty objects, so both become
    // empty. The seen-key count only ever rises.
    const QJsonObject all = QJsonDocument::fromJson(state.toUtf8()).object();
    const QJsonObject status = all.value(QLatin1String("status")).toObject();
    m_status.clear();
    for (auto it = status.begin(); it != status.end(); ++it)
        m_status.insert(it.key().toInt(), it.value().toInt());
    const QJsonObject values = all.value(QLatin1String("values")).toObject();
    m_values.clear();
    for (auto it = values.begin(); it != values.end(); ++it)
        m_values.insert(it.key().toInt(), it.value().toString());
    m_selectionType = all.value(QLatin1String("selectionType")).toString(QStringLiteral("none"));
    m_unselect = all.value(QLatin1String("unselect")).toBool();
    m_keysSeen = std::max(m_keysSeen, all.value(QLatin1String("keys")).toInt());
}

void TNotesEditor::Pushed(quint64 generation, const QString& html, const QString& state, bool ready,
                          const QStringList& names)
{
    ++m_pushes;
    // A change of an earlier load still belongs to the notes it was typed
    // into; the owner decides where it goes.
    if (generation != m_generation) {
        if (!ready)
            emit DisplayChanged(generation, html);
        return;
    }
    applyState(state);
    // The first push of a load marks it ready and stores its HTML and format names directly,
    // without DisplayChanged.
    if (ready) {
        m_ready = true;
        m_html = html;
        m_blockFormatNames = names;
        // The mode may have changed while the page was loading.
        page()->runJavaScript(QStringLiteral("window.paviloNotes.setBrowseMode(%1)")
                                  .arg(m_browseMode ? QLatin1String("true") : QLatin1String("false")),
                              QWebEngineScript::ApplicationWorld);
        emit DocumentComplete();
        emit StatusChanged();
        return;
    }
    // A change from the current load always emits DisplayChanged, even when the text equals the
    // held one, unlike takeText.
    m_html = html;
    emit DisplayChanged(generation, html);
    emit StatusChanged();
}

void TNotesEditor::StatePushed(quint64 generation, const QString& state)
{
    // A state-only push updates status and values; the HTML is left as it is.
    ++m_pushes;
    if (generation != m_generation)
        return;
    applyState(state);
    emit StatusChanged();
}

} // namespace pavilo

#include "NotesEditor.moc"
