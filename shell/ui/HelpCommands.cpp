#include "shell/ui/HelpCommands.h"

#include <QApplication>
#include <QStyle>

#include "shell/ui/CommandRegistry.h"
#include "shell/ui/ThemeIcon.h"

namespace pavilo {

void AddHelpCommands(TCommandRegistry& commands)
{
    auto tr = [](const char* text) { return QApplication::translate("TMainForm", text); };
    commands.Add(cmd::HelpContents, tr("&Contents"), QKeySequence(Qt::Key_F1), [] {})
        ->setIcon(ThemeIcon("help-contents", QStyle::SP_DialogHelpButton));
    commands.Add(cmd::HelpIndex, tr("&Index"), {}, [] {});
    commands.Add(cmd::HelpSearch, tr("Search"), {}, [] {});
    commands.Add(cmd::HelpAbout, tr("About..."), {}, [] {});
}

} // namespace pavilo
