#include "shell/ui/MainForm.h"
#include "editor/ui/PageEditor.h"

#include <algorithm>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSessionManager>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "notes/ui/TextFormatCommands.h"
#include "PaviloVersion.h"
#include "documents/RegistryLayout.h"
#include "model/DocumentNodes.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/NavigationCommands.h"
#include "documents/ReopenList.h"
#include "shell/ProductInfo.h"
#include "shell/WindowPlacement.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "shell/ui/ActiveHostNavigation.h"
#include "shell/ui/FrameTreeOwner.h"
#include "shell/ui/EditCommands.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/FrameBars.h"
#include "shell/ui/PageControl.h"
#include "shell/ui/PageEditCommands.h"
#include "documents/ui/DocumentDrops.h"
#include "gui/HelpWindow.h"
#include "shell/ui/ToolboxCommands.h"
#include "shell/ui/ViewCommands.h"
#include "shell/ui/PrintCommands.h"
#include "documents/ui/DocumentManager.h"
#include "documents/ui/RecoveryKeeper.h"
#include "shell/ui/ShowCommands.h"
#include "tools/ui/PropertyDialog.h"
#include "tools/ui/ToolboxView.h"
#include "tools/ui/ToolWindows.h"
#include "tools/ui/WizardUI.h"
#include "web/qt/PvpWebPage.h"

namespace pavilo {

namespace {

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

TMainForm::TMainForm(TSettingsStore& store, QWidget* parent, const std::string& recoveryFolder)
    : QMainWindow(parent), m_store(store), m_documents(std::make_unique<TDocumentManager>(store, recoveryFolder)),
      m_activeNodeLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this))
{
    connect(m_documents.get(), &TDocumentManager::DocumentClosed, this, [this] { UpdateActions(); });
    connect(m_documents.get(), &TDocumentManager::DocumentRenamed, this, &TMainForm::DocumentRenamed);
    setObjectName("TMainForm");
    // The insert-link dialog of the wizards keeps its typed addresses here.
    RegisterToolWindows();
    WizardUI().SetSettingsStore(&m_store);
    const QString product = Q(ProductInfo().ProductName.empty() ? version::ProductName : ProductInfo().ProductName);
    QApplication::setApplicationDisplayName(product);
    setWindowTitle(product);
    setAcceptDrops(true);

    // A first run without a stored placement gets most of the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(qMin(1100, area.width() * 9 / 10), qMin(760, area.height() * 9 / 10));
    }

    // Window-state records under Files\Object_<n>.
    m_windowStates = std::make_unique<TApplicationState>(this);
    m_windowStates->SetHistoryfiles(10);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_windowStates->SetDesktopSize(screen->geometry().width(), screen->geometry().height());
    m_windowStates->SetRootKey(&m_store);
    m_windowStates->SetPath(registry::FilesKeyPath());

    // Hints in a pale yellow.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(255, 255, 200));
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);

    // The client area: the presentation's tree on the left, the page
    // control on the right.
    m_clientSplitter = new QSplitter(Qt::Horizontal, this);
    m_clientSplitter->setChildrenCollapsible(false);
    m_leftPane = new QWidget(m_clientSplitter);
    auto* leftLayout = new QVBoxLayout(m_leftPane);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_pageControl = new TPageControl(m_clientSplitter);
    m_views = std::make_unique<TDocumentViews>(*this, *m_clientSplitter, *m_leftPane, *m_pageControl);
    m_documents->SetViews(m_views.get());
    // The session as shown: the presentation, then the toolbox tabs in order.
    m_documents->SetSessionSource([this] {
        TDocumentManager::TSession session;
        if (TFileCollectionItem* presentation = m_views->Presentation())
            session.Documents.push_back(presentation);
        for (int page = kFixedPages; page < m_pageControl->count(); ++page)
            if (TFileCollectionItem* item = Files().FindItemID(m_pageControl->DocumentOfPage(page));
                item && item->IsOpen() && std::find(session.Documents.begin(), session.Documents.end(), item) ==
                                              session.Documents.end())
                session.Documents.push_back(item);
        // Open documents without a view (lent to the show) come last.
        for (TFileCollectionItem* item : m_documents->OpenDocuments())
            if (std::find(session.Documents.begin(), session.Documents.end(), item) == session.Documents.end())
                session.Documents.push_back(item);
        session.Active = m_activeFileItem && m_activeFileItem->IsOpen() ? m_activeFileItem : nullptr;
        return session;
    });
    m_clientSplitter->setStretchFactor(0, 0);
    m_clientSplitter->setStretchFactor(1, 1);
    setCentralWidget(m_clientSplitter);
    connect(m_pageControl, &TPageControl::PageChanging, this, &TMainForm::pageChanging);
    connect(m_pageControl, &TPageControl::PageChanged, this, &TMainForm::pageChanged);
    connect(m_pageControl, &TPageControl::FocusTaken, this, &TMainForm::pageFocused);
    // Opened once the drop has returned: a save question must not run while
    // the file manager's drag is still unfinished.
    connect(m_pageControl, &TPageControl::DocumentsDropped, this, [this](const QStringList& paths) {
        QTimer::singleShot(0, this, [this, paths] { m_documents->OpenAll(paths); });
    });

    // Commands reach the active view by its context.
    m_commands.SetActiveView([this]() -> QObject* { return ActiveForm(); });
    createActions();
    m_bars = std::make_unique<TFrameBars>(*this, m_commands, m_store);
    m_bars->Create({*m_fileCommands, *m_showCommands, *m_viewCommands, *m_toolboxCommands, *m_textFormatCommands});

    // The status bar's panels exist but the bar stays hidden.
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(this);
        m_statusPanels[i]->setFixedWidth(i == 0 ? 80 : i == 1 ? 120 : 50);
        statusBar()->addWidget(m_statusPanels[i]);
    }
    statusBar()->hide();

    m_bars->Load();

    connect(qApp, &QApplication::focusChanged, this, &TMainForm::focusChanged);
    // The update pass runs when the event loop is about to wait, as an idle
    // handler would.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!m_updating && !m_closing)
                UpdateActions();
        });
    // A session that ends asks like the close button does.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (SessionEnding(manager.allowsInteraction()))
            manager.release();
        else
            manager.cancel();
    });
}

