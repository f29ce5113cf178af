#pragma once
// Builds each command's QAction once and keeps it by id; the command
// families add their actions with an execute handler and an update handler,
// and menus and toolbars are filled from tables of ids.

#include <QAction>
#include <QKeySequence>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "shell/CommandIds.h"

class QWidget;

namespace pavilo {

// A command's caption, hint or message, translated as the main window's own
// texts are.
QString CommandText(const char* text);

class TCommandRegistry {
public:
    // The actions belong to owner and are added to it, so their shortcuts
    // work wherever its focus is.
    explicit TCommandRegistry(QWidget* owner);

    // Builds the command's action; execute runs when it is triggered.
    QAction* Add(cmd::TCommandId id, const QString& caption, const QKeySequence& key = {},
                 std::function<void()> execute = {});
    // The command's action; every command of the program is added at start.
    QAction* Action(cmd::TCommandId id) const;

    // An update handler, run by Update in the order added.
    void AddUpdate(std::function<void()> update);
    // The update pass of every family.
    void Update() const;

    // A menu or toolbar from a table; kSeparator stands for a separator.
    static constexpr cmd::TCommandId kSeparator = cmd::kCommandCount;
    void Fill(QWidget* menuOrToolbar, std::initializer_list<cmd::TCommandId> ids) const;

private:
    QWidget* m_owner;
    std::array<QAction*, cmd::kCommandCount> m_actions{};
    std::vector<std::function<void()>> m_updates;
};

} // namespace pavilo
