/*
 * Runs the show inside the editor and starts the separate viewer. Present builds a modal
 * full-screen TFullScreenView for the active node and wires its open, close, print and navigation
 * callbacks back to the main window's commands. It also lends the player a TFileView document bar,
 * whose owner TBarOwner answers from the main window. The bar's document connections are kept in
 * m_barConnections and dropped when the show closes or EndShow runs. ShowScreen picks the screen
 * from the choice that the "Show on screen" menu stores, and update enables the three commands
 * from the active node and the presentation tree.
 */
#include "shell/ui/ShowCommands.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QMenu>
#include <QStyle>

#include "documents/PVPStore.h"
#include "documents/RegistryLayout.h"
#include "documents/ReopenList.h"
#include "documents/SettingsStore.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/FullScreenView.h"
#include "gui/CommandRegistry.h"
#include "gui/Dialogs.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/MainForm.h"
#include "tree/ui/NodeTreeView.h"
#include "shell/ui/PrintCommands.h"
#include "gui/ProgramFiles.h"
#include "gui/ShownText.h"
#include "gui/ThemeIcon.h"
#include "tools/ui/FileView.h"
#include "tools/ui/SplitterView.h"
#include "tools/ui/ToolboxView.h"

namespace pavilo {

TShowCommands::TShowCommands(TMainForm& form, TCommandRegistry& commands) : m_form(form), m_commands(commands)
{
    // F5 and Shift+F5 differ only in fromCurrent, which the player takes as StartAtCurrent.
    commands.Add(cmd::FullScreenBrowser, tr("Present"), QKeySequence(Qt::Key_F5), [this] { Present(); })
        ->setIcon(ThemeIcon("view-fullscreen", QStyle::SP_TitleBarMaxButton));
    commands.Add(cmd::PresentFromCurrent, tr("Present from Current Page"), QKeySequence(Qt::SHIFT | Qt::Key_F5),
                 [this] { Present(true); });
    commands.Add(cmd::FileRun, tr("Start presentation..."), {}, [this] { StartViewer(); });
    commands.AddUpdate([this] { update(); });
    m_screenMenu = new QMenu(tr("Show on screen"), &form);
    // The menu is rebuilt each time it opens, so it lists the screens present now, and its check
    // mark follows what ShowScreen answers at that moment.
    QObject::connect(m_screenMenu, &QMenu::aboutToShow, &form, [this] {
        m_screenMenu->clear();
        const QScreen* current = ShowScreen();
        int number = 0;
        for (QScreen* screen : QGuiApplication::screens()) {
            // A '&' in a screen name is doubled so it is not read as a mnemonic; with three
            // screens the items begin "&1", "&2" and "&3".
            const QRect g = screen->geometry();
            // Numbered, as the reopen list is, for the keyboard.
            QAction* item = m_screenMenu->addAction(QStringLiteral("&%1 %2 (%3 x %4)")
                                                        .arg(++number)
                                                        .arg(QString(screen->name()).replace(u'&', QStringLiteral("&&")))
                                                        .arg(g.width())
                                                        .arg(g.height()));
            item->setCheckable(true);
            item->setChecked(screen == current);
            const QString name = screen->name();
            // The name is captured rather than the QScreen pointer, and it is what ShowScreen
            // compares against the next time.
            QObject::connect(item, &QAction::triggered, &m_form, [this, name] {
                if (std::unique_ptr<TSettingsKey> key = m_form.Store().OpenKey(registry::ShowKeyPath(), true))
                    key->WriteString(TFullScreenView::kScreenValue, name.toStdString());
            });
        }
    });
}

QScreen* TShowCommands::ShowScreen() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return nullptr;
    // A stored name that matches no current screen, such as an unplugged monitor, falls through to
    // the defaults below.
    if (std::unique_ptr<TSettingsKey> key = m_form.Store().OpenKey(registry::ShowKeyPath(), false))
        if (const std::optional<std::string> chosen = key->ReadString(TFullScreenView::kScreenValue))
            for (QScreen* screen : screens)
                if (screen->name().toStdString() == *chosen)
                    return screen;
    // With screen A holding the main window and screen B beside it, B is returned; with one screen
    // the loop returns nothing and the first screen is used.
    for (QScreen* screen : screens)
        if (screens.size() > 1 && screen != m_form.screen())
            return screen;
    return screens.first();
}

