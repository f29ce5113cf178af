/*
 * Shows the program's help book from a Qt Help collection in one shared window, with Contents,
 * Index and Search tabs beside a page viewer. ShowHelp first checks the collection with HelpState
 * and creates the window on first use. When the book cannot be opened, it shows an information
 * page instead; otherwise it reparents the window to the caller's top-level window, and Show picks
 * the tab and topic. The window's engine works on a copy of the collection in the user's cache,
 * made by workingCollection, so that the search index can be written there. A search made before
 * the first indexing pass finishes is held and runs afterwards.
 */
#include "gui/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <utility>

#include "gui/Dialogs.h"
#include "gui/InfoDialog.h"
#include "gui/ProgramFiles.h"

namespace pavilo {

namespace {

// The book's namespace and folder, as its project file names them.
constexpr const char* kBookRoot = "qthelp://org.pavilo.pavedit/doc/";
constexpr const char* kCollectionName = "pavedit.qhc";

// Empty means the collection beside the program is used; SetHelpCollectionFile sets it.
QString& collectionOverride()
{
    static QString file;
    return file;
}

// A QPointer, so the shared window reads as null once it is deleted and ShowHelp then builds a new
// one.
QPointer<THelpWindow>& helpWindow()
{
    static QPointer<THelpWindow> window;
    return window;
}

// The collection the engine works in: a copy in the user's cache, so that
// the search index has somewhere to live when the program's own folder is
// read-only. Refreshed when the shipped one is newer.
QString workingCollection(const QString& shipped)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
    const QString copy = folder + QLatin1Char('/') + QLatin1String(kCollectionName);
    const QFileInfo from(shipped);
    const QFileInfo to(copy);
    // The copy stores, under this custom key, the absolute path of the collection it was made
    // from; a copy made from another shipped file is rebuilt even when it is newer.
    const QString origin = QStringLiteral("pavilo/shipped");
    // The copy is reused only when it is no older than the shipped file, opens cleanly and records
    // the same origin.
    if (to.exists() && to.lastModified() >= from.lastModified()) {
        QHelpEngineCore current(copy);
        current.setReadOnly(true);
        if (current.setupData() && current.customValue(origin).toString() == from.absoluteFilePath())
            return copy;
    }
    // The old copy and its .pavedit folder are cleared before the copy is built afresh.
    QDir(folder + QStringLiteral("/.pavedit")).removeRecursively();
    QFile::remove(copy);
    // Every failure along the way falls back to the shipped collection, so help still opens, read
    // from where it is installed.
    if (!QDir().mkpath(folder))
        return shipped;
    QHelpEngineCore source(shipped);
    source.setReadOnly(true);
    if (!source.setupData())
        return shipped;
    // The copy registers the same books where they are.
    QHelpEngineCore working(copy);
    if (!working.setupData())
        return shipped;
    for (const QString& book : source.registeredDocumentations())
        working.registerDocumentation(source.documentationFileName(book));
    working.setCustomValue(origin, from.absoluteFilePath());
    // A copy that ends up with no books is not used.
    return working.registeredDocumentations().isEmpty() ? shipped : copy;
}

// The topic viewer: reads the book's pages out of the collection.
class THelpBrowser : public QTextBrowser {
public:
    THelpBrowser(QHelpEngine& engine, QWidget* parent) : QTextBrowser(parent), m_engine(engine)
    {
        // Links are not followed by the browser itself; the window's anchorClicked handler
        // decides.
        setOpenExternalLinks(false);
        setOpenLinks(false);
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        // qthelp URLs are read out of the collection through the engine; any other URL goes to the
        // default loader.
        if (name.scheme() == QLatin1String("qthelp"))
            return m_engine.fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine& m_engine;
};

// The search takes "window.external" apart at the dot and finds nothing
// for the pieces in that order; as a phrase it finds the member.
QString searchQueryOf(const QString& typed)
{
    // Example: window.external open becomes "window.external" open; words that are already quoted
    // or hold a wildcard are left as typed.
    QStringList words = typed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words) {
        if (word.contains(QLatin1Char('.')) && !word.contains(QLatin1Char('"')) && !word.contains(QLatin1Char('*')))
            word = QLatin1Char('"') + word + QLatin1Char('"');
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

QString HelpCollectionFile()
{
    if (!collectionOverride().isEmpty())
        return collectionOverride();
    // The viewer of the build tree reads the editor's book.
    return ProgramFile(QLatin1String(kCollectionName), QStringLiteral("pavedit"));
}

void SetHelpCollectionFile(const QString& file)
{
    collectionOverride() = file;
}

THelpState HelpState()
{
    // hsFileMissing when there is no file; hsViewerMissing when the file will not open or holds no
    // books.
    const QString file = HelpCollectionFile();
    if (!QFileInfo(file).isFile())
        return hsFileMissing;
    QHelpEngineCore probe(file);
    // Read-only, so that probing writes nothing into the collection.
    probe.setReadOnly(true);
    if (!probe.setupData() || probe.registeredDocumentations().isEmpty())
        return hsViewerMissing;
    return hsReady;
}

THelpWindow::THelpWindow(const QString& collectionFile)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Help"));
    // The window survives being closed, so it can be shown again in the same state; it is deleted
    // by CloseHelpWindows.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_engine = new QHelpEngine(workingCollection(collectionFile), this);
    // Ready only when the working collection opens and holds at least one book; ShowHelp checks
    // this right after construction.
    m_ready = m_engine->setupData() && !m_engine->registeredDocumentations().isEmpty();

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("HelpTabs"));
    // The tab order matters: Show and focusTab address Contents, Index and Search as 0, 1 and 2.
    m_tabs->addTab(m_engine->contentWidget(), tr("&Contents"));

