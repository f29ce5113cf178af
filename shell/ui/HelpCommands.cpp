#include "shell/ui/HelpCommands.h"

#include <QApplication>
#include <QStyle>

#include "gui/CommandRegistry.h"
#include "gui/HelpWindow.h"
#include "gui/ThemeIcon.h"
#include "shell/ui/AboutDlg.h"
#include "shell/ui/FileCommands.h"

namespace pavilo {

THelpCommands::THelpCommands(TCommandRegistry& commands, TSettingsStore& store, TFileCommands& files,
                             QWidget* owner)
    : m_commands(commands), m_store(store), m_files(files), m_owner(owner)
{
    // Add returns the registered action, so the icon is set on the command itself; the lambdas
    // hold the store by reference, so it must outlive the registry's actions.
    commands.Add(cmd::HelpContents, tr("&Contents"), QKeySequence(Qt::Key_F1),
                 [&store] { ShowHelp(store, hrContents); })
        ->setIcon(ThemeIcon("help-contents", QStyle::SP_DialogHelpButton));
    commands.Add(cmd::HelpIndex, tr("&Index"), {}, [&store] { ShowHelp(store, hrIndex); });
    commands.Add(cmd::HelpSearch, tr("Search"), {}, [&store] { ShowHelp(store, hrSearch); });
    // Captures this, so the about box is made on the first trigger, not here.
    commands.Add(cmd::HelpAbout, tr("About..."), {}, [this] { AboutBox().ShowAbout(); });
}

// Defaulted here, where TAboutDlg is complete, so the unique_ptr can delete it.
THelpCommands::~THelpCommands() = default;

TAboutDlg& THelpCommands::AboutBox()
{
    if (!m_about) {
        m_about = std::make_unique<TAboutDlg>(m_store, m_owner);
        // Each link name maps to one command; any other string does nothing, and a triggered
        // action that is disabled does nothing either.
        m_about->OnAction = [this](const QString& action) {
            if (action == QLatin1String("newpres"))
                m_commands.Action(cmd::FileNew)->trigger();
            else if (action == QLatin1String("newtool"))
                m_commands.Action(cmd::FileNewToolbox)->trigger();
            else if (action == QLatin1String("openpres"))
                m_files.Open(1);
            else if (action == QLatin1String("opentool"))
                m_files.Open(2);
            else if (action == QLatin1String("install"))
                m_commands.Action(cmd::FileImport)->trigger();
        };
    }
    return *m_about;
}

} // namespace pavilo
