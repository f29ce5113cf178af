/*
 * Registers five navigation commands with the registry and keeps their enabled state and hints
 * current through the registry's update hook. Back, forward and home find their target with
 * ShowStepTarget from the host's current node and root, while stop and refresh act only while the
 * host reports a browser. The host owns the show's state; this object only asks it and tells it
 * where to go.
 */
#include "playback/ui/NavigationCommands.h"

#include <QApplication>

#include "model/ContentNodes.h"
#include "gui/CommandRegistry.h"
#include "gui/ShownText.h"
#include "gui/ThemeIcon.h"

namespace pavilo {

TNavigationCommands::TNavigationCommands(INavigationHost& host, TCommandRegistry& commands)
    : m_host(host), m_commands(commands)
{
    // Every lambda captures this, so the registry must not run these commands or the update hook
    // after this object is gone.
    commands.Add(cmd::WebBack, tr("Back"), {}, [this] { Go(ssBack); })
        ->setIcon(ThemeIcon("go-previous", QStyle::SP_ArrowBack));
    commands.Add(cmd::WebForward, tr("Forward"), {}, [this] { Go(ssForward); })
        ->setIcon(ThemeIcon("go-next", QStyle::SP_ArrowForward));
    commands.Add(cmd::WebStop, tr("Stop"), {}, [this] { Stop(); })
        ->setIcon(ThemeIcon("process-stop", QStyle::SP_BrowserStop));
    commands.Add(cmd::WebRefresh, tr("Refresh"), {}, [this] { Refresh(); })
        ->setIcon(ThemeIcon("view-refresh", QStyle::SP_BrowserReload));
    commands.Add(cmd::WebHome, tr("Home"), {}, [this] { Go(ssHome); })
        ->setIcon(ThemeIcon("go-home", QStyle::SP_DirHomeIcon));
    commands.AddUpdate([this] { update(); });
}

void TNavigationCommands::Go(TShowStep step)
{
    // A step with no target, such as forward on the last page, does nothing.
    if (TNode* target = ShowStepTarget(step, m_host.ShowNode(), m_host.ShowRoot()))
        m_host.ShowGoTo(target);
}

void TNavigationCommands::Stop()
{
    if (m_host.ShowHasBrowser())
        m_host.ShowStop();
}

void TNavigationCommands::Refresh()
{
    if (m_host.ShowHasBrowser())
        m_host.ShowRefresh();
}

void TNavigationCommands::update()
{
    TNode* current = m_host.ShowNode();
    TNode* root = m_host.ShowRoot();
    // Each step's target names the command's hint: "Go to <title>".
    auto hint = [&](cmd::TCommandId id, TShowStep step, const char* plain) {
        TNode* target = ShowStepTarget(step, current, root);
        QAction* action = m_commands.Action(id);
        // The same ShowStepTarget call that Go uses decides the enabled state, so a command is
        // enabled exactly when Go would move.
        action->setEnabled(target != nullptr);
        const auto* content = dynamic_cast<const TPVNode*>(target);
        // A target that is not a TPVNode has no title to show, so the fixed hint is translated at
        // run time instead.
        action->setToolTip(content ? tr("Go to %1").arg(ShownText(content->Title())) : tr(plain));
    };
    hint(cmd::WebBack, ssBack, QT_TR_NOOP("Go back"));
    hint(cmd::WebForward, ssForward, QT_TR_NOOP("Go forward"));
    hint(cmd::WebHome, ssHome, QT_TR_NOOP("Go to start"));
    const bool browser = m_host.ShowHasBrowser();
    m_commands.Action(cmd::WebStop)->setEnabled(browser);
    m_commands.Action(cmd::WebRefresh)->setEnabled(browser);
}

} // namespace pavilo