TMainForm::~TMainForm()
{
    m_closing = true;
    WizardUI().SetSettingsStore(nullptr);
    // A show still running gives back the views it borrowed first.
    m_showCommands->EndShow();
    disconnect(qApp, &QApplication::focusChanged, this, &TMainForm::focusChanged);
    m_activeNodeLink->SetTarget(nullptr);
    // Views go before the documents they show.
    m_documents->SetViews(nullptr);
    m_views.reset();
    m_formState.reset();
    // Copies being written reach the disk; they stay unless the program
    // ended as it should.
    m_documents.reset();
}

TPropertyDialog& TMainForm::PropertyDialog()
{
    if (!m_propertyDialog)
        m_propertyDialog = std::make_unique<TPropertyDialog>(this);
    return *m_propertyDialog;
}

QAction* TMainForm::Action(cmd::TCommandId id) const
{
    return m_commands.Action(id);
}

void TMainForm::createActions()
{
    // Each family adds its commands; menus and toolbars below are tables.
    m_fileCommands = std::make_unique<TFileCommands>(*this, m_commands);
    m_editCommands = std::make_unique<TEditCommands>(*this, m_commands);
    // The view menu holds Present.
    m_showCommands = std::make_unique<TShowCommands>(*this, m_commands);
    m_printCommands = std::make_unique<TPrintCommands>(*this, m_commands);
    m_viewCommands = std::make_unique<TViewCommands>(*this, m_commands);
    m_toolboxCommands = std::make_unique<TToolboxCommands>(*this, m_commands);
    m_navigationHost = std::make_unique<TActiveHostNavigation>(*this);
    m_treeOwner = std::make_unique<TFrameTreeOwner>(*this);
    m_navigationCommands = std::make_unique<TNavigationCommands>(*m_navigationHost, m_commands);
    m_textFormatCommands = std::make_unique<TTextFormatCommands>(m_commands);
    AddPageEditCommands(m_commands);
    m_helpCommands = std::make_unique<THelpCommands>(m_commands, m_store, *m_fileCommands, this);
}

TNodeTreeView* TMainForm::FocusedTree() const
{
    return qobject_cast<TNodeTreeView*>(ActiveForm());
}

TNodeTreeView* TMainForm::ActiveHostTree() const
{
    return m_activeSplitterView ? m_activeSplitterView->Tree() : nullptr;
}

TNodeTreeView* TMainForm::ActiveTree() const
{
    if (TNodeTreeView* tree = FocusedTree())
        return tree;
    return m_activeSplitterView && m_activeSplitterView->isVisible() ? m_activeSplitterView->Tree() : nullptr;
}

