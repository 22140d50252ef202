// The game's speed where a player feels it. Headless figures are the game's own work (pauses
// and tones take no time there); the window figures add the SDL renderer's.
//
//   glen_bench [benchmark options]       the benchmarks
//   glen_bench --round-keys FILE         writes the robot's round of the bundled course as a key
//                                        script (for peak-memory runs of the program itself)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "course/course_phases.h"
#include "files/files_phases.h"
#include "green/green.h"
#include "help/help.h"
#include "platform/backend.h"
#include "platform/console_state.h"
#include "platform/media/render.h"
#include "platform/run/headless.h"
#include "platform/run/key_script.h"
#include "platform/run/snapshot.h"
#include "program/round.h"
#include "robot/game_run.h"
#include "robot/player.h"
#include "setup/setup_phases.h"
#include "shot/shot_phases.h"
#ifdef GLEN_HAVE_WINDOW
#include <SDL.h>

#include "platform/window/window.h"
#endif

namespace {

namespace fs = std::filesystem;

fs::path courseDisk() {
    fs::path disk = fs::read_symlink("/proc/self/exe").parent_path() / GLEN_COURSE_DISK;
    if (fs::exists(disk / "COURSE.DAT")) return disk;
    return fs::path(GLEN_FIXTURE_DIR) / "mini";
}

// A copy of the course disk in a temporary folder, so that no run writes into the build tree.
struct DiskCopy {
    fs::path folder;
    DiskCopy() {
        std::string pattern = (fs::temp_directory_path() / "glen-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        folder = pattern;
        for (const auto& entry : fs::directory_iterator(courseDisk()))
            fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    ~DiskCopy() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

DiskCopy& disk() {
    static DiskCopy copy;
    return copy;
}

// A console with the course loaded and hole 1 on the screen, as the round driver leaves it
// before the first stroke.
struct Links {
    con::HeadlessBackend backend;
    con::RunBackend run{&backend};
    con::Console console;
    std::unique_ptr<con::ConsoleScope> scope;
    glen::GameState g;
    Links() {
        console.backend = &run;
        con::useOneFolder(console, disk().folder.string());
        run.fixedTime = "10:00:00";
        scope = std::make_unique<con::ConsoleScope>(console);
        glen::setSharedTexts(g);
        g.dataDrive = "a";
        g.playerName = "BENCH";
        g.handicap = 1;
        glen::loadClubTable(g);
        glen::loadCourse(g);
        g.startHole = g.currentHole = 1;
        g.lastHole = 18;
        g.holeLabel = "1";
        glen::setUpHole(g);
        glen::beginStroke(g);
        glen::restartStroke(g);
    }
};

struct Stop {};  // thrown from a key poll to end a measured stretch at the prompt

void BM_GreenView(benchmark::State& state) {
    Links links;
    for (auto _ : state) {
        glen::drawGreenView(links.g);
        benchmark::DoNotOptimize(links.console.screen.frame.data());
    }
}
BENCHMARK(BM_GreenView)->Unit(benchmark::kMicrosecond);

// The close-up drawn afresh every time, as on its first showing (the browser's figure beside it).
void BM_GreenViewDrawn(benchmark::State& state) {
    Links links;
    for (auto _ : state) {
        links.console.keptPictures.clear();
        glen::drawGreenView(links.g);
        benchmark::DoNotOptimize(links.console.screen.frame.data());
    }
}
BENCHMARK(BM_GreenViewDrawn)->Unit(benchmark::kMicrosecond);

// From the power key (a full drive at the pin from the tee of hole 1) to the club prompt of the
// next stroke: the shot model, the lie, the flight drawn, the panels, the menus.
void BM_FullStroke(benchmark::State& state) {
    Links links;
    glen::GameState& g = links.g;
    g.shotLength = g.clubYards[0];
    g.clubName = "Wood No. 1";
    g.shotPower = 1;
    g.aimAngle = std::atan2(g.pinY - g.ballY, g.pinX - g.ballX);
    g.pointerEndAngle = g.aimAngle;
    const glen::GameState before = g;
    const con::ScreenState screen = links.console.screen;
    links.backend.keySource = []() -> std::string { throw Stop{}; };
    for (auto _ : state) {
        g = before;
        links.console.screen = screen;
        glen::Phase phase = glen::playShot(g);
        try {
            while (phase == glen::Phase::StrokeStart || phase == glen::Phase::StrokeRestart)
                phase = phase == glen::Phase::StrokeStart ? glen::beginStroke(g)
                                                          : glen::restartStroke(g);
            if (phase != glen::Phase::ClubChoice)
                state.SkipWithError("the stroke did not lead to the next one");
            glen::chooseClub(g);
        } catch (const Stop&) {}
    }
}
BENCHMARK(BM_FullStroke)->Unit(benchmark::kMicrosecond);

// The whole program, headless: start-up, 18 holes played by the robot, the summary, the quit.
robot::Outcome robotRound(std::string* keys = nullptr) {
    glen::GameState g;
    robot::Player robot(g, robot::startUpKeys(18));
    con::HeadlessBackend backend;
    backend.keySource = [&] {
        std::string key = robot.nextKey();
        if (keys) *keys += con::keyScriptText(key) + (key == con::KEY_ENTER ? "\n" : "");
        return key;
    };
    robot::RunSetup setup;
    setup.folder = disk().folder.string();
    setup.backend = &backend;
    setup.state = &g;
    robot::Outcome outcome = robot::runGame(setup);
    if (!robot.lost.empty()) outcome.internal = "the robot lost its way at:\n" + robot.lost;
    return outcome;
}

void BM_RobotRound(benchmark::State& state) {
    for (auto _ : state) {
        robot::Outcome outcome = robotRound();
        if (outcome.status != 0 || !outcome.internal.empty()) {
            state.SkipWithError(
                ("the round did not end at the quit question: " + outcome.internal).c_str());
            break;
        }
    }
}
BENCHMARK(BM_RobotRound)->Unit(benchmark::kMillisecond);

// Start-up to the first frame, headless: the title screen up to its first key poll.
void BM_StartUpHeadless(benchmark::State& state) {
    for (auto _ : state) {
        con::HeadlessBackend backend;
        robot::RunSetup setup;
        setup.folder = disk().folder.string();
        setup.backend = &backend;
        benchmark::DoNotOptimize(robot::runGame(setup));
    }
}
BENCHMARK(BM_StartUpHeadless)->Unit(benchmark::kMicrosecond);

// Converting one frame to RGB: the hole screen, and the 80-column text screen.
void renderBench(benchmark::State& state, bool text) {
    Links links;
    if (text) {
        // The help screen, left at its key wait.
        links.backend.keySource = []() -> std::string { throw Stop{}; };
        try {
            glen::showHelp(links.g);
        } catch (const Stop&) {}
    }
    con::RgbImage image;
    for (auto _ : state) {
        con::renderScreen(links.console.screen, image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
void BM_RenderHoleScreen(benchmark::State& state) { renderBench(state, false); }
void BM_RenderTextScreen(benchmark::State& state) { renderBench(state, true); }
BENCHMARK(BM_RenderHoleScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderTextScreen)->Unit(benchmark::kMicrosecond);

// The screen read as text, as the robot, the soak and every snapshot read it: the hole screen.
void BM_ScreenText(benchmark::State& state) {
    Links links;
    for (auto _ : state) benchmark::DoNotOptimize(con::screenText(links.console.screen));
}
BENCHMARK(BM_ScreenText)->Unit(benchmark::kMicrosecond);

#ifdef GLEN_HAVE_WINDOW
// SDL cannot open its video again in a process that has closed it once, so the first window
// stays open for the rest of the run and the frame benchmark draws into it.
std::unique_ptr<con::Backend> keptWindow;

con::Backend* openWindow(benchmark::State& state) {
    if (keptWindow) return keptWindow.get();
    try {
        con::WindowOptions options;
        options.mute = true;
        keptWindow = con::makeWindowBackend(options);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("no window: ") + e.what()).c_str());
    }
    return keptWindow.get();
}

// Start-up to the first frame in the window: the window opened, the title drawn and shown.
// Once per process (see above); bench/run.sh runs it in a fresh process again and again. The
// game runs on a headless backend that shows its screens in the window and ends at the first
// key poll that finds no key.
void firstFrameIn(con::Backend& window, con::HeadlessBackend& backend) {
    backend.live = true;
    backend.hooks.onPresent = [&window](const con::ScreenState& screen) { window.present(screen); };
    backend.hooks.onIdle = [&window](const con::ScreenState& screen) {
        window.present(screen);
        throw con::ProgramEnd{3, con::EndReason::ScriptEnded};
    };
}

void BM_StartUpWindow(benchmark::State& state) {
    for (auto _ : state) {
        if (keptWindow) {
            state.SkipWithError("a window was opened before in this process");
            break;
        }
        con::Backend* window = openWindow(state);
        if (!window) break;
        con::HeadlessBackend backend;
        firstFrameIn(*window, backend);
        robot::RunSetup setup;
        setup.folder = disk().folder.string();
        setup.backend = &backend;
        benchmark::DoNotOptimize(robot::runGame(setup));
    }
}
BENCHMARK(BM_StartUpWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One new frame in the window: converted, uploaded, scaled and presented by SDL (every
// iteration shows a different screen, so nothing is skipped as unchanged).
void BM_WindowFrame(benchmark::State& state) {
    Links links;
    con::ScreenState hole = links.console.screen;
    glen::drawGreenView(links.g);
    con::ScreenState green = links.console.screen;
    con::Backend* window = openWindow(state);
    if (!window) return;
    std::uint64_t version = 1000;
    bool odd = false;
    for (auto _ : state) {
        con::ScreenState& s = (odd = !odd) ? hole : green;
        s.version = ++version;
        window->present(s);
    }
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// From a key event in SDL's queue to the changed picture presented: the name prompt of the
// start-up, typed at by turns a letter and Backspace. Each iteration is one key: the event
// taken in by the window, the game's echo, and the new frame. The game runs on a headless
// backend whose live keys come through the window and whose screens go to it.
class KeyLoop {
public:
    KeyLoop(con::Backend& window, benchmark::State& state) : window_(window), state_(state) {}
    void drive(con::HeadlessBackend& backend) {
        backend.live = true;
        backend.keySource = [this] { return takeKey(); };
        backend.hooks.onIdle = [this](const con::ScreenState& screen) { window_.idle(screen); };
        backend.hooks.onPresent = [this](const con::ScreenState& s) { window_.present(s); };
    }
    bool done = false;  // the state's iterations ran out

private:
    std::string takeKey() {
        if (!startUp_.empty()) {
            std::string key = startUp_.substr(0, 1);
            startUp_.erase(0, 1);
            return key == "\r" ? con::KEY_ENTER : key;
        }
        if (typed_) {
            // The game has echoed the key and asks for the next: its frame goes up now.
            const con::ScreenState& screen = con::currentConsole().screen;
            if (screen.version == before_) {
                state_.SkipWithError("the key did not change the screen");
                throw con::ProgramEnd{3, con::EndReason::ScriptEnded};
            }
            window_.present(screen);
            typed_ = false;
        }
        if (!pushed_) {
            if (!state_.KeepRunning()) {
                done = true;
                throw con::ProgramEnd{3, con::EndReason::ScriptEnded};
            }
            SDL_Event event{};
            if ((letter_ = !letter_)) {
                event.type = SDL_TEXTINPUT;
                std::strcpy(event.text.text, "A");
            } else {
                event.type = SDL_KEYDOWN;
                event.key.keysym.sym = SDLK_BACKSPACE;
                event.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
            }
            SDL_PushEvent(&event);
            pushed_ = true;
        }
        std::string key = window_.takeKey();
        if (!key.empty()) {
            pushed_ = false;
            typed_ = true;
            before_ = con::currentConsole().screen.version;
        }
        return key;
    }
    con::Backend& window_;
    benchmark::State& state_;
    std::string startUp_ = "n1x1\rn";
    bool pushed_ = false, typed_ = false, letter_ = false;
    std::uint64_t before_ = 0;
};

void BM_KeyToPixels(benchmark::State& state) {
    con::Backend* window = openWindow(state);
    if (!window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {}
    KeyLoop keys(*window, state);
    con::HeadlessBackend backend;
    keys.drive(backend);
    robot::RunSetup setup;
    setup.folder = disk().folder.string();
    setup.backend = &backend;
    benchmark::DoNotOptimize(robot::runGame(setup));
    if (!keys.done) {
        state.SkipWithError("the game ended before the keys did");
        while (state.KeepRunning()) {}
    }
}
BENCHMARK(BM_KeyToPixels)->Unit(benchmark::kMicrosecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--round-keys") {
        std::string keys;
        robot::Outcome outcome = robotRound(&keys);
        if (outcome.status != 0 || !outcome.internal.empty()) {
            std::fprintf(stderr, "glen_bench: the robot's round failed: %s\n",
                         outcome.internal.c_str());
            return 1;
        }
        std::ofstream out(argv[2], std::ios::binary);
        out << "{time 10:00:00}{date 06-21-2026}" << keys;
        return out ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
