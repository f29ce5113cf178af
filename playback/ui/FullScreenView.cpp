/*
 * Full-screen player window that follows the document's current node and shows it on a TShowStage.
 * Around the stage it keeps keys, mouse stepping, a pop-up toolbar, a document bar that can float
 * or be pinned, a presenter console, blank and end pages and an overview. A selection change
 * reaches NodeLinkChanged, which records PendingUpdate and arms NavigationTimer; the timeout hands
 * the pending kind on, and UpdateView either swaps in a page prepared ahead or loads the node in
 * the browser. Each revealed page restarts AheadTimer, whose prepareAhead composes the next and
 * previous pages under keys from aheadKey. While shown, an application-wide event filter routes
 * key presses, and ToolbarTimer polls the pointer to show or hide the bars at the screen edges.
 */
#include "playback/ui/FullScreenView.h"

#include <chrono>
#include <utility>

#include "playback/EdgeSensing.h"
#include "playback/ShowAhead.h"
#include "playback/ShowableNodes.h"
#include "playback/ui/ShowKeys.h"
#include "playback/ui/ShowOverview.h"
#include "playback/ui/ShowStage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTime>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "documents/MemorySettingsStore.h"
#include "documents/PVPStore.h"
#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "model/LinkResolver.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/LaunchPermission.h"
#include "playback/ui/PresenterConsole.h"
#include "playback/ui/Launcher.h"
#include "gui/Colors.h"
#include "gui/HelpWindow.h"
#include "gui/ShownText.h"
#include "gui/ThemeIcon.h"
#include "web/ComposePage.h"
#include "web/External.h"
#include "web/MonikerName.h"
#include "web/PageBuffer.h"
#include "web/ShowOrder.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/PvpSchemeHandler.h"

// Resources of a static library are registered by name.
static void initShowResources()
{
    Q_INIT_RESOURCE(show);
}

