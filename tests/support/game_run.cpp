/*
 * Runs the game inside the test process, with files kept in memory if wanted and a robot that can
 * play a round by itself. runGame builds a console from the setup, plays until the game returns or
 * throws, and turns the ending into an Outcome. The robot hands out one key at a time and, when
 * its queue is used up, reads the current screen and the game state to queue the next answer. It
 * must therefore hold the same GameState that the game is playing on.
 */
#include "support/game_run.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "game/round.h"
#include "green/green.h"
#include "platform/backend.h"
#include "platform/run/key_script.h"
#include "platform/run/snapshot.h"

namespace gamerun {

namespace {

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

// The file system calls return 0 or an errno value. A path that names a file instead of a folder
// gives ENOTDIR.
int MemoryFileSystem::checkFolder(const std::string& path) {
    if (folders.count(path)) return 0;
    return files.count(path) ? ENOTDIR : ENOENT;
}

int MemoryFileSystem::listFolder(const std::string& path, std::vector<std::string>& names) {
    if (!folders.count(path)) return ENOENT;
    // The map is sorted, so everything below the folder is one run of keys starting at the prefix.
    // A further slash marks a file in a deeper folder, which is left out: for /a, /a/x is listed
    // as x and /a/b/y is not.
    const std::string prefix = path + "/";
    for (auto it = files.lower_bound(prefix);
         it != files.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        if (it->first.find('/', prefix.size()) == std::string::npos)
            names.push_back(it->first.substr(prefix.size()));
    return 0;
}

int MemoryFileSystem::readFile(const std::string& path, std::string& data) {
    auto it = files.find(path);
    if (it == files.end()) return folders.count(path) ? EISDIR : ENOENT;
    data = it->second;
    return 0;
}

int MemoryFileSystem::createTemporary(const std::string& folder, const std::string& name,
                                      std::string& path, int& descriptor) {
    if (!folders.count(folder)) return ENOENT;
    // The counter keeps two temporaries of the same name apart. The file exists, empty, from here
    // on.
    path = folder + "/." + name + "." + std::to_string(nextTemporary_++);
    files[path].clear();
    descriptor = nextDescriptor_++;
    open_[descriptor] = path;
    return 0;
}

int MemoryFileSystem::writeAll(int descriptor, const std::string& data) {
    // A descriptor stands for a path, not for the bytes, so write and close before renaming the
    // file.
    auto it = open_.find(descriptor);
    if (it == open_.end()) return EBADF;
    files[it->second] += data;
    return 0;
}

int MemoryFileSystem::closeFile(int descriptor) { return open_.erase(descriptor) ? 0 : EBADF; }

int MemoryFileSystem::renameFile(const std::string& from, const std::string& to) {
    auto it = files.find(from);
    if (it == files.end()) return ENOENT;
    if (!folders.count(folderOf(to))) return ENOENT;
    // The bytes are taken out before the erase ends the iterator's life, and stored after it, so
    // renaming a file to itself keeps them. An existing target is replaced.
    std::string bytes = std::move(it->second);
    files.erase(it);
    files[to] = std::move(bytes);
    return 0;
}

int MemoryFileSystem::removeFile(const std::string& path) { return files.erase(path) ? 0 : ENOENT; }

Outcome runGame(const RunSetup& setup) {
    std::shared_ptr<con::ConsoleIo> io = setup.io ? setup.io : std::make_shared<con::ConsoleIo>();
    // A time or date already fixed on a ConsoleIo passed in wins over the setup's.
    if (!io->fixedTime) io->fixedTime = setup.time;
    if (!io->fixedDate) io->fixedDate = setup.date;
    glen::GameState fresh;
    // With a state passed in, the caller can look at it during and after the run; otherwise it is
    // gone when the run ends.
    glen::GameState& g = setup.state ? *setup.state : fresh;

    con::Console console;
    console.backend = setup.backend;
    // All four drive letters lead to the same folder, so the drive chosen at start-up makes no
    // difference.
    for (char letter = 'a'; letter <= 'd'; ++letter) console.drives[letter] = setup.folder;
    console.homeFolder = setup.home.empty() ? setup.folder : setup.home;
    console.io = io;

    Outcome outcome;
    con::ConsoleScope scope(console);
    io->start();
    try {
        glen::runGame(g);
    } catch (const con::ProgramEnd& end) {
        outcome.status = end.status;
        outcome.reason = end.reason;
    } catch (const con::ConsoleError& e) {
        outcome = {1, con::EndReason::Error, e.number, ""};
    } catch (const std::exception& e) {
        outcome = {1, con::EndReason::Error, 0, e.what()};
        // An exception without a text still leaves a non-empty internal, which sets it apart from
        // a numbered console error.
        if (outcome.internal.empty()) outcome.internal = "exception";
    }
    return outcome;
}

namespace {

// The pointer keys that turn it from straight up towards `angle` (radians, screen coordinates)
// to the nearest degree: coarse steps of 8 degrees, then fine steps of 1, then Enter.
void pointerKeys(double angle, std::vector<std::string>& keys) {
    double degrees = (angle + M_PI / 2) * 180 / M_PI;  // clockwise from straight up
    while (degrees > 90) degrees -= 360;
    while (degrees <= -270) degrees += 360;
    // Division drops the fraction towards zero, so coarse and fine turn the same way. Up and right
    // at 45 degrees is 5 coarse and 5 fine steps; down and left, 225 becomes -135, which is 16
    // coarse and 7 fine steps the other way.
    const long total = std::lround(degrees);
    const long coarse = total / 8, fine = total - 8 * coarse;
    for (long i = 0; i < std::labs(coarse); ++i) keys.push_back(coarse > 0 ? "." : ",");
    if (fine != 0) {
        keys.push_back("f");
        for (long i = 0; i < std::labs(fine); ++i) keys.push_back(fine > 0 ? "." : ",");
    }
    keys.push_back(con::KEY_ENTER);
}

void typeText(const std::string& text, std::vector<std::string>& keys) {
    for (char c : text) keys.emplace_back(1, c);
    keys.push_back(con::KEY_ENTER);
}

bool showing(const std::string& screen, const char* text) {
    return screen.find(text) != std::string::npos;
}

// Menu key and club key, in the order of clubYards: five woods, nine irons, then the two wedges.
// The index chosen in plan serves both tables.
const char* const CLUB_KEYS[16][2] = {
    {"w", "1"}, {"w", "2"}, {"w", "3"}, {"w", "4"}, {"w", "5"}, {"i", "1"}, {"i", "2"}, {"i", "3"},
    {"i", "4"}, {"i", "5"}, {"i", "6"}, {"i", "7"}, {"i", "8"}, {"i", "9"}, {"i", "p"}, {"i", "s"}};
constexpr int PITCHING_WEDGE = 14;

}  // namespace

std::string robotStartUp(int lastHole) {
    return "n1x1{Enter}nROBOT{Enter}n1{Enter}" + std::to_string(lastHole) + "{Enter}";
}

Robot::Robot(glen::GameState& g, std::string_view startUpScript) : g_(g) {
    // Only key events are kept; snapshots and other script events are dropped.
    for (const con::ScriptEvent& e : con::parseKeyScript(startUpScript).events)
        if (e.kind == con::ScriptEvent::Kind::Key) queue_.push_back(e.text);
}

std::string Robot::nextKey() {
    // Planning waits until every queued key is used, because the screen shows the next question
    // only then. Once lost is set there is no more planning, and each further call returns an
    // empty key.
    if (next_ == queue_.size()) {
        queue_.clear();
        next_ = 0;
        if (lost.empty()) plan();
        if (queue_.empty()) return "";
    }
    ++keys;
    return queue_[next_++];
}

void Robot::plan() {
    const std::string screen = con::screenText(currentScreen());
    // A stroke from the hole screen also passes a direction prompt, but its keys were queued
    // together at the club menu, so a plan made here is for a putt.
    if (showing(screen, "Set Direction")) {
        // A putt: the pointer to the cup, then the feet the ball lies from it.
        const double dx = g_.pinX + 0.5 - g_.ballX, dy = g_.pinY + 0.5 - g_.ballY;
        pointerKeys(std::atan2(dy, dx), queue_);
        // The entry has one decimal, so anything shorter than 0.1 is raised to it and never typed
        // as 0.0.
        const double feet =
            std::max(0.1, std::hypot(dx, dy) / (glen::PUTT_PIXELS_PER_100_FEET / 100));
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", feet);
        typeText(text, queue_);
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
        for (int c = 0; c < 16; ++c) {
            double miss = std::abs(g_.clubYards[static_cast<std::size_t>(c)] - yards);
            // Only clubs reaching at least nine tenths of the distance count, and the nearest
            // length wins, the earlier club on a tie. With 208 yards to go, a 215-yard club (7
            // off) beats a 200-yard one (8 off).
            if (g_.clubYards[static_cast<std::size_t>(c)] >= yards * 0.9 && miss < best)
                best = miss, club = c;
        }
        if (best == 1e30) {
            club = PITCHING_WEDGE;
            tenths = std::clamp(
                static_cast<int>(std::lround(10 * yards / g_.clubYards[PITCHING_WEDGE])), 1, 10);
        }
        queue_.push_back(CLUB_KEYS[club][0]);
        queue_.push_back(CLUB_KEYS[club][1]);
        pointerKeys(std::atan2(g_.pinY + 0.5 - g_.ballY, g_.pinX + 0.5 - g_.ballX), queue_);
        queue_.push_back(tenths == 10 ? "f" : std::to_string(tenths));
        ++strokes;
    } else if (showing(screen, "You finished")) {
        queue_.push_back(con::KEY_ESC);
        typeText("y", queue_);
    } else {
        // An unknown screen is kept as text, so a test can show where the robot stopped.
        lost = screen;
    }
}

std::string screenRow(const con::ScreenState& screen, int row) {
    const std::string line = con::screenRowText(screen, row);
    // Trailing blanks are cut, and a row of nothing but blanks gives an empty string.
    std::size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

const con::ScreenState& currentScreen() { return con::currentConsole().screen; }

// Binary mode keeps line ends as stored. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace gamerun
