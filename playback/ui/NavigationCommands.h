#pragma once
// The navigation commands (back, forward, home in show order; stop and
// refresh of the page shown) with their hints. They act on a host that says
// where the show stands; the main window is one, the player the next.

#include <QCoreApplication>

#include "web/ShowOrder.h"

namespace pavilo {

class TCommandRegistry;
class TNode;

class INavigationHost {
public:
    virtual ~INavigationHost() = default;
    // The node the show stands at, or none, and the root it plays.
    virtual TNode* ShowNode() = 0;
    virtual TNode* ShowRoot() = 0;
    // Makes node the one the show stands at.
    virtual void ShowGoTo(TNode* node) = 0;
    // Whether a browser shows the page, which Stop and Refresh act on.
    virtual bool ShowHasBrowser() = 0;
    virtual void ShowStop() = 0;
    // Composes the page again and reloads it.
    virtual void ShowRefresh() = 0;
};

class TNavigationCommands {
    Q_DECLARE_TR_FUNCTIONS(TNavigationCommands)

public:
    // Adds WebBack, WebForward, WebHome, WebStop and WebRefresh.
    TNavigationCommands(INavigationHost& host, TCommandRegistry& commands);

    void Go(TShowStep step);
    void Stop();
    void Refresh();

private:
    void update();

    INavigationHost& m_host;
    TCommandRegistry& m_commands;
};

} // namespace pavilo
