#include "shell/ui/HelpCommands.h"

#include <QApplication>
#include <QStyle>

#include "shell/ui/CommandRegistry.h"
#include "shell/ui/HelpWindow.h"
#include "shell/ui/ThemeIcon.h"

namespace pavilo {

void AddHelpCommands(TCommandRegistry& commands, TSettingsStore& store, std::function<void()> about)
{
    commands.Add(cmd::HelpContents, CommandText("&Contents"), QKeySequence(Qt::Key_F1),
                 [&store] { ShowHelp(store, hrContents); })
        ->setIcon(ThemeIcon("help-contents", QStyle::SP_DialogHelpButton));
    commands.Add(cmd::HelpIndex, CommandText("&Index"), {}, [&store] { ShowHelp(store, hrIndex); });
    commands.Add(cmd::HelpSearch, CommandText("Search"), {}, [&store] { ShowHelp(store, hrSearch); });
    commands.Add(cmd::HelpAbout, CommandText("About..."), {}, std::move(about));
}

} // namespace pavilo
