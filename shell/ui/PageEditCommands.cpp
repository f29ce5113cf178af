#include "shell/ui/PageEditCommands.h"

#include "gui/CommandRegistry.h"
#include "gui/ThemeIcon.h"

namespace pavilo {

void AddPageEditCommands(TCommandRegistry& commands)
{
    struct TEntry {
        cmd::TCommandId Id;
        const char* Caption;
        const char* Icon;
    };
    const TEntry entries[] = {
        {cmd::InsertImage, "Image", "insert-image"},
        {cmd::InsertTextbox, "Textbox", "insert-text-frame"},
        {cmd::InsertHyperlink, "Hyperlink", "insert-link"},
        {cmd::InsertTable, "Table", "insert-table"},
        {cmd::InsertMovie, "Movie", "video-x-generic"},
        {cmd::InsertJump, "Jump", "go-jump"},
        {cmd::PositionAbsolute, "Make &Absolute", "transform-move"},
        {cmd::PositionFront, "Bring to &Front", "object-order-front"},
        {cmd::PositionBack, "Send to &Back", "object-order-back"},
        {cmd::PositionForward, "Bring Forward", "object-order-raise"},
        {cmd::PositionBackward, "Send Backward", "object-order-lower"},
        {cmd::PositionAboveText, "Bring Above Text", "layer-top"},
        {cmd::PositionBelowText, "Send Below Text", "layer-bottom"},
        {cmd::PositionSnapToGrid, "Snap to &Grid", "show-grid"},
        {cmd::PositionShowDetails, "ShowDetails", "view-visible"},
        {cmd::ViewSource, "&Source", "text-html"},
    };
    for (const TEntry& e : entries)
        commands.AddContextCommand(e.Id, CommandText(e.Caption))->setIcon(ThemeIcon(e.Icon, QStyle::SP_FileIcon));
}

} // namespace pavilo
