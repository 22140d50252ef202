/*
 * Converts hole pictures between the console's frame buffer of pixel values 0-3 and PNG files.
 * Export writes the pixel values as indices into a table of the palette's four colours. Import
 * takes such a file back unchanged, and matches other images pixel by pixel to the nearest colour,
 * choosing the palette itself if none is given. holeColour supplies the colours for both
 * directions, so they agree by construction.
 */
#include "course_png.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "course_disk.h"
#include "course_files.h"
#include "course_png_native.h"
#include "course_render.h"
#include "platform/media/render.h"

namespace course {

namespace fs = std::filesystem;

// Asks the console's own colour routine, so a PNG shows what the hole screen shows.
std::uint32_t holeColour(int palette, int pixel) {
    con::ScreenState screen;
    screen.mode = con::Mode::Graphics;
    screen.background = 1;
    screen.palette = palette;
    return con::graphicsRgb(screen, pixel);
}

namespace {

int red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

Decoded decode(const fs::path& path) {
    Decoded out = decodePngFile(path);
    const std::size_t pixels = out.index.size();
    // Only turns an index into a position for the message: pixel 325 is (5, 1).
    const std::size_t width = con::SCREEN_WIDTH;
    // An index beyond the table has no colour at all: no guess at one is a picture.
    for (std::size_t i = 0; out.indexed && i < pixels; ++i)
        if (out.index[i] >= out.table.size())
            throw std::runtime_error(
                path.string() + ": the pixel at (" + std::to_string(i % width) + ", " +
                std::to_string(i / width) + ") has colour index " + std::to_string(out.index[i]) +
                ", beyond its colour table of " + std::to_string(out.table.size()));
    return out;
}

// The squared distance in RGB, at most 3 * 255 * 255 = 195075. Comparing squares gives the same
// order as distances and needs no root.
long distance2(const std::uint8_t* rgb, std::uint32_t c) {
    const long dr = rgb[0] - red(c), dg = rgb[1] - green(c), db = rgb[2] - blue(c);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

std::string encodePicturePng(const con::FrameBuffer& frame, int palette) {
    std::vector<std::uint32_t> table(4);
    for (int i = 0; i < 4; ++i) table[static_cast<std::size_t>(i)] = holeColour(palette, i);
    std::vector<std::uint8_t> index;
    index.reserve(static_cast<std::size_t>(con::SCREEN_WIDTH) * con::SCREEN_HEIGHT);
    // Row by row from the top left, the order in which importPicturePng reads the pixels back.
    for (int y = 0; y < con::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < con::SCREEN_WIDTH; ++x)
            index.push_back(static_cast<std::uint8_t>(pixelAt(frame, x, y)));
    return encodePng(con::SCREEN_WIDTH, con::SCREEN_HEIGHT, &table, index);
}

void writePicturePng(const fs::path& path, const con::FrameBuffer& frame, int palette) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    replaceFileIn(folder, path.filename().string(), encodePicturePng(frame, palette));
}

// Each pixel is 0xRRGGBB, row by row; pixels must hold at least width * height of them.
std::string encodeRgbPng(int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t c = pixels[static_cast<std::size_t>(i)];
        rgb.push_back(static_cast<std::uint8_t>(red(c)));
        rgb.push_back(static_cast<std::uint8_t>(green(c)));
        rgb.push_back(static_cast<std::uint8_t>(blue(c)));
    }
    return encodePng(width, height, nullptr, rgb);
}

PictureImport importPicturePng(const fs::path& path, std::optional<int> palette) {
    const Decoded d = decode(path);
    // The index of the first pixel below the title rows: 320 * 8 = 2560.
    const std::size_t width = con::SCREEN_WIDTH, first = width * PICTURE_TOP;
    const std::size_t pixels = d.rgb.size() / 3;
    PictureImport picture;
    auto put = [&](std::size_t i, int colour) {
        setPixelIn(picture.frame, static_cast<int>(i % width), static_cast<int>(i / width), colour);
    };
    std::array<std::array<std::uint32_t, 4>, 2> colours{};
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 4; ++c) colours[p][c] = holeColour(p, c);

    // export's own file: its pixel numbers are the picture, whatever --palette says.
    if (d.indexed && d.table.size() == 4)
        for (int p = 0; p < 2; ++p)
            if (std::equal(d.table.begin(), d.table.end(), colours[p].begin())) {
                // All rows are copied, the title rows too. decode has already refused indices
                // outside the table, so with four entries each value is 0-3.
                picture.asIs = true;
                picture.palette = p;
                for (std::size_t i = 0; i < pixels; ++i) put(i, d.index[i]);
                return picture;
            }

    // [mend: import-by-colour]
    // Anything else by its colours, an editor's reordered table included. Rows 0-7 hold the
    // title during play and are neither stored nor looked at.
    auto nearest = [&](int p, const std::uint8_t* rgb, long& distance) {
        int best = 0;
        distance = std::numeric_limits<long>::max();
        // Only a strictly smaller distance replaces the best, so a tie goes to the lower colour
        // number.
        for (int c = 0; c < 4; ++c)
            if (const long d2 = distance2(rgb, colours[p][c]); d2 < distance) {
                distance = d2;
                best = c;
            }
        return best;
    };
    picture.palette = palette.value_or(0);
    if (!palette) {
        // Adds up, for each palette, the squared distances of the picture's pixels to their
        // nearest colours. The smaller sum fits better, and equal sums leave palette 0.
        long error[2] = {0, 0};
        for (int p = 0; p < 2; ++p)
            for (std::size_t i = first; i < pixels; ++i) {
                long d2 = 0;
                nearest(p, &d.rgb[3 * i], d2);
                error[p] += d2;
            }
        picture.palette = error[1] < error[0] ? 1 : 0;
    }
    // Squared to compare with d2: 24 * 24 = 576. A pixel off by 14 in each channel gives 588 and
    // is far; one off by 13 gives 507 and is not.
    const long far2 = static_cast<long>(FAR_OFF_DISTANCE) * FAR_OFF_DISTANCE;
    for (std::size_t i = first; i < pixels; ++i) {
        long d2 = 0;
        put(i, nearest(picture.palette, &d.rgb[3 * i], d2));
        // The count goes up for each far pixel, but only while it was below FAR_OFF_SHOWN is the
        // position kept, so farOff may exceed the list's length. The pixel still gets its nearest
        // colour.
        if (d2 > far2 && picture.farOff++ < static_cast<long>(FAR_OFF_SHOWN))
            picture.firstFarOff.push_back(
                {static_cast<int>(i % width), static_cast<int>(i / width)});
    }
    return picture;
}

con::FrameBuffer readPicturePng(const fs::path& path, std::optional<int> palette) {
    return importPicturePng(path, palette).frame;
}

std::string farOffReport(const PictureImport& picture) {
    if (picture.farOff == 0) return "";
    std::string text = counted(picture.farOff, "pixel") + (picture.farOff == 1 ? " is" : " are") +
        " far from the four colours of palette " + std::to_string(picture.palette) +
        " (more than " + std::to_string(FAR_OFF_DISTANCE) + " apart in RGB), the first at";
    // Lists only the kept positions, so after "12 pixels are far" five of them follow.
    for (std::size_t i = 0; i < picture.firstFarOff.size(); ++i)
        text += (i ? ", (" : " (") + std::to_string(picture.firstFarOff[i][0]) + ", " +
            std::to_string(picture.firstFarOff[i][1]) + ")";
    return text;
}

}  // namespace course
