#pragma once
// TMainForm: the main window's frame. It gives the open documents of its
// document manager (Documents) their views: it shows at most one presentation (its tree on the left, its preview and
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
#include <vector>

#include "documents/PVPStore.h"
#include "documents/ui/DocumentManager.h"
#include "model/NodeLink.h"
#include "shell/AppState.h"
#include "shell/RunMode.h"
#include "tree/ui/NodeTreeView.h"
#include "playback/ui/NavigationCommands.h"
#include "gui/CommandRegistry.h"
#include "shell/ui/DocumentViews.h"
#include "shell/ui/HelpCommands.h"
#include "shell/ui/PageControl.h"
#include "tools/ui/SplitterView.h"
#include "documents/ui/DocumentDrops.h"

class QLabel;
class QMimeData;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;

namespace pavilo {

class TActiveHostNavigation;
class TApplicationState;
class TBrowserView;
class TFormState;
class TNodeTreeView;
class TPropertyDialog;
class TEditCommands;
class TFrameBars;
class TFrameTreeOwner;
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


class TMainForm : public QMainWindow, public TFormStateOwner {
    Q_OBJECT

public:
    // store: where the document list, window state and toolbar positions
    // live (the QSettings adapter in the program, a scratch one in tests).
    // Recovery copies of modified documents go below recoveryFolder; none
    // are kept without one.
    explicit TMainForm(TSettingsStore& store, QWidget* parent = nullptr, const std::string& recoveryFolder = {});
    ~TMainForm() override;

    // The open documents and their lifecycle.
    TDocumentManager& Documents() { return *m_documents; }
    TFileCollection& Files() { return m_documents->Files(); }
    TUI_Layout UI_Layout() const { return m_layout; }
    void SetUI_Layout(TUI_Layout layout);

    // The view that receives edit commands: the last focused notes view,
    // preview, toolbox view or structure tree that is still visible.
    QWidget* ActiveForm() const;
    QWidget* ActiveControl() const { return m_activeControl; }
    TFileCollectionItem* ActiveFileItem() const { return m_activeFileItem; }
    TSplitterView* ActiveSplitterView() const { return m_activeSplitterView; }
    void SetActiveSplitterView(TSplitterView* view);
    // No view host is active any more (its document or view goes).
    void ForgetActiveViewHost();
    // Follows the current node of the active view host's tree.
    TNodeLink& ActiveNodeLink() { return *m_activeNodeLink; }
    // The structure tree of the presentation shown, or none.
    TNodeTreeView* NodeTreeView() const { return m_views->PresentationTree(); }
    TSplitterView* PresentationView() const { return m_views->PresentationView(); }
    TPropertyDialog& PropertyDialog();

    // The document manager's open and close, as the commands call them.
    void OpenDocument(const QString& path);
    void CloseOpenDocument(TFileCollectionItem* document);
    // What a second start of the editor handed over: its documents open
    // here, the window comes to the front, and a run switch plays the first.
    void OpenHandedDocuments(const TCommandLine& request);
    // The about box, made on first use.
    TAboutDlg& AboutBox() { return m_helpCommands->AboutBox(); }
    // The document got a new name: its page tab and the title follow.
    void DocumentRenamed(TFileCollectionItem* document) { m_views->DocumentRenamed(document); }
    void CreateNewPresentation() { m_views->CreateNewPresentation(); }
    void CreateNewToolbox() { m_views->CreateNewToolbox(); }
    void CloseCurrentPresentation() { m_views->CloseCurrentPresentation(); }
    // Whether the document is the presentation shown.
    bool IsPresentation(const TFileCollectionItem* document) const { return m_views->IsPresentation(document); }