namespace pavilo {

namespace {

// Used to empty the browser before loading a new address, and as the page loaded for a page node
// whose source is empty.
constexpr const char* kBlank = "about:blank";

// Builds a stepping cursor from the picture ":/cursors/<name>.png". A name starting with 'R' puts
// the hot spot 3 pixels in from the right edge; any other name puts it 2 pixels from the left.
// Both sit at half height, so a 32 by 32 "RIGHT" picture gets (29, 16).
QCursor ShowCursor(const char* name)
{
    const QPixmap picture(QStringLiteral(":/cursors/%1.png").arg(QLatin1String(name)));
    // The arrow's tip is the hot spot.
    return QCursor(picture, name[0] == 'R' ? picture.width() - 3 : 2, picture.height() / 2);
}

} // namespace

// ---------------------------------------------------------------------------
// The player

TFullScreenView::TFullScreenView(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_external(std::make_shared<TExternal>())
{
    initShowResources();
    setObjectName(QStringLiteral("FullScreenView"));
    setWindowTitle(tr("Preview"));
    // Until ShowOn picks an audience screen, the window covers the primary screen; without a
    // primary screen it keeps Qt's default geometry.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());

    // m_external's node link follows this view's NodeLink; the destructor sets both targets back
    // to null.
    m_external->NodeLink().SetTarget(&NodeLink());
    // A page's closeBrowser closes the player, once the script call returned.
    m_external->OnCloseRequest = [this](TExternal&) { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); };
    // A page's jumpTo moves the show's current node, as the keys do.
    m_external->OnJumpTo = [this](TNode* target) { ShowGoTo(target); };

    // Built with this as parent and moved into the splitter below; every later step of the
    // constructor uses m_stage.
    m_stage = new TShowStage(m_external, this);
    // The pages ahead load once the page shown has been painted and settled.
    AheadTimer.setInterval(200);
    AheadTimer.setSingleShot(true);
    connect(&AheadTimer, &QTimer::timeout, this, &TFullScreenView::prepareAhead);
    // qOverload<> picks the argument-less start(), so each reveal restarts the 200 ms countdown. A
    // quick run of reveals therefore prepares the neighbours once, after the last reveal.
    connect(m_stage, &TShowStage::PageRevealed, &AheadTimer, qOverload<>(&QTimer::start));
    // Both the stage and its screen panel are filtered, so eventFilter sees mouse moves and
    // releases over either one, and the stage's resizes.
    m_stage->installEventFilter(this);
    m_stage->ScreenPanel()->installEventFilter(this);
    // The left pane takes the pinned document bar; closed while unpinned.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("PTSplitter1"));
    m_leftPane = new QWidget(m_splitter);
    auto* paneLayout = new QVBoxLayout(m_leftPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    // With a minimum of 0 the pane can collapse; SetDocumentBarPinned raises the minimum to 20
    // while a bar is pinned.
    m_leftPane->setMinimumWidth(0);
    m_stage->setParent(m_splitter);
    m_splitter->addWidget(m_leftPane);
    m_splitter->addWidget(m_stage);
    // A zero-width handle and the sizes {0, width} keep the collapsed pane out of sight until
    // pinning gives it room.
    m_splitter->setChildrenCollapsible(true);
    m_splitter->setHandleWidth(0);
    m_splitter->setSizes({0, width()});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    // The blank screen covers the whole window in black or white; handlePresenterKey shows it, and
    // the next key hides it.
    m_blank = new QWidget(this);
    m_blank->setObjectName(QStringLiteral("BlankScreen"));
    m_blank->setAutoFillBackground(true);
    m_blank->hide();
    // After the last page: the show has ended, and says how to leave.
    m_endPage = new QLabel(tr("End of show. Press Esc to leave."), this);
    m_endPage->setObjectName(QStringLiteral("EndPage"));
    m_endPage->setAlignment(Qt::AlignCenter);
    m_endPage->setAutoFillBackground(true);
    {
        QPalette p = m_endPage->palette();
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::WindowText, QColor(0xc8, 0xc8, 0xc8));
        m_endPage->setPalette(p);
        QFont f = m_endPage->font();
        // The end page text is 1.6 times the label's default size, so a 10-point font becomes 16
        // points.
        f.setPointSizeF(f.pointSizeF() * 1.6);
        m_endPage->setFont(f);
    }
    m_endPage->hide();
    // The show's pages at a glance; a tile chosen past the end shows its page.
    m_overview = new TShowOverview(*this, m_stage, this);
    // Choosing a tile leaves the end page, so the chosen page is not hidden behind it.
    connect(m_overview, &TShowOverview::Chosen, m_endPage, &QWidget::hide);

    // Commands come first because the toolbar is built from m_commands.
    createCommands();
    m_toolbar = new TBrowserToolbar(m_commands, this);
    m_toolbar->hide();
    // A history entry chosen on the toolbar goes to its node or address; a hint request runs
    // UpdateActions before the hint is shown.
    connect(m_toolbar, &TBrowserToolbar::ItemChosen, this, &TFullScreenView::historyChosen);
    connect(m_toolbar, &TBrowserToolbar::HintWanted, this, &TFullScreenView::UpdateActions);

    // 100 ms is the default delay after a selection change; NodeLinkChanged sets it to 0 when the
    // page is already prepared.
    NavigationTimer.setInterval(100);
    NavigationTimer.setSingleShot(true);
    connect(&NavigationTimer, &QTimer::timeout, this, &TFullScreenView::NavigationTimerFired);
    // The timer starts at the sensing interval; ToolbarTimerFired tells sensing ticks apart by
    // comparing its interval with kEdgeSensingInterval.
    ToolbarTimer.setInterval(kEdgeSensingInterval);
    connect(&ToolbarTimer, &QTimer::timeout, this, &TFullScreenView::ToolbarTimerFired);
    // ToolbarTimerFired reads the pointer through this function object rather than from QCursor
    // directly.
    PointerPosition = [] { return QCursor::pos(); };
    m_launcher = std::make_unique<TExecutionControl>(16);
    // Starts without a settings store; SetSettingsStore replaces it with one bound to the store.
    m_permission = std::make_unique<TLaunchPermission>(nullptr);

    m_stage->Browser();
    // Until a node is shown, the stage shows its notice and no key counts as shown.
    webDefault();
}

// A null store reads nothing and keeps the earlier EndPageShown, but the launch permission is
// still replaced with one that has no store.
void TFullScreenView::SetSettingsStore(TSettingsStore* store)
{
    m_store = store;
    m_permission = std::make_unique<TLaunchPermission>(store);
    if (!store)
        return;
    // Keys are opened without creating them, so a store missing the show key leaves EndPageShown
    // as it was; a missing value gives true.
    if (std::unique_ptr<TSettingsKey> key = store->OpenKey(registry::ShowKeyPath(), false))
        EndPageShown = key->ReadBool(kEndPageValue).value_or(true);
    // The arrangement is kept as base64 text; saveToolbars writes it back the same way.
    if (std::unique_ptr<TSettingsKey> key = store->OpenKey(registry::ToolbarsKeyPath(), false))
        if (std::optional<std::string> state = key->ReadString(registry::ShowToolbarArrangementValue))
            m_toolbar->SetArrangement(QByteArray::fromBase64(QByteArray::fromStdString(*state)));
}

// Writes the toolbar arrangement under the toolbars key, creating the key if needed, and flushes
// at once; without a store nothing is saved.
void TFullScreenView::saveToolbars()
{
    if (!m_store)
        return;
    if (std::unique_ptr<TSettingsKey> key = m_store->OpenKey(registry::ToolbarsKeyPath(), true)) {
        key->WriteString(registry::ShowToolbarArrangementValue, m_toolbar->Arrangement().toBase64().toStdString());
        m_store->Flush();
    }
}

TFullScreenView::~TFullScreenView()
{
    // Set first, so NodeLinkChanged and UpdateView return at once from here on and no page is
    // shown while the window is torn down.
    m_destroying = true;
    saveToolbars();
    // The document bar gives back what it borrowed while this window still
    // stands.
    delete m_documentBar.data();
    // Timers stop before the stage closes, so no pending timeout reaches a closed stage.
    NavigationTimer.stop();
    ToolbarTimer.stop();
    AheadTimer.stop();
    qApp->removeEventFilter(this);
    // m_external is a shared object, so its close callback into this view is cleared and its node
    // link detached before the stage closes.
    m_external->OnCloseRequest = nullptr;
    m_external->NodeLink().SetTarget(nullptr);
    m_stage->Close();
    // This view's own node link is cleared last, after the stage has closed.
    NodeLink().SetTarget(nullptr);
}

void TFullScreenView::createCommands()
{
    // The navigation commands are added to m_commands first; the commands below join them.
    m_navigation = std::make_unique<TNavigationCommands>(*this, m_commands);
    // Each wrapper keeps a reference to the member callback, not a copy. A handler set after
    // createCommands is therefore the one that runs, and an empty handler makes the command do
    // nothing.
    auto owned = [](const std::function<void()>& run) {
        return [&run] {
            if (run)
                run();
        };
    };
    m_commands.Add(cmd::FileOpen, tr("&Open..."), {}, owned(OnOpen))
        ->setIcon(ThemeIcon("document-open", QStyle::SP_DialogOpenButton));
    m_commands.Add(cmd::FileClose, tr("Close"), {}, owned(OnClose))
        ->setIcon(ThemeIcon("document-close", QStyle::SP_DialogCloseButton));
    m_commands.Add(cmd::FilePrint, tr("&Print..."), {}, owned(OnPrint))
        ->setIcon(ThemeIcon("document-print", QStyle::SP_FileIcon));
    m_commands.Add(cmd::FilePrintPDF, tr("Print to PDF..."), {}, owned(OnPrintPdf))
        ->setIcon(ThemeIcon("application-pdf", QStyle::SP_FileIcon));
    m_commands.Add(cmd::HelpContents, tr("&Contents"), {}, [this] { showHelp(); })
        ->setIcon(ThemeIcon("help-contents", QStyle::SP_DialogHelpButton));
    m_commands.Action(cmd::HelpContents)->setToolTip(tr("Help Contents"));
    m_commands.Add(cmd::FileShowTree, tr("Show documents"), {}, [this] { showDocumentBar(); });
    // Hiding a pinned bar first unchecks Pin and unpins it, so the bar leaves the splitter before
    // it is hidden; without a bar the command does nothing.
    m_commands.Add(cmd::FileHideTree, tr("Hide documents"), {}, [this] {
        if (!m_documentBar)
            return;
        if (m_pinned) {
            Action(cmd::FilePinTree)->setChecked(false);
            SetDocumentBarPinned(false);
        }
        m_documentBar->hide();
    });
    // The checked state, toggled by the action itself, decides whether the bar is pinned.
    m_commands.Add(cmd::FilePinTree, tr("Pin documents"), {}, [this] {
        SetDocumentBarPinned(Action(cmd::FilePinTree)->isChecked());
    })->setCheckable(true);
    m_commands.Add(cmd::PresenterConsole, tr("Presenter Console"), {}, [this] { ToggleConsole(); })
        ->setIcon(ThemeIcon("video-display", QStyle::SP_ComputerIcon));
    m_commands.Action(cmd::PresenterConsole)->setToolTip(tr("Presenter Console (C)"));
    // The toolbar's Close ends the show; its hint names the show by its
    // document.
    m_commands.Add(cmd::FileExit, tr("&Close"), {}, [this] { close(); });
    // Open's drop-down, filled from the owner's list as it drops down.
    auto* recent = new QMenu(this);
    recent->setObjectName(QStringLiteral("RecentDocuments"));
    // The menu is rebuilt each time it drops down, so it lists the owner's documents as they are
    // at that moment.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        const TReopenList list = RecentDocuments ? RecentDocuments() : TReopenList{};
        auto add = [this, recent](const TReopenEntry& entry) {
            // The id is copied into the handler, since the local list is gone once the menu has
            // been built.
            connect(recent->addAction(ShownText(entry.Caption)), &QAction::triggered, this,
                    [this, id = entry.DocumentId] {
                        if (OnOpenRecent)
                            OnOpenRecent(id);
                    });
        };
        for (const TReopenEntry& entry : list.Presentations)
            add(entry);
        // The separator is visible only when both presentations and toolboxes are listed.
        recent->addSeparator()->setVisible(!list.Presentations.empty() && !list.Toolboxes.empty());
        for (const TReopenEntry& entry : list.Toolboxes)
            add(entry);
        // An empty list shows one disabled line instead of an empty menu.
        if (list.Empty())
            recent->addAction(tr("No recent documents"))->setEnabled(false);
    });
    // Update rule for the file commands: each is enabled only while the owner's matching callback
    // is set, and Close and the two prints also need their optional enable check to agree.
    m_commands.AddUpdate([this, recent] {
        m_commands.Action(cmd::FileOpen)->setEnabled(bool(OnOpen));
        // The toolbar gets the drop-down only while the owner supplies a recent list.
        if (m_toolbar)
            m_toolbar->SetOpenDropDown(RecentDocuments ? recent : nullptr);
        m_commands.Action(cmd::FileClose)->setEnabled(OnClose && (!CloseEnabled || CloseEnabled()));
        TNode* node = Node();
        // Only page and URL nodes can be printed; a null node disables printing.
        const bool printable = node && (node->InheritsFrom(TNodeClass::ncPageNode) ||
                                        node->InheritsFrom(TNodeClass::ncURLNode));
        m_commands.Action(cmd::FilePrint)->setEnabled(OnPrint && printable && (!PrintEnabled || PrintEnabled()));
        m_commands.Action(cmd::FilePrintPDF)->setEnabled(OnPrintPdf && printable && (!PrintEnabled || PrintEnabled()));
        // The hints name what the buttons act on where the show stands: the
        // page by the title its print carries, the show by its document.
        const TPVNode* pv = printable ? AsPVNode(node) : nullptr;
        const QString page = pv ? ShownText(pv->Title()) : QString();
        m_commands.Action(cmd::FilePrint)->setToolTip(page.isEmpty() ? tr("Print") : tr("Print (%1)").arg(page));
        // Without a document, the hint is just Close.
        const TFileNode* document = DocumentOf(node);
        m_commands.Action(cmd::FileExit)
            ->setToolTip(document ? tr("Close %1").arg(ShownText(DocumentDisplayName(document->FileName())))
                                  : tr("Close"));
    });
}

