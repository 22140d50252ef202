#include "platform/run/snapshot.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/machine/font.h"
#include "platform/machine/pixels.h"
#include "platform/media/png_file.h"

namespace con {
namespace {

// The characters of the font by their glyph; the blank glyph is left out (a blank cell is one).
const std::map<Glyph, char>& charactersByGlyph() {
    static const std::map<Glyph, char> byGlyph = [] {
        std::map<Glyph, char> m;
        for (int c = 33; c <= 126; ++c) {
            const Glyph& g = glyph(static_cast<unsigned char>(c));
            if (g != Glyph{}) m.emplace(g, static_cast<char>(c));
        }
        return m;
    }();
    return byGlyph;
}

std::string graphicsCell(const FrameBuffer& frame, int row, int column) {
    Glyph pattern{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            int p = pixels::pixelOf(frame, column * 8 + x, row * 8 + y);
            if (p == 1 || p == 2) return std::string(UNKNOWN_CELL);
            if (p == 3) pattern[y] |= static_cast<std::uint8_t>(0x80 >> x);
        }
    }
    if (pattern == Glyph{}) return " ";
    auto found = charactersByGlyph().find(pattern);
    return found == charactersByGlyph().end() ? std::string(UNKNOWN_CELL)
                                              : std::string(1, found->second);
}

std::string textCell(const TextCell& cell) {
    unsigned char c = cell.character;
    if (c == 0 || c == ' ' || c == 255) return " ";
    if (c >= 33 && c <= 126) return std::string(1, static_cast<char>(c));
    return std::string(UNKNOWN_CELL);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

const char* reasonText(EndReason reason) {
    switch (reason) {
    case EndReason::Ended: return "ended";
    case EndReason::ScriptEnded: return "script-ended";
    case EndReason::Error: return "error";
    }
    return "error";
}

}  // namespace

std::string screenText(const ScreenState& screen) {
    std::string text;
    for (int row = 1; row <= TEXT_ROWS; ++row) {
        text += screenRowText(screen, row);
        text += '\n';
    }
    return text;
}

std::string screenRowText(const ScreenState& screen, int row, int column, int count) {
    if (screen.mode == Mode::Graphics) return frameRowText(screen.frame, row, column, count);
    std::string text;
    if (row < 1 || row > TEXT_ROWS) return text;
    const int last = std::min(TEXT_COLUMNS, column + count - 1);
    for (int c = std::max(1, column); c <= last; ++c)
        text += textCell(screen.text[(row - 1) * TEXT_COLUMNS + c - 1]);
    return text;
}

std::string frameRowText(const FrameBuffer& frame, int row, int column, int count) {
    std::string text;
    if (row < 1 || row > TEXT_ROWS) return text;
    const int last = std::min(GRAPHICS_TEXT_COLUMNS, column + count - 1);
    for (int c = std::max(1, column); c <= last; ++c) text += graphicsCell(frame, row - 1, c - 1);
    return text;
}

std::string screenBytes(const ScreenState& screen) {
    if (screen.mode == Mode::Graphics) return std::string(screen.frame.begin(), screen.frame.end());
    std::string bytes;
    bytes.reserve(screen.text.size() * 2);
    for (const TextCell& cell : screen.text) {
        bytes += static_cast<char>(cell.character);
        bytes += static_cast<char>(cell.attribute);
    }
    return bytes;
}

void writeSnapshot(const Console& console, const std::string& folder, const std::string& name,
                   const ExitInfo* exit) {
    const ScreenState& s = console.screen;
    std::string base = folder + "/" + name;
    writeBytes(base + ".txt", screenText(s));
    writeBytes(base + ".fb", screenBytes(s));
    RgbImage image;
    renderScreen(s, image);
    writePng(base + ".png", image);

    nlohmann::json json;
    json["mode"] = s.mode == Mode::Text ? "text" : "graphics";
    json["background"] = s.background;
    json["palette"] = s.palette;
    json["cursor"] = {{"row", s.cursorRow}, {"column", s.cursorColumn}};
    json["state"] = nlohmann::json::object();
    if (console.stateJson) {
        // A state that cannot be given still leaves a snapshot of the screen, with the reason.
        try {
            json["state"] = nlohmann::json::parse(console.stateJson());
        } catch (const std::exception& e) { json["stateError"] = e.what(); }
    }
    if (exit) {
        json["exit"] = {{"reason", reasonText(exit->reason)}, {"status", exit->status}};
        if (exit->error != 0) json["exit"]["error"] = exit->error;
    }
    writeBytes(base + ".json", json.dump(2) + "\n");
}

}  // namespace con
