// Decoding and encoding the tool's PNG files with libpng.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "course_files.h"
#include "course_png.h"
#include "course_png_native.h"

namespace course {

namespace fs = std::filesystem;

namespace {

// Turns a PNG file into pixel bytes and pixel bytes into a PNG, with all libpng traffic going
// through memory. Decoding reads the whole file first, then libpng pulls its bytes through a read
// callback; encoding hands libpng one row at a time and gathers the output in a string. Both
// directions share the same error route: the error callback copies libpng's message into the
// caller's buffer and jumps back to the caller's setjmp, which frees the libpng structs and
// throws.
constexpr std::size_t MESSAGE_SIZE = 200;

// The error pointer must be a buffer of at least MESSAGE_SIZE bytes, since a longer message is cut
// to 199 characters and a terminator. libpng requires that this function does not return.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    // Leave libpng by its own long jump; the caller turns it into an exception.
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), MESSAGE_SIZE, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped; with a null handler libpng would print them itself.
void pngWarning(png_structp, png_const_charp) {}

// Reading from the file's bytes in memory: the file was read whole, within its bound.
struct Source {
    const std::string* bytes;
    std::size_t at = 0;
};

// The test subtracts because `at` never passes the size, so nothing can wrap. With 100 bytes, `at`
// 96 and a request for 8, only 4 remain and png_error leaves without returning.
void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->bytes->size() - source->at < count) png_error(png, "the file ends early");
    std::memcpy(out, source->bytes->data() + source->at, count);
    source->at += count;
}

}  // namespace

Decoded decodePngFile(const fs::path& path) {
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
    // The first pass yields 0 and goes on; a jump from pngError lands here with 1. It has to stand
    // before the reading calls, which may fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(path.string() + ": " + message);
    }
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info),
                      height = png_get_image_height(png, info);
    // The size is settled before any row memory is reserved, so a huge declared picture costs no
    // allocation.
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
        // Every other colour type ends as three 8-bit channels: expanding widens small grey
        // samples and turns transparency into alpha, which is then stripped.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    // The row size must be asked for after this call, which applies the conversions above. A 4-bit
    // indexed row is 160 bytes in the file but 320 once unpacked; an RGB row is 960.
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    rows.resize(rowBytes * height);
    // These pointers lead into `rows`, which must not be resized from here on.
    for (png_uint_32 y = 0; y < height; ++y) rowPointers.push_back(rows.data() + y * rowBytes);
    png_read_image(png, rowPointers.data());
    // Reading on to the end chunk makes a file cut off after its picture data fail too.
    png_read_end(png, nullptr);

    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    out.rgb.resize(3 * pixels);
    if (out.indexed) {
        out.index.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(pixels));
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::size_t k = out.index[i];
            // An index beyond the palette becomes black in `rgb`, while `index` keeps the raw
            // value: with 4 entries, index 7 gives colour 0.
            const std::uint32_t c = k < out.table.size() ? out.table[k] : 0;
            out.rgb[3 * i] = static_cast<std::uint8_t>(c >> 16);
            out.rgb[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
            out.rgb[3 * i + 2] = static_cast<std::uint8_t>(c);
        }
    } else {
        std::copy(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(3 * pixels),
                  out.rgb.begin());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // `out` is a reference into the heap buffers, so without the move the vectors would be copied.
    return std::move(out);
}

namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// Given no flush function, libpng would use its default, which treats the io pointer as a FILE.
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
    // The palette has to be set before png_write_info, which writes it out.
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

std::string encodePng(int width, int height, const std::vector<std::uint32_t>* table,
                      const std::vector<std::uint8_t>& pixels) {
    std::vector<png_color> entries;
    if (table)
        for (std::uint32_t c : *table)
            entries.push_back({static_cast<png_byte>(c >> 16 & 0xFF),
                               static_cast<png_byte>(c >> 8 & 0xFF),
                               static_cast<png_byte>(c & 0xFF)});
    const int bytesPerPixel = table ? 1 : 3;
    const std::size_t rowBytes = static_cast<std::size_t>(width * bytesPerPixel);
    return encode(width, height, table ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                  table ? entries.data() : nullptr, static_cast<int>(entries.size()), bytesPerPixel,
                  [&](int y, std::uint8_t* row) {
                      // `pixels` must hold height times rowBytes bytes, as nothing here checks it.
                      // For 320 RGB pixels a row is 960 bytes, so row 2 starts at byte 1920.
                      std::memcpy(row, pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                                  rowBytes);
                  });
}

}  // namespace course
