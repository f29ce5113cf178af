#include "shell/ui/EditCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>

#include "documents/PVPStore.h"
#include "shell/ui/MainForm.h"
#include "tree/ui/NodeTreeView.h"
#include "gui/ThemeIcon.h"
#include "notes/ui/OutlineView.h"
#include "transactions/TM.h"

namespace pavilo {

namespace {

// The edit commands on a text control: cut, copy, paste, clear the
// selection, undo (Redo undoes as well). A line edit and the two text edits
// differ only in how they reach their selection and history.
bool HasSelection(const QLineEdit* edit)
{
    return edit->hasSelectedText();
}

template <class TTextEdit>
bool HasSelection(const TTextEdit* edit)
{
    return edit->textCursor().hasSelection();
}

void ClearSelection(QLineEdit* edit)
{
    // del() would remove the character after the cursor.
    if (edit->hasSelectedText())
        edit->del();
}

template <class TTextEdit>
void ClearSelection(TTextEdit* edit)
{
    edit->textCursor().removeSelectedText();
}

bool CanUndo(const QLineEdit* edit)
{
    return edit->isUndoAvailable();
}

template <class TTextEdit>
bool CanUndo(const TTextEdit* edit)
{
    return edit->document()->isUndoAvailable();
}

template <class TEdit>
void RunTextCommand(TEdit* edit, cmd::TCommandId id)
{
    if (id == cmd::EditCut)
        edit->cut();
    else if (id == cmd::EditCopy)
        edit->copy();
    else if (id == cmd::EditPaste)
        edit->paste();
    else if (id == cmd::EditDelete)
        ClearSelection(edit);
    else
        edit->undo();
}

template <class TEdit>
bool TextCommandEnabled(const TEdit* edit, cmd::TCommandId id)
{
    if (id == cmd::EditCut || id == cmd::EditCopy)
        return HasSelection(edit);
    if (id == cmd::EditPaste)
        return !QApplication::clipboard()->text().isEmpty();
    if (id == cmd::EditUndo)
        return CanUndo(edit);
    return id == cmd::EditDelete;
}

// Runs the command on a line or text edit; false for any other control.
bool RunOnTextControl(QWidget* control, cmd::TCommandId id)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        RunTextCommand(edit, id);
    else if (auto* text = qobject_cast<QTextEdit*>(control))
        RunTextCommand(text, id);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        RunTextCommand(plain, id);
    else
        return false;
    return true;
}

bool TextControlCommandEnabled(const QWidget* control, cmd::TCommandId id)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return TextCommandEnabled(edit, id);
    if (auto* text = qobject_cast<const QTextEdit*>(control))
        return TextCommandEnabled(text, id);
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return TextCommandEnabled(plain, id);
    return false;
}

// The document itself, when it is open.
TFileCollectionItem* openDocument(TFileCollectionItem* item)
{
    return item && item->IsOpen() ? item : nullptr;
}

// The Insert menu's commands and the tree's actions they run.
struct TInsertMenuCommand {
    cmd::TCommandId Id;
    const char* Caption;
    TTreeAction Action;
};
constexpr TInsertMenuCommand kInsertCommands[] = {
    {cmd::InsertPage, QT_TRANSLATE_NOOP("TEditCommands", "Page"), taInsertPage},
    {cmd::InsertLink, QT_TRANSLATE_NOOP("TEditCommands", "Link"), taInsertLink},
    {cmd::InsertApplication, QT_TRANSLATE_NOOP("TEditCommands", "Application"), taInsertApplication},
};

// The moves are the tree's alone: no text control has them.
bool isMove(cmd::TCommandId id)
{
    return id == cmd::EditMoveUp || id == cmd::EditMoveDown || id == cmd::EditIndent || id == cmd::EditOutdent;
}

} // namespace

void TEditCommands::Execute(cmd::TCommandId id)
{
    if ((id == cmd::EditUndo && m_undoOnDocument) || (id == cmd::EditRedo && m_redoOnDocument)) {
        if (TFileCollectionItem* document = openDocument(m_form.ActiveFileItem()))
            document->TransactionManager().EndTransaction(id == cmd::EditRedo);
        return;
    }
    // The active view's own edits, when it has any.
    if (ICommandContext* view = m_commands.Context()) {
        if (QWidget* editor = view->InPlaceEditor()) {
            if (!isMove(id))
                RunOnTextControl(editor, id);
            return;
        }
        view->UpdateContextActions();
        if (QAction* a = view->ContextAction(id); a && a->isEnabled())
            a->trigger();
        return;
    }
    if (!isMove(id))
        RunOnTextControl(m_form.ActiveControl(), id);
}

bool TEditCommands::Enabled(cmd::TCommandId id)
{
    if (ICommandContext* view = m_commands.Context()) {
        if (QWidget* editor = view->InPlaceEditor()) {
            // The rename box: its selection decides, and it has no history
            // of its own to offer, nor places to move to.
            if (isMove(id))
                return false;
            if (id == cmd::EditPaste)
                return !QApplication::clipboard()->text().isEmpty();
            if (id == cmd::EditUndo || id == cmd::EditRedo)
                return false;
            auto* edit = qobject_cast<QLineEdit*>(editor);
            return edit && edit->hasSelectedText();
        }
        // The update pass brought the view's actions up to date.
        QAction* a = view->ContextAction(id);
        return a && a->isEnabled();
    }
    if (id == cmd::EditSelectAll || id == cmd::EditUnselect)
        return false;
    return !isMove(id) && TextControlCommandEnabled(m_form.ActiveControl(), id);
}


