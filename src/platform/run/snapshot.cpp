#include "platform/run/snapshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/machine/font.h"
#include "platform/machine/per_thread.h"
#include "platform/machine/pixels.h"
#include "platform/media/png_file.h"

namespace con {
namespace {

// Snapshots, soak runs and the robot read the screen as text at almost every key, so a cell is
// read from the frame's bytes by table, not pixel by pixel.

// A glyph as one number: its eight rows, the top row in the low byte.
std::uint64_t glyphKey(const Glyph& g) {
    std::uint64_t key = 0;
    for (int line = 0; line < 8; ++line) key |= std::uint64_t{g[line]} << (8 * line);
    return key;
}

// The characters of the font by their glyph, sorted by key; the blank glyph is left out (a blank
// cell is one), and of two characters with one glyph the first stands.
const std::vector<std::pair<std::uint64_t, char>>& charactersByGlyph() {
    static const std::vector<std::pair<std::uint64_t, char>> byGlyph = [] {
        std::vector<std::pair<std::uint64_t, char>> v;
        for (int c = 33; c <= 126; ++c) {
            const Glyph& g = glyph(static_cast<unsigned char>(c));
            if (g != Glyph{}) v.emplace_back(glyphKey(g), static_cast<char>(c));
        }
        std::stable_sort(v.begin(), v.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        v.erase(std::unique(v.begin(), v.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                v.end());
        return v;
    }();
    return byGlyph;
}

// For each frame byte (four pixels): the pixels of colour 3 as four bits, the leftmost highest,
// and bit 4 set when a pixel has colour 1 or 2.
constexpr std::array<std::uint8_t, 256> BYTE_CELLS = [] {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        int bits = 0;
        for (int p = 0; p < 4; ++p) {
            const int pixel = (b >> (6 - 2 * p)) & 3;
            if (pixel == 3) bits |= 8 >> p;
            if (pixel == 1 || pixel == 2) bits |= 16;
        }
        table[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(bits);
    }
    return table;
}();

// One cell from the eight rows of its text row (80 bytes each), as a character, ' ' for a blank
// cell or 0 for a cell that is no character of the font.
char graphicsCell(const std::uint8_t* lines, int column) {
    std::uint64_t key = 0;
    for (int line = 0; line < 8; ++line) {
        const std::uint8_t* p = lines + 80 * line + 2 * column;
        const std::uint8_t left = BYTE_CELLS[p[0]], right = BYTE_CELLS[p[1]];
        if ((left | right) & 16) return 0;
        key |= std::uint64_t(left << 4 | right) << (8 * line);
    }
    if (key == 0) return ' ';
    const auto& byGlyph = charactersByGlyph();
    const auto found =
        std::lower_bound(byGlyph.begin(), byGlyph.end(), key,
                         [](const auto& entry, std::uint64_t k) { return entry.first < k; });
    return found != byGlyph.end() && found->first == key ? found->second : '\0';
}

// A text row of the graphics screen read as cells. The robot and the soak read the screen at
// every key, mostly unchanged since the last: each row's reading is kept with the 640 bytes it
// was read from, and read again only when they changed.
const std::array<char, GRAPHICS_TEXT_COLUMNS>& graphicsRowCells(const FrameBuffer& frame, int row) {
    struct Kept {
        bool valid = false;
        std::array<std::uint8_t, 8 * 80> lines{};
        std::array<char, GRAPHICS_TEXT_COLUMNS> cells{};
    };
    thread_local std::array<Kept, TEXT_ROWS> kept;
    Kept& k = kept[static_cast<std::size_t>(row)];
    bool same = k.valid;
    for (int line = 0; line < 8 && same; ++line)
        same = std::memcmp(k.lines.data() + 80 * line,
                           frame.data() + pixels::rowOffset(row * 8 + line), 80) == 0;
    if (same) return k.cells;
    for (int line = 0; line < 8; ++line)
        std::memcpy(k.lines.data() + 80 * line, frame.data() + pixels::rowOffset(row * 8 + line),
                    80);
    for (int c = 0; c < GRAPHICS_TEXT_COLUMNS; ++c)
        k.cells[static_cast<std::size_t>(c)] = graphicsCell(k.lines.data(), c);
    k.valid = true;
    return k.cells;
}

void appendGraphicsCell(std::string& text, char cell) {
    if (cell == 0) {
        text += UNKNOWN_CELL;
    } else {
        text += cell;
    }
}

void appendTextCell(std::string& text, const TextCell& cell) {
    const unsigned char c = cell.character;
    if (c == 0 || c == ' ' || c == 255) {
        text += ' ';
    } else if (c >= 33 && c <= 126) {
        text += static_cast<char>(c);
    } else {
        text += UNKNOWN_CELL;
    }
}

// [mend: snapshots-replace-links]
// Through a temporary beside it and a rename, so that a link in the folder is replaced, never
// written through, and a reader never sees half a snapshot. write fills the temporary's path.
template <typename Write>
void replaceFile(const std::string& path, Write write) {
    const std::filesystem::path target(path);
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    ::fchmod(fd, 0644);
    ::close(fd);
    try {
        write(temporary);
        // std::filesystem's rename replaces the old file on Windows too, as rename(2) does.
        std::error_code renamed;
        std::filesystem::rename(temporary, path, renamed);
        if (renamed) throw std::runtime_error("cannot write " + path + ": " + renamed.message());
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

void writeBytes(const std::string& path, const std::string& bytes) {
    replaceFile(path, [&](const std::string& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    });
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
    // Most readings are of the screen the last one read: it is kept with what it was read from.
    struct LastReading {
        bool valid = false;
        Mode mode = Mode::Text;
        FrameBuffer frame{};
        std::array<TextCell, TEXT_ROWS * TEXT_COLUMNS> text{};
        std::string result;
    };
    struct Site;
    LastReading& last = perThread<Site, LastReading>();
    const bool graphics = screen.mode == Mode::Graphics;
    if (last.valid && last.mode == screen.mode &&
        (graphics ? std::memcmp(last.frame.data(), screen.frame.data(), FRAME_BYTES) == 0
                  : std::memcmp(last.text.data(), screen.text.data(), sizeof last.text) == 0))
        return last.result;

    std::string text;
    text.reserve(TEXT_ROWS * (TEXT_COLUMNS + 1));
    for (int row = 0; row < TEXT_ROWS; ++row) {
        if (graphics) {
            for (char cell : graphicsRowCells(screen.frame, row)) appendGraphicsCell(text, cell);
        } else {
            for (int c = 0; c < TEXT_COLUMNS; ++c)
                appendTextCell(text, screen.text[static_cast<std::size_t>(row * TEXT_COLUMNS + c)]);
        }
        text += '\n';
    }
    last.valid = true;
    last.mode = screen.mode;
    if (graphics) {
        last.frame = screen.frame;
    } else {
        last.text = screen.text;
    }
    last.result = text;
    return text;
}

std::string screenRowText(const ScreenState& screen, int row, int column, int count) {
    if (screen.mode == Mode::Graphics) return frameRowText(screen.frame, row, column, count);
    std::string text;
    if (row < 1 || row > TEXT_ROWS) return text;
    const int last = std::min(TEXT_COLUMNS, column + count - 1);
    for (int c = std::max(1, column); c <= last; ++c)
        appendTextCell(text,
                       screen.text[static_cast<std::size_t>((row - 1) * TEXT_COLUMNS + c - 1)]);
    return text;
}

std::string frameRowText(const FrameBuffer& frame, int row, int column, int count) {
    std::string text;
    if (row < 1 || row > TEXT_ROWS) return text;
    const int last = std::min(GRAPHICS_TEXT_COLUMNS, column + count - 1);
    const auto& cells = graphicsRowCells(frame, row - 1);
    for (int c = std::max(1, column); c <= last; ++c)
        appendGraphicsCell(text, cells[static_cast<std::size_t>(c - 1)]);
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
    replaceFile(base + ".png", [&](const std::string& temporary) { writePng(temporary, image); });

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