    // Layout operations.
    void CreatePresentationView(TFileCollectionItem* document) { m_views->CreatePresentationView(document); }
    void ShowPresentationLayout() { m_views->ShowPresentationLayout(); }
    void CollapseLayout() { m_views->CollapseLayout(); }
    void ShowToolbox(TFileCollectionItem* document) { m_views->ShowToolbox(document); }
    // The toolbox view of the document, also while the show's document bar
    // holds it, or none.
    TToolboxView2* ToolboxViewOf(int documentId) const { return m_views->ToolboxViewOf(documentId); }
    // The page of a toolbox document, or -1; the document of a toolbox page.
    int PageOfDocument(int documentId) const { return m_pageControl->PageOfDocument(documentId); }
    int DocumentOfPage(int page) const { return m_pageControl->DocumentOfPage(page); }
    // The tree of the active view: the focused one, else the active view host's.
    TNodeTreeView* ActiveTree() const;
    // The active view when it is a structure tree, or none.
    TNodeTreeView* FocusedTree() const;
    // The active view host's tree, shown or not, or none: the one the show
    // and the navigation commands stand in.
    TNodeTreeView* ActiveHostTree() const;
    TFileCommands& FileCommands() { return *m_fileCommands; }
    TShowCommands& ShowCommands() { return *m_showCommands; }
    TViewCommands& ViewCommands() { return *m_viewCommands; }
    TPrintCommands& PrintCommands() { return *m_printCommands; }
    TTextFormatCommands& TextFormatCommands() { return *m_textFormatCommands; }
    // Where settings of the run go (page setup, toolbars, documents).
    TSettingsStore& Store() { return m_store; }

    // Every command's action.
    QAction* Action(cmd::TCommandId id) const;
    TCommandRegistry& Commands() { return m_commands; }
    // The update pass: every command's enabled state (and hints, status).
    void UpdateActions();
    TPageControl* PageControl() const { return m_pageControl; }
    QSplitter* ClientSplitter() const { return m_clientSplitter; }
    QToolBar* Toolbar(const QString& title) const;
    QMenu* Menu(const QString& title) const;

    // The first showing (documents of the command line and of the last
    // run), as the show event runs it.
    void SetCommandLine(const TCommandLine& commandLine) { m_commandLine = commandLine; }
    bool FirstShowingDone() const { return m_firstShowingDone; }
    // The splash's second message line while documents reopen.
    std::function<void(const QString&)> OnLoadingMessage;

    // The recovery copies of modified documents, or none.
    TRecoveryKeeper* RecoveryKeeper() const { return m_documents->Recovery(); }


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
    static bool HasDroppableDocuments(const QMimeData* data) { return pavilo::HasDroppableDocuments(data); }
    void OpenDroppedDocuments(const QMimeData* data);

    // The page control's drag-over timer: a drag rests over tab index.
    void DragOverPage(int index) { m_pageControl->DragOverPage(index); }
    void TabSwitchTimerFired() { m_pageControl->TabSwitchTimerFired(); }

    // The view that shows the document in the editor: its toolbox view or
    // the presentation's view host, or none.
    QWidget* ViewOfDocument(int documentId) const { return m_views->ViewOfDocument(documentId); }
    QWidget* ShowViewOf(TFileCollectionItem* document) { return m_documents->ShowViewOf(document); }

    // The node property dialog bound to node, shown modally.
    void ShowProperties(TNode* node);
    // What the structure trees the frame makes ask of it.
    ITreeViewOwner& TreeOwner();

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

private:
    void createActions();
    void focusChanged(QWidget* old, QWidget* now);
    void pageChanging(int from);
    void pageChanged(int to);
    void pageFocused(int page);
    void saveState();
    void restorePlacement();
    void applyFirstShowingConfiguration();
    void activateToolboxView(TToolboxView2* view);

    TSettingsStore& m_store;
    std::unique_ptr<TDocumentManager> m_documents;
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
    std::unique_ptr<THelpCommands> m_helpCommands;
    std::unique_ptr<TActiveHostNavigation> m_navigationHost;
    std::unique_ptr<TNavigationCommands> m_navigationCommands;
    std::unique_ptr<TFrameTreeOwner> m_treeOwner;
    std::unique_ptr<TFrameBars> m_bars;
    // Each toolbox page's view by document; a view lent away is not below its page.
    QLabel* m_statusPanels[3] = {};
    bool m_updating = false;
    bool m_closing = false;
    std::unique_ptr<TNodeLink> m_activeNodeLink;
    TUI_Layout m_layout = uiDefault;
    QPointer<QWidget> m_activeControl;
    QPointer<QWidget> m_activeForm;
    TFileCollectionItem* m_activeFileItem = nullptr;
    QPointer<TSplitterView> m_activeSplitterView;
    std::unique_ptr<TDocumentViews> m_views;
    QSplitter* m_clientSplitter = nullptr;
    QWidget* m_leftPane = nullptr;
    TPageControl* m_pageControl = nullptr;
    TCommandLine m_commandLine;
    bool m_firstShowingDone = false;
    bool m_firstShowingQueued = false;
    bool m_startingUp = false;
    std::vector<TCommandLine> m_handedWhileStarting;
};

} // namespace pavilo
