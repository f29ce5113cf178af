#include "shell/ui/MainForm.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSessionManager>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "shell/ui/AboutDlg.h"
#include "shell/ui/ShownText.h"
#include "shell/ui/TextFormatCommands.h"
#include "shell/ui/ThemeIcon.h"
#include "PaviloVersion.h"
#include "base/AsciiCase.h"
#include "base/Exception.h"
#include "base/Paths.h"
#include "documents/RegistryLayout.h"
#include "documents/ReopenList.h"
#include "documents/SettingsStore.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "model/NodeId.h"
#include "model/export/XmlExport.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/FullScreenView.h"
#include "playback/ui/NavigationCommands.h"
#include "shell/ProductInfo.h"
#include "shell/ToolTabEdits.h"
#include "shell/TreeSelection.h"
#include "shell/ui/Application.h"
#include "shell/ui/Colors.h"
#include "shell/ui/Dialogs.h"
#include "shell/ui/EditCommands.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/HelpCommands.h"
#include "shell/ui/HelpWindow.h"
#include "shell/ui/ToolboxCommands.h"
#include "shell/ui/ViewCommands.h"
#include "shell/ui/NodeTreeView.h"
#include "shell/ui/PrintCommands.h"
#include "shell/ui/RecoveryKeeper.h"
#include "shell/ui/ShowCommands.h"
#include "tools/ui/PropertyDialog.h"
#include "tools/ui/SplitterView.h"
#include "tools/ui/ToolboxView.h"
#include "tools/ui/WizardUI.h"
#include "tools/views/ViewLayout.h"
#include "web/ShowOrder.h"
#include "web/qt/PvpWebPage.h"

namespace pavilo {

namespace {

// The save question's buttons: a document that a page script changed is not
// saved by a stray Enter.
TMsgDlgButtons SaveQuestionButtons(TFileCollectionItem* item)
{
    const auto* file = dynamic_cast<const TFileNode*>(item->Node());
    return mbYes | mbNo | mbCancel | (file && file->ChangedByPage() ? mbDefaultCancel : 0);
}

constexpr const char* kDocumentIdProperty = "documentId";
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString& text)
{
    return text.toStdString();
}


void ClearModified(TNode* node)
{
    if (node)
        node->SetModified(false);
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

TMainForm::TMainForm(TSettingsStore& store, QWidget* parent, const std::string& recoveryFolder)
    : QMainWindow(parent), m_store(store), m_files(std::make_unique<TFileCollection>(&store)),
      m_activeNodeLink(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this))
{
    if (!recoveryFolder.empty())
        m_recovery = std::make_unique<TRecoveryKeeper>(*m_files, recoveryFolder);
    setObjectName("TMainForm");
    // The insert-link dialog of the wizards keeps its typed addresses here.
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
    m_pageControl = new QTabWidget(m_clientSplitter);
    m_pageControl->setTabPosition(QTabWidget::South);
    m_pageControl->setAccessibleName(tr("Pages"));
    for (const char* caption : {"Preview", "Editor", "Notes"}) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pageControl->addTab(page, tr(caption));
    }
    m_pageControl->tabBar()->setAcceptDrops(true);
    // A click on a tab, the current one too, takes the focus: its focus-in
    // makes that page's document the active one.
    m_pageControl->tabBar()->setFocusPolicy(Qt::StrongFocus);
    m_pageControl->tabBar()->installEventFilter(this);
    m_pageControl->installEventFilter(this);
    m_clientSplitter->setStretchFactor(0, 0);
    m_clientSplitter->setStretchFactor(1, 1);
    setCentralWidget(m_clientSplitter);
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this](int to) {
        pageChanging(m_currentPage);
        m_currentPage = to;
        pageChanged(to);
    });
    m_currentPage = m_pageControl->currentIndex();

    TabSwitchTimer.setInterval(500);
    TabSwitchTimer.setSingleShot(true);
    connect(&TabSwitchTimer, &QTimer::timeout, this, &TMainForm::TabSwitchTimerFired);

    createActions();
    createMenus();
    createToolbars();

    // The status bar's panels exist but the bar stays hidden.
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(this);
        m_statusPanels[i]->setFixedWidth(i == 0 ? 80 : i == 1 ? 120 : 50);
        statusBar()->addWidget(m_statusPanels[i]);
    }
    statusBar()->hide();

    loadToolbars();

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
    for (int i = m_pageControl->count() - 1; i >= kFixedPages; --i)
        delete m_pageControl->widget(i);
    delete m_presentationView.data();
    m_formState.reset();
    // Copies being written reach the disk; they stay unless the program
    // ended as it should.
    m_recovery.reset();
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
    m_navigationCommands = std::make_unique<TNavigationCommands>(*this, m_commands);
    m_textFormatCommands = std::make_unique<TTextFormatCommands>(*this, m_commands);
    AddHelpCommands(m_commands, m_store, [this] { AboutBox().ShowAbout(); });
}

TNodeTreeView* TMainForm::ActiveTree() const
{
    if (auto* tree = qobject_cast<TNodeTreeView*>(ActiveForm()))
        return tree;
    return m_activeSplitterView && m_activeSplitterView->isVisible() ? m_activeSplitterView->Tree() : nullptr;
}

