#pragma once
// TMainForm: the main window's frame. It owns the open documents (Files),
// shows at most one presentation (its tree on the left, its preview and
// notes in the "Preview" and "Notes" tabs) and one tab per open toolbox,
// keeps track of the active view, runs the first showing and shutdown,
// takes dropped documents, and holds the command families (FileCommands.h,
// EditCommands.h, ViewCommands.h, ToolboxCommands.h, ShowCommands.h,
// PrintCommands.h,
// HelpCommands.h,
// playback/ui/NavigationCommands.h), whose menus and toolbars it lays out
// and whose update handlers its one update pass runs.

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

#include "documents/PVPStore.h"
#include "model/NodeLink.h"
#include "shell/AppState.h"
#include "shell/RunMode.h"
#include "shell/ui/NodeTreeView.h"
#include "playback/ui/NavigationCommands.h"
#include "shell/ui/CommandRegistry.h"
#include "tools/ui/SplitterView.h"

class QLabel;
class QMimeData;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;

namespace pavilo {

class TApplicationState;
class TBrowserView;
class TFormState;
class TNodeTreeView;
class TPropertyDialog;
class TEditCommands;
class TFileCommands;
class TPrintCommands;
class TTextFormatCommands;
class TAboutDlg;
class TShowCommands;
class TToolboxCommands;
class TViewCommands;
class TRecoveryKeeper;
class TSettingsStore;
class TToolboxView2;

enum TUI_Layout { uiDefault, uiPageControl, uiToolbar };

// The fixed pages of the page control, before the toolbox pages.
enum TFixedPage { fpPreview = 0, fpEditor = 1, fpNotes = 2, kFixedPages = 3 };

class TMainForm : public QMainWindow, public ITreeViewOwner, public TFormStateOwner, public INavigationHost {
    Q_OBJECT

public:
    // store: where the document list, window state and toolbar positions
    // live (the QSettings adapter in the program, a scratch one in tests).
    // Recovery copies of modified documents go below recoveryFolder; none
    // are kept without one.
    explicit TMainForm(TSettingsStore& store, QWidget* parent = nullptr, const std::string& recoveryFolder = {});
    ~TMainForm() override;

    TFileCollection& Files() { return *m_files; }
    TUI_Layout UI_Layout() const { return m_layout; }
    void SetUI_Layout(TUI_Layout layout);

    // The view that receives edit commands: the last focused notes view,
    // preview, toolbox view or structure tree that is still visible.
    QWidget* ActiveForm() const;
    QWidget* ActiveControl() const { return m_activeControl; }
    TFileCollectionItem* ActiveFileItem() const { return m_activeFileItem; }
    TSplitterView* ActiveSplitterView() const { return m_activeSplitterView; }
    void SetActiveSplitterView(TSplitterView* view);
    // Follows the current node of the active view host's tree.
    TNodeLink& ActiveNodeLink() { return *m_activeNodeLink; }
    // The structure tree of the presentation shown, or none.
    TNodeTreeView* NodeTreeView() const;
    TSplitterView* PresentationView() const { return m_presentationView; }
    TPropertyDialog& PropertyDialog();

    // Document operations; saving is the file commands'.
    void OpenDocument(const QString& path);
    void CloseOpenDocument(TFileCollectionItem* document);
    // What was typed into any notes last is in its node now: before saving
    // or closing.
    void FlushNotes();
    // The about box, made on first use.
    TAboutDlg& AboutBox();
    // The document got a new name: its page tab and the title follow.
    void DocumentRenamed(TFileCollectionItem* document);
    void CreateNewPresentation();
    void CreateNewToolbox();
    void CloseCurrentPresentation();
    // Whether the document is the presentation shown.
    bool IsPresentation(const TFileCollectionItem* document) const;

    // Layout operations.
    void CreatePresentationView(TFileCollectionItem* document);
    void ShowPresentationLayout();
    void CollapseLayout();
    void ShowToolbox(TFileCollectionItem* document);
    // The toolbox view of the document, also while the show's document bar
    // holds it, or none.
    TToolboxView2* ToolboxViewOf(int documentId) const;
    // The page of a toolbox document, or -1; the document of a toolbox page.
    int PageOfDocument(int documentId) const;
    int DocumentOfPage(int page) const;
    // The tree of the active view: the focused one, else the active view host's.
    TNodeTreeView* ActiveTree() const;
    TFileCommands& FileCommands() { return *m_fileCommands; }
    TShowCommands& ShowCommands() { return *m_showCommands; }
    TPrintCommands& PrintCommands() { return *m_printCommands; }
    TTextFormatCommands& TextFormatCommands() { return *m_textFormatCommands; }
    // Where settings of the run go (page setup, toolbars, documents).
    TSettingsStore& Store() { return m_store; }

    // Every command's action.
    QAction* Action(cmd::TCommandId id) const;
    const TCommandRegistry& Commands() const { return m_commands; }
    // The update pass: every command's enabled state (and hints, status).
    void UpdateActions();
    QTabWidget* PageControl() const { return m_pageControl; }
    QSplitter* ClientSplitter() const { return m_clientSplitter; }
    QToolBar* Toolbar(const QString& title) const;
    QMenu* Menu(const QString& title) const;

    // The first showing (documents of the command line and of the last
    // run), as the show event runs it.
    void SetCommandLine(const TCommandLine& commandLine) { m_commandLine = commandLine; }
    bool FirstShowingDone() const { return m_firstShowingDone; }
    // Fired with the document after CloseOpenDocument.
    std::function<void(TFileCollectionItem*)> OnFilesChange;
    // Fired with the document once it is sure to close, before its views go.
    std::function<void(TFileCollectionItem*)> OnDocumentClosing;
    // The splash's second message line while documents reopen.
    std::function<void(const QString&)> OnLoadingMessage;

