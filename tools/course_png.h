// Hole pictures to and from PNG files, so that holes can be painted in any image editor.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace course {

// A pixel further than this (RGB distance, 0-255 a channel) from the nearest of the four
// colours is reported: a painted shade or an edge smoothed by the editor. Halfway between
// the two nearest colours of a palette (red and brown, 85 apart) is well beyond it.
constexpr int FAR_OFF_DISTANCE = 24;
// The first far-off pixels named in the report.
constexpr std::size_t FAR_OFF_SHOWN = 5;
// A 320x200 PNG is far smaller; a larger file is refused unread.
constexpr std::size_t MAX_PNG_BYTES = 8u << 20;

// A picture as an indexed PNG whose four entries are the colours of the palette, in memory.
std::string encodePicturePng(const con::FrameBuffer& frame, int palette);
// The same written to a file (complete or not at all). Throws std::runtime_error.
void writePicturePng(const std::filesystem::path& path, const con::FrameBuffer& frame, int palette);

// Any RGB image as a PNG in memory (the analysis maps).
std::string encodeRgbPng(int width, int height, const std::vector<std::uint32_t>& pixels);

// A PNG read as a hole picture.
struct PictureImport {
    con::FrameBuffer frame{};
    int palette = 0;    // the palette whose colours the pixels were matched to
    bool asIs = false;  // an indexed PNG with export's own table: its pixel numbers are taken
    long farOff = 0;    // pixels of rows 8-199 further than FAR_OFF_DISTANCE from all four
    std::vector<std::array<int, 2>> firstFarOff;  // the first FAR_OFF_SHOWN of them, row by row
};

// A 320x200 PNG of any kind. Every pixel is taken by its colour (an indexed PNG's through its
// table) as the nearest of the four colours of the palette: the one given, else the one that
// fits the picture better. Only an indexed PNG whose table is exactly export's (four entries,
// the colours of palette 0 or 1 in order) is taken as it is. The file must be a regular file
// of at most MAX_PNG_BYTES. Throws std::runtime_error with a clear message.
PictureImport importPicturePng(const std::filesystem::path& path, std::optional<int> palette = {});
con::FrameBuffer readPicturePng(const std::filesystem::path& path, std::optional<int> palette = {});

// "3 pixels are far from the four colours of palette 0, the first at (10, 20), ..."; empty
// when there are none.
std::string farOffReport(const PictureImport& picture);

// The colour the console shows for a pixel value of a hole screen (background 1, blue).
std::uint32_t holeColour(int palette, int pixel);

}  // namespace course
