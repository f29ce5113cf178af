/*
 * Registers the view and window commands with the command registry and binds each to a handler
 * that acts on the main form's active splitter host or on its presentation pages. The constructor
 * adds the commands and builds the panes menu. The panes menu and the Window menu's list are
 * rebuilt just before they show, from the host's layout and from the open documents. A callback
 * registered with the registry recomputes which actions are enabled from the form's state.
 * Handlers reach the form and registry only through the references kept at construction, so both
 * must outlive this object.
 */
#include "shell/ui/ViewCommands.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>

#include "documents/PVPStore.h"
#include "model/DocumentNodes.h"
#include "playback/ui/BrowserView.h"
#include "gui/CommandRegistry.h"
#include "shell/ui/MainForm.h"
#include "gui/ShownText.h"
#include "gui/ThemeIcon.h"
#include "tools/ui/SplitterView.h"
#include "tools/ui/ToolboxView.h"
#include "tools/views/ViewLayout.h"

namespace pavilo {

TViewCommands::TViewCommands(TMainForm& form, TCommandRegistry& commands) : m_form(form), m_commands(commands)
{
    // F4 forwards to the properties action of the active host's tree (see showProperties).
    commands.Add(cmd::ShowProperties, tr("Properties"), QKeySequence(Qt::Key_F4), [this] { showProperties(); })
        ->setIcon(ThemeIcon("document-properties", QStyle::SP_FileDialogInfoView));
    // The three page commands are checkable; showPresentationPage checks the one whose page it
    // brings forward.
    commands.Add(cmd::ShowPreview, tr("Preview"), {}, [this] { ShowPreview(); })->setCheckable(true);
    commands.Add(cmd::ShowNotes, tr("Notes"), {}, [this] { ShowNotes(); })->setCheckable(true);
    commands.Add(cmd::ShowEditor, tr("Editor"), {}, [this] { ShowEditor(); })->setCheckable(true);
    // Change View puts the active host back to its root's default layout; the panes menu built
    // below offers the other layouts.
    QAction* change = commands.Add(cmd::ChangeView, tr("Change View"), {}, [this] { changeView(); });
    change->setToolTip(tr("Default view"));
    change->setIcon(ThemeIcon("view-restore", QStyle::SP_TitleBarNormalButton));
    // All three pane toggles share one handler, which reads all three checks at once, so toggling
    // any of them recomputes the whole layout. QT_TR_NOOP only marks the captions for extraction,
    // and tr translates them when the commands are added.
    for (const auto& [id, caption] :
         {std::pair{cmd::ViewTree, QT_TR_NOOP("Tree")}, std::pair{cmd::ViewPreview, QT_TR_NOOP("Preview")},
          std::pair{cmd::ViewNotes, QT_TR_NOOP("Notes")}})
        commands.Add(id, tr(caption), {}, [this] { setLayoutFromChecks(); })->setCheckable(true);

    commands.Add(cmd::WindowClose, tr("Close"));
    commands.Add(cmd::WindowTile, tr("&Tile"));
    commands.Add(cmd::WindowCascade, tr("&Cascade"));
    commands.Add(cmd::WindowArrange, tr("&Arrange Icons"));
    commands.Add(cmd::ClosePresentation, tr("Close Presentation"), {}, [this] { closePresentation(); });

    // Parented to the form so that it is deleted with it; the separator keeps the pane toggles
    // apart from the full-screen browser command.
    m_viewMenu = new QMenu(&form);
    commands.Fill(m_viewMenu,
                  {cmd::ViewTree, cmd::ViewPreview, cmd::ViewNotes, TCommandRegistry::kSeparator, cmd::FullScreenBrowser});
    // The checks are not kept in step with the host; they are reset from its layout each time the
    // menu is about to show. Using the form as the context ends the connection with the form.
    QObject::connect(m_viewMenu, &QMenu::aboutToShow, &form, [this] { fillViewMenu(); });
    // The enabled states are derived afresh each time the registry runs its update callbacks.
    commands.AddUpdate([this] { update(); });
}

// The tab is made visible before it is selected, and neither happens when the page is already
// current. A null view only switches the page.
void TViewCommands::showPresentationPage(int page, cmd::TCommandId command, QWidget* view)
{
    m_commands.Action(command)->setChecked(true);
    QTabWidget* pages = m_form.PageControl();
    if (pages->currentIndex() != page) {
        pages->setTabVisible(page, true);
        pages->setCurrentIndex(page);
    }
    if (view) {
        view->show();
        view->raise();
    }
    // Done last and unconditionally, so the presentation becomes the active host even when its
    // page was already showing.
    m_form.SetActiveSplitterView(m_form.PresentationView());
}

// Does nothing while no presentation is open, like ShowNotes and ShowEditor.
void TViewCommands::ShowPreview()
{
    if (TSplitterView* presentation = m_form.PresentationView())
        showPresentationPage(fpPreview, cmd::ShowPreview, presentation->Preview());
}

void TViewCommands::ShowNotes()
{
    if (TSplitterView* presentation = m_form.PresentationView())
        showPresentationPage(fpNotes, cmd::ShowNotes, presentation->Notes());
}

void TViewCommands::ShowEditor()
{
    if (TSplitterView* presentation = m_form.PresentationView())
        showPresentationPage(fpEditor, cmd::ShowEditor, presentation->Editor());
}

// Reuses the tree's own properties action; with no active host, or a host without a tree, nothing
// happens.
void TViewCommands::showProperties()
{
    TSplitterView* host = m_form.ActiveSplitterView();
    if (TNodeTreeView* tree = host ? host->Tree() : nullptr)
        tree->Action(taProperties)->trigger();
}

// Only a visible host is changed, and only when its tree's root is a TRootNode that can give a
// default view; otherwise the layout stays as it is.
void TViewCommands::changeView()
{
    TSplitterView* host = m_form.ActiveSplitterView();
    if (!host || !host->isVisible())
        return;
    TNodeTreeView* tree = host->Tree();
    if (const auto* root = dynamic_cast<const TRootNode*>(tree ? tree->RootNode() : nullptr))
        host->SetLayout(root->DefaultView());
}

// Layouts 1 to 8 map to pane sets. For any other value, such as 0, the checks are left as they
// were last set.
void TViewCommands::fillViewMenu()
{
    TSplitterView* host = m_form.ActiveSplitterView();
    if (!host)
        return;
    const int layout = host->Layout();
    if (layout < 1 || layout > 8)
        return;
    const TLayoutPanes panes = PanesOfLayout(layout);
    m_commands.Action(cmd::ViewTree)->setChecked(panes.Tree);
    m_commands.Action(cmd::ViewPreview)->setChecked(panes.Preview);
    m_commands.Action(cmd::ViewNotes)->setChecked(panes.Notes);
}

void TViewCommands::setLayoutFromChecks()
{
    // The presentation's views live in the main window's pages, not in its host.
    TSplitterView* host = m_form.ActiveSplitterView();
    // The visibility and presentation guards match the condition under which update enables Change
    // View.
    if (!host || !host->isVisible() || host == m_form.PresentationView())
        return;
    // The three checks, in tree, preview, notes order, are turned back into a layout number; for
    // example, tree and notes checked with preview unchecked gives LayoutOfPanes({true, false,
    // true}).
    host->SetLayout(LayoutOfPanes({m_commands.Action(cmd::ViewTree)->isChecked(),
                                   m_commands.Action(cmd::ViewPreview)->isChecked(),
                                   m_commands.Action(cmd::ViewNotes)->isChecked()}));
}

// update enables this only while a tree has focus; the null check still guards against focus
// having moved since then.
void TViewCommands::closePresentation()
{
    // Closes a floating structure tree; one inside the main window stays, as
    // its host's close button does.
    if (TNodeTreeView* tree = m_form.FocusedTree(); tree && tree->window() != &m_form)
        tree->window()->close();
}

// The separator is the marker after which fillWindowList rebuilds the list. It is hidden until
// some open document adds an entry. Each call replaces the single stored marker.
void TViewCommands::AddWindowList(QMenu* window)
{
    m_windowList = window->addSeparator();
    m_windowList->setVisible(false);
    QObject::connect(window, &QMenu::aboutToShow, &m_form, [this, window] { fillWindowList(window); });
}

void TViewCommands::fillWindowList(QMenu* window)
{
    const QList<QAction*> items = window->actions();
    // This runs over a snapshot of the actions, so removing them does not shift the indices. If
    // the marker is missing, indexOf gives -1, i starts at 0 and the i > 0 test stops the loop at
    // once.
    for (qsizetype i = items.indexOf(m_windowList) + 1; i > 0 && i < items.size(); ++i) {
        window->removeAction(items[i]);
        // A submenu's own action belongs to the submenu, not to the window menu, so the submenu
        // itself is deleted, taking its actions with it. Actions owned by others are only removed.
        // deleteLater is used because this runs from the menu's aboutToShow.
        if (QMenu* sub = items[i]->menu(); sub && sub->parent() == window)
            sub->deleteLater();
        else if (items[i]->parent() == window)
            items[i]->deleteLater();
    }
    // Records whether any open document produced a submenu; this decides whether the marker
    // separator shows.
    bool anyToolbox = false;
    QTabWidget* pages = m_form.PageControl();
    // Pages below kFixedPages are the form's own pages; each later page is mapped back to its
    // document id.
    for (int page = kFixedPages; page < pages->count(); ++page) {
        const int documentId = m_form.DocumentOfPage(page);
        TFileCollectionItem* item = m_form.Files().FindItemID(documentId);
        // Pages whose document cannot be found, or is not open, get no entry.
        if (!item || !item->IsOpen())
            continue;
        anyToolbox = true;
        QMenu* sub = window->addMenu(QString::fromStdString(item->DisplayName()));
        for (TNode* child : item->Node()->Children()) {
            const auto* root = dynamic_cast<const TRootNode*>(child);
            // One entry per child of the document node; a child that is not a TRootNode gets an
            // empty caption.
            QAction* tab = sub->addAction(root ? ShownText(root->Title()) : QString());
            const int index = child->Index();
            // Only the document id and the child index are captured, and the page and toolbox are
            // looked up again when the entry is triggered. If pages were closed since the menu was
            // filled and the document moved from page 4 to page 3, PageOfDocument still finds it.
            // If the document is gone, the entry does nothing.
            QObject::connect(tab, &QAction::triggered, &m_form, [this, documentId, index] {
                const int p = m_form.PageOfDocument(documentId);
                TToolboxView2* view = m_form.ToolboxViewOf(documentId);
                if (p < 0 || !view)
                    return;
                m_form.PageControl()->setCurrentIndex(p);
                // An index with no node view still switches the page but leaves the active view
                // unchanged.
                if (TSplitterView* host = view->NodeViewOf(index))
                    view->SetActiveNodeView(host);
            });
        }
    }
    m_windowList->setVisible(anyToolbox);
}

void TViewCommands::update()
{
    TSplitterView* host = m_form.ActiveSplitterView();
    // Properties needs a host that has a tree host; the three page commands need only the form's
    // node tree view.
    m_commands.Action(cmd::ShowProperties)->setEnabled(host && host->TreeHost());
    const bool presentationTree = m_form.NodeTreeView() != nullptr;
    m_commands.Action(cmd::ShowPreview)->setEnabled(presentationTree);
    m_commands.Action(cmd::ShowNotes)->setEnabled(presentationTree);
    m_commands.Action(cmd::ShowEditor)->setEnabled(presentationTree);
    // Change View is disabled for the presentation's host, whose views live in the page control,
    // and for a hidden host.
    m_commands.Action(cmd::ChangeView)->setEnabled(host && host->isVisible() && host != m_form.PresentationView());
    m_commands.Action(cmd::ClosePresentation)->setEnabled(m_form.FocusedTree() != nullptr);
}

} // namespace pavilo
