#pragma once
// The edit commands (undo, redo, cut, copy, paste, delete, the tree's
// moves): forwarded to the active view (the structure tree, its rename box,
// or a text control); undo and redo fall back to the active document's
// history when the view has none to offer. The Insert menu's page, link and
// application go to the active view host's tree.

#include <QCoreApplication>

#include "gui/CommandIds.h"

namespace pavilo {

class TCommandRegistry;
class TMainForm;

class TEditCommands {
    Q_DECLARE_TR_FUNCTIONS(TEditCommands)

public:
    // Adds the edit commands to the registry with their handlers.
    TEditCommands(TMainForm& form, TCommandRegistry& commands);

    void Execute(cmd::TCommandId id);
    // Whether the active view offered the command at the last update pass.
    bool Enabled(cmd::TCommandId id);

private:
    void update();

    TMainForm& m_form;
    TCommandRegistry& m_commands;
    bool m_undoOnDocument = false;
    bool m_redoOnDocument = false;
};

} // namespace pavilo
