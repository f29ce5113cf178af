/*
 * Checks the show's key table: ShowCommandOfKey must turn each listed Qt key into its command, so
 * several keys share one command (Right, Space, PageDown, N and Return all move forward), and any
 * key outside the table must give no command at all.
 */
#include <gtest/gtest.h>

#include <Qt>

#include "playback/ui/ShowKeys.h"

namespace pavilo {
namespace {

TEST(ShowKeysTest, EachKeyRunsItsCommand)
{
    const std::pair<int, std::optional<cmd::TCommandId>> cases[] = {
        {Qt::Key_Right, cmd::WebForward}, {Qt::Key_Space, cmd::WebForward}, {Qt::Key_PageDown, cmd::WebForward},
        {Qt::Key_N, cmd::WebForward},     {Qt::Key_Return, cmd::WebForward}, {Qt::Key_Left, cmd::WebBack},
        {Qt::Key_Backspace, cmd::WebBack}, {Qt::Key_P, cmd::WebBack},       {Qt::Key_Escape, cmd::WebStop},
        {Qt::Key_S, cmd::WebStop},        {Qt::Key_Home, cmd::WebHome},     {Qt::Key_H, cmd::WebHome},
        {Qt::Key_F5, cmd::WebRefresh},    {Qt::Key_R, cmd::WebRefresh},
        // The presenter's own keys and the rest are not the table's.
        {Qt::Key_B, std::nullopt},        {Qt::Key_W, std::nullopt},        {Qt::Key_5, std::nullopt},
        {Qt::Key_Tab, std::nullopt},      {Qt::Key_F1, std::nullopt},
    };
    // Streaming the key into the failure message names the failing row, since several keys expect
    // the same command.
    for (const auto& [key, command] : cases)
        EXPECT_EQ(ShowCommandOfKey(key), command) << "key " << key;
}

} // namespace
} // namespace pavilo