QToolBar* TMainForm::Toolbar(const QString& title) const
{
    return m_bars->Toolbar(title);
}

QMenu* TMainForm::Menu(const QString& title) const
{
    return m_bars->Menu(title);
}

// ---------------------------------------------------------------------------
// First showing and shutdown

void TMainForm::SetUI_Layout(TUI_Layout layout)
{
    m_layout = layout;
    if (layout == uiPageControl)
        m_pageControl->setVisible(true);
}

void TMainForm::applyFirstShowingConfiguration()
{
    for (cmd::TCommandId id : {cmd::FileExport, cmd::FileWebPublish})
        Action(id)->setVisible(false);
    // The text formatting toolbar comes with an editor (the page's or the
    // notes'), and its toggle is offered.
    for (const char* bar : {"Text Formatting", "Object Palette", "Design Toolbar"})
        Toolbar(bar)->hide();
    for (const char* bar : {"View Toolbar"}) {
        Toolbar(bar)->hide();
        Toolbar(bar)->toggleViewAction()->setVisible(false);
    }
    Toolbar("Toolbox Toolbar")->show();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_firstShowingDone || m_firstShowingQueued)
        return;
    m_firstShowingQueued = true;
    // After the window has been painted.
    QTimer::singleShot(0, this, &TMainForm::FirstShowing);
}

void TMainForm::FirstShowing()
{
    if (m_firstShowingDone)
        return;
    m_firstShowingDone = true;
    m_startingUp = true;

    // 1. The page-control layout and this configuration's commands.
    SetUI_Layout(uiPageControl);
    applyFirstShowingConfiguration();
    CollapseLayout();
    m_pageControl->setVisible(m_pageControl->count() > kFixedPages);

    // 2. Painted before files load.
    UpdateActions();
    QApplication::processEvents();

    // 3. Placement of the last run, fitted to the screens there are now;
    // from now on it is saved at exit.
    restorePlacement();
    m_formState = std::make_unique<TFormState>(this);
    m_formState->SetApplicationState(m_windowStates.get());

    // 4. The edits a run that ended badly left behind, then the session left
    // at the last exit (the list read first, so that the documents named
    // next join their entries rather than stand beside them), then the
    // documents of the command line, the last one active.
    m_documents->OfferRecovery();
    const bool presentationNamed =
        std::any_of(m_commandLine.Documents.begin(), m_commandLine.Documents.end(),
                    [](const std::string& path) { return !IsToolboxFileName(path); });
    m_documents->ReopenLastRun(OnLoadingMessage, presentationNamed);
    for (const std::string& path : m_commandLine.Documents) {
        try {
            OpenDocument(Q(path));
        } catch (const std::exception& e) {
            TApplication::ShowException(e);
        }
    }

    // 7. Enabled states again.
    UpdateActions();

    m_startingUp = false;
    for (const TCommandLine& request : std::exchange(m_handedWhileStarting, {}))
        OpenHandedDocuments(request);

    // 9. "/run": the show of the document named, as the user would start
    // it, whatever the last run left open in front of it; the editor stays.
    if (m_commandLine.RunMode != rmNormal) {
        if (!m_commandLine.Documents.empty())
            m_documents->Open(Q(m_commandLine.Documents.front()), true);
        UpdateActions();
        if (Action(cmd::FullScreenBrowser)->isEnabled())
            Action(cmd::FullScreenBrowser)->trigger();
    }
}