// ---------------------------------------------------------------------------
// Following the selection

void TFullScreenView::NodeLinkChanged()
{
    // Ignored once the destructor has started.
    if (m_destroying)
        return;
    TNode* node = Node();
    // A node that is gone, being destroyed or without a live parent asks only for captions,
    // without lowering a full update already pending. A node both selected and focused asks for a
    // full update. Any other change, such as selected but not focused, is ignored.
    if (!node || node->Destroying() || !node->Parent() || node->Parent()->Destroying()) {
        if (PendingUpdate != ukAll)
            PendingUpdate = ukCaptions;
    } else if ((node->ViewFlags() & (vfSelected | vfFocused)) == (vfSelected | vfFocused)) {
        PendingUpdate = ukAll;
    } else {
        return;
    }
    // A burst of selections within the interval shows the last one once; a
    // page waiting ready shows at once.
    NavigationTimer.stop();
    // Stopping and restarting drops any earlier countdown, so five selections 30 ms apart fire
    // once, 100 ms after the last. The delay is zero only for a full update whose page the stage
    // already holds prepared under the same key.
    NavigationTimer.setInterval(PendingUpdate == ukAll && m_stage->HasAhead(aheadKey(node), true) ? 0 : 100);
    NavigationTimer.start();
}

void TFullScreenView::NavigationTimerFired()
{
    NavigationTimer.stop();
    RunPendingUpdate(isVisible());
}