void TMainForm::createMenus()
{
    auto menu = [this](const QString& title) {
        QMenu* m = menuBar()->addMenu(title);
        m_menus.insert(title, m);
        return m;
    };
    constexpr cmd::TCommandId separator = TCommandRegistry::kSeparator;
    QMenu* file = menu(tr("&File"));
    m_commands.Fill(file, {cmd::FileNew, cmd::FileNewToolbox, cmd::FileOpen});
    QMenu* reopen = m_fileCommands->ReopenMenu();
    file->addMenu(reopen);
    m_commands.Fill(file, {separator, cmd::FileSave, cmd::FileSaveAs, cmd::FileClose, separator, cmd::FileImport,
                           cmd::FileExport, cmd::FileWebPublish, separator, cmd::FilePageSetup, cmd::FilePrintSel,
                           cmd::FilePrintPDF, separator, cmd::FileExit});
    connect(file, &QMenu::aboutToShow, this, [this, reopen] { m_fileCommands->FillReopenMenu(reopen); });

    QMenu* edit = menu(tr("&Edit"));
    m_commands.Fill(edit, {cmd::EditUndo, cmd::EditRedo, separator, cmd::EditCut, cmd::EditCopy, cmd::EditPaste,
                           cmd::EditDelete, cmd::EditSelectAll, separator, cmd::EditMoveUp, cmd::EditMoveDown,
                           cmd::EditIndent, cmd::EditOutdent, separator, cmd::EditSearch});

    QMenu* insert = menu(tr("&Insert"));
    m_commands.Fill(insert, {cmd::NewToolTab, cmd::AddToolTabs, separator, cmd::InsertPage, cmd::InsertLink,
                             cmd::InsertApplication});

    QMenu* window = menu(tr("&Window"));
    m_commands.Fill(window, {cmd::FullScreenBrowser});
    window->addMenu(m_showCommands->ScreenMenu());
    m_commands.Fill(window, {separator, cmd::ShowPreview, cmd::ShowNotes, cmd::ShowEditor, separator,
                             cmd::ShowProperties, separator});
    QMenu* toolbars = window->addMenu(tr("Toolbars"));
    m_menus.insert("Toolbars", toolbars);
    m_viewCommands->AddWindowList(window);

    m_commands.Fill(menu(tr("&Help")),
                    {cmd::HelpContents, cmd::HelpIndex, cmd::HelpSearch, separator, cmd::HelpAbout});

}

