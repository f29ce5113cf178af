#pragma once
// Builds each command's QAction once and keeps it by id; the command
// families add their actions with an execute handler and an update handler,
// and menus and toolbars are filled from tables of ids. Commands reach the
// active view by its context: a view that has actions of its own behind
// the frame's commands (the tree's edits, the notes' edits) is an
// ICommandContext, and the families run its action for the id.

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/CommandIds.h"

class QMenu;
class QWidget;

namespace pavilo {

class TNode;

// A view's own actions behind the frame's commands while it is the active
// view: the frame's command runs the view's action and is enabled as it is.
class ICommandContext {
public:
    virtual ~ICommandContext() = default;
    // The view's own action for the command, or none: the command is not
    // the view's.
    virtual QAction* ContextAction(cmd::TCommandId id) = 0;
    // Brings the view's actions up to date; once per update pass.
    virtual void UpdateContextActions() = 0;
    // A text box the view edits in place now (a rename), which takes the
    // text commands instead of the view; none.
    virtual QWidget* InPlaceEditor() const { return nullptr; }
    // The view shows the speaker's notes: printing prints them.
    virtual bool ShowsNotes() const { return false; }
    // The node the view's commands act on (a tree's selected node); none:
    // the frame's active node.
    virtual TNode* ContextNode() const { return nullptr; }
};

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
    // The command's action, or none while nobody built it (a window with a
    // few of the program's commands).
    QAction* Find(cmd::TCommandId id) const;

    // A command that is the active view's own only (the page editor's
    // inserts): it runs the context's action for the id and is enabled as
    // that action is; without one, disabled.
    QAction* AddContextCommand(cmd::TCommandId id, const QString& caption, const QKeySequence& key = {});

    // An update handler, run by Update in the order added.
    void AddUpdate(std::function<void()> update);
    // The update pass of every family.
    void Update() const;

    // Where the active view comes from (the frame's active-view tracking);
    // the context is that view when it has actions of its own, else none.
    void SetActiveView(std::function<QObject*()> activeView) { m_activeView = std::move(activeView); }
    ICommandContext* Context() const;
    // The active context's own action for the command, or none.
    QAction* ContextAction(cmd::TCommandId id) const;

    // Whether the command can run now, asked of the moment rather than of
    // the last update pass; a command without one runs whenever asked.
    void SetEnabledWhen(cmd::TCommandId id, std::function<bool()> enabled);
    // A command for a view that need not be the active one (the tree's
    // popup on the node it opened on): while it is asked and while it
    // runs, that view (a QObject) is the context.
    bool Enabled(cmd::TCommandId id, ICommandContext* context);
    bool Run(cmd::TCommandId id, ICommandContext* context);

    // A menu or toolbar from a table; kSeparator stands for a separator.
    static constexpr cmd::TCommandId kSeparator = cmd::kCommandCount;
    void Fill(QWidget* menuOrToolbar, std::initializer_list<cmd::TCommandId> ids) const;

    // The commands with a key: no key is on two of them.
    std::vector<std::pair<QKeySequence, cmd::TCommandId>> Keys() const;

private:
    QWidget* m_owner;
    std::array<QAction*, cmd::kCommandCount> m_actions{};
    std::array<std::function<void()>, cmd::kCommandCount> m_executes;
    std::array<std::function<bool()>, cmd::kCommandCount> m_enabled;
    struct TSubjectScope;
    // The view a command runs for, while it runs; a view closed meanwhile
    // leaves the command none.
    bool m_forSubject = false;
    QPointer<QObject> m_subject;
    std::vector<std::function<void()>> m_updates;
    std::function<QObject*()> m_activeView;
};

// Gives each item of the menu and of its submenus that has no mnemonic
// one of its own letters that no other item there has, a word's first
// letter when one is free, as the desktop's menus do; the caption's words
// stay as written. Run again when the menu is refilled.
void AssignMnemonics(QMenu* menu);
// The mnemonic letter of a caption, lower case; none: 0.
QChar MnemonicOf(const QString& caption);

} // namespace pavilo