// Works in two depths. Every call sets the title, panel colour and title label. Only ukAll for a
// showable node goes on to show the page, either by swapping in a page prepared ahead or by
// loading it in the browser.
void TFullScreenView::UpdateView(int kind)
{
    if (m_destroying)
        return;
    TNode* node = Node();
    // A node without a parent is not shown, and the window falls back to black and the plain
    // title.
    bool showable = node && node->Parent();
    m_stage->ScreenImage()->hide();
    const TPVNode* pv = AsPVNode(node);
    const QColor colour = pv && showable ? ToQColor(pv->PanelColor()) : QColor(Qt::black);
    setWindowTitle(pv && showable ? tr("Preview - ") + ShownText(pv->Title()) : tr("Preview"));
    for (QWidget* w : {static_cast<QWidget*>(m_stage), static_cast<QWidget*>(m_stage->ScreenPanel())}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        w->setPalette(p);
    }
    m_stage->TitleLabel()->setText(windowTitle());
    // Node kinds that IsShowableKind rejects get the stage's notice instead of a page.
    showable = showable && IsShowableKind(node);
    if (!showable) {
        webDefault();
        return;
    }
    // A captions-only update ends here.
    if (kind != ukAll)
        return;
    if (m_console)
        m_console->Follow();
    m_endPage->hide();
    // The program started by the page being left is closed before the next page is shown.
    m_launcher->CloseCurrent();
    // Moving on from a program's page: the show comes back above it.
    if (m_launcher->Running() > 0 && !node->InheritsFrom(TNodeClass::ncApplicationNode) && isVisible()) {
        raise();
        activateWindow();
    }
    if (m_toolbar)
        m_toolbar->PutOnTop(node, ShownText(pv->Title()));
    const std::string key = aheadKey(node);
    // m_shownKey becomes the new key, and the old key is passed on as the page being left. An
    // empty key means the node cannot be prepared ahead and is loaded normally.
    const std::string leavingKey = std::exchange(m_shownKey, key);
    // When the stage can show the prepared page, the browser is not navigated at all.
    if (!key.empty() && m_stage->ShowAhead(key, leavingKey)) {
        // What the protocol holds is as if the page had loaded here.
        ComposePage(node);
        // A launcher page waiting ready starts its program all the same.
        if (node->InheritsFrom(TNodeClass::ncApplicationNode))
            launch(static_cast<const TApplicationNode*>(node));
        return;
    }
    TCustomWebBrowser* b = m_stage->Browser();
    if (!b)
        return;
    // The stage is sized to the page's width and height, and the browser restricted per the node,
    // before anything loads.
    b->SetScrollBars(pv->Scrollbars());
    m_stage->PreparePage(pv->Width(), pv->Height());

    b->SetRestricted(IsRestricted(node));
    // A page node is composed, then loaded from the root address, or as a blank page when its
    // source is empty. Any other node is loaded from its address after the browser has been
    // emptied.
    if (node->InheritsFrom(TNodeClass::ncPageNode)) {
        ComposePage(node);
        b->Navigate(static_cast<const TPageNode*>(node)->Source().Text().empty() ? QString::fromLatin1(kBlank)
                                                                                  : QString::fromStdString(RootUrl()));
    } else {
        b->Navigate(QString::fromLatin1(kBlank));
        b->Navigate(NodeAddress(node, static_cast<const TURLNode*>(node)->Url()));
    }
    // A launcher page starts its program after its page has been asked to load.
    if (node->InheritsFrom(TNodeClass::ncApplicationNode))
        launch(static_cast<const TApplicationNode*>(node));
}

// The key is the composed page text, a NUL byte, then size and flags: an 800 by 600 page with
// scrollbars and no restriction ends in 800x600s. The same text at another size or restriction
// thus gets another key. Returns empty when preparing is off, the node is not a showable page, its
// source is empty, it belongs to another document than the current page, or MayPrepareAhead
// refuses its text.
std::string TFullScreenView::aheadKey(TNode* node, std::string* composed) const
{
    if (!PrepareAhead || !node || !node->InheritsFrom(TNodeClass::ncPageNode) || !IsShowableNode(node))
        return {};
    const auto* page = static_cast<const TPageNode*>(node);
    const std::string& text = page->Source().Text();
    // Its files are read by the rule of the page shown: only a page of the
    // same document is prepared.
    if (text.empty() || DocumentOf(node) != DocumentOf(CurrentPageNode()) || !MayPrepareAhead(text))
        return {};
    // The page is composed on every call, even when only the key is wanted.
    std::string bytes = ComposedPage(node, PageBase(node));
    std::string key = bytes;
    key += '\0';
    key += std::to_string(page->Width()) + 'x' + std::to_string(page->Height()) + (page->Scrollbars() ? "s" : "") +
           (IsRestricted(node) ? "r" : "");
    // The composed bytes are handed out only on request; the key keeps its own copy.
    if (composed)
        *composed = std::move(bytes);
    return key;
}

// Does nothing while hidden, without a node, or while a selection change is still waiting, since
// the neighbours would then belong to a page about to be left.
void TFullScreenView::prepareAhead()
{
    TNode* node = Node();
    if (!PrepareAhead || !isVisible() || !node || NavigationTimer.isActive())
        return;
    // A neighbour still to prepare: its page node, its key and the composed text the stage will
    // load.
    struct TWanted {
        const TPageNode* Page;
        std::string Key, Composed;
    };
    std::vector<TWanted> wanted;
    std::vector<std::string> keys;
    // Only the next and previous steps of the show are prepared.
    for (TShowStep step : {ssForward, ssBack}) {
        TNode* target = ShowStepTarget(step, node, ShowRoot());
        std::string composed;
        std::string key = aheadKey(target, &composed);
        if (key.empty())
            continue;
        keys.push_back(key);
        // Every neighbour's key goes into keys, prepared or not; only the pages the stage lacks
        // are prepared.
        if (!m_stage->HasAhead(key))
            wanted.push_back({static_cast<const TPageNode*>(target), std::move(key), std::move(composed)});
    }
    // KeepAhead is told every neighbour's key before any new page is started.
    m_stage->KeepAhead(keys);
    for (TWanted& w : wanted) {
        const bool sealed = IsRestricted(const_cast<TPageNode*>(w.Page));
        // The composed text is moved into the address, and the page's restriction goes along with
        // it.
        const QString url = QString::fromStdString(AheadPageUrl(std::move(w.Composed), sealed));
        m_stage->PrepareAhead(w.Key, url, sealed, w.Page->Scrollbars(), w.Page->Width(), w.Page->Height());
    }
}

namespace {

// The program a launcher starts: a path of the document's own is read from
// its folder, a bare name is a program on the PATH; none when blank.
std::string ProgramOf(const TApplicationNode* node)
{
    const std::string& name = node->FileName();
    // An empty name, or one of only spaces and tabs, counts as blank.
    if (name.find_first_not_of(" \t") == std::string::npos)
        return {};
    // A name without '/' is kept as typed, so "editor" runs from the PATH, while "tools/run" is
    // resolved against the node.
    return name.find('/') == std::string::npos ? name : ResolveReference(node, name);
}

} // namespace

