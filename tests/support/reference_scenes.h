// Reference frame buffers and a console to draw scenes on, for the screen tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/console_state.h"
#include "platform/machine/pixels.h"
#include "support/screen_reader.h"

namespace harness {

inline con::FrameBuffer loadReference(const std::string& name) {
    std::ifstream in(std::string(GLEN_REFERENCE_DIR) + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != con::FRAME_BYTES) throw std::runtime_error("bad reference " + name);
    con::FrameBuffer frame{};
    for (std::size_t i = 0; i < bytes.size(); ++i) frame[i] = static_cast<std::uint8_t>(bytes[i]);
    return frame;
}

inline int differingPixels(const con::FrameBuffer& a, const con::FrameBuffer& b) {
    int count = 0;
    for (int y = 0; y < con::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < con::SCREEN_WIDTH; ++x) count += pixelOf(a, x, y) != pixelOf(b, x, y);
    return count;
}

// Lists the differing pixels (up to a few) for a failure message.
inline std::string describeDifferences(const con::FrameBuffer& got, const con::FrameBuffer& want) {
    std::string text;
    int shown = 0;
    for (int y = 0; y < con::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < con::SCREEN_WIDTH; ++x)
            if (pixelOf(got, x, y) != pixelOf(want, x, y) && shown++ < 12)
                text += " (" + std::to_string(x) + "," + std::to_string(y) +
                    "): " + std::to_string(pixelOf(got, x, y)) + " want " +
                    std::to_string(pixelOf(want, x, y));
    return text;
}

// A fresh console in graphics mode, current for the life of the fixture.
class GraphicsScreen : public testing::Test {
protected:
    con::Console console;
    con::ConsoleScope scope{console};
    void SetUp() override { con::setGraphicsMode(); }
    con::ScreenState& screen() { return console.screen; }
};

}  // namespace harness
