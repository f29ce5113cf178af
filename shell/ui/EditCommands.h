#pragma once
// The edit commands (undo, redo, cut, copy, paste, delete): forwarded to
// the active view (the structure tree, its rename box, or a text control);
// undo and redo fall back to the active document's history when the view
// has none to offer.

#include "shell/CommandIds.h"

namespace pavilo {

class TCommandRegistry;
class TMainForm;

class TEditCommands {
public:
    // Adds the edit commands to the registry with their handlers.
    TEditCommands(TMainForm& form, TCommandRegistry& commands);

    void Execute(cmd::TCommandId id);
    // Whether the active view offers the command now.
    bool Enabled(cmd::TCommandId id);

private:
    void update();

    TMainForm& m_form;
    TCommandRegistry& m_commands;
    bool m_undoOnDocument = false;
    bool m_redoOnDocument = false;
};

} // namespace pavilo
