#include "shell/ui/HelpCommands.h"

#include <QApplication>
#include <QStyle>

#include "shell/ui/CommandRegistry.h"
#include "shell/ui/ThemeIcon.h"

namespace pavilo {

void AddHelpCommands(TCommandRegistry& commands, std::function<void()> about)
{
    commands.Add(cmd::HelpContents, CommandText("&Contents"), QKeySequence(Qt::Key_F1), [] {})
        ->setIcon(ThemeIcon("help-contents", QStyle::SP_DialogHelpButton));
    commands.Add(cmd::HelpIndex, CommandText("&Index"), {}, [] {});
    commands.Add(cmd::HelpSearch, CommandText("Search"), {}, [] {});
    commands.Add(cmd::HelpAbout, CommandText("About..."), {}, std::move(about));
}

} // namespace pavilo