void TMainForm::createToolbars()
{
    struct TToolbarInfo {
        const char* Title;
        const char* Toggle;
        std::initializer_list<cmd::TCommandId> Commands;
    };
    constexpr cmd::TCommandId separator = TCommandRegistry::kSeparator;
    const TToolbarInfo bars[] = {
        {"Main Toolbar",
         "Main",
         {cmd::FileNew, cmd::FileNewToolbox, cmd::FileOpen, cmd::FileSave, cmd::FileClose, separator, cmd::FilePrint,
          separator, cmd::EditCut, cmd::EditCopy, cmd::EditPaste, separator, cmd::EditUndo, cmd::EditRedo, separator,
          cmd::ShowProperties, separator, cmd::HelpContents}},
        {"Navigation Toolbar",
         "Navigation",
         {cmd::WebBack, cmd::WebForward, cmd::WebStop, cmd::WebRefresh, cmd::WebHome, separator,
          cmd::FullScreenBrowser}},
        {"View Toolbar",
         "View",
         {cmd::ShowNotes, cmd::ShowPreview, cmd::ChangeView, cmd::ShowEditor, cmd::ShowProperties, cmd::FileRun,
          cmd::FullScreenBrowser}},
        {"Toolbox Toolbar",
         "Toolbox",
         {cmd::NewToolTab, cmd::AddToolTabs, cmd::RemoveToolTab, separator, cmd::ChangeView}},
        {"Text Formatting", "Text Formatting", {}},
        {"Object Palette", "Object Palette", {}},
        {"Design Toolbar", "Design", {}},
    };
    QMenu* toggles = m_menus.value("Toolbars");
    for (const TToolbarInfo& info : bars) {
        // The formatting bar is wide: a row of its own when shown.
        if (std::string_view(info.Title) == "Text Formatting")
            addToolBarBreak();
        QToolBar* bar = addToolBar(tr(info.Title));
        bar->setObjectName(info.Title);
        m_toolbars.insert(info.Title, bar);
        m_commands.Fill(bar, info.Commands);
        QAction* toggle = bar->toggleViewAction();
        toggle->setText(tr(info.Toggle));
        toggle->setObjectName(QString("Toggle") + info.Toggle);
        toggles->addAction(toggle);
    }
    m_textFormatCommands->FillToolbar(m_toolbars.value("Text Formatting"));
    // Drop-downs: the reopen list on Open, the tabs on Remove, the View
    // menu on Change View.
    auto dropDown = [this](const char* bar, cmd::TCommandId action, QMenu* menu) {
        if (auto* button = qobject_cast<QToolButton*>(m_toolbars.value(bar)->widgetForAction(Action(action)))) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    dropDown("Main Toolbar", cmd::FileOpen, m_fileCommands->OpenDropDown());
    dropDown("Toolbox Toolbar", cmd::RemoveToolTab, m_toolboxCommands->RemoveMenu());
    dropDown("Toolbox Toolbar", cmd::ChangeView, m_viewCommands->ViewMenu());
}

QToolBar* TMainForm::Toolbar(const QString& title) const
{
    return m_toolbars.value(title, nullptr);
}

QMenu* TMainForm::Menu(const QString& title) const
{
    return m_menus.value(title, nullptr);
}

// ---------------------------------------------------------------------------
// First showing and shutdown

void TMainForm::SetUI_Layout(TUI_Layout layout)
{
    m_layout = layout;
    if (layout == uiPageControl) {
        m_pageControl->setVisible(true);
        m_pageControl->setTabVisible(fpEditor, false);
    }
}

void TMainForm::applyFirstShowingConfiguration()
{
    for (cmd::TCommandId id : {cmd::ShowEditor, cmd::FileExport, cmd::FileWebPublish})
        Action(id)->setVisible(false);
    for (const char* bar : {"Text Formatting", "Object Palette", "Design Toolbar", "View Toolbar"}) {
        m_toolbars.value(bar)->hide();
        m_toolbars.value(bar)->toggleViewAction()->setVisible(false);
    }
    m_toolbars.value("Toolbox Toolbar")->show();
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

    // 1. The page-control layout and this configuration's commands.
    SetUI_Layout(uiPageControl);
    applyFirstShowingConfiguration();
    CollapseLayout();
    m_pageControl->setVisible(m_pageControl->count() > kFixedPages);

    // 2. Painted before files load.
    UpdateActions();
    QApplication::processEvents();

    // 3. The edits a run that ended badly left behind, then the documents
    // of the command line.
    offerRecovery();
    for (const std::string& path : m_commandLine.Documents) {
        try {
            OpenDocument(Q(path));
        } catch (const std::exception& e) {
            TApplication::ShowException(e);
        }
    }

    // 4. Placement of the last run; from now on it is saved at exit.
    restorePlacement();
    m_formState = std::make_unique<TFormState>(this);
    m_formState->SetApplicationState(m_windowStates.get());

    // 5. The documents left open at the last exit, in their order.
    m_files->LoadFromRegistry();
    std::vector<TFileCollectionItem*> open;
    for (int i = 0; i < m_files->Count(); ++i)
        if (!m_files->Items(i)->Closed())
            open.push_back(m_files->Items(i));
    for (TFileCollectionItem* item : open)
        m_files->MoveToFront(item);
    open.clear();
    for (int i = 0; i < m_files->Count(); ++i)
        if (!m_files->Items(i)->Closed() && !m_files->Items(i)->Node())
            open.push_back(m_files->Items(i));
    for (TFileCollectionItem* item : open) {
        const QString name = Q(item->FileName());
        // Already open from the command line: one entry is enough.
        bool duplicate = IsUntitledName(item->FileName());
        for (int i = 0; i < m_files->Count() && !duplicate; ++i)
            duplicate = m_files->Items(i) != item && m_files->Items(i)->IsOpen() &&
                        EqualsIgnoringCase(m_files->Items(i)->FileName(), item->FileName());
        if (duplicate) {
            m_files->Delete(item);
            continue;
        }
        if (OnLoadingMessage)
            OnLoadingMessage(tr("Loading ") + QFileInfo(name).fileName());
        try {
            // A document of the last run that cannot be reopened is skipped
            // without a word.
            openDocument(name, true);
        } catch (const std::exception&) {
        }
    }
    if (OnLoadingMessage)
        OnLoadingMessage(QString());

    // 7. Enabled states again.
    UpdateActions();

    // 9. "/run": the show, as the user would start it; the editor stays.
    if (m_commandLine.RunMode != rmNormal && Action(cmd::FullScreenBrowser)->isEnabled())
        Action(cmd::FullScreenBrowser)->trigger();
}

void TMainForm::restorePlacement()
{
    const TRegistryCollectionItem* record = m_windowStates->FindPlacement(ClassName());
    if (!record)
        return;
    setGeometry(record->Left, record->Top, record->Width, record->Height);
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

std::vector<TFileCollectionItem*> TMainForm::openDocuments() const
{
    // A snapshot: closing and saving move entries to the front of the list.
    std::vector<TFileCollectionItem*> open;
    for (int i = 0; i < m_files->Count(); ++i)
        if (m_files->Items(i)->IsOpen())
            open.push_back(m_files->Items(i));
    return open;
}

bool TMainForm::CloseQuery()
{
    // The presentation first.
    if (m_presentationView) {
        CloseCurrentPresentation();
        if (m_presentationView)
            return false;
    }
    // Untitled documents, last to first.
    std::vector<TFileCollectionItem*> unsaved;
    const std::vector<TFileCollectionItem*> open = openDocuments();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        TFileCollectionItem* item = *it;
        if (!IsUntitledName(item->FileName()))
            continue;
        const int answer =
            MessageDlg(tr("Save changes to '%1' before closing?").arg(Q(item->DisplayName())), mtConfirmation,
                       SaveQuestionButtons(item));
        if (answer == mrCancel)
            return false;
        if (answer == mrNo) {
            unsaved.push_back(item);
            continue;
        }
        m_fileCommands->Save(item);
        if (IsUntitledName(item->FileName()) || item->Modified())
            return false; // not saved: keep it rather than lose it
    }
    // The list of the run, once: a session that ended and came back must not
    // write it again with everything closed.
    if (!m_listSavedAtSessionEnd)
        m_files->SaveToRegistry();
    // Every remaining document, with its own prompt.
    bool allClosed = true;
    for (TFileCollectionItem* item : openDocuments()) {
        if (std::find(unsaved.begin(), unsaved.end(), item) != unsaved.end())
            continue;
        CloseOpenDocument(item);
        if (item->IsOpen())
            allClosed = false;
    }
    if (!allClosed)
        return false;
    // The untitled documents the user chose not to save.
    for (TFileCollectionItem* item : unsaved) {
        if (!item->IsOpen())
            continue;
        removeToolboxPage(item->ID());
        m_files->CloseEntry(item);
    }
    return true;
}

bool TMainForm::SessionEnding(bool mayAsk)
{
    // Without leave to ask, modified documents keep the session from ending
    // rather than being lost; the notes' last keys count.
    FlushNotes();
    if (!mayAsk) {
        for (int i = 0; i < m_files->Count(); ++i)
            if (m_files->Items(i)->IsOpen() && m_files->Items(i)->Modified())
                return false;
    }
    if (!CloseQuery())
        return false;
    saveState();
    m_listSavedAtSessionEnd = true;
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
    if (m_recovery)
        m_recovery->ForgetAll();
    event->accept();
}

void TMainForm::offerRecovery()
{
    if (!m_recovery)
        return;
    const std::vector<TRecoveryEntry> entries = m_recovery->Orphaned();
    if (entries.empty())
        return;
    QStringList names;
    for (const TRecoveryEntry& entry : entries)
        names << (IsUntitledName(entry.FileName) ? Q(DocumentDisplayName(entry.FileName)) : Q(entry.FileName));
    const int answer =
        MessageDlg(tr("Pavilo was not closed properly. Recover the unsaved changes of: %1").arg(names.join(", ")),
                   mtConfirmation, mbRecover | mbDiscard);
    for (const TRecoveryEntry& entry : entries) {
        if (answer == mrRecover) {
            try {
                TFileCollectionItem* item = m_files->Recover(entry.CopyPath, entry.FileName, entry.Trusted);
                showDocumentView(item);
            } catch (const std::exception& e) {
                MessageDlg(WithReason(tr("Unable to open file '%1'").arg(names[&entry - entries.data()]), e.what()),
                           mtError, mbOK);
            }
        }
        m_recovery->Discard(entry);
    }
}

void TMainForm::saveState()
{
    if (m_formState) {
        const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
        m_formState->SetWindowState(state);
    }
    m_windowStates->Save();
    saveToolbars();
    m_store.Flush();
}

void TMainForm::loadToolbars()
{
    // The arrangement as a whole (order, rows, floating bars) when stored;
    // the per-bar values otherwise.
    if (std::unique_ptr<TSettingsKey> all = m_store.OpenKey(registry::ToolbarsKeyPath(), false)) {
        if (std::optional<std::string> state = all->ReadString(registry::ToolbarArrangementValue)) {
            if (QMainWindow::restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*state))))
                return;
        }
    }
    for (QToolBar* bar : std::as_const(m_toolbars)) {
        std::unique_ptr<TSettingsKey> key = m_store.OpenKey(registry::ToolbarKeyPath(S(bar->objectName())), false);
        if (!key)
            continue;
        const std::optional<int> area = key->ReadInteger(registry::ToolbarDockedTo);
        if (area && (*area == Qt::LeftToolBarArea || *area == Qt::RightToolBarArea ||
                     *area == Qt::TopToolBarArea || *area == Qt::BottomToolBarArea)) {
            if (key->ReadInteger(registry::ToolbarDockRow).value_or(0) > 0)
                addToolBarBreak(Qt::ToolBarArea(*area));
            addToolBar(Qt::ToolBarArea(*area), bar);
        }
        if (const std::optional<bool> visible = key->ReadBool(registry::ToolbarVisible))
            bar->setVisible(*visible);
    }
}

