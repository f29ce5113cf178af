#pragma once
// The toolbox commands: a new tool tab, tool tabs added from another file,
// and removing the tool tab shown (or, from its drop-down, any of them);
// each one undoable edit of the active toolbox.

#include <QCoreApplication>

class QMenu;

namespace pavilo {

class TCommandRegistry;
class TFileCollectionItem;
class TMainForm;

class TToolboxCommands {
    Q_DECLARE_TR_FUNCTIONS(TToolboxCommands)

public:
    // Adds the toolbox commands to the registry with their handlers.
    TToolboxCommands(TMainForm& form, TCommandRegistry& commands);

    // Remove's drop-down: one item per tool tab of the active toolbox.
    QMenu* RemoveMenu() const { return m_removeMenu; }

private:
    // The active document when it is an open toolbox, or none.
    TFileCollectionItem* activeToolbox() const;
    void newToolTab();
    void addToolTabs();
    void removeToolTab(TFileCollectionItem* toolbox, int index);
    void removeShownToolTab();
    void fillRemoveMenu();
    void update();

    TMainForm& m_form;
    TCommandRegistry& m_commands;
    QMenu* m_removeMenu = nullptr;
};

} // namespace pavilo
