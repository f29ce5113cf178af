#pragma once
// What the open dialog previews for a file, and the sound player's modes
// with the caption and buttons each shows.

#include <string_view>

namespace pavilo {

enum class TPreviewKind { None = 0, Picture = 1, Video = 2, Sound = 3 };

// By the file's extension, compared without regard to case: ".avi", ".mpg"
// and ".mpeg" (and the other movie formats the media engine plays) are a
// video, ".wav" (and the other sound formats) a sound, anything else a
// picture. An empty name previews nothing.
TPreviewKind PreviewKindOf(std::string_view fileName);

enum class TSoundMode { NotReady = 0, Stopped = 1, Playing = 2, Recording = 3, Seeking = 4, Paused = 5, Open = 6 };

enum TSoundButton : int { sbPlay = 1, sbPause = 2, sbStop = 4 };

struct TSoundModeView {
    const char* Caption;
    bool ChangesButtons; // false: the buttons stay as they are
    int Buttons;         // TSoundButton bits
};

TSoundModeView SoundModeView(TSoundMode mode);

} // namespace pavilo