void TMainForm::saveToolbars()
{
    if (std::unique_ptr<TSettingsKey> all = m_store.OpenKey(registry::ToolbarsKeyPath(), true))
        all->WriteString(registry::ToolbarArrangementValue, QMainWindow::saveState().toBase64().toStdString());
    for (QToolBar* bar : std::as_const(m_toolbars)) {
        std::unique_ptr<TSettingsKey> key = m_store.OpenKey(registry::ToolbarKeyPath(S(bar->objectName())), true);
        if (!key)
            continue;
        key->WriteBool(registry::ToolbarVisible, !bar->isHidden());
        key->WriteInteger(registry::ToolbarDockedTo, toolBarArea(bar));
        key->WriteInteger(registry::ToolbarDockRow, toolBarBreak(bar) ? 1 : 0);
        key->WriteInteger(registry::ToolbarDockPos,
                          (toolBarArea(bar) & (Qt::TopToolBarArea | Qt::BottomToolBarArea)) ? bar->x() : bar->y());
        key->WriteInteger(registry::ToolbarFloatLeft, bar->x());
        key->WriteInteger(registry::ToolbarFloatTop, bar->y());
        key->WriteInteger(registry::ToolbarLastDock, toolBarArea(bar));
    }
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
            qobject_cast<TOutlineView2*>(w)) {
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
        if (m_activeSplitterView == gone || !m_activeSplitterView) {
            m_activeSplitterView = nullptr;
            m_activeFileItem = nullptr;
            m_activeNodeLink->SetTarget(nullptr);
        }
    });
    m_activeFileItem = view->TreeHost() ? view->TreeHost()->FileItem() : view->FileItem();
    if (TNodeTreeView* tree = view->Tree())
        m_activeNodeLink->SetTarget(&tree->CurrentNodeLink());
    else
        m_activeNodeLink->SetTarget(nullptr);
}

