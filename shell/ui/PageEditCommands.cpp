#include "shell/ui/PageEditCommands.h"

#include "gui/CommandRegistry.h"

namespace pavilo {

void AddPageEditCommands(TCommandRegistry& commands)
{
    commands.AddContextCommand(cmd::InsertImage, CommandText("Image"));
    commands.AddContextCommand(cmd::InsertTextbox, CommandText("Textbox"));
    commands.AddContextCommand(cmd::InsertHyperlink, CommandText("Hyperlink"));
    commands.AddContextCommand(cmd::InsertTable, CommandText("Table"));
}

} // namespace pavilo
