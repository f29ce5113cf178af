/*
 * Creates one QAction for each TNotesAction and routes it to the HTML editor through guarded
 * status and execute calls. The constructor gives the actions captions and keys, connects those
 * that have a command number to Execute, and gives delete and unselect their own direct editor
 * calls. Update later enables the actions from QueryStatus, which reports nothing until a document
 * is ready and no load is busy. ContextAction maps the frame's edit commands onto the same
 * actions, and FillStyleMenu builds a checkable block-format menu whose items run SetBlockFormat.
 */
#include "notes/ui/EditorActions.h"

#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include <utility>

#include "notes/ui/NotesEditor.h"

namespace pavilo {

namespace {

// Lookup table for ContextAction: each frame command and the action that serves it; commands
// missing here get no action.
constexpr std::pair<cmd::TCommandId, TNotesAction> kContextActions[] = {
    {cmd::EditUndo, naUndo},     {cmd::EditRedo, naRedo},           {cmd::EditCut, naCut},
    {cmd::EditCopy, naCopy},     {cmd::EditPaste, naPaste},         {cmd::EditDelete, naDelete},
    {cmd::EditSelectAll, naSelectAll}, {cmd::EditUnselect, naUnselect},
};

} // namespace

TEditorActions::TEditorActions(TNotesEditor* editor, QWidget* owner) : QObject(owner), m_editor(editor)
{
    // A Command of 0 marks an action without an editor command; those actions get their own
    // handlers below.
    struct TEntry {
        TNotesAction Action;
        const char* Caption;
        QKeySequence Key;
        int Command;
    };
    using namespace notescmd;
    const TEntry entries[] = {
        {naUndo, QT_TR_NOOP("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), Undo},
        {naRedo, QT_TR_NOOP("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), Redo},
        {naCut, QT_TR_NOOP("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), Cut},
        {naCopy, QT_TR_NOOP("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), Copy},
        {naPaste, QT_TR_NOOP("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), Paste},
        {naDelete, QT_TR_NOOP("&Delete"), QKeySequence(Qt::Key_Delete), 0},
        {naSelectAll, QT_TR_NOOP("Se&lect All"), QKeySequence(Qt::CTRL | Qt::Key_A), SelectAll},
        {naUnselect, QT_TR_NOOP("&Unselect"), QKeySequence(), 0},
    };
    for (const TEntry& e : entries) {
        // Parented to owner, which is also this object's parent, so the actions and this object
        // share that lifetime.
        auto* action = new QAction(tr(e.Caption), owner);
        action->setShortcut(e.Key);
        // The keys reach the editor itself; the actions serve menus.
        action->setShortcutContext(Qt::WidgetShortcut);
        m_actions[e.Action] = action;
        // The command number is captured by value; the editor's state is checked only when the
        // action fires.
        if (e.Command)
            connect(action, &QAction::triggered, this, [this, command = e.Command] { Execute(command); });
    }
    // Delete goes straight to the editor, and only when a document is loaded and the editor is not
    // in browse mode.
    connect(m_actions[naDelete], &QAction::triggered, this, [this] {
        if (m_editor->DocumentReady() && !m_editor->BrowseMode())
            m_editor->DeleteSelection();
    });
    // Unselect first asks the editor whether there is a selection to clear.
    connect(m_actions[naUnselect], &QAction::triggered, this, [this] {
        if (m_editor->UnselectEnabled())
            m_editor->Unselect();
    });
}

QAction* TEditorActions::ContextAction(cmd::TCommandId id) const
{
    // Linear scan of the eight pairs; the first match wins.
    for (const auto& [command, action] : kContextActions)
        if (command == id)
            return m_actions[action];
    return nullptr;
}

int TEditorActions::QueryStatus(int command) const
{
    // Reports 0, neither supported nor enabled, while no document is ready or a load is busy, so
    // Update turns the actions off.
    if (!m_editor->DocumentReady() || m_editor->Busy())
        return 0;
    return m_editor->QueryStatus(command);
}

bool TEditorActions::CommandUsable(int command) const
{
    // Both bits must be set: a command that is supported but disabled is not usable.
    return (QueryStatus(command) & (kStatusSupported | kStatusEnabled)) == (kStatusSupported | kStatusEnabled);
}

QString TEditorActions::Execute(int command, const QString& argument)
{
    // Only the supported bit is checked here, not the enabled one. A refused call returns an empty
    // string.
    if (!m_editor->DocumentReady() || m_editor->Busy() || !(m_editor->QueryStatus(command) & kStatusSupported))
        return {};
    return m_editor->ExecCommand(command, argument);
}

void TEditorActions::FillStyleMenu(QMenu* menu)
{
    // Clearing first means a second call replaces the items rather than adding to them.
    menu->clear();
    // The group belongs to the menu and is exclusive by default, so checking one format unchecks
    // the others.
    auto* group = new QActionGroup(menu);
    const QStringList names = m_editor->BlockFormatNames();
    for (const QString& name : names) {
        QAction* item = menu->addAction(name);
        item->setCheckable(true);
        group->addAction(item);
        // The item is checked when chosen, then its name is sent as the argument of
        // SetBlockFormat.
        connect(item, &QAction::triggered, this, [this, item, name] {
            item->setChecked(true);
            Execute(notescmd::SetBlockFormat, name);
        });
    }
}

void TEditorActions::Update()
{
    using namespace notescmd;
    auto usable = [this](int command) { return CommandUsable(command); };
    m_actions[naCut]->setEnabled(usable(Cut));
    m_actions[naCopy]->setEnabled(usable(Copy));
    m_actions[naPaste]->setEnabled(usable(Paste));
    // Delete stays enabled; its handler checks that a document is ready when it fires.
    m_actions[naDelete]->setEnabled(true);
    m_actions[naUndo]->setEnabled(usable(Undo));
    m_actions[naRedo]->setEnabled(usable(Redo));
    m_actions[naSelectAll]->setEnabled(usable(SelectAll));
    // Unselect has no command status; it follows the editor's own flag and is off while a load is
    // busy.
    m_actions[naUnselect]->setEnabled(!m_editor->Busy() && m_editor->UnselectEnabled());
}

} // namespace pavilo