TNodeTreeView* TMainForm::NodeTreeView() const
{
    return m_presentationView ? m_presentationView->Tree() : nullptr;
}

bool TMainForm::IsPresentation(const TFileCollectionItem* document) const
{
    return document && m_presentationView && m_presentationView->FileItem() == document;
}

// ---------------------------------------------------------------------------
// Document operations

void TMainForm::OpenDocument(const QString& path)
{
    openDocument(path, false);
}

bool TMainForm::openDocument(const QString& path, bool quiet)
{
    m_listSavedAtSessionEnd = false;
    // Entries keep full paths: a relative name could not be saved, and the
    // same file under two names would open twice.
    const QString absolute = path.startsWith(u'?') ? path : QFileInfo(path).absoluteFilePath();
    const std::string name = S(absolute);
    // Already open: bring its view forward.
    for (int i = 0; i < m_files->Count(); ++i) {
        TFileCollectionItem* item = m_files->Items(i);
        if (!item->IsOpen() || !EqualsIgnoringCase(item->FileName(), name))
            continue;
        if (IsPresentation(item)) {
            SetActiveSplitterView(m_presentationView);
            m_viewCommands->ShowPreview();
        } else if (const int page = PageOfDocument(item->ID()); page >= 0) {
            m_pageControl->setCurrentIndex(page);
            if (TToolboxView2* view = ToolboxViewOf(item->ID()); view && view->ActiveNodeView())
                SetActiveSplitterView(view->ActiveNodeView());
        }
        return true;
    }

    const bool presentationName = HasExtension(name, ".pvp");
    if (presentationName && m_presentationView) {
        CloseCurrentPresentation();
        if (m_presentationView)
            return false;
    }

    TFileCollectionItem* item = m_files->OpenFile(name, false);
    if (!item->Node()) {
        if (!quiet)
            MessageDlg(WithReason(tr("Unable to open file '%1'").arg(QFileInfo(path).fileName()), item->LastError()),
                       mtError, mbOK);
        // A file that does not open is nothing to offer again.
        m_files->Delete(item);
        return false;
    }
    if (!showDocumentView(item)) {
        // The presentation shown stayed (the user cancelled its prompt):
        // the new document goes again rather than stay open without a view.
        m_files->CloseEntry(item);
        return false;
    }
    return true;
}

bool TMainForm::showsAsToolbox(const TFileCollectionItem* document)
{
    return IsToolboxFileName(document->FileName()) || document->Node()->Count() >= 2;
}

bool TMainForm::showDocumentView(TFileCollectionItem* item)
{
    if (!showsAsToolbox(item)) {
        if (m_presentationView && m_presentationView->FileItem() != item)
            CloseCurrentPresentation();
        if (m_presentationView && m_presentationView->FileItem() != item)
            return false;
        if (!m_presentationView)
            CreatePresentationView(item);
        ShowPresentationLayout();
        m_pageControl->setVisible(true);
        m_pageControl->setTabVisible(fpPreview, true);
        m_pageControl->setTabVisible(fpNotes, true);
        m_viewCommands->ShowPreview();
        SetActiveSplitterView(m_presentationView);
    } else {
        ShowToolbox(item);
    }
    UpdateActions();
    return true;
}

QWidget* TMainForm::ViewOfDocument(int documentId) const
{
    if (TToolboxView2* toolbox = ToolboxViewOf(documentId))
        return toolbox;
    TFileCollectionItem* shown = m_presentationView ? m_presentationView->FileItem() : nullptr;
    return shown && shown->ID() == documentId ? m_presentationView.data() : nullptr;
}

QWidget* TMainForm::ShowViewOf(TFileCollectionItem* document)
{
    if (!document || !document->IsOpen())
        return nullptr;
    if (QWidget* view = ViewOfDocument(document->ID()))
        return view;
    if (!showsAsToolbox(document) && m_presentationView)
        return nullptr;
    showDocumentView(document);
    return ViewOfDocument(document->ID());
}

