/*
 * Keeps one QAction per command id, parented to the owner widget, with the function it runs and an
 * optional enabled test. Enabled and Run judge a command against a context: the view passed in,
 * held for the call by TSubjectScope, or else the active-view callback's result. Context commands
 * forward to the view's own action of the same id, and Update runs stored refresh functions.
 * Mnemonic helpers add & keys to menu captions.
 */
#include "gui/CommandRegistry.h"

#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include <cassert>

namespace pavilo {

TCommandRegistry::TCommandRegistry(QWidget* owner) : m_owner(owner) {}

QAction* TCommandRegistry::Add(cmd::TCommandId id, const QString& caption, const QKeySequence& key,
                               std::function<void()> execute)
{
    assert(!m_actions[id] && "a command is built once");
    auto* action = new QAction(caption, m_owner);
    const std::string_view name = cmd::CommandName(id);
    action->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    if (!key.isEmpty())
        action->setShortcut(key);
    // With no execute the action has no handler, and Enabled reports the command as off.
    if (execute)
        QObject::connect(action, &QAction::triggered, m_owner, [execute] { execute(); });
    m_executes[id] = std::move(execute);
    m_owner->addAction(action);
    m_actions[id] = action;
    return action;
}

QAction* TCommandRegistry::Action(cmd::TCommandId id) const
{
    assert(id < cmd::kCommandCount && m_actions[id] && "every command is built at start");
    return m_actions[id];
}

QAction* TCommandRegistry::AddContextCommand(cmd::TCommandId id, const QString& caption, const QKeySequence& key)
{
    // The window's action only forwards: it triggers the context's action for this id when one
    // exists and is enabled, so the view keeps the real handler.
    QAction* action = Add(id, caption, key, [this, id] {
        if (QAction* own = ContextAction(id); own && own->isEnabled())
            own->trigger();
    });
    SetEnabledWhen(id, [this, id] {
        QAction* own = ContextAction(id);
        return own && own->isEnabled();
    });
    // Run by Update: enabled comes from the test above, and the action is checkable only while the
    // view's action is, then mirroring its check.
    AddUpdate([this, id] {
        QAction* frame = Action(id);
        frame->setEnabled(m_enabled[id]());
        // A view's switch (a grid, a source view) shows as the view has it.
        QAction* own = ContextAction(id);
        frame->setCheckable(own && own->isCheckable());
        if (own && own->isCheckable())
            frame->setChecked(own->isChecked());
    });
    return action;
}

QAction* TCommandRegistry::Find(cmd::TCommandId id) const
{
    return id < cmd::kCommandCount ? m_actions[id] : nullptr;
}

ICommandContext* TCommandRegistry::Context() const
{
    // Inside a scope the subject decides even when null, so a call for one view never falls back
    // to the active view.
    if (m_forSubject)
        return dynamic_cast<ICommandContext*>(m_subject.data());
    return m_activeView ? dynamic_cast<ICommandContext*>(m_activeView()) : nullptr;
}

QAction* TCommandRegistry::ContextAction(cmd::TCommandId id) const
{
    ICommandContext* context = Context();
    return context ? context->ContextAction(id) : nullptr;
}

void TCommandRegistry::SetEnabledWhen(cmd::TCommandId id, std::function<bool()> enabled)
{
    m_enabled[id] = std::move(enabled);
}

// Sets the subject for its lifetime and restores the one before on exit, so nested Enabled and Run
// calls unwind to their callers' contexts.
struct TCommandRegistry::TSubjectScope {
    TSubjectScope(TCommandRegistry& registry, ICommandContext* context)
        : Registry(registry), WasForSubject(registry.m_forSubject), Was(registry.m_subject)
    {
        registry.m_forSubject = true;
        registry.m_subject = dynamic_cast<QObject*>(context);
    }
    ~TSubjectScope()
    {
        Registry.m_forSubject = WasForSubject;
        Registry.m_subject = Was;
    }
    TCommandRegistry& Registry;
    bool WasForSubject;
    QPointer<QObject> Was;
};

bool TCommandRegistry::Enabled(cmd::TCommandId id, ICommandContext* context)
{
    // An id never added, or added without an execute function, is always off.
    if (!Find(id) || !m_executes[id])
        return false;
    const TSubjectScope scope(*this, context);
    // No test means enabled. Enabled(EditCopy, nullptr) makes Context() null during the test
    // instead of falling back to the active view.
    return !m_enabled[id] || m_enabled[id]();
}

bool TCommandRegistry::Run(cmd::TCommandId id, ICommandContext* context)
{
    if (!Enabled(id, context))
        return false;
    // The command may run dialogs with event loops of their own; the
    // context stays its view's until it returns.
    const TSubjectScope scope(*this, context);
    m_executes[id]();
    return true;
}

void TCommandRegistry::AddUpdate(std::function<void()> update)
{
    m_updates.push_back(std::move(update));
}

void TCommandRegistry::Update() const
{
    for (const std::function<void()>& update : m_updates)
        update();
}

void TCommandRegistry::Fill(QWidget* menuOrToolbar, std::initializer_list<cmd::TCommandId> ids) const
{
    for (cmd::TCommandId id : ids) {
        if (auto* menu = qobject_cast<QMenu*>(menuOrToolbar))
            id == kSeparator ? void(menu->addSeparator()) : menu->addAction(Action(id));
        else if (auto* bar = qobject_cast<QToolBar*>(menuOrToolbar))
            id == kSeparator ? void(bar->addSeparator()) : bar->addAction(Action(id));
    }
}

std::vector<std::pair<QKeySequence, cmd::TCommandId>> TCommandRegistry::Keys() const
{
    std::vector<std::pair<QKeySequence, cmd::TCommandId>> keys;
    // One entry per shortcut, so an action with two shortcuts appears twice; ids never added are
    // skipped.
    for (int id = 0; id < cmd::kCommandCount; ++id)
        if (m_actions[id])
            for (const QKeySequence& key : m_actions[id]->shortcuts())
                keys.emplace_back(key, cmd::TCommandId(id));
    return keys;
}

// Gives the lowered character after the first single &, where "&&" is a literal ampersand. "Save
// &&&As" skips the pair and returns 'a'.
QChar MnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toLower();
        ++i; // "&&" is an ampersand shown
    }
    return {};
}

void AssignMnemonics(QMenu* menu)
{
    const QList<QAction*> items = menu->actions();
    QString used;
    for (const QAction* item : items)
        if (const QChar taken = MnemonicOf(item->text()); !taken.isNull())
            used += taken;
    for (QAction* item : items) {
        if (QMenu* sub = item->menu())
            AssignMnemonics(sub);
        const QString text = item->text();
        if (item->isSeparator() || text.isEmpty() || !MnemonicOf(text).isNull())
            continue;
        // A word's first letter first, then any letter or digit of it.
        qsizetype at = -1;
        // Pass 0 takes an unused letter or digit that starts a word, pass 1 any unused one. With
        // 's' taken, "Save As" becomes "Save &As" in pass 0.
        for (int pass = 0; pass < 2 && at < 0; ++pass) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
                if (c.isLetterOrNumber() && (pass == 1 || wordStart) && c != u'&' && !used.contains(c.toLower()) &&
                    (i == 0 || text[i - 1] != u'&')) {
                    at = i;
                    break;
                }
            }
        }
        if (at < 0)
            continue;
        // Recorded at once so later items in this menu cannot take the same key.
        used += text[at].toLower();
        item->setText(text.left(at) + u'&' + text.mid(at));
    }
}

} // namespace pavilo