// Collects the program of every launcher under the show's root, duplicates included. It asks about
// them all at once for the whole document; without a root nothing is asked.
void TFullScreenView::AskAboutPrograms()
{
    TNode* root = ShowRoot();
    if (!root)
        return;
    // Every launcher of the presentation: the show can reach each of them.
    std::vector<std::string> programs;
    root->ForEachNode([&](TNode* node) {
        if (node->InheritsFrom(TNodeClass::ncApplicationNode)) {
            std::string program = ProgramOf(static_cast<const TApplicationNode*>(node));
            if (!program.empty())
                programs.push_back(std::move(program));
        }
    });
    m_permission->AskBeforeShow(DocumentOf(root), programs);
}

// Starts a launcher's program only when it names one and the permission allows it for the node's
// document; permission is checked on each start.
void TFullScreenView::launch(const TApplicationNode* node)
{
    const std::string program = ProgramOf(node);
    if (program.empty())
        return;
    const TFileNode* document = DocumentOf(const_cast<TApplicationNode*>(node));
    if (!m_permission->MayStart(document, program))
        return;
    // Any std::exception from Run stops here, so a program that fails to start does not end the
    // update that launched it.
    try {
        m_launcher->Run(program, true, node->CloseApplication());
    } catch (const std::exception&) {
        // The page shows whatever became of its program.
    }
}

// ---------------------------------------------------------------------------
// The stage

void TFullScreenView::webDefault()
{
    // Clearing the key means the next ShowAhead passes no page as being left.
    m_shownKey.clear();
    m_stage->ShowNotice();
}

void TFullScreenView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    stageResized();
}

// Fits every overlay to the window after the stage has laid out again. The toolbar goes across the
// top at its preferred height, and the blank and end pages over everything. A floating document
// bar sits at the left at full height, while a pinned bar is left to the splitter.
void TFullScreenView::stageResized()
{
    m_stage->Relayout();
    if (m_toolbar)
        m_toolbar->setGeometry(0, 0, width(), m_toolbar->sizeHint().height());
    m_blank->setGeometry(rect());
    m_endPage->setGeometry(rect());
    if (m_documentBar && !m_pinned)
        m_documentBar->setGeometry(0, 0, m_documentBar->width(), height());
}

// ---------------------------------------------------------------------------
// Showing and closing

void TFullScreenView::showEvent(QShowEvent* event)
{
    // Key presses are filtered application-wide only while the player is shown; hideEvent removes
    // the filter again.
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
    stageResized();
    // The show starts at the first node of the document, or where it was
    // asked to; a window restored from its minimised state goes on where
    // it stood.
    UpdateActions();
    if (!event->spontaneous()) {
        // Milliseconds on the steady clock when the show started.
        m_startedAt = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
        // StartAtCurrent shows the node already current; otherwise Home is triggered when it is
        // enabled.
        if (StartAtCurrent)
            PendingUpdate = ukAll;
        else if (Action(cmd::WebHome)->isEnabled())
            Action(cmd::WebHome)->trigger();
    }
    m_stage->ClockLabel()->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    // The update is full only when one was asked for or is still pending; otherwise only captions
    // change.
    UpdateView(PendingUpdate == ukAll ? ukAll : ukCaptions);
    ToolbarTimer.setInterval(kEdgeSensingInterval);
    ToolbarTimer.start();
    // Held until hideEvent releases it.
    holdScreenSaver(true);
}

void TFullScreenView::hideEvent(QHideEvent* event)
{
    // Mirrors showEvent: the timers, the application filter and the screen saver hold all stop.
    QWidget::hideEvent(event);
    NavigationTimer.stop();
    ToolbarTimer.stop();
    AheadTimer.stop();
    qApp->removeEventFilter(this);
    holdScreenSaver(false);
}

// Closing ends every launched program and empties the held browser before Closed is emitted to the
// owner.
void TFullScreenView::closeEvent(QCloseEvent* event)
{
    NavigationTimer.stop();
    ToolbarTimer.stop();
    AheadTimer.stop();
    if (m_console)
        m_console->hide();
    m_launcher->CloseAll();
    if (m_stage->HeldBrowser())
        m_stage->HeldBrowser()->Navigate(QString::fromLatin1(kBlank));
    QWidget::closeEvent(event);
    emit Closed();
}

// ---------------------------------------------------------------------------
// Keys, mouse, toolbar

bool TFullScreenView::handleKey(int key)
{
    // Returns true when the key was taken. Escape is always taken. Other keys are taken when
    // ShowCommandOfKey maps them to a command, even when that command is disabled.
    if (key == Qt::Key_Escape) {
        // A page still loading stops first; a shown one ends the show.
        UpdateActions();
        // Stop applies only while the end page is not shown, a browser exists, its page is not yet
        // revealed and Stop is enabled; otherwise Escape closes the show.
        if (!m_endPage->isVisible() && HeldBrowser() && !Revealed() && Action(cmd::WebStop)->isEnabled())
            Action(cmd::WebStop)->trigger();
        else
            close();
        return true;
    }
    const std::optional<cmd::TCommandId> command = ShowCommandOfKey(key);
    if (!command)
        return false;
    // A command whose rule fails does nothing.
    UpdateActions();
    // While the end page shows, only Back and Home act, and every other mapped key is taken and
    // ignored.
    if (m_endPage->isVisible()) {
        // Back from the end goes to the last page again, Home to the first.
        if (*command == cmd::WebBack) {
            m_endPage->hide();
        } else if (*command == cmd::WebHome) {
            m_endPage->hide();
            if (QAction* home = Action(cmd::WebHome); home->isEnabled())
                home->trigger();
        }
        return true;
    }
    // A disabled Forward opens the end page when EndPageShown is set and a node is current; any
    // other disabled command does nothing.
    if (QAction* a = Action(*command); a->isEnabled())
        a->trigger();
    else if (*command == cmd::WebForward && EndPageShown && Node())
        ShowEnd();
    return true;
}

// Covers the whole window and stacks above the stage; handleKey and the overview hide it again.
void TFullScreenView::ShowEnd()
{
    m_endPage->setGeometry(rect());
    m_endPage->show();
    m_endPage->raise();
}