void TMainForm::DocumentRenamed(TFileCollectionItem* document)
{
    if (const int page = PageOfDocument(document->ID()); page >= 0)
        m_pageControl->setTabText(page, Q(document->DisplayName()));
    UpdateActions();
}

TAboutDlg& TMainForm::AboutBox()
{
    if (!m_about) {
        m_about = std::make_unique<TAboutDlg>(m_store, this);
        m_about->OnAction = [this](const QString& action) {
            if (action == QLatin1String("newpres"))
                Action(cmd::FileNew)->trigger();
            else if (action == QLatin1String("newtool"))
                Action(cmd::FileNewToolbox)->trigger();
            else if (action == QLatin1String("openpres"))
                m_fileCommands->Open(1);
            else if (action == QLatin1String("opentool"))
                m_fileCommands->Open(2);
            else if (action == QLatin1String("install"))
                Action(cmd::FileImport)->trigger();
        };
    }
    return *m_about;
}

void TMainForm::FlushNotes()
{
    for (TOutlineView2* notes : findChildren<TOutlineView2*>())
        notes->FlushEdits();
}

void TMainForm::CloseOpenDocument(TFileCollectionItem* document)
{
    if (!document || !document->IsOpen())
        return;
    FlushNotes();
    if (document->Modified()) {
        const int answer = MessageDlg(tr("Save changes to '%1' before closing?").arg(Q(document->DisplayName())),
                                      mtConfirmation, SaveQuestionButtons(document));
        if (answer == mrCancel)
            return;
        if (answer == mrYes) {
            m_fileCommands->Save(document);
            if (document->Modified())
                return; // not saved: keep it open rather than lose it
        }
    }
    if (m_recovery)
        m_recovery->Forget(document);
    // A view lent elsewhere (the show's document bar) comes home first.
    if (OnDocumentClosing)
        OnDocumentClosing(document);
    const bool presentation = IsPresentation(document);
    const int documentId = document->ID();
    if (presentation) {
        // The views let go of the tree before it goes.
        if (m_activeSplitterView == m_presentationView) {
            m_activeNodeLink->SetTarget(nullptr);
            m_activeSplitterView = nullptr;
            m_activeFileItem = nullptr;
        }
        if (m_pageControl->currentIndex() < kFixedPages && m_pageControl->count() > kFixedPages)
            m_pageControl->setCurrentIndex(kFixedPages);
    } else {
        removeToolboxPage(documentId);
    }
    if (m_activeFileItem == document) {
        m_activeFileItem = nullptr;
        m_activeSplitterView = nullptr;
        m_activeNodeLink->SetTarget(nullptr);
    }
    if (presentation) {
        // The tree and preview go with the view host before the nodes.
        delete m_presentationView.data();
        CollapseLayout();
    }
    m_files->CloseEntry(document);
    if (OnFilesChange)
        OnFilesChange(document);
    UpdateActions();
}

void TMainForm::removeToolboxPage(int documentId)
{
    const int page = PageOfDocument(documentId);
    if (page < 0)
        return;
    if (m_pageControl->currentIndex() == page) {
        const int next = page + 1 < m_pageControl->count() ? page + 1 : page - 1;
        if (next >= kFixedPages || m_pageControl->isTabVisible(next))
            m_pageControl->setCurrentIndex(next);
        if (m_pageControl->currentIndex() == page)
            m_pageControl->setVisible(false);
    }
    QWidget* widget = m_pageControl->widget(page);
    if (TToolboxView2* view = widget->findChild<TToolboxView2*>()) {
        if (m_activeSplitterView && view->isAncestorOf(m_activeSplitterView)) {
            m_activeNodeLink->SetTarget(nullptr);
            m_activeSplitterView = nullptr;
            m_activeFileItem = nullptr;
        }
    }
    m_pageControl->removeTab(page);
    m_toolboxViews.remove(documentId);
    delete widget;
    if (m_pageControl->count() == kFixedPages && !m_presentationView)
        m_pageControl->setVisible(false);
}

void TMainForm::CloseCurrentPresentation()
{
    if (m_presentationView)
        CloseOpenDocument(m_presentationView->FileItem());
}

void TMainForm::CreateNewPresentation()
{
    CloseCurrentPresentation();
    if (m_presentationView)
        return;
    TFileCollectionItem* item = m_files->AddNew("?Untitled.pvp");
    TNode* file = item->Node();
    std::unique_ptr<TRootNode> root = NewRoot(item->TransactionManager(), 0);
    TRootNode* placed = root.release();
    placed->SetParent(file);
    ClearModified(placed);
    ClearModified(file);
    CreatePresentationView(item);
    SetActiveSplitterView(m_presentationView);
    if (NodeTreeView()) {
        ShowPresentationLayout();
        m_pageControl->setVisible(true);
        m_pageControl->setTabVisible(fpPreview, true);
        m_pageControl->setTabVisible(fpNotes, true);
        m_viewCommands->ShowPreview();
    } else {
        CollapseLayout();
    }
    UpdateActions();
}