    // The recovery copies of modified documents, or none.
    TRecoveryKeeper* RecoveryKeeper() const { return m_recovery.get(); }

    // The 500 ms timer of a drag resting over a page-control tab.
    QTimer TabSwitchTimer;
    int TabSwitchIndex = -1;

    // The close query of shutdown: asks to save every modified document;
    // false when the user cancelled (the program stays open).
    bool CloseQuery();
    // The desktop session is ending: the close query when the session lets
    // the program ask; false keeps the session (and the documents) alive.
    bool SessionEnding(bool mayAsk);

    // Runs the first showing now (the show event queues it).
    void FirstShowing();
    // Files dragged from the file manager: whether any is a document, and
    // opening them as "&Open..." would.
    static bool HasDroppableDocuments(const QMimeData* data);
    void OpenDroppedDocuments(const QMimeData* data);

    // The drag-over timer of the page control: a drag rests over tab index.
    void DragOverPage(int index);
    // TabSwitchTimer's handler (tests fire it directly).
    void TabSwitchTimerFired();

    // The view that shows the document in the editor: its toolbox view or
    // the presentation's view host, or none.
    QWidget* ViewOfDocument(int documentId) const;
    // Gives an open document without a view its view, as opening it does;
    // none when that would close the presentation shown.
    QWidget* ShowViewOf(TFileCollectionItem* document);

    // ITreeViewOwner: the tree prints its node's page as "&Print" does.
    void ExecutePreview() override;
    bool PrintEnabled(TNode* node) override;
    void ExecutePrint(TNode* node) override;
    TNodeTreeView* PresentationTree() override { return NodeTreeView(); }
    QWidget* ActiveControl() override { return m_activeControl; }
    void ShowProperties(TNode* node) override;
    QAction* OwnerAction(cmd::TCommandId id) override { return m_commands.Action(id); }

    // INavigationHost: the show stands at the active view host's current node.
    TNode* ShowNode() override;
    TNode* ShowRoot() override;
    void ShowGoTo(TNode* node) override;
    bool ShowHasBrowser() override;
    void ShowStop() override;
    void ShowRefresh() override;
    // TFormStateOwner
    std::string ClassName() const override { return "TMainForm"; }
    TBounds Bounds() const override;
    std::string DockedInControlName() const override { return {}; }

    TApplicationState& WindowStates() { return *m_windowStates; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolbars();
    void focusChanged(QWidget* old, QWidget* now);
    void pageChanging(int from);
    void pageChanged(int to);
    void saveState();
    void restorePlacement();
    // The one question after a run that ended badly: recover its edits or not.
    void offerRecovery();
    void loadToolbars();
    void saveToolbars();
    void applyFirstShowingConfiguration();
    bool openDocument(const QString& path, bool quiet);
    void openDocuments(const QStringList& paths);
    bool showDocumentView(TFileCollectionItem* document);
    static bool showsAsToolbox(const TFileCollectionItem* document);
    std::vector<TFileCollectionItem*> openDocuments() const;
    void activateToolboxView(TToolboxView2* view);
    void removeToolboxPage(int documentId);

    TSettingsStore& m_store;
    std::unique_ptr<TFileCollection> m_files;
    std::unique_ptr<TApplicationState> m_windowStates;
    std::unique_ptr<TFormState> m_formState;
    std::unique_ptr<TPropertyDialog> m_propertyDialog;
    TCommandRegistry m_commands{this};
    std::unique_ptr<TFileCommands> m_fileCommands;
    std::unique_ptr<TEditCommands> m_editCommands;
    std::unique_ptr<TViewCommands> m_viewCommands;
    std::unique_ptr<TToolboxCommands> m_toolboxCommands;
    std::unique_ptr<TShowCommands> m_showCommands;
    std::unique_ptr<TPrintCommands> m_printCommands;
    std::unique_ptr<TTextFormatCommands> m_textFormatCommands;
    std::unique_ptr<TAboutDlg> m_about;
    std::unique_ptr<TNavigationCommands> m_navigationCommands;
    QHash<QString, QToolBar*> m_toolbars;
    QHash<QString, QMenu*> m_menus;
    // Each toolbox page's view by document; a view lent away is not below its page.
    QHash<int, QPointer<TToolboxView2>> m_toolboxViews;
    QLabel* m_statusPanels[3] = {};
    bool m_updating = false;
    bool m_closing = false;
    bool m_listSavedAtSessionEnd = false;
    std::unique_ptr<TNodeLink> m_activeNodeLink;
    TUI_Layout m_layout = uiDefault;
    QPointer<QWidget> m_activeControl;
    QPointer<QWidget> m_activeForm;
    TFileCollectionItem* m_activeFileItem = nullptr;
    QPointer<TSplitterView> m_activeSplitterView;
    QPointer<TSplitterView> m_presentationView;
    QSplitter* m_clientSplitter = nullptr;
    QWidget* m_leftPane = nullptr;
    QTabWidget* m_pageControl = nullptr;
    TCommandLine m_commandLine;
    std::unique_ptr<TRecoveryKeeper> m_recovery;
    bool m_firstShowingDone = false;
    bool m_firstShowingQueued = false;
    int m_currentPage = -1;
};

} // namespace pavilo
