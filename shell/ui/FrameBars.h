#pragma once
// The frame's menus and toolbars, filled from tables of command ids, and the
// toolbars' places (order, rows, floating bars) kept under "Toolbars".

#include <QHash>
#include <QString>

#include "gui/CommandRegistry.h"

class QMainWindow;
class QMenu;
class QToolBar;

namespace pavilo {

class TFileCommands;
class TSettingsStore;
class TShowCommands;
class TTextFormatCommands;
class TToolboxCommands;
class TViewCommands;

// The families whose menus and drop-downs the bars hold.
struct TCommandFamilies {
    TFileCommands& File;
    TShowCommands& Show;
    TViewCommands& View;
    TToolboxCommands& Toolbox;
    TTextFormatCommands& TextFormat;
};

class TFrameBars {
public:
    TFrameBars(QMainWindow& frame, TCommandRegistry& commands, TSettingsStore& store);

    // The menu bar and the toolbars, once.
    void Create(const TCommandFamilies& families);
    QToolBar* Toolbar(const QString& title) const;
    QMenu* Menu(const QString& title) const;

    // The toolbars' places of the last run; at the end of this one.
    void Load();
    void Save() const;

private:
    void createMenus(const TCommandFamilies& families);
    void createToolbars(const TCommandFamilies& families);

    QMainWindow& m_frame;
    TCommandRegistry& m_commands;
    TSettingsStore& m_store;
    QHash<QString, QToolBar*> m_toolbars;
    QHash<QString, QMenu*> m_menus;
};

} // namespace pavilo
