#include "course_png.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "course_disk.h"
#include "platform/backend.h"

namespace course {

namespace fs = std::filesystem;

std::uint32_t holeColour(int palette, int pixel) {
    con::ScreenState screen;
    screen.mode = con::Mode::Graphics;
    screen.background = 1;
    screen.palette = palette;
    return con::graphicsRgb(screen, pixel);
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    // Leave libpng by its own long jump; the caller turns it into an exception.
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), 200, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

int red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

struct Decoded {
    std::vector<std::uint8_t> rgb;    // 3 bytes a pixel
    std::vector<std::uint8_t> index;  // indexed files only
    bool indexed = false;
};

Decoded decode(const fs::path& path) {
    File file(std::fopen(path.string().c_str(), "rb"));
    if (!file) throw std::runtime_error(path.string() + ": cannot be read");
    char message[200] = "not a PNG file";
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, pngError, pngWarning);
    png_infop info = png_create_info_struct(png);
    // What changes after setjmp lives on the heap: a long jump back leaves locals changed
    // since then undefined, but not the objects they point to.
    struct Buffers {
        Decoded out;
        std::vector<std::uint8_t> rows;
        std::vector<png_bytep> rowPointers;
    };
    const auto buffers = std::make_unique<Buffers>();
    Decoded& out = buffers->out;
    std::vector<std::uint8_t>& rows = buffers->rows;
    std::vector<png_bytep>& rowPointers = buffers->rowPointers;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(path.string() + ": " + message);
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info),
                      height = png_get_image_height(png, info);
    if (width != con::SCREEN_WIDTH || height != con::SCREEN_HEIGHT) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(path.string() + ": the picture is " + std::to_string(width) + "x" +
                                 std::to_string(height) + ", not 320x200");
    }
    const int type = png_get_color_type(png, info);
    out.indexed = type == PNG_COLOR_TYPE_PALETTE;
    png_colorp entries = nullptr;
    int entryCount = 0;
    if (out.indexed) {
        png_get_PLTE(png, info, &entries, &entryCount);
        png_set_packing(png);  // one byte an index
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    }
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    rows.resize(rowBytes * height);
    for (png_uint_32 y = 0; y < height; ++y) rowPointers.push_back(rows.data() + y * rowBytes);
    png_read_image(png, rowPointers.data());
    png_read_end(png, nullptr);

    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    out.rgb.resize(3 * pixels);
    if (out.indexed) {
        out.index.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(pixels));
        for (std::size_t i = 0; i < pixels; ++i) {
            const int k = out.index[i];
            if (k < entryCount) {
                out.rgb[3 * i] = entries[k].red;
                out.rgb[3 * i + 1] = entries[k].green;
                out.rgb[3 * i + 2] = entries[k].blue;
            }
        }
    } else {
        std::copy(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(3 * pixels),
                  out.rgb.begin());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return std::move(out);
}

long distance2(const std::uint8_t* rgb, std::uint32_t c) {
    const long dr = rgb[0] - red(c), dg = rgb[1] - green(c), db = rgb[2] - blue(c);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

void writePicturePng(const fs::path& path, const con::FrameBuffer& frame, int palette) {
    File file(std::fopen(path.string().c_str(), "wb"));
    if (!file) throw std::runtime_error(path.string() + ": cannot be written");
    char message[200] = "cannot write the PNG";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, pngError, pngWarning);
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> row(con::SCREEN_WIDTH);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error(path.string() + ": " + message);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, con::SCREEN_WIDTH, con::SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color entries[4];
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t c = holeColour(palette, i);
        entries[i] = {static_cast<png_byte>(red(c)), static_cast<png_byte>(green(c)),
                      static_cast<png_byte>(blue(c))};
    }
    png_set_PLTE(png, info, entries, 4);
    png_write_info(png, info);
    for (int y = 0; y < con::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < con::SCREEN_WIDTH; ++x)
            row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(pixelAt(frame, x, y));
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

con::FrameBuffer readPicturePng(const fs::path& path, std::optional<int> palette) {
    const Decoded d = decode(path);
    const std::size_t pixels = d.rgb.size() / 3;
    con::FrameBuffer frame{};
    auto put = [&](std::size_t i, int colour) {
        setPixelIn(frame, static_cast<int>(i % con::SCREEN_WIDTH),
                   static_cast<int>(i / con::SCREEN_WIDTH), colour);
    };
    bool asIs = d.indexed;
    for (std::uint8_t k : d.index) asIs = asIs && k <= 3;
    if (asIs) {
        for (std::size_t i = 0; i < pixels; ++i) put(i, d.index[i]);
        return frame;
    }
    std::array<std::array<std::uint32_t, 4>, 2> colours{};
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 4; ++c) colours[p][c] = holeColour(p, c);
    auto nearest = [&](int p, const std::uint8_t* rgb, long& error) {
        int best = 0;
        long bestDistance = std::numeric_limits<long>::max();
        for (int c = 0; c < 4; ++c)
            if (long d2 = distance2(rgb, colours[p][c]); d2 < bestDistance) {
                bestDistance = d2;
                best = c;
            }
        error += bestDistance;
        return best;
    };
    int chosen = palette.value_or(0);
    if (!palette) {
        long error[2] = {0, 0};
        for (int p = 0; p < 2; ++p)
            for (std::size_t i = 0; i < pixels; ++i) nearest(p, &d.rgb[3 * i], error[p]);
        chosen = error[1] < error[0] ? 1 : 0;
    }
    long ignored = 0;
    for (std::size_t i = 0; i < pixels; ++i) put(i, nearest(chosen, &d.rgb[3 * i], ignored));
    return frame;
}

}  // namespace course