// The document bar's view of the main window.
class TShowCommands::TBarOwner : public IFileViewOwner {
public:
    // Every call is answered from the main window's document manager at the time of the call, so
    // the bar sees the documents as they are now.
    explicit TBarOwner(TMainForm& form) : m_form(form) {}
    TFileCollection& OpenDocuments() override { return m_form.Documents().Files(); }
    TFileCollectionItem* ActiveDocument() override { return m_form.ActiveFileItem(); }
    QWidget* ViewOfDocument(int documentId) override
    {
        return m_form.Documents().ViewOfDocument(m_form.Documents().Files().FindItemID(documentId));
    }
    void ActivateViewHost(TSplitterView* view) override { m_form.SetActiveSplitterView(view); }
    // The document id is ignored: the page control turns to the active document's page, or to page
    // 0 when there is no active document or it has no page.
    void TurnToDocument(int) override
    {
        TFileCollectionItem* active = m_form.ActiveFileItem();
        const int page = active ? m_form.PageOfDocument(active->ID()) : -1;
        m_form.PageControl()->setCurrentIndex(page >= 0 ? page : 0);
    }

private:
    TMainForm& m_form;
};

TShowCommands::~TShowCommands() = default;

TFullScreenView* TShowCommands::Player() const
{
    return m_player;
}

// The connections are cut first, so no document signal reaches the bar while the player is
// deleted; when no show runs, the QPointer's data is null and delete does nothing.
void TShowCommands::EndShow()
{
    forgetDocumentBar();
    delete m_player.data();
}

void TShowCommands::forgetDocumentBar()
{
    for (const QMetaObject::Connection& connection : m_barConnections)
        QObject::disconnect(connection);
    m_barConnections.clear();
}

TFullScreenView* TShowCommands::Present(bool fromCurrent)
{
    // Only one show runs at a time: a second Present brings the running player forward and ignores
    // fromCurrent.
    if (m_player) {
        m_player->raise();
        return m_player;
    }
    if (!m_form.ActiveNodeLink().GetNode())
        return nullptr;
    // The preview lets go of its page while the show runs.
    QPointer<TBrowserView> preview = m_form.ActiveSplitterView() ? m_form.ActiveSplitterView()->Preview() : nullptr;
    // HideHandler here and ShowHandler in the Closed handler bracket the show; because the preview
    // is held by a QPointer, a preview destroyed in the meantime is skipped.
    if (preview)
        preview->HideHandler();
    auto* player = new TFullScreenView;
    player->StartAtCurrent = fromCurrent;
    // Closing the player deletes it, which nulls m_player.
    player->setAttribute(Qt::WA_DeleteOnClose);
    player->setWindowModality(Qt::ApplicationModal);
    player->SetFileItem(m_form.ActiveFileItem());
    player->SetSettingsStore(&m_form.Store());
    player->OnOpen = [this] { m_commands.Action(cmd::FileOpen)->trigger(); };
    // Open's drop-down is the File menu's reopen list, and opens as it does.
    player->RecentDocuments = [this] { return ReopenList(m_form.Files()); };
    player->OnOpenRecent = [this](int documentId) { m_form.FileCommands().OpenRecent(documentId); };
    player->OnClose = [this] { m_commands.Action(cmd::FileClose)->trigger(); };
    player->CloseEnabled = [this] { return m_commands.Action(cmd::FileClose)->isEnabled(); };
    // The show prints the page it shows, whichever view the editor had active.
    player->OnPrint = [this, player] { m_form.PrintCommands().Print({player->Node(), false}, false); };
    player->OnPrintPdf = [this, player] { m_form.PrintCommands().PrintToPdf({player->Node(), false}); };
    player->PrintEnabled = [this, player] { return m_form.PrintCommands().CanPrint({player->Node(), false}); };
    player->NodeLink().SetTarget(&m_form.ActiveNodeLink());
    // The show moves the current node of the tree it follows.
    player->SetCurrentNodeSource([this]() -> TCurrentNode* {
        TNodeTreeView* tree = m_form.ActiveHostTree();
        return tree ? &tree->CurrentNode() : nullptr;
    });
    QObject::connect(player, &TFullScreenView::Closed, &m_form, [this, preview] {
        forgetDocumentBar();
        if (preview && preview->isVisible())
            preview->ShowHandler();
        m_form.UpdateActions();
    });
    // The document bar lends the editor's views; it goes with the player.
    if (!m_barOwner)
        m_barOwner = std::make_unique<TBarOwner>(m_form);
    auto* bar = new TFileView(*m_barOwner);
    player->SetDocumentBar(bar);
    QPointer<TFileView> watched = bar;
    // A document closing takes back what the bar borrowed of it; the bar's
    // list follows once it has closed.
    TDocumentManager& documents = m_form.Documents();
    // The bar is the context object, so these connections also end when the bar is destroyed;
    // watched guards the lambdas in the same way.
    m_barConnections << QObject::connect(&documents, &TDocumentManager::DocumentClosed, bar, [watched] {
        if (watched)
            watched->UpdateView(ukAll);
    });
    m_barConnections << QObject::connect(&documents, &TDocumentManager::DocumentClosing, bar, [watched] {
        if (watched)
            watched->GiveBack();
    });
    player->OnGoToNode = [this, watched](TNode* node) { goToNode(node, watched); };
    m_player = player;
    // On the presenter's screen, before the audience sees anything.
    player->AskAboutPrograms();
    // If the player is closed and deleted during AskAboutPrograms, m_player is null here and
    // nothing is shown.
    if (!m_player)
        return nullptr;
    player->ShowOn(ShowScreen());
    return player;
}