void TMainForm::restorePlacement()
{
    const TRegistryCollectionItem* record = m_windowStates->FindPlacement(ClassName());
    if (!record)
        return;
    // Kept from another screen layout or scale: moved and shrunk onto the
    // screens there are now.
    std::vector<TBounds> areas;
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    const TBounds placement = FitToScreens({record->Left, record->Top, record->Width, record->Height}, areas);
    setGeometry(placement.Left, placement.Top, placement.Width, placement.Height);
    if (record->Position == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (record->Position == 1)
        setWindowState(windowState() | Qt::WindowMinimized);
}

TBounds TMainForm::Bounds() const
{
    // The normal bounds, also while maximised, so a restore lands there.
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

bool TMainForm::CloseQuery()
{
    return m_documents->CloseAll();
}

bool TMainForm::SessionEnding(bool mayAsk)
{
    if (!m_documents->SessionEnding(mayAsk))
        return false;
    saveState();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A page's dialog runs inside the page: it ends first, as cancelled,
    // and the window closes once the page has its answer.
    if (OpenScriptDialogCount() > 0) {
        CancelScriptDialogs();
        event->ignore();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    saveState();
    m_closing = true;
    CloseHelpWindows();
    // Ended as it should: nothing is left to recover.
    if (TRecoveryKeeper* recovery = m_documents->Recovery())
        recovery->ForgetAll();
    event->accept();
}

void TMainForm::saveState()
{
    if (m_formState) {
        const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
        m_formState->SetWindowState(state);
    }
    m_windowStates->Save();
    m_bars->Save();
    m_store.Flush();
}

// ---------------------------------------------------------------------------
// Active view tracking

void TMainForm::focusChanged(QWidget* old, QWidget* now)
{
    if (m_closing || !now)
        return;
    if (old)
        old->update();
    now->update();
    m_activeControl = now;
    if (now->window() != this && now->window()->parentWidget() == nullptr && !isAncestorOf(now))
        return;

    QWidget* found = nullptr;
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (w == this)
            break;
        if (qobject_cast<TBrowserView*>(w) || qobject_cast<TToolboxView2*>(w) || qobject_cast<TNodeTreeView*>(w) ||
            qobject_cast<TOutlineView2*>(w) || qobject_cast<TPageEditor*>(w)) {
            found = w;
            break;
        }
        if (auto* host = qobject_cast<TNodeTreeView2*>(w)) {
            found = host->InnerTree();
            break;
        }
    }
    if (found)
        m_activeForm = found;
    // Writing a page wants its formatting at hand.
    if (qobject_cast<TPageEditor*>(found))
        for (const char* bar : {"Text Formatting", "Object Palette", "Design Toolbar"})
            Toolbar(bar)->show();
    for (QWidget* w = now; w; w = w->parentWidget())
        if (auto* view = qobject_cast<TSplitterView*>(w)) {
            SetActiveSplitterView(view);
            break;
        }
    UpdateActions();
}

QWidget* TMainForm::ActiveForm() const
{
    QWidget* form = m_activeForm;
    if (!form || !form->isVisible())
        return nullptr;
    return form;
}

void TMainForm::SetActiveSplitterView(TSplitterView* view)
{
    if (view == m_activeSplitterView)
        return;
    if (m_activeSplitterView)
        disconnect(m_activeSplitterView, &TSplitterView::Destroying, this, nullptr);
    m_activeSplitterView = view;
    if (!view) {
        // The view went (a toolbox's last tool tab): its document stays the
        // active one, its commands with it.
        m_activeNodeLink->SetTarget(nullptr);
        return;
    }
    connect(view, &TSplitterView::Destroying, this, [this](TSplitterView* gone) {
        if (m_activeSplitterView == gone || !m_activeSplitterView)
            ForgetActiveViewHost();
    });
    m_activeFileItem = view->TreeHost() ? view->TreeHost()->FileItem() : view->FileItem();
    if (TNodeTreeView* tree = view->Tree())
        m_activeNodeLink->SetTarget(&tree->CurrentNodeLink());
    else
        m_activeNodeLink->SetTarget(nullptr);
}

void TMainForm::ForgetActiveViewHost()
{
    m_activeNodeLink->SetTarget(nullptr);
    m_activeSplitterView = nullptr;
    m_activeFileItem = nullptr;
}

// ---------------------------------------------------------------------------
// Document operations

void TMainForm::OpenDocument(const QString& path)
{
    m_documents->Open(path);
}

void TMainForm::OpenHandedDocuments(const TCommandLine& request)
{
    // Handed over while this start opens its own: they follow them.
    if (!m_firstShowingDone || m_startingUp) {
        m_handedWhileStarting.push_back(request);
        return;
    }
    // Back in front, on the user's current desktop.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    for (const std::string& path : request.Documents)
        OpenDocument(Q(path));
    // "/run FILE" plays FILE, unless a show is running already.
    if (request.RunMode != rmNormal && !request.Documents.empty() && !m_showCommands->Player()) {
        m_documents->Open(Q(request.Documents.front()), true);
        UpdateActions();
        if (Action(cmd::FullScreenBrowser)->isEnabled())
            Action(cmd::FullScreenBrowser)->trigger();
    }
    UpdateActions();
}

void TMainForm::CloseOpenDocument(TFileCollectionItem* document)
{
    m_documents->Close(document);
}

// ---------------------------------------------------------------------------
// Layout

void TMainForm::pageChanging(int from)
{
    if (m_layout != uiPageControl || from < 0 || from >= m_pageControl->count())
        return;
    if (from == fpPreview) {
        Action(cmd::ShowPreview)->setChecked(false);
        if (PresentationView() && PresentationView()->Preview())
            PresentationView()->Preview()->hide();
    } else if (from == fpNotes) {
        Action(cmd::ShowNotes)->setChecked(false);
        if (PresentationView() && PresentationView()->Notes())
            PresentationView()->Notes()->hide();
    } else if (from == fpEditor) {
        Action(cmd::ShowEditor)->setChecked(false);
        if (PresentationView() && PresentationView()->Editor())
            PresentationView()->Editor()->hide();
    } else if (TToolboxView2* view = m_pageControl->widget(from)->findChild<TToolboxView2*>()) {
        view->hide();
    }
}

void TMainForm::pageChanged(int to)
{
    if (m_layout != uiPageControl || m_closing || to < 0)
        return;
    // The presentation's pages move no focus, so the active form keeps
    // following it: a tree still holding the focus keeps the edit commands.
    if (to == fpPreview) {
        m_viewCommands->ShowPreview();
    } else if (to == fpNotes) {
        m_viewCommands->ShowNotes();
    } else if (to == fpEditor) {
        m_viewCommands->ShowEditor();
    } else if (to >= kFixedPages) {
        if (TToolboxView2* view = m_pageControl->widget(to)->findChild<TToolboxView2*>()) {
            view->show();
            activateToolboxView(view);
            m_activeForm = view;
        }
    }
    UpdateActions();
}

void TMainForm::activateToolboxView(TToolboxView2* view)
{
    if (view->ActiveNodeView())
        SetActiveSplitterView(view->ActiveNodeView());
    // A toolbox without tabs is still the active document.
    m_activeFileItem = view->FileItem();
    if (!view->ActiveNodeView())
        m_activeNodeLink->SetTarget(nullptr);
}

void TMainForm::pageFocused(int page)
{
    if (page < kFixedPages) {
        if (PresentationView())
            SetActiveSplitterView(PresentationView());
    } else if (TToolboxView2* view = m_pageControl->widget(page)->findChild<TToolboxView2*>()) {
        activateToolboxView(view);
    }
}

// Files dropped from the file manager open as "&Open..." would.
void TMainForm::OpenDroppedDocuments(const QMimeData* data)
{
    m_documents->OpenAll(DroppedDocumentPaths(data));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (HasDroppableDocuments(event->mimeData()))
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    if (!HasDroppableDocuments(event->mimeData()))
        return;
    event->acceptProposedAction();
    // Opened once the drop has returned: a save prompt must not run while
    // the file manager's drag is still unfinished.
    const QStringList paths = DroppedDocumentPaths(event->mimeData());
    QTimer::singleShot(0, this, [this, paths] { m_documents->OpenAll(paths); });
}

ITreeViewOwner& TMainForm::TreeOwner()
{
    return *m_treeOwner;
}

void TMainForm::ShowProperties(TNode* node)
{
    PropertyDialog().ShowFor(node);
}

// ---------------------------------------------------------------------------
// The update pass

void TMainForm::UpdateActions()
{
    if (m_updating)
        return;
    m_updating = true;
    if (TRecoveryKeeper* recovery = m_documents->Recovery())
        recovery->Update();
    TFileCollectionItem* document = m_activeFileItem && m_activeFileItem->IsOpen() ? m_activeFileItem : nullptr;
    const bool hasDocument = document != nullptr;
    const QString shown = hasDocument ? Q(document->DisplayName()) : QString();

    m_commands.Update();

    const bool modified = document && document->Modified();
    m_statusPanels[0]->setText(modified ? tr("Modified") : QString());
    m_statusPanels[1]->setText(shown);
    // The title bar names the document ("Tour — Pavilo", the desktop adding
    // the program's name) and marks it modified.
    const QString title = hasDocument ? shown + QStringLiteral("[*]") : QApplication::applicationDisplayName();
    if (windowTitle() != title)
        setWindowTitle(title);
    // Each of these rewrites the title, which wakes the event loop again:
    // only a change is passed on.
    const QString path = document && !IsUntitledName(document->FileName()) ? Q(document->FileName()) : QString();
    if (windowFilePath() != path)
        setWindowFilePath(path);
    if (isWindowModified() != modified)
        setWindowModified(modified);
    m_updating = false;
}

} // namespace pavilo
