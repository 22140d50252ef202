// A hole as the game shows it at its first stroke, without playing: the picture, the title
// row, the panel, the flag, and the ball on the tee.
#pragma once

#include <filesystem>

#include "platform/screen_state.h"

namespace course {

// The screen of hole `hole` of the course in DISK at its first "Select Club:", set up by the
// game's own code, with the ball marker drawn on the tee. Throws std::runtime_error when the
// game does not get there (a missing picture: the game's own message).
con::ScreenState previewScreen(const std::filesystem::path& disk, int hole);

}  // namespace course
