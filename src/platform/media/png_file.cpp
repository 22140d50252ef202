/*
 * Carries an RgbImage to and from a PNG file through libpng's simplified interface. Both
 * directions pass through a packed buffer of three bytes a pixel, since the image itself holds
 * each pixel as one 0xRRGGBB number. Failures are thrown as std::runtime_error with the path in
 * the message.
 */
#include "platform/media/png_file.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace con {

void writePng(const std::string& path, const RgbImage& image) {
    // The signs are tested first: a negative side cast to size_t would become a huge number.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw std::runtime_error("cannot write " + path +
                                 ": the image has no pixels or the wrong number");
    std::vector<png_byte> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (std::uint32_t p : image.pixels) {
        // The casts keep the low eight bits, so anything above the red byte is dropped.
        rgb.push_back(static_cast<png_byte>(p >> 16));
        rgb.push_back(static_cast<png_byte>(p >> 8));
        rgb.push_back(static_cast<png_byte>(p));
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    // libpng refuses a png_image whose version is not set, and the other fields must start at
    // zero.
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        // The message is copied before the image is freed and the exception built.
        std::string message = png.message;
        png_image_free(&png);
        throw std::runtime_error("cannot write " + path + ": " + message);
    }
}

// Any PNG (grey, indexed, with alpha, 16-bit) comes out as 8-bit RGB; alpha is composed over black.
RgbImage readPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + png.message);
    // Set after the header is read, because that call fills in the file's own format; changing it
    // asks libpng to convert.
    png.format = PNG_FORMAT_RGB;
    // Tested before the buffer is sized from these numbers.
    if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
        png_image_free(&png);
        throw std::runtime_error("cannot read " + path + ": the picture is empty or too large");
    }
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    png_color black{0, 0, 0};
    if (!png_image_finish_read(&png, &black, rgb.data(), 0, nullptr)) {
        std::string message = png.message;
        png_image_free(&png);
        throw std::runtime_error("cannot read " + path + ": " + message);
    }
    RgbImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
            rgb[3 * i + 2];
    png_image_free(&png);
    return image;
}

}  // namespace con