// Keys are handled in a fixed order: a blank screen swallows one key, then the overview, O, the
// blank keys, C, digits and Enter. Any other key clears a typed number and returns false, so
// handleKey sees it.
bool TFullScreenView::handlePresenterKey(int key, const QString& text, bool fromConsole)
{
    // A blank stage takes the next key back to the page, and nothing else.
    if (m_blank->isVisible()) {
        m_blank->hide();
        return true;
    }
    // The overview takes every key while open (Esc closes it, not the
    // show); O opens it with the page as it shows now.
    if (m_overview->HandleKey(key))
        return true;
    if (key == Qt::Key_O) {
        m_typedNumber.clear();
        // The overview gets the current page's picture only when no selection change is waiting,
        // the page is revealed and the browser is visible; otherwise it gets an empty picture.
        const bool shown = !NavigationTimer.isActive() && Revealed() && ShowHasBrowser();
        // Over the console when asked from there: the audience keeps the page.
        m_overview->SetHost(fromConsole ? static_cast<QWidget*>(m_console) : this);
        m_overview->Open(shown ? HeldBrowser()->grab() : QPixmap());
        return true;
    }
    const bool black = key == Qt::Key_B || key == Qt::Key_Period;
    // B and period blank to black; W and comma blank to white.
    const bool white = key == Qt::Key_W || key == Qt::Key_Comma;
    if (black || white) {
        m_typedNumber.clear();
        QPalette p = m_blank->palette();
        p.setColor(QPalette::Window, black ? Qt::black : Qt::white);
        m_blank->setPalette(p);
        m_blank->setGeometry(rect());
        m_blank->show();
        m_blank->raise();
        return true;
    }
    if (key == Qt::Key_C) {
        m_typedNumber.clear();
        ToggleConsole();
        return true;
    }
    // Digits collect a show position, at most 6 of them, so typing 1, 2, then Enter goes to the
    // twelfth node. The text check keeps out keys that carry no digit.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && text.size() == 1 && text[0].isDigit()) {
        if (m_typedNumber.size() < 6)
            m_typedNumber += text;
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_typedNumber.isEmpty()) {
        // Typing "0" or "000" gives 0, for which NodeAtShowPosition returns null, so nothing
        // moves.
        const int n = m_typedNumber.toInt();
        m_typedNumber.clear();
        if (TNode* target = NodeAtShowPosition(n))
            ShowGoTo(target);
        return true;
    }
    m_typedNumber.clear();
    return false;
}

// Puts the show full screen on the audience screen, or where it already is when none is given. The
// console goes full screen on the first other screen found; with one screen, no console is shown.
void TFullScreenView::ShowOn(QScreen* audience)
{
    if (audience) {
        setScreen(audience);
        setGeometry(audience->geometry());
    }
    showFullScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* other : screens) {
        if (other != screen()) {
            TPresenterConsole* c = Console();
            c->setScreen(other);
            c->setGeometry(other->geometry());
            c->showFullScreen();
            break;
        }
    }
}

// Creates the console on first use, with the current store and its swap and show requests wired
// up. HeldConsole returns it without creating it, so that result may be null.
TPresenterConsole* TFullScreenView::Console()
{
    if (!m_console) {
        m_console = new TPresenterConsole(*this);
        m_console->SetSettingsStore(m_store);
        connect(m_console, &TPresenterConsole::SwapRequested, this, &TFullScreenView::SwapScreens);
        connect(m_console, &TPresenterConsole::ShowRequested, this, &TFullScreenView::ToggleConsole);
    }
    return m_console;
}

TPresenterConsole* TFullScreenView::HeldConsole() const
{
    return m_console;
}

// Three cases: a visible console on the show's screen is hidden and the show comes back; a console
// visible elsewhere is brought forward; a hidden console covers the show's screen.
void TFullScreenView::ToggleConsole()
{
    TPresenterConsole* c = Console();
    if (c->isVisible() && c->screen() == screen()) {
        // One screen: back to the show.
        c->hide();
        raise();
        activateWindow();
        return;
    }
    if (c->isVisible()) {
        c->raise();
        c->activateWindow();
        return;
    }
    c->setScreen(screen());
    c->setGeometry(geometry());
    c->showFullScreen();
    c->raise();
    c->activateWindow();
}

// Acts only when the console is visible on a different screen than the show. Each window leaves
// full screen, moves to the other's screen and goes full screen there. The name of the show's new
// screen is then saved under kScreenValue.
void TFullScreenView::SwapScreens()
{
    TPresenterConsole* c = Console();
    QScreen* audience = screen();
    QScreen* presenter = c->isVisible() ? c->screen() : nullptr;
    if (!presenter || presenter == audience)
        return;
    for (auto [window, target] : {std::pair<QWidget*, QScreen*>{this, presenter}, {c, audience}}) {
        window->showNormal();
        window->setScreen(target);
        window->setGeometry(target->geometry());
        window->showFullScreen();
    }
    if (m_store)
        if (std::unique_ptr<TSettingsKey> key = m_store->OpenKey(registry::ShowKeyPath(), true))
            key->WriteString(kScreenValue, presenter->name().toStdString());
}

// Empty while the window is hidden.
QPixmap TFullScreenView::AudiencePicture()
{
    return isVisible() ? grab() : QPixmap();
}

// A picture of the prepared next page, or empty when the next node cannot be prepared ahead.
QPixmap TFullScreenView::NextPagePicture()
{
    const std::string key = aheadKey(ShowStepTarget(ssForward, Node(), ShowRoot()));
    return key.empty() ? QPixmap() : m_stage->AheadPicture(key);
}

// Show positions count from 1: 1 is the Home target, and 3 is two forward steps from it. 0 or less
// gives null, and the walk stops as soon as a step returns null.
TNode* TFullScreenView::NodeAtShowPosition(int n)
{
    TNode* root = ShowRoot();
    TNode* node = n >= 1 ? ShowStepTarget(ssHome, Node(), root) : nullptr;
    for (int i = 1; node && i < n; ++i)
        node = ShowStepTarget(ssForward, node, root);
    return node;
}

void TFullScreenView::holdScreenSaver(bool hold)
{
    // The desktop's screen saver waits while a show runs; without a session
    // bus there is nothing to hold.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (!saver.isValid())
        return;
    // The cookie from Inhibit marks the hold, and 0 means none. A second hold therefore does
    // nothing, and a failed Inhibit leaves nothing to release.
    if (hold && m_screenSaverCookie == 0) {
        const QDBusReply<uint> reply =
            saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), tr("Presentation running"));
        if (reply.isValid())
            m_screenSaverCookie = reply.value();
    } else if (!hold && m_screenSaverCookie != 0) {
        saver.call(QStringLiteral("UnInhibit"), m_screenSaverCookie);
        m_screenSaverCookie = 0;
    }
}

