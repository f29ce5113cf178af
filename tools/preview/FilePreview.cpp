/*
 * Maps a file name to the kind of preview the open dialog shows, and each sound player mode to its
 * caption and button state. PreviewKindOf reads the extension after the last dot, while
 * SoundModeView is a fixed table keyed by mode.
 */
#include "tools/preview/FilePreview.h"

#include <array>

#include "base/AsciiCase.h"
#include "base/Translatable.h"

namespace pavilo {

TPreviewKind PreviewKindOf(std::string_view fileName)
{
    if (fileName.empty())
        return TPreviewKind::None;
    const size_t dot = fileName.rfind('.');
    const size_t slash = fileName.find_last_of("/\\");
    // A dot before the last folder separator belongs to a folder, so "old.v2/clip" has no
    // extension and falls back to a picture.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return TPreviewKind::Picture;
    // The extension keeps its dot: "Clip.Mp4" gives ".Mp4", which matches ".MP4" ignoring case and
    // yields Video.
    const std::string_view ext = fileName.substr(dot);
    static constexpr std::array<std::string_view, 10> videos = {".AVI", ".MPG", ".MPEG", ".MP4", ".M4V",
                                                                ".MKV", ".WEBM", ".OGV", ".MOV", ".WMV"};
    static constexpr std::array<std::string_view, 7> sounds = {".WAV", ".MP3", ".OGG", ".OGA", ".FLAC", ".OPUS", ".M4A"};
    for (std::string_view v : videos)
        if (EqualsIgnoringCase(ext, v))
            return TPreviewKind::Video;
    for (std::string_view s : sounds)
        if (EqualsIgnoringCase(ext, s))
            return TPreviewKind::Sound;
    return TPreviewKind::Picture;
}

TSoundModeView SoundModeView(TSoundMode mode)
{
    switch (mode) {
    case TSoundMode::NotReady:
        return {PAVILO_TRANSLATE_NOOP("pavilo::TOpenShowDialog", "Not ready"), true, 0};
    case TSoundMode::Stopped:
        return {PAVILO_TRANSLATE_NOOP("pavilo::TOpenShowDialog", "Stopped"), true, sbPlay};
    case TSoundMode::Playing:
        return {PAVILO_TRANSLATE_NOOP("pavilo::TOpenShowDialog", "Playing"), true, sbPause | sbStop};
    case TSoundMode::Recording:
        // Recording and Seeking report ChangesButtons false, so the player's buttons keep whatever
        // they showed before.
        return {PAVILO_TRANSLATE_NOOP("pavilo::TOpenShowDialog", "Recording"), false, 0};
    case TSoundMode::Seeking:
        return {PAVILO_TRANSLATE_NOOP("pavilo::TOpenShowDialog", "Seeking"), false, 0};
    case TSoundMode::Paused:
        return {PAVILO_TRANSLATE_NOOP("pavilo::TOpenShowDialog", "Paused"), true, sbPlay | sbStop};
    case TSoundMode::Open:
        return {PAVILO_TRANSLATE_NOOP("pavilo::TOpenShowDialog", "Open"), true, 0};
    }
    // Reached only for a value outside the enumerators, and it reads as Not ready.
    return {PAVILO_TRANSLATE_NOOP("pavilo::TOpenShowDialog", "Not ready"), true, 0};
}

} // namespace pavilo
