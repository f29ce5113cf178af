#pragma once
// The view commands: the presentation's "Preview" and "Notes" pages,
// properties, the layout of the active view host ("Change View"
// and its menu of panes), the Window menu's list of toolboxes and tool tabs,
// and closing a floating structure tree.

#include <QCoreApplication>

#include "gui/CommandIds.h"

class QAction;
class QMenu;
class QWidget;

namespace pavilo {

class TCommandRegistry;
class TMainForm;

class TViewCommands {
    Q_DECLARE_TR_FUNCTIONS(TViewCommands)

public:
    // Adds the view and window commands to the registry with their handlers.
    TViewCommands(TMainForm& form, TCommandRegistry& commands);

    // Shows the presentation's "Preview" or "Notes" page with its view, the
    // presentation becoming the active view host.
    void ShowPreview();
    void ShowNotes();
    // The "Editor" page: the presentation's current page edited where it is.
    void ShowEditor();
    // The panes menu of "Change View", checked as the active host shows.
    QMenu* ViewMenu() const { return m_viewMenu; }
    // Ends the Window menu with its list of toolboxes, each with its tool
    // tabs, after a separator of the list's own; the list is made anew as
    // the menu shows.
    void AddWindowList(QMenu* window);

private:
    void showPresentationPage(int page, cmd::TCommandId command, QWidget* view);
    void showProperties();
    void changeView();
    void fillViewMenu();
    void setLayoutFromChecks();
    void closePresentation();
    void fillWindowList(QMenu* window);
    void update();

    TMainForm& m_form;
    TCommandRegistry& m_commands;
    QMenu* m_viewMenu = nullptr;
    // Where the Window menu's list begins; the list runs to the menu's end.
    QAction* m_windowList = nullptr;
};

} // namespace pavilo