void TMainForm::CreateNewToolbox()
{
    TFileCollectionItem* item = m_files->AddNew("?Untitled.pvt");
    TNode* file = item->Node();
    TRootNode* root = NewRoot(item->TransactionManager(), 4).release();
    root->SetParent(file);
    ClearModified(root);
    ClearModified(file);
    ShowToolbox(item);
    UpdateActions();
}

// ---------------------------------------------------------------------------
// Layout

void TMainForm::CreatePresentationView(TFileCollectionItem* document)
{
    auto* view = new TSplitterView(m_leftPane);
    m_leftPane->layout()->addWidget(view);
    view->SetHostsPresentation(true);
    view->SetTreeOwner(this);
    view->AttachRoot(document, 0);
    view->SetLayout(1);
    m_presentationView = view;
    // The preview lives in the "Preview" page.
    if (TBrowserView* preview = view->Preview()) {
        QWidget* page = m_pageControl->widget(fpPreview);
        preview->setParent(page);
        page->layout()->addWidget(preview);
    }
    if (QWidget* notes = view->Notes()) {
        QWidget* page = m_pageControl->widget(fpNotes);
        notes->setParent(page);
        page->layout()->addWidget(notes);
    }
}

void TMainForm::ShowPresentationLayout()
{
    m_leftPane->setMinimumWidth(20);
    m_clientSplitter->setHandleWidth(3);
    m_leftPane->show();
    const int total = qMax(m_clientSplitter->width(), 400);
    m_clientSplitter->setSizes({200, total - 200});
    if (!m_presentationView)
        return;
    m_presentationView->show();
    if (TBrowserView* preview = m_presentationView->Preview())
        preview->SetCloseButtonVisible(false);
    if (TNodeTreeView2* host = m_presentationView->TreeHost())
        host->show();
    const int current = m_pageControl->currentIndex();
    if (current >= 0 && m_pageControl->isTabVisible(current) && m_pageControl->isVisible())
        return;
    m_pageControl->setVisible(true);
    m_pageControl->setTabVisible(fpPreview, true);
    m_pageControl->setCurrentIndex(fpPreview);
    SetActiveSplitterView(m_presentationView);
}

void TMainForm::CollapseLayout()
{
    m_leftPane->setMinimumWidth(0);
    m_clientSplitter->setSizes({0, qMax(m_clientSplitter->width(), 1)});
    m_clientSplitter->setHandleWidth(0);
    m_leftPane->hide();
    const int noted = m_pageControl->currentIndex();
    for (int page : {fpPreview, fpNotes, fpEditor})
        m_pageControl->setTabVisible(page, false);
    if (noted >= kFixedPages)
        m_pageControl->setCurrentIndex(noted);
    if (m_pageControl->count() <= kFixedPages)
        m_pageControl->setVisible(false);
    if (m_presentationView) {
        if (m_presentationView->TreeHost())
            m_presentationView->TreeHost()->hide();
        if (m_presentationView->Preview())
            m_presentationView->Preview()->hide();
    }
}

void TMainForm::ShowToolbox(TFileCollectionItem* document)
{
    auto* page = new QWidget;
    page->setProperty(kDocumentIdProperty, document->ID());
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new TToolboxView2(page);
    m_toolboxViews.insert(document->ID(), view);
    view->SetCaptionPanelVisible(false);
    view->SetDocumentId(document->ID());
    view->SetFileItem(document);
    view->SetTreeOwner(this);
    connect(view, &TToolboxView2::ActiveNodeViewChanged, this, &TMainForm::SetActiveSplitterView);
    connect(view, &TToolboxView2::NodeViewRemoved, this, [this](TSplitterView* gone) {
        if (m_activeSplitterView == gone)
            SetActiveSplitterView(nullptr);
    });
    auto* popup = new QMenu(view);
    popup->addAction(Action(cmd::NewToolTab));
    popup->addAction(Action(cmd::AddToolTabs));
    popup->addAction(Action(cmd::RemoveToolTab));
    popup->addSeparator();
    popup->addAction(Action(cmd::ShowProperties));
    view->SetPopupMenu(popup);
    layout->addWidget(view);
    const int index = m_pageControl->addTab(page, Q(document->DisplayName()));
    view->NodeLink().SetTarget(&document->Node()->NodeLink());
    view->UpdateView(ukAll);
    m_pageControl->setVisible(true);
    m_pageControl->setCurrentIndex(index);
    if (view->ActiveNodeView())
        SetActiveSplitterView(view->ActiveNodeView());
}

int TMainForm::PageOfDocument(int documentId) const
{
    for (int i = kFixedPages; i < m_pageControl->count(); ++i)
        if (m_pageControl->widget(i)->property(kDocumentIdProperty).toInt() == documentId)
            return i;
    return -1;
}

int TMainForm::DocumentOfPage(int page) const
{
    QWidget* widget = page >= kFixedPages ? m_pageControl->widget(page) : nullptr;
    return widget ? widget->property(kDocumentIdProperty).toInt() : -1;
}

TToolboxView2* TMainForm::ToolboxViewOf(int documentId) const
{
    return PageOfDocument(documentId) < 0 ? nullptr : m_toolboxViews.value(documentId);
}

