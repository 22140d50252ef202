// PNG files: snapshots written as RGB, and any PNG read back as RGB (the course tool's import).
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>

#include "platform/media/png_file.h"
#include "support/temp_folder.h"

namespace {

TEST(Png, RoundTrip) {
    harness::TempDir dir;
    con::RgbImage image;
    // Width and height differ, and so do the channels of 0x123456, so swapped sizes or colour
    // bytes would show.
    image.width = 3;
    image.height = 2;
    image.pixels = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF};
    std::string path = (dir.path / "x.png").string();
    con::writePng(path, image);
    con::RgbImage back = con::readPng(path);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST(Png, IndexedPicturesReadAsRgb) {
    harness::TempDir dir;
    std::string path = (dir.path / "indexed.png").string();
    // Three bytes per entry, red first: entry 1 is 85, 255, 85, which reads back as 0x55FF55, and
    // entry 3 is 170, 85, 0, or 0xAA5500.
    const png_byte colormap[] = {0, 0, 0, 85, 255, 85, 255, 85, 85, 170, 85, 0};
    const png_byte indices[] = {0, 1, 2, 3, 3, 2, 1, 0};
    png_image png;
    // libpng wants the unused fields of this struct zero, with the version set, before the call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = 4;
    png.height = 2;
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = 4;
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, indices, 0, colormap));
    con::RgbImage image = con::readPng(path);
    ASSERT_EQ(image.pixels.size(), 8u);
    EXPECT_EQ(image.pixels[1], 0x55FF55u);
    EXPECT_EQ(image.pixels[3], 0xAA5500u);
    EXPECT_EQ(image.pixels[7], 0x000000u);
}

TEST(Png, ClearMessages) {
    harness::TempDir dir;
    harness::writeFile(dir.path / "bad.png", "not a png");
    try {
        con::readPng((dir.path / "bad.png").string());
        // Reached only if readPng accepts the text, since the test must not pass without an
        // exception.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.png"), std::string::npos);
    }
    // A default image, with no size set, must be refused with an exception.
    EXPECT_THROW(con::writePng((dir.path / "empty.png").string(), con::RgbImage{}),
                 std::runtime_error);
    EXPECT_THROW(con::readPng((dir.path / "missing.png").string()), std::runtime_error);
}

}  // namespace
