/*
 * Divides an output area between the picture and a panel, draws that panel from JSON text, and
 * finds the key at a point or in a direction. Drawing records each key's name and box in the order
 * of layout; focus and nearestKey count by that order, and keyAt tests the same boxes. The boxes
 * are relative to the panel image's own corner, while splitForCompanion gives rectangles within
 * the whole output. keyTextOfName turns a key's name into the text it types.
 */
#include "platform/media/companion_panel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/machine/font.h"
#include "platform/machine/keys.h"

namespace con::media {

namespace {

constexpr std::uint32_t BACKGROUND = 0x1A1A1A;
constexpr std::uint32_t KEY_FACE = 0x0000AA;  // the console's blue
constexpr std::uint32_t KEY_EDGE = 0x5555FF;
constexpr std::uint32_t TEXT = 0xFFFFFF;
// Also the colour of the frame round the focused key.
constexpr std::uint32_t SPOILED = 0xFFFF55;
constexpr std::uint32_t SCORE = 0x55FFFF;
constexpr int GLYPH = 8;
constexpr const char* DIGIT_KEYS[] = {"1", "2", "3", "4", "5", "6",         "7",
                                      "8", "9", "0", ".", "-", "Backspace", "Enter"};

// Draws into an image it does not own; both methods clip at the image's edges, so callers may pass
// boxes or text that run over them.
struct Painter {
    RgbImage& image;
    void fill(const Rect& r, std::uint32_t colour) {
        for (int y = std::max(0, r.y); y < std::min(image.height, r.y + r.h); ++y)
            for (int x = std::max(0, r.x); x < std::min(image.width, r.x + r.w); ++x)
                image.pixels[static_cast<std::size_t>(y) * image.width + x] = colour;
    }
    void text(int x, int y, const std::string& s, std::uint32_t colour, int scale) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const Glyph& g = glyph(static_cast<unsigned char>(s[i]));
            for (int gy = 0; gy < GLYPH * scale; ++gy)
                for (int gx = 0; gx < GLYPH * scale; ++gx) {
                    // Dividing by scale repeats each font pixel as a square of scale by scale;
                    // unset pixels leave the background as it is.
                    if (!(g[gy / scale] & (0x80 >> (gx / scale)))) continue;
                    const int px = x + static_cast<int>(i) * GLYPH * scale + gx, py = y + gy;
                    if (px >= 0 && py >= 0 && px < image.width && py < image.height)
                        image.pixels[static_cast<std::size_t>(py) * image.width + px] = colour;
                }
        }
    }
};

