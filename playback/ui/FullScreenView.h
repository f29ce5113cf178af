#pragma once
// TFullScreenView: the show player. A borderless window over the whole
// screen that shows the node its NodeLink reaches (the main window's active
// node, or the viewer's own tree) and moves through the show: keys, the
// stage's left and right quarters, the auto-hiding toolbar with its history
// list, and page scripts (window.external) all end in the tree selecting a
// node, which the player follows after its 100 ms navigation timer, or at
// once to a page prepared ahead.
//
// Page nodes are composed and served through the document protocol, URL
// nodes load their address, every other kind shows the program's notice
// page. While the next page loads, a picture of the one being left, taken
// as it is left, stays on the stage.

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "documents/ReopenList.h"
#include "playback/print/PrintLayout.h"
#include "playback/ui/NavigationCommands.h"
#include "gui/CommandRegistry.h"
#include "gui/DocumentBar.h"
#include "gui/NodeLinkForm.h"
#include "playback/ui/BrowserToolbar.h"
#include "playback/ui/ShowStage.h"
#include "tree/CurrentNode.h"

class QMainWindow;
class QSplitter;
class QScreen;
class QToolBar;

namespace pavilo {

class TCustomWebBrowser;
class TExecutionControl;
class TExternal;
class TLaunchPermission;
class TSettingsStore;
class TNavigationCommands;
class TPresenterConsole;
class TShowOverview;


class TFullScreenView : public QWidget, public TNodeLinkForm, public INavigationHost {
    Q_OBJECT

public:
    explicit TFullScreenView(QWidget* parent = nullptr);
    ~TFullScreenView() override;

    // 1 titles and colour only, 2 shows the node.
    void UpdateView(int kind) override;

    // Commands of the player: WebBack, WebForward, WebStop, WebRefresh,
    // WebHome, FileOpen, FileClose, FilePrint, FilePrintPDF, HelpContents,
    // FileExit.
    QAction* Action(cmd::TCommandId id) const { return m_commands.Action(id); }
    void UpdateActions() const { m_commands.Update(); }
    // What the owner runs for the commands that are its own: opening and
    // closing documents and printing. Without them those commands do nothing.
    std::function<void()> OnOpen, OnClose, OnPrint, OnPrintPdf;
    std::function<bool()> CloseEnabled, PrintEnabled;
    // Open's drop-down: the owner's recent documents (its File menu's reopen
    // list, asked each time it drops down) and how a chosen one opens, as
    // that menu would open it. Without RecentDocuments Open has no drop-down.
    std::function<TReopenList()> RecentDocuments;
    std::function<void(int documentId)> OnOpenRecent;

    // Where allowances of programs are remembered ("Always for this
    // presentation"); none keeps them for the run only.
    void SetSettingsStore(TSettingsStore* store);
    // The programs launcher nodes started.
    TExecutionControl& Launcher() { return *m_launcher; }

    // The document bar along the left edge, handed by the owner (the player
    // takes it as a child); it shows when the pointer rests at that edge and
    // may be pinned beside the stage. bar must have a PinToggled(bool)
    // and a HideRequested() signal.
    void SetDocumentBar(TDocumentBarBase* bar);
    TDocumentBarBase* DocumentBar() const { return m_documentBar; }
    bool DocumentBarPinned() const { return m_pinned; }
    void SetDocumentBarPinned(bool pinned);

    // The current node the show moves: the active structure tree's in the
    // editor, the viewer's own without a tree. The player follows its
    // NodeLink; without a source its moves only mark the nodes.
    void SetCurrentNodeSource(std::function<TCurrentNode*()> source) { m_currentNode = std::move(source); }

    // The history list's choices. OnGoToNode, when set, brings the node's
    // own document view forward and selects the node there, or says why it
    // cannot.
    void GoToNode(TNode* node);
    std::function<void(TNode*)> OnGoToNode;
    void GoToUrl(const QString& text);

    // Asks once, before the show, about every program its pages can start,
    // so that no question comes up in front of the audience.
    void AskAboutPrograms();
    // After the last page the show says it has ended ("End of show. Press
    // Esc to leave."), unless the "EndPage" setting of the show is off.
    static constexpr const char* kEndPageValue = "EndPage";
    // The audience's screen, by name, under the show's key.
    static constexpr const char* kScreenValue = "Screen";
    bool EndPageShown = true;
    void ShowEnd();
    QLabel* EndPage() const { return m_endPage; }
    // The show starts at the node it follows instead of the first one.
    bool StartAtCurrent = false;
    // Plays the show full screen on the audience's screen; with another
    // screen the presenter console fills that one.
    void ShowOn(QScreen* audience);
    // The presenter console, made on first use. The key C and the toolbar's
    // Presenter Console switch between it and the show on one screen.
    TPresenterConsole* Console();
    TPresenterConsole* HeldConsole() const;
    // When the show started, in milliseconds of the steady clock; 0 before.
    qint64 ShowStartedAt() const { return m_startedAt; }
    void ToggleConsole();
    // The show and the console trade screens.
    void SwapScreens();
    // What the audience sees, and the next page prepared ahead (none when
    // it is not).
    QPixmap AudiencePicture();
    QPixmap NextPagePicture();

