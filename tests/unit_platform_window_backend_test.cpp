// The window backend under SDL's dummy video and audio drivers: keys pushed as SDL events come
// out as key texts, F12 writes a screenshot, tones drain in real time, closing ends the program.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/media/png_file.h"
#include "platform/window/window.h"
#include "support/temp_folder.h"

namespace {

void pushKey(SDL_Keycode sym, SDL_Scancode code = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

void pushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
}

std::vector<std::string> takeAll(con::Backend& backend) {
    std::vector<std::string> keys;
    for (std::string k = backend.takeKey(); !k.empty(); k = backend.takeKey()) keys.push_back(k);
    return keys;
}

std::vector<std::filesystem::path> pngsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png") found.push_back(entry.path());
    return found;
}

}  // namespace

TEST(WindowBackend, SmokeTestUnderDummyDrivers) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    harness::TempDir shots;
    con::WindowOptions options;
    options.screenshotFolder = shots.path.string();
    std::unique_ptr<con::Backend> backend = con::makeWindowBackend(options);
    ASSERT_TRUE(backend->interactive());

    con::ScreenState screen;
    screen.mode = con::Mode::Graphics;
    screen.frame.fill(0x1B);  // colours 0, 1, 2, 3 across every byte
    screen.version = 1;
    backend->present(screen);
    backend->idle(screen);
    EXPECT_EQ(backend->takeKey(), "");

    pushText("Hi 9");
    pushKey(SDLK_UP, SDL_SCANCODE_UP);
    pushKey(SDLK_F12, SDL_SCANCODE_F12);
    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(takeAll(*backend),
              (std::vector<std::string>{"H", "i", " ", "9", std::string{'\0', 72}, "\r"}));

    // F12 wrote the screen as the console shows it, one pixel per screen pixel.
    const auto pngs = pngsIn(shots.path);
    ASSERT_EQ(pngs.size(), 1u);
    EXPECT_EQ(pngs[0].filename().string().rfind("glenbrassie-", 0), 0u) << pngs[0];
    con::RgbImage expected;
    con::renderScreen(screen, expected);
    const con::RgbImage shot = con::readPng(pngs[0].string());
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    EXPECT_EQ(shot.pixels, expected.pixels);

    // Keys typed ahead are dropped; the text screen shows too.
    pushText("x");
    backend->discardKeys();
    EXPECT_EQ(backend->takeKey(), "");
    screen.mode = con::Mode::Text;
    screen.text[0].character = 'A';
    screen.version = 2;
    backend->idle(screen);

    // Three notes drain in about their time (0.1 s), not at once; a beep after them returns
    // only once it has sounded, as the console's does.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) backend->queueTone(440.0f + 100 * i, 0.033);
    EXPECT_GE(backend->notesWaiting(), 2);
    backend->beep();
    EXPECT_EQ(backend->notesWaiting(), 0);
    while (backend->notesWaiting() > 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        backend->sleepSeconds(0.01);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(backend->notesWaiting(), 0);
    EXPECT_GE(took.count(), 0.08);
    EXPECT_LT(took.count(), 2.0);

    // Closing the window ends the program, wherever the game is waiting.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    try {
        backend->sleepSeconds(1);
        FAIL() << "closing the window did not end the program";
    } catch (const con::ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
        EXPECT_EQ(end.reason, con::EndReason::Ended);
    }
    EXPECT_THROW(backend->takeKey(), con::ProgramEnd);
    EXPECT_THROW(backend->idle(screen), con::ProgramEnd);
}

TEST(WindowBackend, MutedNotesKeepTheirTime) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    con::WindowOptions options;
    options.mute = true;
    std::unique_ptr<con::Backend> backend = con::makeWindowBackend(options);
    const auto start = std::chrono::steady_clock::now();
    backend->queueTone(1000, 0.1);
    backend->queueTone(0, 0.1);
    backend->queueTone(1000, 0.1);
    EXPECT_EQ(backend->notesWaiting(), 2);  // the first has started
    backend->sleepSeconds(0.15);
    EXPECT_LE(backend->notesWaiting(), 1);  // the first has ended; a busy machine may sleep longer
    while (backend->notesWaiting() > 0) backend->sleepSeconds(0.005);
    // The third note starts only when two have played: no sooner than their time, however busy.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took.count(), 0.19);
}

TEST(WindowBackend, NoDisplayIsAClearError) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    try {
        con::makeWindowBackend(con::WindowOptions{});
        FAIL() << "a window opened without a video driver";
    } catch (const std::runtime_error& e) { EXPECT_NE(std::string(e.what()), ""); }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

namespace {

void pushClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

bool endsTheProgram(con::Backend& backend, const con::ScreenState& screen) {
    try {
        backend.idle(screen);
        return false;
    } catch (const con::ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
        return true;
    }
}

// Closing the window during a round that is not stored asks in the window: Q quits without
// storing, S (where the game can store the round) asks the game to store it and end at its next
// poll, any other key goes back to the game, and that key does not reach it; closing again quits
// at once. Elsewhere (the start-up, the summary, the farewell) the window closes at once.
TEST(WindowBackend, ClosingDuringAnUnstoredRoundAsksFirst) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    con::WindowOptions options;
    options.mute = true;
    con::ScreenState screen;
    screen.mode = con::Mode::Graphics;
    screen.version = 1;
    screen.unsavedWork = true;

    struct Case {
        std::string name;
        bool unsaved, storePoint;
        std::vector<std::function<void()>> events;
        bool ends, storeAsked;
        std::vector<std::string> keysAfter;
    };
    const std::vector<Case> cases = {
        {"N goes back",
         true,
         true,
         {pushClose, [] { pushKey(SDLK_n); }, [] { pushText("n"); }},
         false,
         false,
         {}},
        {"Space goes back, later keys reach the game",
         true,
         false,
         {pushClose, [] { pushKey(SDLK_SPACE); }, [] { pushText(" "); }, [] { pushText("w"); }},
         false,
         false,
         {"w"}},
        {"Shift alone does not answer",
         true,
         false,
         {pushClose, [] { pushKey(SDLK_LSHIFT); }, [] { pushKey(SDLK_q); }, [] { pushText("Q"); }},
         true,
         false,
         {}},
        {"Q quits", true, false, {pushClose, [] { pushKey(SDLK_q); }}, true, false, {}},
        {"Y goes back", true, false, {pushClose, [] { pushKey(SDLK_y); }}, false, false, {}},
        {"S at a store point asks the game to store and end",
         true,
         true,
         {pushClose, [] { pushKey(SDLK_s); }, [] { pushText("s"); }},
         false,
         true,
         {}},
        {"S elsewhere goes back",
         true,
         false,
         {pushClose, [] { pushKey(SDLK_s); }},
         false,
         false,
         {}},
        {"closing again quits", true, true, {pushClose, pushClose}, true, false, {}},
        {"nothing to lose: at once", false, true, {pushClose}, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<con::Backend> backend = con::makeWindowBackend(options);
        screen.unsavedWork = c.unsaved;
        screen.storePoint = c.storePoint;
        backend->present(screen);
        for (const auto& push : c.events) push();
        EXPECT_EQ(endsTheProgram(*backend, screen), c.ends);
        EXPECT_EQ(con::takeEndRequest(), c.storeAsked ? 0 : -1);
        if (!c.ends) {
            EXPECT_EQ(takeAll(*backend), c.keysAfter);
            // The game goes on as it was, and a second close asks again.
            pushClose();
            pushKey(SDLK_q);
            EXPECT_TRUE(endsTheProgram(*backend, screen));
        }
    }
}

}  // namespace
