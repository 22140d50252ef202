#include "course_png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "course_disk.h"
#include "course_files.h"
#include "course_render.h"
#include "platform/media/render.h"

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

constexpr std::size_t MESSAGE_SIZE = 200;

[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    // Leave libpng by its own long jump; the caller turns it into an exception.
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), MESSAGE_SIZE, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

int red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

struct Decoded {
    std::vector<std::uint8_t> rgb;     // 3 bytes a pixel
    std::vector<std::uint8_t> index;   // indexed files only
    std::vector<std::uint32_t> table;  // indexed files only: the entries as 0xRRGGBB
    bool indexed = false;
};

// Reading from the file's bytes in memory: the file was read whole, within its bound.
struct Source {
    const std::string* bytes;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->bytes->size() - source->at < count) png_error(png, "the file ends early");
    std::memcpy(out, source->bytes->data() + source->at, count);
    source->at += count;
}

Decoded decode(const fs::path& path) {
    const FileRead file = readRegularFile(path, MAX_PNG_BYTES);
    if (!file.problem.empty()) throw std::runtime_error(path.string() + ": " + file.problem);
    // The signature is looked at here: libpng's own words for it differ from the tool's.
    if (file.bytes.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(file.bytes.data()), 0, 8) != 0)
        throw std::runtime_error(path.string() + ": not a PNG file");
    Source source{&file.bytes};
    char message[MESSAGE_SIZE] = "not a PNG file";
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
    png_set_read_fn(png, &source, readFromMemory);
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
    if (out.indexed) {
        png_colorp entries = nullptr;
        int entryCount = 0;
        png_get_PLTE(png, info, &entries, &entryCount);
        for (int k = 0; k < entryCount; ++k)
            out.table.push_back(static_cast<std::uint32_t>(entries[k].red) << 16 |
                                static_cast<std::uint32_t>(entries[k].green) << 8 |
                                entries[k].blue);
        png_set_packing(png);  // one byte an index
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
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
            const std::size_t k = out.index[i];
            const std::uint32_t c = k < out.table.size() ? out.table[k] : 0;
            out.rgb[3 * i] = static_cast<std::uint8_t>(red(c));
            out.rgb[3 * i + 1] = static_cast<std::uint8_t>(green(c));
            out.rgb[3 * i + 2] = static_cast<std::uint8_t>(blue(c));
        }
    } else {
        std::copy(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(3 * pixels),
                  out.rgb.begin());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // An index beyond the table has no colour at all: no guess at one is a picture.
    for (std::size_t i = 0; out.indexed && i < pixels; ++i)
        if (out.index[i] >= out.table.size())
            throw std::runtime_error(
                path.string() + ": the pixel at (" + std::to_string(i % width) + ", " +
                std::to_string(i / width) + ") has colour index " + std::to_string(out.index[i]) +
                ", beyond its colour table of " + std::to_string(out.table.size()));
    return std::move(out);
}

long distance2(const std::uint8_t* rgb, std::uint32_t c) {
    const long dr = rgb[0] - red(c), dg = rgb[1] - green(c), db = rgb[2] - blue(c);
    return dr * dr + dg * dg + db * db;
}

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// Writes rows given by `row(y, buffer)` as a PNG of the type given, into memory.
template <typename Rows>
std::string encode(int width, int height, int type, const png_color* entries, int entryCount,
                   int bytesPerPixel, Rows row) {
    char message[MESSAGE_SIZE] = "cannot write the PNG";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, pngError, pngWarning);
    png_infop info = png_create_info_struct(png);
    const auto out = std::make_unique<std::string>();
    const auto buffer = std::make_unique<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(width * bytesPerPixel));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error(message);
    }
    png_set_write_fn(png, out.get(), appendToString, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (entries) png_set_PLTE(png, info, entries, entryCount);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        row(y, buffer->data());
        png_write_row(png, buffer->data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::move(*out);
}

}  // namespace

std::string encodePicturePng(const con::FrameBuffer& frame, int palette) {
    png_color entries[4];
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t c = holeColour(palette, i);
        entries[i] = {static_cast<png_byte>(red(c)), static_cast<png_byte>(green(c)),
                      static_cast<png_byte>(blue(c))};
    }
    return encode(con::SCREEN_WIDTH, con::SCREEN_HEIGHT, PNG_COLOR_TYPE_PALETTE, entries, 4, 1,
                  [&](int y, std::uint8_t* row) {
                      for (int x = 0; x < con::SCREEN_WIDTH; ++x)
                          row[x] = static_cast<std::uint8_t>(pixelAt(frame, x, y));
                  });
}

void writePicturePng(const fs::path& path, const con::FrameBuffer& frame, int palette) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    replaceFileIn(folder, path.filename().string(), encodePicturePng(frame, palette));
}

std::string encodeRgbPng(int width, int height, const std::vector<std::uint32_t>& pixels) {
    return encode(width, height, PNG_COLOR_TYPE_RGB, nullptr, 0, 3, [&](int y, std::uint8_t* row) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixels[static_cast<std::size_t>(y * width + x)];
            row[3 * x] = static_cast<std::uint8_t>(red(c));
            row[3 * x + 1] = static_cast<std::uint8_t>(green(c));
            row[3 * x + 2] = static_cast<std::uint8_t>(blue(c));
        }
    });
}

PictureImport importPicturePng(const fs::path& path, std::optional<int> palette) {
    const Decoded d = decode(path);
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
        for (int c = 0; c < 4; ++c)
            if (const long d2 = distance2(rgb, colours[p][c]); d2 < distance) {
                distance = d2;
                best = c;
            }
        return best;
    };
    picture.palette = palette.value_or(0);
    if (!palette) {
        long error[2] = {0, 0};
        for (int p = 0; p < 2; ++p)
            for (std::size_t i = first; i < pixels; ++i) {
                long d2 = 0;
                nearest(p, &d.rgb[3 * i], d2);
                error[p] += d2;
            }
        picture.palette = error[1] < error[0] ? 1 : 0;
    }
    const long far2 = static_cast<long>(FAR_OFF_DISTANCE) * FAR_OFF_DISTANCE;
    for (std::size_t i = first; i < pixels; ++i) {
        long d2 = 0;
        put(i, nearest(picture.palette, &d.rgb[3 * i], d2));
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
    for (std::size_t i = 0; i < picture.firstFarOff.size(); ++i)
        text += (i ? ", (" : " (") + std::to_string(picture.firstFarOff[i][0]) + ", " +
            std::to_string(picture.firstFarOff[i][1]) + ")";
    return text;
}

}  // namespace course