// The right quarter shows the right arrow while Forward is enabled, and the left quarter the left
// arrow while Back is enabled; elsewhere the default cursor shows. On a stage 1000 wide the
// quarter is 250, so x above 750 means forward and below 250 back. The window's top and bottom
// rows, which ToolbarTimerFired treats as edges, keep the default cursor.
void TFullScreenView::updateCursor(const QPoint& stagePos)
{
    const int quarter = m_stage->width() / 4;
    const QPoint global = m_stage->mapToGlobal(stagePos);
    const QRect screen = geometry();
    QCursor cursor;
    if (m_stage->HeldBrowser() && global.y() != screen.top() && global.y() != screen.bottom()) {
        UpdateActions();
        if (stagePos.x() > 3 * quarter && Action(cmd::WebForward)->isEnabled())
            cursor = ShowCursor("RIGHT");
        else if (stagePos.x() < quarter && Action(cmd::WebBack)->isEnabled())
            cursor = ShowCursor("LEFT");
    }
    m_stage->setCursor(cursor);
    m_stage->ScreenPanel()->setCursor(cursor);
}

// Takes key presses aimed at this window or the console while the player is visible, except where
// a field needs them, trying presenter keys before show keys. Over the stage, it turns mouse moves
// into cursors and a button release into a step.
bool TFullScreenView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool console = m_console && widget && widget->window() == m_console;
        if (!widget || (widget->window() != this && !console) || !isVisible())
            return false;
        QWidget* focus = QApplication::focusWidget();
        // The console's target duration takes its own digits.
        if (console && focus && (focus == m_console->Target() || m_console->Target()->isAncestorOf(focus)))
            return false;
        // The toolbar's history box keeps its keys for typing an address.
        if (focus && m_toolbar && (focus == m_toolbar->HistoryBox() || m_toolbar->HistoryBox()->isAncestorOf(focus)))
            return false;
        // The bar's tree keeps its arrow and page keys.
        if (focus && m_documentBar && m_documentBar->isAncestorOf(focus)) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                return false;
            default:
                break;
            }
        }
        auto* press = static_cast<QKeyEvent*>(event);
        // console is true for keys pressed in the console window, so O opens the overview there.
        if (handlePresenterKey(press->key(), press->text(), console))
            return true;
        // Letters by their key, whatever Shift says.
        return handleKey(press->key());
    }
    // A stage resize refits the overlays.
    if (watched == m_stage && event->type() == QEvent::Resize)
        stageResized();
    if (watched == m_stage || watched == m_stage->ScreenPanel()) {
        if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            updateCursor(static_cast<QWidget*>(watched)->mapTo(m_stage, mouse->position().toPoint()));
        } else if (event->type() == QEvent::MouseButtonRelease && m_stage->HeldBrowser()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = static_cast<QWidget*>(watched)->mapTo(m_stage, mouse->position().toPoint());
            // The same quarters as in updateCursor apply, so a release in the middle half does not
            // step.
            const int quarter = m_stage->width() / 4;
            UpdateActions();
            QAction* step = at.x() > 3 * quarter ? Action(cmd::WebForward) : at.x() < quarter ? Action(cmd::WebBack) : nullptr;
            if (step && step->isEnabled())
                step->trigger();
            updateCursor(at);
            // Taken here: the panel's parent must not step again.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Ticks the clock and polls the pointer. DecideEdges turns where the pointer stands into the next
// interval and which bars to show or hide.
void TFullScreenView::ToolbarTimerFired()
{
    m_stage->ClockLabel()->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    const QPoint p = PointerPosition();
    const QRect screen = geometry();
    // Edges are the exact outer rows and column of the window's geometry, so the pointer must be
    // pressed against them.
    const bool top = p.y() == screen.top();
    const bool bottom = p.y() == screen.bottom();
    const bool left = p.x() == screen.left();
    const QWidget* under = QApplication::widgetAt(p);
    // A bar being dragged to another place holds the pointer wherever it is.
    const QWidget* grabber = QWidget::mouseGrabber();
    const bool onToolbar = m_toolbar && ((under && (under == m_toolbar || m_toolbar->isAncestorOf(under))) ||
                                         (grabber && m_toolbar->isAncestorOf(grabber)));
    const bool dropped = m_toolbar && m_toolbar->ListDroppedDown();
    const bool onBar = m_documentBar && under && (under == m_documentBar || m_documentBar->isAncestorOf(under));
    TEdgeInputs seen;
    seen.AtTop = top;
    seen.AtBottom = bottom;
    seen.AtLeft = left;
    seen.HasToolbar = m_toolbar != nullptr;
    seen.OnToolbar = onToolbar;
    seen.ListDroppedDown = dropped;
    seen.ToolbarVisible = m_toolbar && m_toolbar->isVisible();
    seen.HasBar = m_documentBar != nullptr;
    seen.OnBar = onBar;
    seen.BarPinned = m_pinned;
    seen.BarVisible = m_documentBar && m_documentBar->isVisible();
    seen.Sensing = ToolbarTimer.interval() == kEdgeSensingInterval;
    const TEdgeActions act = DecideEdges(seen);
    ToolbarTimer.start(act.NextInterval);
    // A tick at the sensing interval only re-arms the timer; the show and hide actions are applied
    // only on ticks running at another interval.
    if (seen.Sensing)
        return;
    // A visible toolbar whose height no longer matches its preferred height is refitted.
    if (m_toolbar && m_toolbar->isVisible() && m_toolbar->height() != m_toolbar->sizeHint().height())
        m_toolbar->setGeometry(0, 0, width(), m_toolbar->sizeHint().height());
    // UpdateActions runs before the toolbar appears, so its buttons are current.
    if (act.ShowToolbar) {
        UpdateActions();
        m_toolbar->setGeometry(0, 0, width(), m_toolbar->sizeHint().height());
        m_toolbar->show();
        m_toolbar->raise();
    }
    if (act.ShowBar)
        showDocumentBar();
    if (act.HideToolbar)
        m_toolbar->hide();
    if (act.HideBar)
        m_documentBar->hide();
}

// Without a store, help reads from a temporary in-memory store for this one call.
void TFullScreenView::showHelp()
{
    const QString topic = QStringLiteral("How to run a presentation.htm");
    if (m_store) {
        ShowHelp(*m_store, hrTopic, topic, this);
        return;
    }
    TMemorySettingsStore store;
    ShowHelp(store, hrTopic, topic, this);
}

// Refreshes the bar's documents each time it is shown; does nothing without a bar.
void TFullScreenView::showDocumentBar()
{
    if (!m_documentBar)
        return;
    m_documentBar->RefreshDocuments();
    if (!m_pinned)
        m_documentBar->setGeometry(0, 0, m_documentBar->width(), height());
    m_documentBar->show();
    m_documentBar->raise();
}

// The bar becomes a hidden child of this window, and a null bar only clears the pointer. Its pin
// button and hide request come back through pinToggled and hideDocumentBar.
void TFullScreenView::SetDocumentBar(TDocumentBarBase* bar)
{
    m_documentBar = bar;
    if (!bar)
        return;
    bar->setParent(this);
    bar->hide();
    connect(bar, &TDocumentBarBase::PinToggled, this, &TFullScreenView::pinToggled);
    connect(bar, &TDocumentBarBase::HideRequested, this, &TFullScreenView::hideDocumentBar);
}

// Keeps Pin's check mark in step with the bar's own pin button.
void TFullScreenView::pinToggled(bool pinned)
{
    Action(cmd::FilePinTree)->setChecked(pinned);
    SetDocumentBarPinned(pinned);
}

// Goes through the Hide command, so a pinned bar is unpinned before it hides.
void TFullScreenView::hideDocumentBar()
{
    Action(cmd::FileHideTree)->trigger();
}

// Does nothing without a bar or when nothing changes. Pinning moves the bar into the left pane and
// splits the width: a 300-wide bar in a 1920-wide window gives sizes 300 and 1620. Unpinning makes
// the bar a floating child at the left, at least 20 wide, and collapses the pane.
void TFullScreenView::SetDocumentBarPinned(bool pinned)
{
    if (!m_documentBar || pinned == m_pinned)
        return;
    m_pinned = pinned;
    const int barWidth = m_documentBar->width();
    if (pinned) {
        m_leftPane->setMinimumWidth(20);
        m_leftPane->layout()->addWidget(m_documentBar);
        m_splitter->setHandleWidth(3);
        // std::max keeps the stage at least 1 wide when the bar is as wide as the window.
        m_splitter->setSizes({barWidth, std::max(1, width() - barWidth)});
        m_documentBar->show();
    } else {
        m_documentBar->setParent(this);
        m_documentBar->setGeometry(0, 0, std::max(barWidth, 20), height());
        m_leftPane->setMinimumWidth(0);
        m_splitter->setHandleWidth(0);
        m_splitter->setSizes({0, width()});
        m_documentBar->show();
        m_documentBar->raise();
    }
    stageResized();
}

// A history item tied to a node goes to that node; any other item's text is loaded as an address.
void TFullScreenView::historyChosen(int index)
{
    if (TNode* node = m_toolbar->NodeOfItem(index))
        GoToNode(node);
    else
        GoToUrl(m_toolbar->HistoryBox()->itemText(index));
}

// A node that cannot be shown puts up the notice instead.
void TFullScreenView::GoToNode(TNode* node)
{
    if (!IsShowableNode(node)) {
        webDefault();
        return;
    }
    // The owner shows the node from the view of its document, or says why it
    // cannot; without an owner the node is selected where it is.
    if (OnGoToNode)
        OnGoToNode(node);
    else
        ShowGoTo(node);
}

// Needs the toolbar and some text. fromUserInput adds a scheme to a bare host name, and the page
// loads unrestricted, with scrollbars and no fixed size.
void TFullScreenView::GoToUrl(const QString& text)
{
    if (!m_toolbar || text.isEmpty())
        return;
    TCustomWebBrowser* b = m_stage->Browser();
    if (!b)
        return;
    // The page being left stays on the stage until the address has loaded.
    m_shownKey.clear();
    b->SetScrollBars(true);
    m_stage->PreparePage(0, 0);
    // An address the user typed is the user's own: it may reach the network.
    b->SetRestricted(false);
    b->Navigate(QString::fromLatin1(kBlank));
    b->Navigate(QUrl::fromUserInput(text).toString());
    // The address goes to the top of the history with no node.
    m_toolbar->PutOnTop(nullptr, text);
}

// ---------------------------------------------------------------------------
// INavigationHost

TNode* TFullScreenView::ShowRoot()
{
    // Climbs parents up to the first TRootNode; if the top of the chain is not a root node, the
    // result is null.
    TNode* node = Node();
    while (node && node->Parent() && !dynamic_cast<TRootNode*>(node))
        node = node->Parent();
    return dynamic_cast<TRootNode*>(node);
}

void TFullScreenView::ShowGoTo(TNode* node)
{
    // The show's current node moves; the player follows it like every other
    // observer (the tree showing it, the frame).
    if (TCurrentNode* current = m_currentNode ? m_currentNode() : nullptr) {
        // When the owner supplies a current-node object, moving it is enough.
        current->MoveTo(node);
        return;
    }
    // Otherwise the view flags are swapped directly: selected and focused leave the old node and
    // go to the new one.
    if (TNode* current = Node())
        current->SetViewFlags(current->ViewFlags() & static_cast<uint8_t>(~(vfSelected | vfFocused)));
    if (node)
        node->SetViewFlags(node->ViewFlags() | vfSelected | vfFocused);
}

bool TFullScreenView::ShowHasBrowser()
{
    return m_stage->HeldBrowser() && m_stage->HeldBrowser()->isVisible();
}

// Stops loading in the held browser, then uncovers the stage; without a browser nothing happens.
void TFullScreenView::ShowStop()
{
    if (m_stage->HeldBrowser()) {
        m_stage->HeldBrowser()->stop();
        m_stage->Uncover();
    }
}

// A page node is composed again before the reload, so the reload picks up its current source.
void TFullScreenView::ShowRefresh()
{
    TNode* node = Node();
    if (node && node->InheritsFrom(TNodeClass::ncPageNode))
        ComposePage(node);
    if (m_stage->HeldBrowser())
        m_stage->HeldBrowser()->reload();
}

} // namespace pavilo