// Words into lines of at most `columns` characters; a longer word is cut.
std::vector<std::string> wrap(const std::string& text, int columns) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    // At least one column, since with a width of 0 the cutting loop below would never shorten the
    // word.
    const std::size_t width = static_cast<std::size_t>(std::max(1, columns));
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // With a width of 10, a word of 25 characters gives two full lines, and its last 5 begin
        // the next line, where further words may join them.
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(std::move(line)), line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (!line.empty() && line.size() + 1 + word.size() > width)
            lines.push_back(std::move(line)), line.clear();
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// The font's characters only: anything else (a typographic minus) reads as its nearest.
std::string printable(const std::string& s) {
    std::string out;
    // Each byte outside 32 to 126 becomes a '?' of its own, so the length in bytes stays the
    // number of cells drawn; a UTF-8 character of three bytes takes three.
    for (unsigned char c : s) out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

// The picture keeps the whole output when the panel is not shown or the output is empty. Otherwise
// the panel goes to the right of a wide output or below a tall one, and the two rectangles
// together cover it without overlap.
CompanionSplit splitForCompanion(int outputWidth, int outputHeight, bool shown) {
    CompanionSplit split;
    split.picture = {0, 0, outputWidth, outputHeight};
    if (!shown || outputWidth <= 0 || outputHeight <= 0) return split;
    if (outputWidth * 3 >= outputHeight * 4) {
        const int room = outputWidth - outputHeight * 4 / 3;
        // The panel takes what a 4:3 picture leaves over, but at least a quarter and at most half
        // of the width. 1280x720 leaves 320 beside a picture of 960; 1024x768 leaves nothing, so
        // the panel takes 256 from the picture.
        const int panel = std::clamp(std::max(room, outputWidth / 4), 0, outputWidth / 2);
        split.picture.w = outputWidth - panel;
        split.panel = {split.picture.w, 0, panel, outputHeight};
    } else {
        const int room = outputHeight - outputWidth * 3 / 4;
        const int panel = std::clamp(std::max(room, outputHeight / 4), 0, outputHeight / 2);
        split.picture.h = outputHeight - panel;
        split.panel = {0, split.picture.h, outputWidth, panel};
    }
    return split;
}

CompanionPanel drawCompanionPanel(const std::string& json, int width, int height, int focus) {
    CompanionPanel panel;
    panel.image.width = std::max(0, width);
    panel.image.height = std::max(0, height);
    panel.image.pixels.assign(
        static_cast<std::size_t>(panel.image.width) * static_cast<std::size_t>(panel.image.height),
        BACKGROUND);
    if (width <= 0 || height <= 0) return panel;
    // Parsing without exceptions: malformed text gives a value that is not an object, and the
    // panel stays plain background with no keys.
    nlohmann::json said = nlohmann::json::parse(json, nullptr, false);
    if (!said.is_object()) return panel;
    Painter paint{panel.image};
    // Text two pixels a font pixel from a panel of 240 pixels (15 characters), three from 390.
    const int scale = std::clamp((width + 60) / 150, 1, 3);
    const int cell = GLYPH * scale, gap = 2 * scale, pad = 3 * scale;
    int x = gap, y = gap;
    const int keyHeight = cell + 2 * pad;
    // The answer keys, then where a number is typed the keys that type it, on a row of their
    // own: a player with only a mouse has no other way to give a handicap or a putt's feet.
    std::vector<std::pair<std::string, std::string>> keys;
    // said must stay non-const: its operator[] then adds a null for a missing field, which fails
    // the type tests here and below.
    if (said["keys"].is_array())
        for (const auto& k : said["keys"])
            if (k.is_object() && k["key"].is_string() && k["label"].is_string())
                keys.emplace_back(k["key"].get<std::string>(), k["label"].get<std::string>());
    const std::size_t answers = keys.size();
    if (said["typing"].is_string() && said["typing"].get<std::string>() == "digits") {
        for (const char* name : DIGIT_KEYS) {
            // Only the answer keys are searched, so a key already offered as an answer is not
            // drawn twice.
            const bool offered =
                std::any_of(keys.begin(), keys.begin() + static_cast<long>(answers),
                            [&](const auto& k) { return k.first == name; });
            // The label is shortened to "<-", but the recorded name stays "Backspace".
            if (!offered) keys.emplace_back(name, std::string(name) == "Backspace" ? "<-" : name);
        }
    }
    {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The typing keys start a new row, unless there are no answers and the first row is
            // still empty.
            if (i == answers && i > 0) x = gap, y += keyHeight + gap;
            const std::string& name = keys[i].first;
            const std::string label = printable(keys[i].second);
            const int keyWidth =
                std::min(width - 2 * gap, static_cast<int>(label.size()) * cell + 2 * pad);
            // A key that is first in its row never moves down, however wide. On a panel 240 wide,
            // a key of one character is 28 wide and the next starts 32 further on, so seven fit in
            // a row.
            if (x > gap && x + keyWidth > width - gap) x = gap, y += keyHeight + gap;
            const Rect box{x, y, keyWidth, keyHeight};
            paint.fill(box, KEY_EDGE);
            paint.fill({box.x + scale, box.y + scale, box.w - 2 * scale, box.h - 2 * scale},
                       KEY_FACE);
            paint.text(box.x + pad, box.y + pad, label, TEXT, scale);
            // The size before push_back is this key's index; a focus of -1 or past the end marks
            // no key.
            if (static_cast<int>(panel.keys.size()) == focus) {
                paint.fill({box.x, box.y, box.w, scale}, SPOILED);
                paint.fill({box.x, box.y + box.h - scale, box.w, scale}, SPOILED);
                paint.fill({box.x, box.y, scale, box.h}, SPOILED);
                paint.fill({box.x + box.w - scale, box.y, scale, box.h}, SPOILED);
            }
            panel.keys.push_back({name, box});
            x += keyWidth + gap;
        }
    }
    y += keyHeight + 2 * gap;
    const int columns = (width - 2 * gap) / cell;
    auto paragraph = [&](const std::string& text, std::uint32_t colour) {
        for (const std::string& line : wrap(printable(text), columns)) {
            // Leaves y where it is, so once a line does not fit, no later paragraph draws any text
            // either.
            if (y + cell > height) return;
            paint.text(gap, y, line, colour, scale);
            y += cell + scale;
        }
        y += gap;
    };
    if (said["lines"].is_array())
        for (const auto& line : said["lines"])
            if (line.is_string()) paragraph(line.get<std::string>(), TEXT);
    for (const char* field : {"spoiled", "hole", "score"}) {
        if (!said[field].is_string() || said[field].get<std::string>().empty()) continue;
        const std::string text = said[field].get<std::string>();
        if (std::string(field) == "spoiled")
            paragraph("The clock spoiled the stroke: " + text, SPOILED);
        else
            paragraph(text, SCORE);
    }
    return panel;
}

// Returns -1 for a panel without keys and the first key when from is not a valid index; with
// nothing in the direction asked, from itself comes back.
int nearestKey(const CompanionPanel& panel, int from, int dx, int dy) {
    const int count = static_cast<int>(panel.keys.size());
    if (count == 0) return -1;
    if (from < 0 || from >= count) return 0;
    auto centre = [&](int i, bool vertical) {
        const Rect& b = panel.keys[static_cast<std::size_t>(i)].box;
        return vertical ? b.y + b.h / 2 : b.x + b.w / 2;
    };
    int best = from;
    long bestScore = -1;
    for (int i = 0; i < count; ++i) {
        if (i == from) continue;
        const long x = centre(i, false) - centre(from, false);
        const long y = centre(i, true) - centre(from, true);
        const long along = x * dx + y * dy;
        const long across = std::labs(x * dy - y * dx);
        if (along <= 0) continue;
        // Distance to the side counts double. Going down, a key 32 below scores 32, and one 32
        // below and 32 aside scores 96. On a tie the earlier key wins.
        const long score = along + 2 * across;
        if (bestScore < 0 || score < bestScore) bestScore = score, best = i;
    }
    return best;
}

// Right and bottom edges are outside a box, and the gaps between keys give null. The pointer leads
// into panel.keys, so it is valid only while that vector is unchanged.
const PanelKey* keyAt(const CompanionPanel& panel, int x, int y) {
    for (const PanelKey& k : panel.keys)
        if (x >= k.box.x && x < k.box.x + k.box.w && y >= k.box.y && y < k.box.y + k.box.h)
            return &k;
    return nullptr;
}

std::string keyTextOfName(const std::string& name) {
    if (const keys::NamedKey* key = keys::findNamedKey(name)) return keys::keyText(*key);
    // A name that is not in the key table stands for itself if it is a single byte; a longer one
    // gives empty text.
    return name.size() == 1 ? name : std::string();
}

}  // namespace con::media
