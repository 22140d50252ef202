// PNG files in memory, over zlib alone: the build for Windows has no libpng. Decoding takes
// every kind of PNG (grey, RGB, indexed, with alpha, 1 to 16 bits, interlaced) and checks what
// it reads; encoding writes 8-bit RGB or indexed pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace con::png {

// A picture decoded to 8 bits a channel, as libpng's expand and strip_16 give it (the high
// byte of a 16-bit sample; a grey of fewer bits spread over 0-255).
struct Decoded {
    std::uint32_t width = 0, height = 0;
    bool indexed = false;
    std::vector<std::uint32_t> table;  // indexed: the entries as 0xRRGGBB
    std::vector<std::uint8_t> index;   // indexed: one byte a pixel
    std::vector<std::uint8_t> rgba;    // every picture: four bytes a pixel, alpha 255 if none
};

// Largest side taken: far beyond any picture of the game, small enough that a crafted header
// cannot ask for gigabytes.
constexpr std::uint32_t MAX_SIDE = 16384;

// Throws std::runtime_error with a short reason ("not a PNG file", "the data is damaged").
Decoded decode(std::string_view bytes);

// Rows of `width` pixels, three bytes a pixel (RGB) or one (an index into `table`, at most
// 256 entries of 0xRRGGBB).
std::string encodeRgb(std::uint32_t width, std::uint32_t height,
                      const std::vector<std::uint8_t>& rgb);
std::string encodeIndexed(std::uint32_t width, std::uint32_t height,
                          const std::vector<std::uint32_t>& table,
                          const std::vector<std::uint8_t>& index);

}  // namespace con::png
