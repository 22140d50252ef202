/*
 * Feeds the game one key at a time from a queue that starts with the script's keys. When the queue
 * runs dry, nextKey has plan match the screen's text and queue the keys for that prompt, so the
 * prompt must already be on the screen at that call. An unknown screen fills lost, and nothing
 * more is planned until reset.
 */
#include "robot/player.h"

#include <algorithm>
#include <cmath>

#include "platform/console.h"
#include "platform/run/key_script.h"
#include "platform/run/snapshot.h"
#include "robot/game_run.h"
#include "robot/keys.h"

namespace robot {

namespace {

bool showing(const std::string& screen, const char* text) {
    return screen.find(text) != std::string::npos;
}

constexpr int PITCHING_WEDGE = 14;

}  // namespace

std::string startUpKeys(int lastHole) {
    return "n1x1{Enter}nROBOT{Enter}n1{Enter}" + std::to_string(lastHole) + "{Enter}";
}

Player::Player(glen::GameState& g, std::string_view startUpScript) : g_(g) {
    for (const con::ScriptEvent& e : con::parseKeyScript(startUpScript).events)
        if (e.kind == con::ScriptEvent::Kind::Key) queue_.push_back(e.text);
}

std::string Player::nextKey() {
    if (next_ == queue_.size()) {
        queue_.clear();
        next_ = 0;
        if (lost.empty()) plan();
        if (queue_.empty()) return "";
    }
    ++keys;
    return queue_[next_++];
}

void Player::type(const std::vector<std::string>& more) {
    queue_.insert(queue_.end(), more.begin(), more.end());
}

void Player::plan() {
    const std::string screen = con::screenText(currentScreen());
    // The first text found decides, so the order of these tests matters whenever a screen holds
    // more than one of them.
    if (showing(screen, "Set Direction")) {
        type(puttKeys(g_));
        ++strokes;
    } else if (showing(screen, "<A>dvance")) {
        queue_.push_back("a");
    } else if (showing(screen, "Press <SPACE>")) {
        queue_.push_back(" ");
    } else if (showing(screen, "Select Club:")) {
        const double yards =
            glen::YARDS_PER_PIXEL * std::hypot(g_.pinX - g_.ballX, g_.pinY - g_.ballY);
        int club = 0, tenths = 10;
        double best = 1e30;
        // Club 16, the putter, is left out. A club needs at least nine tenths of the distance: at
        // 100 yards, one of 92 beats one of 110, and one of 88 is passed over.
        for (int c = 0; c < 16; ++c) {
            double miss = std::abs(g_.clubYards[static_cast<std::size_t>(c)] - yards);
            if (g_.clubYards[static_cast<std::size_t>(c)] >= yards * 0.9 && miss < best)
                best = miss, club = c;
        }
        if (best == 1e30) {
            club = PITCHING_WEDGE;
            tenths = std::clamp(
                static_cast<int>(std::lround(10 * yards / g_.clubYards[PITCHING_WEDGE])), 1, 10);
        }
        type(clubKeys(club));
        type(pointerKeys(std::atan2(g_.pinY + 0.5 - g_.ballY, g_.pinX + 0.5 - g_.ballX)));
        queue_.push_back(powerKey(tenths));
        // Counted as soon as the keys are queued, so the count can run ahead of the strokes the
        // game has taken.
        ++strokes;
    } else if (showing(screen, "You finished")) {
        queue_.push_back(con::KEY_ESC);
        type(typedLine("y"));
    } else {
        lost = screen;
    }
}

}  // namespace robot
