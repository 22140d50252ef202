// Decoding and encoding the tool's PNG files with the platform's own codec (no libpng).
#include <stdexcept>

#include "course_files.h"
#include "course_png.h"
#include "course_png_native.h"
#include "platform/console.h"
#include "platform/media/png_codec.h"

namespace course {

namespace fs = std::filesystem;

// Returns rgb for any kind of PNG, and index and table besides when it is indexed. It does not
// check the indices against the table; decode in course_png.cpp does that.
Decoded decodePngFile(const fs::path& path) {
    const FileRead file = readRegularFile(path, MAX_PNG_BYTES);
    if (!file.problem.empty()) throw std::runtime_error(path.string() + ": " + file.problem);
    con::png::Decoded png;
    try {
        png = con::png::decode(file.bytes);
    } catch (const std::runtime_error& e) {
        // Thrown again with the path in front, since the codec sees only bytes.
        throw std::runtime_error(path.string() + ": " + e.what());
    }
    if (png.width != con::SCREEN_WIDTH || png.height != con::SCREEN_HEIGHT)
        throw std::runtime_error(path.string() + ": the picture is " + std::to_string(png.width) +
                                 "x" + std::to_string(png.height) + ", not 320x200");
    Decoded out;
    out.indexed = png.indexed;
    out.table = std::move(png.table);
    out.index = std::move(png.index);
    // Four bytes a pixel become three: 320 * 200 pixels shrink from 256000 to 192000 bytes. Alpha
    // is dropped, so a transparent pixel counts by its stored colour.
    out.rgb.reserve(png.rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < png.rgba.size(); i += 4)
        out.rgb.insert(out.rgb.end(), png.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                       png.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
    return out;
}

std::string encodePng(int width, int height, const std::vector<std::uint32_t>* table,
                      const std::vector<std::uint8_t>& pixels) {
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    // The table decides how pixels is read: one index byte a pixel with it, three colour bytes
    // without.
    return table ? con::png::encodeIndexed(w, h, *table, pixels)
                 : con::png::encodeRgb(w, h, pixels);
}

}  // namespace course
