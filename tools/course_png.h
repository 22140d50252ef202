// Hole pictures to and from PNG files, so that holes can be painted in any image editor.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/console.h"

namespace course {

// A 320x200 picture as an indexed PNG whose four entries are the colours of the palette.
void writePicturePng(const std::filesystem::path& path, const con::FrameBuffer& frame, int palette);

// A 320x200 PNG as pixel values 0-3. An indexed PNG whose pixels use entries 0-3 only is taken
// as it is; any other is matched pixel by pixel to the nearest of the four colours of the
// palette (0 or 1; without one, of the palette that fits the whole picture better).
// Throws std::runtime_error with a clear message.
con::FrameBuffer readPicturePng(const std::filesystem::path& path, std::optional<int> palette = {});

// The colour the console shows for a pixel value of a hole screen (background 1, blue).
std::uint32_t holeColour(int palette, int pixel);

}  // namespace course
