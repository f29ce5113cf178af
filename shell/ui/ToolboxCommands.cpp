/*
 * Registers the three toolbox commands and fills Remove's drop-down. Each command acts only when
 * activeToolbox finds the active document to be an open toolbox file, and makes its edit through
 * that toolbox's transaction manager. update enables New and Add for any active toolbox, and
 * Remove only when the toolbox has tabs.
 */
#include "shell/ui/ToolboxCommands.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>

#include "documents/PVPStore.h"
#include "documents/ReopenList.h"
#include "model/DocumentNodes.h"
#include "shell/ToolTabEdits.h"
#include "gui/CommandRegistry.h"
#include "gui/Dialogs.h"
#include "gui/ProgramFiles.h"
#include "shell/ui/MainForm.h"
#include "gui/ShownText.h"
#include "gui/ThemeIcon.h"
#include "tools/ui/SplitterView.h"

namespace pavilo {

TToolboxCommands::TToolboxCommands(TMainForm& form, TCommandRegistry& commands) : m_form(form), m_commands(commands)
{
    // Ctrl+N belongs to "&New Presentation"; the tool tab command only
    // shows it.
    commands.Add(cmd::NewToolTab, tr("New tool tab"), {}, [this] { newToolTab(); })
        ->setIcon(ThemeIcon("tab-new", QStyle::SP_FileDialogNewFolder));
    QAction* addTabs = commands.Add(cmd::AddToolTabs, tr("Add tool tab(s)..."), {}, [this] { addToolTabs(); });
    addTabs->setToolTip(tr("Add tool tab(s) from file..."));
    addTabs->setIcon(ThemeIcon("list-add", QStyle::SP_DialogOpenButton));
    commands.Add(cmd::RemoveToolTab, tr("Remove tool tab"), {}, [this] { removeShownToolTab(); })
        ->setIcon(ThemeIcon("list-remove", QStyle::SP_DialogDiscardButton));
    m_removeMenu = new QMenu(&form);
    QObject::connect(m_removeMenu, &QMenu::aboutToShow, &form, [this] { fillRemoveMenu(); });
    commands.AddUpdate([this] { update(); });
}

TFileCollectionItem* TToolboxCommands::activeToolbox() const
{
    TFileCollectionItem* item = m_form.ActiveFileItem();
    // A document that is closed, or whose file name is not a toolbox's, gives none, whatever view
    // is active.
    return item && item->IsOpen() && IsToolboxFileName(item->FileName()) ? item : nullptr;
}

void TToolboxCommands::newToolTab()
{
    if (TFileCollectionItem* toolbox = activeToolbox())
        AddToolTab(toolbox->Node(), toolbox->TransactionManager());
}

void TToolboxCommands::addToolTabs()
{
    TFileCollectionItem* toolbox = activeToolbox();
    if (!toolbox)
        return;
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdOpen;
    request.Title = tr("Open Pavilo File");
    request.Filter = tr("Pavilo Toolbox (*.pvt)|*.pvt|Pavilo Files (*.pvp, *.pvt)|*.pvp;*.pvt");
    request.DefaultExt = "*.pvt";
    // Where the shipped toolbox is.
    request.InitialDir = ProgramDataFolder();
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen)
        return;
    TFileCollection& files = m_form.Files();
    // The chosen file is opened as an extra entry only long enough to move its tabs; it is deleted
    // from the collection whether or not the open worked.
    TFileCollectionItem* extra = files.OpenFile(chosen->toStdString(), true);
    if (TNode* source = extra->Node()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        MoveToolTabs(source, toolbox->Node(), toolbox->TransactionManager());
        QApplication::restoreOverrideCursor();
    } else {
        // A file that could not be opened gives no node; the message adds the item's last error.
        MessageDlg(WithReason(tr("Unable to open file  '%1'").arg(*chosen), extra->LastError()), mtError, mbOK);
    }
    files.Delete(extra);
}

void TToolboxCommands::removeToolTab(TFileCollectionItem* toolbox, int index)
{
    if (toolbox && toolbox->IsOpen())
        RemoveToolTab(toolbox->Node(), index, toolbox->TransactionManager());
}

void TToolboxCommands::removeShownToolTab()
{
    TFileCollectionItem* toolbox = activeToolbox();
    TSplitterView* host = m_form.ActiveSplitterView();
    TNodeTreeView* tree = toolbox && host ? host->Tree() : nullptr;
    TNode* root = tree ? tree->RootNode() : nullptr;
    // The tab is removed only when the shown tree's root is a direct child of the toolbox node,
    // that is, one of its tabs; its Index is the tab position passed on.
    if (root && root->Parent() == toolbox->Node())
        removeToolTab(toolbox, root->Index());
}

void TToolboxCommands::fillRemoveMenu()
{
    m_removeMenu->clear();
    TFileCollectionItem* toolbox = activeToolbox();
    if (!toolbox)
        return;
    const int documentId = toolbox->ID();
    // A child that is not a TRootNode still gets an item, with empty text, so item positions match
    // child indexes.
    for (TNode* child : toolbox->Node()->Children()) {
        const auto* root = dynamic_cast<const TRootNode*>(child);
        QAction* item = m_removeMenu->addAction(root ? ShownText(root->Title()) : QString());
        const int index = child->Index();
        // The document id and index are captured instead of pointers; the document is looked up
        // again when the item is chosen, and removeToolTab does nothing when it is no longer found
        // or no longer open.
        QObject::connect(item, &QAction::triggered, &m_form, [this, documentId, index] {
            removeToolTab(m_form.Files().FindItemID(documentId), index);
        });
    }
}

void TToolboxCommands::update()
{
    TFileCollectionItem* toolbox = activeToolbox();
    m_commands.Action(cmd::NewToolTab)->setEnabled(toolbox != nullptr);
    m_commands.Action(cmd::AddToolTabs)->setEnabled(toolbox != nullptr);
    // Remove needs at least one tab in the toolbox.
    m_commands.Action(cmd::RemoveToolTab)->setEnabled(toolbox && toolbox->Node()->HasChildren());
}

} // namespace pavilo
