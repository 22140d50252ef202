// PNG files through the platform's own codec, where there is no libpng (the Windows build).
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/media/png_codec.h"
#include "platform/media/png_file.h"

namespace con {
namespace {

// Files are read and written in binary mode: a text mode would change the bytes.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr long MAX_PNG_BYTES = 64L << 20;

}  // namespace

void writePng(const std::string& path, const RgbImage& image) {
    // Checked before the casts below, where a negative size would turn into a huge unsigned one. A
    // 320x200 image must carry exactly 64000 pixels.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw std::runtime_error("cannot write " + path +
                                 ": the image has no pixels or the wrong number");
    std::vector<std::uint8_t> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (std::uint32_t p : image.pixels) {
        // The casts keep the low eight bits: 0xAA5500 is pushed as AA, 55, 00.
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    std::string bytes;
    // Encoding ends before the file is opened, so a failure here leaves an existing picture
    // untouched; opening with "wb" would already have emptied it.
    try {
        bytes = png::encodeRgb(static_cast<std::uint32_t>(image.width),
                               static_cast<std::uint32_t>(image.height), rgb);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("cannot write " + path + ": " + e.what());
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    // release() gives up the pointer, so the deleter does not close it a second time. The close is
    // checked too, because buffered bytes may fail to reach the disk only then.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fclose(file.release()) != 0)
        throw std::runtime_error("cannot write " + path);
}

// Any PNG comes out as 8-bit RGB; alpha is composed over black.
RgbImage readPng(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw std::runtime_error("cannot read " + path + ": it cannot be opened");
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        bytes.append(buffer, n);
        // Tested after each block, so the string grows at most one buffer past the limit; a file
        // of exactly 67108864 bytes still passes.
        if (bytes.size() > static_cast<std::size_t>(MAX_PNG_BYTES))
            throw std::runtime_error("cannot read " + path + ": the file is too large");
    }
    png::Decoded decoded;
    try {
        decoded = png::decode(bytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("cannot read " + path + ": " + e.what());
    }
    RgbImage image;
    image.width = static_cast<int>(decoded.width);
    image.height = static_cast<int>(decoded.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) *
                        static_cast<std::size_t>(image.height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint8_t* px = &decoded.rgba[4 * i];
        // Over black a channel is just scaled by alpha, and the 127 rounds to nearest: 200 at
        // alpha 127 gives 25527 / 255 = 100, not 99. Alpha 255 leaves the channel as it was, alpha
        // 0 gives black.
        auto over = [&](int c) { return static_cast<std::uint32_t>((px[c] * px[3] + 127) / 255); };
        image.pixels[i] = over(0) << 16 | over(1) << 8 | over(2);
    }
    return image;
}

}  // namespace con
