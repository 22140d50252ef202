// The soak: a seeded stream of keys, half a steady player and half a monkey, drives the game on
// the bundled course across every screen, restarting the program whenever it ends and keeping
// its folders, so that saved games are taken up again. No crash, no hang, no internal error, and
// neither the stack depth nor the memory in use may grow from hole to hole.
//
// GLEN_SOAK_KEYS sets the number of keys (default 150 000); GLEN_SOAK_SEED the seed.
// GLEN_SOAK_RECORD names a folder that receives each run's keys as a key script
// (run-NNNNN.keys) and runs.txt, a line "N remove", "N write" or "N keep" for what was done to
// CONTINUE.GME before run N (written from continue.gme there): bench/compare.sh replays that
// stream as programs, so that two builds play the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/run/headless.h"
#include "platform/run/run_backend.h"
#include "platform/run/snapshot.h"
#include "robot/game_run.h"
#include "robot/player.h"
#include "support/temp_folder.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLEN_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GLEN_SOAK_ASAN 1
#endif
#ifdef GLEN_SOAK_ASAN
// The sanitizer's own count of the bytes in use (its allocator replaces malloc's).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

namespace fs = std::filesystem;

std::size_t heapInUse() {
#ifdef GLEN_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// The bundled course, drawn into the build tree beside the test program; MINI where it is not.
fs::path courseDisk() {
    fs::path disk = fs::read_symlink("/proc/self/exe").parent_path() / "disk";
    if (fs::exists(disk / "COURSE.DAT")) return disk;
    return fs::path(GLEN_FIXTURE_DIR) / "mini";
}

// What is on the screen, by the texts that only that screen shows.
enum Screen {
    StartUp,
    ClubMenu,
    Power,
    HelpScreen,
    CardScreen,
    ClubValues,
    Green,
    HoleEnd,
    Summary,
    ErrorRoutine,
    Resumed,
    QuitQuestion,
    SCREEN_KINDS
};
const char* const SCREEN_NAMES[] = {"start-up",   "club menu",     "power",        "help",
                                    "score card", "club values",   "green",        "hole end",
                                    "summary",    "error routine", "resumed game", "quit question"};

int screenKind(const std::string& s) {
    auto has = [&](const char* t) { return s.find(t) != std::string::npos; };
    if (has("<S>ave for restart")) return ErrorRoutine;
    if (has("Want to Quit")) return QuitQuestion;
    if (has("Game Continuation") && has("review Club-Values")) return Resumed;
    if (has("COMMAND FUNCTIONS")) return HelpScreen;
    if (has("CLUB  VALUES")) return ClubValues;
    if (has("=Hole in 1")) return CardScreen;
    if (has("You finished")) return Summary;
    if (has("<A>dvance")) return HoleEnd;
    if (has("Set Direction") || has("FEET (")) return Green;
    if (has("How Hard")) return Power;
    if (has("Select Club:")) return ClubMenu;
    if (has("Tandy") || has("configuration") || has("Handicap") || has("NAME") ||
        has("Hole-Number"))
        return StartUp;
    return -1;
}

// The row of the cursor and the one above it: where the question waiting for an answer is.
std::string promptRows(const con::ScreenState& screen) {
    std::string above = robot::screenRow(screen, screen.cursorRow - 1);
    return above + "\n" + robot::screenRow(screen, screen.cursorRow);
}

class Monkey {
public:
    Monkey(std::uint32_t seed, glen::GameState& g) : rng_(seed), robot_(g, "") {}

    std::string next(const con::ScreenState& state) {
        if (!pending_.empty()) {
            std::string k = pending_.front();
            pending_.pop_front();
            return k;
        }
        if (--segment_ <= 0) {
            steady_ = !steady_;
            segment_ = steady_ ? between(20, 600) : between(1, 40);
            robot_.reset();
        }
        if (!steady_) return randomKey();
        std::string k = robot_.nextKey();
        if (!k.empty()) return k;
        robot_.reset();
        answer(con::screenText(state), promptRows(state));
        if (pending_.empty()) return randomKey();
        return next(state);
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    void line(const std::string& text) {
        for (char c : text) pending_.emplace_back(1, c);
        pending_.push_back(con::KEY_ENTER);
    }

    // The answer a player might give to the question on the screen, right or wrong.
    void answer(const std::string& screen, const std::string& prompt) {
        auto asks = [&](const char* t) { return prompt.find(t) != std::string::npos; };
        if (asks("Tandy"))
            pending_.push_back(chance(50) ? "y" : "n");
        else if (asks("configuration") || asks("Must be 1"))
            pending_.push_back(std::to_string(between(1, 4)));
        else if (asks("press any key") || asks("Hard Drive"))
            pending_.push_back("x");
        else if (asks("Beginner"))
            line(chance(20) ? "b" : std::to_string(between(-2, 30)));
        else if (asks("Continue a previous"))
            pending_.push_back(chance(40) ? "y" : "n");
        else if (asks("NAME"))
            line(chance(90) ? "P" + std::to_string(between(1, 999))
                            : std::string(between(9, 40), 'N'));
        else if (asks("review Club-Values"))
            pending_.push_back(chance(15) ? "y" : "n");
        else if (asks("Hole-Number to Start") || asks("LAST HOLE"))
            line(std::to_string(between(0, 20)));
        else if (asks("Save this Game"))
            line(chance(85) ? "y" : "n");
        else if (asks("Want to Quit"))
            line(chance(50) ? "y" : "no");
        else if (asks("<S>ave for restart"))
            pending_.push_back(chance(50) ? "s" : "e");
        else if (asks("FEET"))
            line(std::to_string(between(0, 40)));
        else if (screen.find("Enter NEW Value") != std::string::npos)
            line(chance(70) ? "" : std::to_string(between(-50, 300)));
        else if (screen.find("<C>hange Values") != std::string::npos)
            pending_.push_back(chance(15) ? "c" : chance(30) ? "s" : con::KEY_ENTER);
        else if (screen.find("COMMAND FUNCTIONS") != std::string::npos)
            pending_.push_back(con::KEY_ENTER);
    }

    // Letters, digits, Enter, Esc, Space, extended keys, control characters and long lines.
    std::string randomKey() {
        static const std::string letters = "wipfacvhrgqseynbWIPFACVHRGQSEYNB";
        static const std::string marks = ",.<>";
        int roll = between(1, 100);
        if (roll <= 30) return std::string(1, letters[static_cast<std::size_t>(between(0, 31))]);
        if (roll <= 50) return std::string(1, static_cast<char>('0' + between(0, 9)));
        if (roll <= 60) return con::KEY_ENTER;
        if (roll <= 64) return con::KEY_ESC;
        if (roll <= 69) return " ";
        if (roll <= 74) return std::string(1, marks[static_cast<std::size_t>(between(0, 3))]);
        if (roll <= 79) return con::KEY_BACKSPACE;
        if (roll <= 89) return std::string(1, static_cast<char>(between(32, 126)));
        if (roll <= 94) return std::string(1, '\0') + static_cast<char>(between(1, 255));
        if (roll <= 98) {
            int c = between(1, 160);
            return std::string(1, static_cast<char>(c <= 31 ? c : c <= 32 ? 127 : c + 95));
        }
        int length = between(100, 400);
        for (int i = 0; i < length; ++i)
            pending_.emplace_back(1, static_cast<char>(between(32, 126)));
        pending_.push_back(con::KEY_ENTER);
        return randomKey();
    }

    std::mt19937 rng_;
    robot::Player robot_;
    std::deque<std::string> pending_;
    bool steady_ = false;
    int segment_ = 0;
};

struct HoleSample {
    std::size_t heap;        // bytes in use when the hole was set up
    std::ptrdiff_t deepest;  // the deepest key poll while it was played
};

TEST(Soak, RandomKeysAcrossEveryScreen) {
    const long totalKeys = envNumber("GLEN_SOAK_KEYS", 150000);
    const auto seed = static_cast<std::uint32_t>(envNumber("GLEN_SOAK_SEED", 20261220));
    constexpr long KEYS_PER_RUN = 20000;  // a run still going then is ended, like a used-up script

    harness::TempDir dir;
    const fs::path data = dir.path / "disk", home = dir.path / "home";
    fs::create_directories(data);
    fs::create_directories(home);
    for (const auto& entry : fs::directory_iterator(courseDisk()))
        fs::copy_file(
            entry.path(),
            (entry.path().filename() == "distance.clb" ? home : data) / entry.path().filename());
    ASSERT_TRUE(fs::exists(home / "distance.clb"));

    std::vector<HoleSample> holes;
    holes.reserve(1 << 20);
    std::array<long, SCREEN_KINDS> visits{};
    std::atomic<long> delivered{0};
    std::atomic<bool> finished{false};
    std::mt19937 clockRng(seed ^ 0x5eed);

    // A hang is a game that stops asking for keys: nothing else can stop the key count.
    std::thread watchdog([&] {
        long last = -1;
        int still = 0;
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            long now = delivered;
            still = now == last ? still + 1 : 0;
            last = now;
            if (still >= 300) {
                std::fprintf(
                    stderr, "soak: no key asked for in 60 s after %ld keys: the game hangs\n", now);
                std::abort();
            }
        }
    });

    const char* recordText = std::getenv("GLEN_SOAK_RECORD");
    const fs::path record = recordText && *recordText ? fs::path(recordText) : fs::path();
    std::ofstream runList;
    const std::string storedRound = " 1 , 1 ,P7, 5 \r\n5\r\nB\r\n";
    if (!record.empty()) {
        fs::create_directories(record);
        runList.open(record / "runs.txt");
        harness::writeFile(record / "continue.gme", storedRound);
    }

    long runs = 0;
    std::array<long, 4> endings{};  // by exit status 0-3
    const auto start = std::chrono::steady_clock::now();
    while (delivered < totalKeys) {
        ++runs;
        // Now and then the saved game is gone, as after a new data disk: continuing then ends in
        // the error routine.
        const char* change = "keep";
        if (runs % 6 == 0) {
            fs::remove(data / "CONTINUE.GME");
            change = "remove";
        }
        // And now and then a round stored at an earlier sitting is there to take up (an error
        // before a round begins stores nothing, so the runs themselves seldom leave one).
        if (runs % 6 == 3 && !fs::exists(data / "CONTINUE.GME")) {
            harness::writeFile(data / "CONTINUE.GME", storedRound);
            change = "write";
        }
        glen::GameState g;
        Monkey monkey(seed + static_cast<std::uint32_t>(runs), g);
        auto run = std::make_shared<con::RunBackend>();
        if (!record.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "run-%05ld.keys", runs);
            run->recorder = std::make_unique<con::KeyRecorder>(
                std::make_unique<std::ofstream>(record / name, std::ios::binary));
            runList << runs << " " << change << "\n";
        }
        con::HeadlessBackend backend;
        long runKeys = 0;
        std::uint64_t seenVersion = 0;
        int seenKind = -1;
        float hole = -1;
        const char* base = static_cast<const char*>(__builtin_frame_address(0));
        backend.keySource = [&]() -> std::string {
            const char* here = static_cast<const char*>(__builtin_frame_address(0));
            const std::ptrdiff_t depth = base - here;
            if (g.currentHole != hole && g.currentHole >= 1 && g.holeStrokes == 0) {
                hole = g.currentHole;
                holes.push_back({heapInUse(), depth});
            }
            if (!holes.empty() && hole >= 1)
                holes.back().deepest = std::max(holes.back().deepest, depth);
            if (++runKeys > KEYS_PER_RUN || delivered >= totalKeys) return "";
            ++delivered;
            if (clockRng() % 64 == 0) {
                char time[16];
                std::snprintf(
                    time, sizeof time, "%02u:%02u:%02u", static_cast<unsigned>(clockRng() % 24),
                    static_cast<unsigned>(clockRng() % 60), static_cast<unsigned>(clockRng() % 60));
                run->fixedTime = time;
            }
            const con::ScreenState& screen = robot::currentScreen();
            // A screen unchanged since the last key is the screen it was.
            if (screen.version != seenVersion || delivered == 1) {
                seenVersion = screen.version;
                seenKind = screenKind(con::screenText(screen));
            }
            if (seenKind >= 0) ++visits[static_cast<std::size_t>(seenKind)];
            return monkey.next(screen);
        };
        robot::RunSetup setup;
        setup.folder = data.string();
        setup.home = home.string();
        setup.backend = &backend;
        setup.run = run;
        setup.state = &g;
        robot::Outcome outcome = robot::runGame(setup);
        ASSERT_EQ(outcome.internal, "") << "run " << runs << ", key " << delivered;
        ASSERT_GE(outcome.status, 0);
        ASSERT_LE(outcome.status, 3);
        ++endings[static_cast<std::size_t>(outcome.status)];
        // The club file the player keeps must stay readable: a damaged one would end every
        // later run before the game starts.
        ASSERT_TRUE(fs::exists(home / "distance.clb"));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    finished = true;
    watchdog.join();

    std::ostringstream report;
    report << delivered << " keys in " << seconds << " s ("
           << static_cast<long>(static_cast<double>(delivered.load()) / seconds) << " keys/s), "
           << runs << " runs (ended " << endings[0] << ", unhandled error " << endings[1]
           << ", key budget " << endings[3] << "), " << holes.size() << " holes;";
    for (int k = 0; k < SCREEN_KINDS; ++k)
        report << " " << SCREEN_NAMES[k] << " " << visits[static_cast<std::size_t>(k)];
    std::printf("soak: %s\n", report.str().c_str());
    RecordProperty("soak", report.str());

    for (int k = 0; k < SCREEN_KINDS; ++k)
        EXPECT_GT(visits[static_cast<std::size_t>(k)], 0) << SCREEN_NAMES[k];
    ASSERT_GE(holes.size(), 20u);

    // From hole to hole: the deepest poll of the later holes is no deeper than the deepest of
    // the first tenth, and the memory in use when a hole starts does not creep up.
    const std::size_t early = std::max<std::size_t>(holes.size() / 10, 5);
    std::ptrdiff_t earlyDeepest = 0, deepest = 0;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        (i < early ? earlyDeepest : deepest) =
            std::max(i < early ? earlyDeepest : deepest, holes[i].deepest);
    }
    std::printf("soak: deepest key poll %td bytes below the run (first tenth of the holes %td)\n",
                deepest, earlyDeepest);
    EXPECT_LE(deepest, earlyDeepest + 4096) << "the stack grows from hole to hole";
    EXPECT_LT(deepest, 256 * 1024);

    auto medianHeap = [&](std::size_t from, std::size_t to) {
        std::vector<std::size_t> v;
        for (std::size_t i = from; i < to; ++i) v.push_back(holes[i].heap);
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const std::size_t quarter = holes.size() / 4;
    const std::size_t firstHeap = medianHeap(0, quarter),
                      lastHeap = medianHeap(holes.size() - quarter, holes.size());
    std::printf(
        "soak: memory in use at a hole's start: %zu bytes (first quarter), %zu (last quarter)\n",
        firstHeap, lastHeap);
    EXPECT_LE(lastHeap, firstHeap + std::size_t{64} * 1024) << "memory grows from hole to hole";
}

}  // namespace
