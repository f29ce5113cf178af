/*
 * Maps a Qt key code to the player command it runs, by a linear search of a fixed table. Several
 * keys share each command, and a key missing from the table gives no command.
 */
#include "playback/ui/ShowKeys.h"

#include <Qt>

#include <utility>

namespace pavilo {

namespace {

constexpr std::pair<int, cmd::TCommandId> kShowKeys[] = {
    {Qt::Key_Backspace, cmd::WebBack},   {Qt::Key_P, cmd::WebBack},          {Qt::Key_PageUp, cmd::WebBack},
    {Qt::Key_Left, cmd::WebBack},        {Qt::Key_Up, cmd::WebBack},         {Qt::Key_Return, cmd::WebForward},
    {Qt::Key_Enter, cmd::WebForward},    {Qt::Key_Space, cmd::WebForward},   {Qt::Key_N, cmd::WebForward},
    {Qt::Key_PageDown, cmd::WebForward}, {Qt::Key_Right, cmd::WebForward},   {Qt::Key_Down, cmd::WebForward},
    {Qt::Key_Escape, cmd::WebStop},      {Qt::Key_S, cmd::WebStop},          {Qt::Key_Home, cmd::WebHome},
    {Qt::Key_H, cmd::WebHome},           {Qt::Key_R, cmd::WebRefresh},       {Qt::Key_F5, cmd::WebRefresh},
};

} // namespace

std::optional<cmd::TCommandId> ShowCommandOfKey(int key)
{
    // Each key appears once in the table, so the order of its entries does not change any result.
    for (const auto& [k, command] : kShowKeys)
        if (k == key)
            return command;
    return std::nullopt;
}

} // namespace pavilo