void TMainForm::pageChanging(int from)
{
    if (m_layout != uiPageControl || from < 0 || from >= m_pageControl->count())
        return;
    if (from == fpPreview) {
        Action(cmd::ShowPreview)->setChecked(false);
        if (m_presentationView && m_presentationView->Preview())
            m_presentationView->Preview()->hide();
    } else if (from == fpNotes) {
        Action(cmd::ShowNotes)->setChecked(false);
        if (m_presentationView && m_presentationView->Notes())
            m_presentationView->Notes()->hide();
    } else if (from == fpEditor) {
        Action(cmd::ShowEditor)->setChecked(false);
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
    } else if (to >= kFixedPages) {
        if (TToolboxView2* view = m_pageControl->widget(to)->findChild<TToolboxView2*>()) {
            view->show();
            activateToolboxView(view);
            m_activeForm = view;
        }
    }
    UpdateActions();
}

void TMainForm::TabSwitchTimerFired()
{
    // Drag moves restart the timer and leaving stops it: firing means the
    // pointer rested on that tab.
    TabSwitchTimer.stop();
    if (TabSwitchIndex >= 0 && TabSwitchIndex < m_pageControl->count() &&
        TabSwitchIndex != m_pageControl->currentIndex())
        m_pageControl->setCurrentIndex(TabSwitchIndex);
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

void TMainForm::DragOverPage(int index)
{
    TabSwitchTimer.stop();
    TabSwitchIndex = index;
    TabSwitchTimer.start();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageControl->tabBar()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // A drag resting on a tab switches to it; only documents may be
            // dropped there. The enter is taken so that the moves come.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            DragOverPage(m_pageControl->tabBar()->tabAt(drag->position().toPoint()));
            if (event->type() == QEvent::DragEnter || HasDroppableDocuments(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop:
            TabSwitchTimer.stop();
            dropEvent(static_cast<QDropEvent*>(event));
            return true;
        case QEvent::DragLeave:
            TabSwitchTimer.stop();
            break;
        default:
            break;
        }
    }
    // The tab widget hands its focus to its tab bar.
    if ((watched == m_pageControl || watched == m_pageControl->tabBar()) && event->type() == QEvent::FocusIn) {
        const int page = m_pageControl->currentIndex();
        if (page < kFixedPages) {
            if (m_presentationView)
                SetActiveSplitterView(m_presentationView);
        } else if (TToolboxView2* view = m_pageControl->widget(page)->findChild<TToolboxView2*>()) {
            activateToolboxView(view);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Files dropped from the file manager open as "&Open..." would.
namespace {

QStringList DocumentPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        const std::string path = url.toLocalFile().toStdString();
        if (url.isLocalFile() && (HasExtension(path, ".pvp") || HasExtension(path, ".pvt")))
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

bool TMainForm::HasDroppableDocuments(const QMimeData* data)
{
    return !DocumentPaths(data).isEmpty();
}

void TMainForm::OpenDroppedDocuments(const QMimeData* data)
{
    openDocuments(DocumentPaths(data));
}

void TMainForm::openDocuments(const QStringList& paths)
{
    for (const QString& path : paths)
        OpenDocument(path);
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
    const QStringList paths = DocumentPaths(event->mimeData());
    QTimer::singleShot(0, this, [this, paths] { openDocuments(paths); });
}

void TMainForm::ShowProperties(TNode* node)
{
    PropertyDialog().ShowFor(node);
}

void TMainForm::ExecutePreview()
{
    m_viewCommands->ShowPreview();
}

bool TMainForm::PrintEnabled(TNode* node)
{
    return m_printCommands->CanPrint({node, false});
}

void TMainForm::ExecutePrint(TNode* node)
{
    m_printCommands->Print({node, false}, false);
}

TNode* TMainForm::ShowNode()
{
    TNodeTreeView* tree = m_activeSplitterView ? m_activeSplitterView->Tree() : nullptr;
    return tree ? tree->CurrentNodeLink().GetNode() : nullptr;
}

TNode* TMainForm::ShowRoot()
{
    TNodeTreeView* tree = m_activeSplitterView ? m_activeSplitterView->Tree() : nullptr;
    return tree ? tree->RootNode() : nullptr;
}

void TMainForm::ShowGoTo(TNode* node)
{
    if (TNodeTreeView* tree = m_activeSplitterView ? m_activeSplitterView->Tree() : nullptr)
        tree->MakeNodeCurrent(node);
}

bool TMainForm::ShowHasBrowser()
{
    TBrowserView* preview = m_activeSplitterView ? m_activeSplitterView->Preview() : nullptr;
    return preview && preview->HeldBrowser();
}

void TMainForm::ShowStop()
{
    if (ShowHasBrowser())
        m_activeSplitterView->Preview()->HeldBrowser()->stop();
}

void TMainForm::ShowRefresh()
{
    if (ShowHasBrowser())
        m_activeSplitterView->Preview()->UpdateView(ukAll);
}

// ---------------------------------------------------------------------------
// The update pass

void TMainForm::UpdateActions()
{
    if (m_updating)
        return;
    m_updating = true;
    if (m_recovery)
        m_recovery->Update();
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