TEditCommands::TEditCommands(TMainForm& form, TCommandRegistry& commands) : m_form(form), m_commands(commands)
{
    struct TEntry {
        cmd::TCommandId Id;
        const char* Caption;
        QKeySequence Key;
        const char* Icon;
        QStyle::StandardPixmap Fallback;
    };
    const TEntry entries[] = {
        {cmd::EditUndo, QT_TR_NOOP("&Undo"), QKeySequence::Undo, "edit-undo", QStyle::SP_ArrowBack},
        {cmd::EditRedo, QT_TR_NOOP("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), "edit-redo", QStyle::SP_ArrowForward},
        {cmd::EditCut, QT_TR_NOOP("Cu&t"), QKeySequence::Cut, "edit-cut", QStyle::SP_TrashIcon},
        {cmd::EditCopy, QT_TR_NOOP("&Copy"), QKeySequence::Copy, "edit-copy", QStyle::SP_FileIcon},
        {cmd::EditPaste, QT_TR_NOOP("&Paste"), QKeySequence::Paste, "edit-paste", QStyle::SP_FileIcon},
        {cmd::EditDelete, QT_TR_NOOP("&Delete"), QKeySequence(Qt::Key_Delete), "edit-delete", QStyle::SP_TrashIcon},
    };
    for (const TEntry& e : entries)
        commands.Add(e.Id, tr(e.Caption), e.Key, [this, id = e.Id] { Execute(id); })
            ->setIcon(ThemeIcon(e.Icon, e.Fallback));
    // The desktop's other habit for Redo.
    commands.Action(cmd::EditRedo)->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The tree's moves, each one undoable step; window managers keep
    // Alt+Shift+arrows for themselves.
    const TEntry moves[] = {
        {cmd::EditMoveUp, QT_TR_NOOP("Mo&ve Up"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), "go-up",
         QStyle::SP_ArrowUp},
        {cmd::EditMoveDown, QT_TR_NOOP("Move Do&wn"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), "go-down",
         QStyle::SP_ArrowDown},
        {cmd::EditIndent, QT_TR_NOOP("&Indent"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right),
         "format-indent-more", QStyle::SP_ArrowRight},
        {cmd::EditOutdent, QT_TR_NOOP("&Outdent"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left),
         "format-indent-less", QStyle::SP_ArrowLeft},
    };
    for (const TEntry& e : moves)
        commands.Add(e.Id, tr(e.Caption), e.Key, [this, id = e.Id] { Execute(id); })
            ->setIcon(ThemeIcon(e.Icon, e.Fallback));
    // Select All and Unselect serve the notes; Search is not offered by this
    // configuration and stays disabled.
    commands.Add(cmd::EditSelectAll, tr("Se&lect All"), QKeySequence::SelectAll,
                 [this] { Execute(cmd::EditSelectAll); });
    commands.Add(cmd::EditUnselect, tr("&Unselect"), {}, [this] { Execute(cmd::EditUnselect); });
    commands.Add(cmd::EditSearch, tr("&Search..."), QKeySequence::Find);

    // The insert commands of the active view host's tree, which decides
    // where the new node goes and whether it may.
    for (const TInsertMenuCommand& insert : kInsertCommands) {
        commands.Add(insert.Id, tr(insert.Caption), {}, [this, treeAction = insert.Action] {
            if (TNodeTreeView* tree = m_form.ActiveTree()) {
                tree->UpdateActions();
                tree->Action(treeAction)->trigger();
            }
        });
    }
    commands.AddUpdate([this] { update(); });
}

void TEditCommands::update()
{
    // Each tree the commands look at brings its actions up to date once.
    ICommandContext* view = m_commands.Context();
    TNodeTreeView* inserting = m_form.ActiveTree();
    if (view)
        view->UpdateContextActions();
    if (inserting && static_cast<ICommandContext*>(inserting) != view)
        inserting->UpdateActions();
    m_commands.Action(cmd::EditSearch)->setEnabled(false);
    for (cmd::TCommandId id : {cmd::EditSelectAll, cmd::EditUnselect, cmd::EditCut, cmd::EditCopy, cmd::EditPaste, cmd::EditDelete, cmd::EditMoveUp,
                               cmd::EditMoveDown, cmd::EditIndent, cmd::EditOutdent})
        m_commands.Action(id)->setEnabled(Enabled(id));
    // Undo and redo fall back to the document's history.
    TFileCollectionItem* document = openDocument(m_form.ActiveFileItem());
    m_undoOnDocument = false;
    m_redoOnDocument = false;
    bool undo = Enabled(cmd::EditUndo);
    bool redo = Enabled(cmd::EditRedo);
    if (!undo && document && document->TransactionManager().CanUndo())
        undo = m_undoOnDocument = true;
    if (!redo && document && document->TransactionManager().CanRedo())
        redo = m_redoOnDocument = true;
    m_commands.Action(cmd::EditUndo)->setEnabled(undo);
    m_commands.Action(cmd::EditRedo)->setEnabled(redo);
    for (const TInsertMenuCommand& insert : kInsertCommands)
        m_commands.Action(insert.Id)->setEnabled(inserting && inserting->Action(insert.Action)->isEnabled());
}

} // namespace pavilo