    // The next and the previous page in show order wait ready out of sight,
    // when nothing in them acts unseen, and a key to them swaps them in.
    bool PrepareAhead = true;

    // Timers, named as the show knows them; tests fire them directly.
    QTimer NavigationTimer;
    QTimer ToolbarTimer;
    QTimer AheadTimer;
    void NavigationTimerFired();
    void ToolbarTimerFired();
    // The pointer position ToolbarTimer reads; the real one unless a test
    // sets it.
    std::function<QPoint()> PointerPosition;

    // Parts, for the tests and the print form.
    TCustomWebBrowser* HeldBrowser() const { return m_stage->HeldBrowser(); }
    TShowStage* Stage() const { return m_stage; }
    QLabel* ScreenPanel() const { return m_stage->ScreenPanel(); }
    QLabel* ScreenImage() const { return m_stage->ScreenImage(); }
    TBrowserToolbar* Toolbar() const { return m_toolbar; }
    bool FullPage() const { return m_stage->FullPage(); }
    bool Revealed() const { return m_stage->Revealed(); }
    QString ClockText() const { return m_stage->ClockLabel()->text(); }
    TLayoutRect PageRect() const { return m_stage->PageRect(); }
    // The blank stage of B or "." (black) and W or "," (white), until the
    // next key; hidden when the stage shows.
    QWidget* BlankScreen() const { return m_blank; }
    // The digits typed so far for a jump ("12" then Enter: the twelfth page).
    QString TypedNumber() const { return m_typedNumber; }
    // The overview of the show's pages the key O opens over the stage.
    TShowOverview* Overview() const { return m_overview; }
    // The n-th node of the show from its first (1), or none.
    TNode* NodeAtShowPosition(int n);

    // INavigationHost: the show stands at the player's node.
    TNode* ShowNode() override { return Node(); }
    TNode* ShowRoot() override;
    void ShowGoTo(TNode* node) override;
    bool ShowHasBrowser() override;
    void ShowStop() override;
    void ShowRefresh() override;

signals:
    void Closed();

private:
    void pinToggled(bool pinned);
    void hideDocumentBar();

protected:
    void NodeLinkChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void webDefault();
    void saveToolbars();
    void stageResized();
    void updateCursor(const QPoint& stagePos);
    bool handleKey(int key);
    bool handlePresenterKey(int key, const QString& text, bool fromConsole = false);
    void holdScreenSaver(bool hold);
    void historyChosen(int index);
    // Brings the document bar up to date and shows it at the left edge.
    void showDocumentBar();
    // The help book on the show's topic.
    void showHelp();
    void launch(const class TApplicationNode* node);
    // The pages next to the one shown, prepared ahead where they may be.
    void prepareAhead();
    // What a page prepared ahead is known by: its composed text and how it
    // is shown; empty for a node that is not prepared ahead.
    std::string aheadKey(TNode* node, std::string* composed = nullptr) const;
    void createCommands();

    TCommandRegistry m_commands{this};
    std::unique_ptr<TNavigationCommands> m_navigation;
    std::shared_ptr<TExternal> m_external;
    TShowStage* m_stage = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_leftPane = nullptr;
    std::function<TCurrentNode*()> m_currentNode;
    QPointer<TDocumentBarBase> m_documentBar;
    bool m_pinned = false;
    TBrowserToolbar* m_toolbar = nullptr;
    bool m_destroying = false;
    std::unique_ptr<TExecutionControl> m_launcher;
    std::unique_ptr<TLaunchPermission> m_permission;
    TSettingsStore* m_store = nullptr;
    QWidget* m_blank = nullptr;
    QLabel* m_endPage = nullptr;
    TShowOverview* m_overview = nullptr;
    QPointer<TPresenterConsole> m_console;
    qint64 m_startedAt = 0;
    // What the page shown is known by as a page ahead; empty when it is not.
    std::string m_shownKey;
    QString m_typedNumber;
    uint m_screenSaverCookie = 0;
};

} // namespace pavilo
