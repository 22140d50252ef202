// The tool's PNG files decoded and encoded: with libpng (course_png_libpng.cpp) where the
// system has it, else with the platform's own codec (course_png_codec.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace course {

struct Decoded {
    std::vector<std::uint8_t> rgb;     // 3 bytes a pixel
    std::vector<std::uint8_t> index;   // indexed files only
    std::vector<std::uint32_t> table;  // indexed files only: the entries as 0xRRGGBB
    bool indexed = false;
};

// A 320x200 PNG file of at most MAX_PNG_BYTES, alpha dropped, 16 bits cut to 8. Throws
// std::runtime_error naming the path.
Decoded decodePngFile(const std::filesystem::path& path);

// 8-bit RGB (three bytes a pixel) or, with a table, indexed (one byte a pixel).
std::string encodePng(int width, int height, const std::vector<std::uint32_t>* table,
                      const std::vector<std::uint8_t>& pixels);

}  // namespace course
