#pragma once
// The edit commands of an HTML editor (the notes, a page being edited):
// undo, redo, the clipboard, delete, select all and unselect, each on the
// editor's command number and enabled by its status. Every call is guarded:
// nothing runs while a load does. A view owns one and names its actions as
// its own behind the frame's edit commands.

#include <QAction>
#include <QObject>
#include <QString>

class QMenu;

#include "gui/CommandRegistry.h"

namespace pavilo {

class TNotesEditor;

// The view's own edit commands.
enum TNotesAction { naUndo, naRedo, naCut, naCopy, naPaste, naDelete, naSelectAll, naUnselect, naCount };

class TEditorActions : public QObject {
    Q_OBJECT

public:
    // The actions belong to owner; their keys reach the editor itself.
    TEditorActions(TNotesEditor* editor, QWidget* owner);

    QAction* Action(TNotesAction action) const { return m_actions[action]; }
    // The action behind the frame's edit command, or none.
    QAction* ContextAction(cmd::TCommandId id) const;
    void Update();

    // Guarded status and execute.
    int QueryStatus(int command) const;
    // Supported and enabled, by the guarded status.
    bool CommandUsable(int command) const;
    QString Execute(int command, const QString& argument = {});
    // Fills menu with the document's block formats, one checkable item each
    // that applies its format.
    void FillStyleMenu(QMenu* menu);

private:
    TNotesEditor* m_editor;
    QAction* m_actions[naCount] = {};
};

} // namespace pavilo
