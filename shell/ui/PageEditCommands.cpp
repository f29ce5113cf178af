/*
 * Registers the page editor's context commands in the command registry: six insert commands, nine
 * positioning commands and a source view. Each gets a caption translated in the TPageEditCommands
 * context and a theme icon, with the standard file icon as fallback.
 */
#include "shell/ui/PageEditCommands.h"

#include <QCoreApplication>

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
    // QT_TRANSLATE_NOOP only marks each caption for extraction and keeps the English text in the
    // table. The lookup below must use the same context string, or the captions stay untranslated.
    const TEntry entries[] = {
        {cmd::InsertImage, QT_TRANSLATE_NOOP("TPageEditCommands", "Image"), "insert-image"},
        {cmd::InsertTextbox, QT_TRANSLATE_NOOP("TPageEditCommands", "Textbox"), "insert-text-frame"},
        {cmd::InsertHyperlink, QT_TRANSLATE_NOOP("TPageEditCommands", "Hyperlink"), "insert-link"},
        {cmd::InsertTable, QT_TRANSLATE_NOOP("TPageEditCommands", "Table"), "insert-table"},
        {cmd::InsertMovie, QT_TRANSLATE_NOOP("TPageEditCommands", "Movie"), "video-x-generic"},
        {cmd::InsertJump, QT_TRANSLATE_NOOP("TPageEditCommands", "Jump"), "go-jump"},
        {cmd::PositionAbsolute, QT_TRANSLATE_NOOP("TPageEditCommands", "Make &Absolute"), "transform-move"},
        {cmd::PositionFront, QT_TRANSLATE_NOOP("TPageEditCommands", "Bring to &Front"), "object-order-front"},
        {cmd::PositionBack, QT_TRANSLATE_NOOP("TPageEditCommands", "Send to &Back"), "object-order-back"},
        {cmd::PositionForward, QT_TRANSLATE_NOOP("TPageEditCommands", "Bring Forward"), "object-order-raise"},
        {cmd::PositionBackward, QT_TRANSLATE_NOOP("TPageEditCommands", "Send Backward"), "object-order-lower"},
        {cmd::PositionAboveText, QT_TRANSLATE_NOOP("TPageEditCommands", "Bring Above Text"), "layer-top"},
        {cmd::PositionBelowText, QT_TRANSLATE_NOOP("TPageEditCommands", "Send Below Text"), "layer-bottom"},
        {cmd::PositionSnapToGrid, QT_TRANSLATE_NOOP("TPageEditCommands", "Snap to &Grid"), "show-grid"},
        {cmd::PositionShowDetails, QT_TRANSLATE_NOOP("TPageEditCommands", "ShowDetails"), "view-visible"},
        {cmd::ViewSource, QT_TRANSLATE_NOOP("TPageEditCommands", "&Source"), "text-html"},
    };
    // AddContextCommand returns the new action, and the icon is set on it directly.
    for (const TEntry& e : entries)
        commands.AddContextCommand(e.Id, QCoreApplication::translate("TPageEditCommands", e.Caption))
            ->setIcon(ThemeIcon(e.Icon, QStyle::SP_FileIcon));
}

} // namespace pavilo