    auto* indexPage = new QWidget(this);
    m_indexFilter = new QLineEdit(indexPage);
    m_indexFilter->setObjectName(QStringLiteral("IndexFilter"));
    m_indexFilter->setPlaceholderText(tr("Type a word to look for"));
    m_indexFilter->setClearButtonEnabled(true);
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(2, 2, 2, 2);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(m_engine->indexWidget(), 1);
    m_tabs->addTab(indexPage, tr("&Index"));

    auto* searchPage = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(2, 2, 2, 2);
    searchLayout->addWidget(m_engine->searchEngine()->queryWidget());
    searchLayout->addWidget(m_engine->searchEngine()->resultWidget(), 1);
    m_tabs->addTab(searchPage, tr("&Search"));

    m_viewer = new THelpBrowser(*m_engine, this);
    m_viewer->setObjectName(QStringLiteral("HelpViewer"));
    connect(m_viewer, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Pages of the book open here; the book links nowhere else, and a
        // link that did is not followed.
        if (url.scheme() == QLatin1String("qthelp") || url.isRelative())
            open(m_viewer->source().resolved(url));
    });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_viewer);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(920, 640);

    // The book's chapters show their topics from the start.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this,
            [this] { m_engine->contentWidget()->expandToDepth(0); });
    // A tab turned to by its key takes the typing at once.
    connect(m_tabs, &QTabWidget::currentChanged, this, &THelpWindow::focusTab);
    connect(m_engine->contentWidget(), &QHelpContentWidget::linkActivated, this, &THelpWindow::open);
    connect(m_engine->indexWidget(), &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { open(link.url); });
    connect(m_engine->indexWidget(), &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                if (!links.isEmpty())
                    open(links.front().url);
            });
    connect(m_indexFilter, &QLineEdit::textChanged, this, &THelpWindow::FilterIndex);
    connect(m_indexFilter, &QLineEdit::returnPressed, m_engine->indexWidget(), &QHelpIndexWidget::activateCurrentItem);

    QHelpSearchEngine* search = m_engine->searchEngine();
    // The query widget's own search goes through Search, so it also waits for indexing and gets
    // the quoting of dotted words.
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, this,
            [this] { Search(m_engine->searchEngine()->queryWidget()->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &THelpWindow::open);
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] {
        m_indexed = true;
        if (!m_pendingQuery.isEmpty())
            m_engine->searchEngine()->search(std::exchange(m_pendingQuery, QString()));
    });
}