void TShowCommands::goToNode(TNode* node, TFileView* bar)
{
    // A node from the history list may be of another document, or of one
    // that has no view yet: that document's view shows it, its group in the
    // bar open; the show never selects a node that no view follows.
    TDocumentManager& documents = m_form.Documents();
    TFileCollectionItem* item = documents.DocumentOfNode(node);
    QWidget* view = documents.ShowViewOf(item);
    // Every bar group that belongs to the node's document is opened.
    if (view && bar)
        for (int g = 0; g < bar->GroupCount(); ++g)
            if (bar->GroupDocument(g) == item->ID())
                bar->OpenGroup(g);
    TSplitterView* host = nullptr;
    // The tab chosen is the one whose tree's root holds this very node: FindNode by ID must return
    // the same pointer, so a node with the same ID in another tab does not match.
    if (auto* toolbox = qobject_cast<TToolboxView2*>(view)) {
        for (int i = 0; i < toolbox->TabCount() && !host; ++i) {
            TSplitterView* tab = toolbox->NodeViewOf(i);
            TNodeTreeView* tree = tab ? tab->Tree() : nullptr;
            if (tree && tree->RootNode() && tree->RootNode()->FindNode(node->ID()) == node)
                host = tab;
        }
        if (host)
            toolbox->SetActiveNodeView(host);
    } else {
        host = qobject_cast<TSplitterView*>(view);
    }
    // This covers a document without a view, a toolbox with no matching tab, and a host without a
    // tree; the message names the node only when it is a TPVNode.
    if (!host || !host->Tree()) {
        const TPVNode* pv = AsPVNode(node);
        MessageDlg(tr("'%1' cannot be shown: its document has no view in the editor.")
                       .arg(pv ? ShownText(pv->Title()) : QString()),
                   mtInformation, mbOK);
        return;
    }
    // The host is made active first, so the node becomes current in the tree that the show's
    // current-node source returns.
    m_form.SetActiveSplitterView(host);
    host->Tree()->MakeNodeCurrent(node);
}

void TShowCommands::StartViewer()
{
    TFileCollectionItem* document =
        m_form.PresentationView() ? m_form.PresentationView()->FileItem() : nullptr;
    if (!document)
        return;
    // When Save fails or is cancelled, the document is still modified, or its file is not on disk,
    // the function stops without a message; the viewer is only started on a saved file.
    m_form.FileCommands().Save(document);
    const QString file = QString::fromStdString(document->FileName());
    if (document->Modified() || !QFileInfo(file).isFile())
        return;
    // The viewer runs detached, with /nosplash and the path as separate arguments; the error text
    // shows the same command with the path in quotes.
    const QString viewer = ProgramFile(QStringLiteral("pvview"), QStringLiteral("pvview"));
    if (!QProcess::startDetached(viewer, {QStringLiteral("/nosplash"), file}))
        MessageDlg(tr("Failed to execute command: ") + viewer + QStringLiteral(" /nosplash \"") + file + QLatin1Char('"'),
                   mtError, mbOK);
}

void TShowCommands::update()
{
    // Present itself also refuses to start when there is no active node.
    m_commands.Action(cmd::FullScreenBrowser)->setEnabled(m_form.ActiveNodeLink().GetNode() != nullptr);
    m_commands.Action(cmd::PresentFromCurrent)->setEnabled(m_form.ActiveNodeLink().GetNode() != nullptr);
    TNodeTreeView* presentation = m_form.NodeTreeView();
    TNode* root = presentation ? presentation->RootNode() : nullptr;
    // Start presentation needs a presentation tree whose root has at least one child.
    m_commands.Action(cmd::FileRun)->setEnabled(root && root->HasChildren());
}

} // namespace pavilo
