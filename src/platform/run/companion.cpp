/*
 * Turns the screen into plain rows of text, hands them to the game's callback and passes its JSON
 * on. While the game is busy, that answer can be stripped of its question, keys and lines. The
 * watching and closing answers do not ask the callback: one shared builder makes them with the
 * same four fields.
 */
#include "platform/run/companion.h"

#include <exception>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/run/snapshot.h"

namespace con {

ScreenReading readScreen(const ScreenState& screen) {
    ScreenReading reading;
    reading.mode = screen.mode;
    reading.lineInput = screen.textCursor;
    reading.cursorRow = screen.cursorRow;
    reading.cursorColumn = screen.cursorColumn;
    reading.rows.reserve(TEXT_ROWS);
    for (int row = 1; row <= TEXT_ROWS; ++row) {
        const std::string text = screenRowText(screen, row);
        // One byte a cell, so that a column is a place in the text.
        std::string cells;
        for (std::size_t at = 0; at < text.size();) {
            // The marker is skipped whole and leaves one byte; copied as it is, a longer marker
            // would push the later cells away from their columns.
            const bool unknown = text.compare(at, UNKNOWN_CELL.size(), UNKNOWN_CELL) == 0;
            cells += unknown ? '?' : text[at];
            at += unknown ? UNKNOWN_CELL.size() : 1;
        }
        reading.rows.push_back(std::move(cells));
    }
    return reading;
}

std::string companionJson(const CompanionSays& says, const ScreenState& screen) {
    if (!says) return {};
    try {
        return says(readScreen(screen));
    } catch (const std::exception&) {
        // Words beside the screen must never stop the game.
        return {};
    }
}

namespace {

const char* const WATCH_QUESTION = "watch";

std::string saying(const char* question,
                   const std::vector<std::pair<const char*, const char*>>& keys, const char* line) {
    nlohmann::ordered_json j;
    j["question"] = question;
    j["keys"] = nlohmann::ordered_json::array();
    // Pairs that each begin with a string become a JSON object here, not a nested array.
    for (const auto& [key, label] : keys) j["keys"].push_back({{"key", key}, {"label", label}});
    j["typing"] = "";
    j["lines"] = {line};
    return j.dump();
}

}  // namespace

std::string companionWhileBusy(const std::string& said) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(said, nullptr, false);
    // Parsing with exceptions off yields a discarded value for bad text, which is no object, so ""
    // or malformed input comes back unchanged.
    if (!j.is_object() || j.value("question", "") == WATCH_QUESTION) return said;
    j["question"] = "none";
    j["keys"] = nlohmann::ordered_json::array();
    j["typing"] = "";
    j["lines"] = nlohmann::ordered_json::array();
    return j.dump();
}

std::string watchingCompanion(const ScreenReading&) {
    return saying(WATCH_QUESTION,
                  {{"Space", "Space pause"},
                   {"Right", "Right faster"},
                   {"N", "N next hole"},
                   {"Esc", "Esc end"}},
                  "This round is being watched: it plays its own keys.");
}

std::string closingCompanion(bool canStore) {
    std::vector<std::pair<const char*, const char*>> keys;
    // The keys keep this order in the JSON; without storing, only Q and Esc are offered.
    if (canStore) keys.emplace_back("S", "S store, quit");
    keys.emplace_back("Q", "Q quit");
    keys.emplace_back("Esc", "Esc back");
    return saying("close", keys, "The window is closing: the game waits for the answer.");
}

}  // namespace con