THelpWindow::~THelpWindow() = default;

QUrl THelpWindow::TopicUrl(const QString& topic)
{
    QUrl url(QString::fromLatin1(kBookRoot));
    // Appends the topic to the book root's path; for example, "index.htm" gives the root followed
    // by index.htm.
    url.setPath(url.path() + topic);
    return url;
}

QUrl THelpWindow::CurrentTopic() const
{
    return m_viewer->source();
}

void THelpWindow::open(const QUrl& url)
{
    if (!url.isValid())
        return;
    m_viewer->setSource(url);
}

void THelpWindow::Show(THelpRequest request, const QString& topic)
{
    switch (request) {
    case hrContents:
        m_tabs->setCurrentIndex(0);
        break;
    case hrIndex:
        m_tabs->setCurrentIndex(1);
        break;
    case hrSearch:
        m_tabs->setCurrentIndex(2);
        break;
    case hrTopic:
        // A topic request also turns to the Contents tab beside the page.
        m_tabs->setCurrentIndex(0);
        open(TopicUrl(topic));
        break;
    }
    // A window that has shown nothing yet opens the book's index.htm.
    if (m_viewer->source().isEmpty())
        open(TopicUrl(QStringLiteral("index.htm")));
    // Centred only when it is not yet visible, so a window the user has moved stays where it is.
    if (!isVisible())
        CenterOnScreen(*this);
    show();
    raise();
    activateWindow();
    focusTab(m_tabs->currentIndex());
}

void THelpWindow::focusTab(int tab)
{
    // Contents takes the focus by default; the Search tab also falls back to it when its query
    // widget has no line edit.
    QWidget* target = m_engine->contentWidget();
    if (tab == 1)
        target = m_indexFilter;
    else if (tab == 2)
        if (auto* edit = m_engine->searchEngine()->queryWidget()->findChild<QLineEdit*>())
            target = edit;
    target->setFocus();
}

void THelpWindow::Search(const QString& query)
{
    QHelpSearchEngine* search = m_engine->searchEngine();
    search->queryWidget()->setSearchInput(query);
    m_tabs->setCurrentIndex(2);
    // m_indexed is set only by the indexingFinished handler; until then each search replaces the
    // pending query and asks for indexing again.
    if (m_indexed) {
        search->search(searchQueryOf(query));
        return;
    }
    // The first search builds the index of the book; the query runs after.
    m_pendingQuery = searchQueryOf(query);
    search->reindexDocumentation();
}

void THelpWindow::FilterIndex(const QString& text)
{
    m_engine->indexWidget()->filterIndices(text);
}

THelpWindow* HelpWindow()
{
    return helpWindow();
}

void ShowHelp(TSettingsStore& store, THelpRequest request, const QString& topic, QWidget* over)
{
    THelpState state = HelpState();
    // The window is built once, and later calls reuse it while it exists.
    if (state == hsReady && !helpWindow()) {
        helpWindow() = new THelpWindow(HelpCollectionFile());
        // Opened by the probe but not by the window's own engine: a help
        // the program cannot show all the same.
        if (!helpWindow()->Ready()) {
            CloseHelpWindows();
            state = hsViewerMissing;
        }
    }
    if (state != hsReady) {
        TInfoDialog info(store, over ? over->window() : QApplication::activeWindow());
        // The information dialog's page is chosen by state: 4 when the file is missing, 1
        // otherwise.
        info.ShowPage(state == hsFileMissing ? 4 : 1);
        return;
    }
    // The window is parented to the caller's top-level window as a separate window; with no caller
    // it has no parent.
    QWidget* owner = over ? over->window() : nullptr;
    if (helpWindow()->parentWidget() != owner)
        helpWindow()->setParent(owner, Qt::Window);
    helpWindow()->Show(request, topic);
}

void CloseHelpWindows()
{
    // Deleting the object also resets the QPointer to null, and deleting null does nothing.
    delete helpWindow().data();
}

} // namespace pavilo
