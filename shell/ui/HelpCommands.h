#pragma once
// The help commands: contents (F1), index and search open the help window
// on that page; "About..." shows the about box, whose links run the
// frame's commands.

#include <QCoreApplication>

#include <memory>

class QWidget;

namespace pavilo {

class TAboutDlg;
class TCommandRegistry;
class TFileCommands;
class TSettingsStore;

class THelpCommands {
    Q_DECLARE_TR_FUNCTIONS(THelpCommands)

public:
    // store holds the information pages' flags for when the help cannot be
    // shown; the about box belongs to owner.
    THelpCommands(TCommandRegistry& commands, TSettingsStore& store, TFileCommands& files, QWidget* owner);
    ~THelpCommands();

    // The about box, made on first use.
    TAboutDlg& AboutBox();

private:
    TCommandRegistry& m_commands;
    TSettingsStore& m_store;
    TFileCommands& m_files;
    QWidget* m_owner;
    std::unique_ptr<TAboutDlg> m_about;
};

} // namespace pavilo
