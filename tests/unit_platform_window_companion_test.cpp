// The companion in the window: the room it takes beside the picture, its keys where they are
// drawn, and under SDL's dummy driver a click typing a key, a held pointer key repeating, F2
// hiding it (and telling the settings), and the screen's picture the same either way.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/companion_panel.h"
#include "platform/media/png_file.h"
#include "platform/run/companion.h"
#include "platform/window/window.h"
#include "support/temp_folder.h"

namespace {

using con::media::Rect;

const std::string SAYS =
    R"({"question":"direction","keys":[{"key":",","label":"turn left"},)"
    R"({"key":".","label":"turn right"},{"key":"Enter","label":"OK"}],)"
    R"("lines":["The figure is the direction."],"score":"1 hole, 5 strokes: +1",)"
    R"("hole":"Hole 2: par 3, 200 yards","spoiled":""})";

TEST(CompanionPanel, TakesTheRoomThePictureLeaves) {
    struct Case {
        int width, height;
        bool shown;
        Rect picture, panel;
    };
    const std::vector<Case> cases = {
        {960, 720, false, {0, 0, 960, 720}, {}},
        {1280, 720, true, {0, 0, 960, 720}, {960, 0, 320, 720}},     // the room beside 4:3
        {960, 720, true, {0, 0, 720, 720}, {720, 0, 240, 720}},      // a quarter at least
        {3000, 500, true, {0, 0, 1500, 500}, {1500, 0, 1500, 500}},  // at most half
        {600, 1000, true, {0, 0, 600, 500}, {0, 500, 600, 500}},     // below in a tall window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const con::media::CompanionSplit split =
            con::media::splitForCompanion(c.width, c.height, c.shown);
        EXPECT_EQ(split.picture, c.picture);
        EXPECT_EQ(split.panel, c.panel);
    }
}

TEST(CompanionPanel, KeysAreWhereTheyAreDrawn) {
    const con::media::CompanionPanel panel = con::media::drawCompanionPanel(SAYS, 320, 720);
    ASSERT_EQ(panel.keys.size(), 3u);
    EXPECT_EQ(panel.image.width, 320);
    EXPECT_EQ(panel.image.pixels.size(), 320u * 720u);
    for (const con::media::PanelKey& k : panel.keys) {
        SCOPED_TRACE(k.key);
        EXPECT_GE(k.box.x, 0);
        EXPECT_LE(k.box.x + k.box.w, 320);
        const con::media::PanelKey* found =
            con::media::keyAt(panel, k.box.x + k.box.w / 2, k.box.y + k.box.h / 2);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->key, k.key);
        // The key's face is the console's blue, its label drawn on it.
        const std::size_t face =
            static_cast<std::size_t>(k.box.y + 2) * 320 + static_cast<std::size_t>(k.box.x + 2);
        EXPECT_EQ(panel.image.pixels[face], 0x0000AAu);
    }
    EXPECT_EQ(con::media::keyAt(panel, 319, 719), nullptr);
    EXPECT_EQ(con::media::keyTextOfName("Enter"), "\r");
    EXPECT_EQ(con::media::keyTextOfName("Space"), " ");
    EXPECT_EQ(con::media::keyTextOfName("Esc"), "\x1b");
    EXPECT_EQ(con::media::keyTextOfName(","), ",");
    // What cannot be read draws an empty panel, never a fault.
    for (const char* junk : {"", "{", "[1,2]", R"({"keys":[{"key":7},"x"],"lines":[3]})"})
        EXPECT_TRUE(con::media::drawCompanionPanel(junk, 100, 50).keys.empty()) << junk;
}

TEST(CompanionPanel, OffersTheKeysThatTypeANumber) {
    // A mouse alone must be able to give a handicap, a hole or a putt's feet; the letters of a
    // name stay the keyboard's.
    struct Case {
        std::string typing;
        std::vector<std::string> keys;
    };
    const std::vector<std::string> digits = {"Enter", "0", "1", "2", "3", "4", "5",
                                             "6",     "7", "8", "9", ".", "-", "Backspace"};
    const std::vector<Case> cases = {
        {"digits", digits},
        {"letters", {"Enter", "0"}},
        {"", {"Enter", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typing);
        const std::string json =
            R"({"question":"putt-feet","keys":[{"key":"Enter","label":"putt"},)"
            R"({"key":"0","label":"0 escape"}],"typing":")" +
            c.typing + R"("})";
        const con::media::CompanionPanel panel = con::media::drawCompanionPanel(json, 240, 450);
        std::vector<std::string> keys;
        for (const con::media::PanelKey& k : panel.keys) {
            keys.push_back(k.key);
            EXPECT_LE(k.box.x + k.box.w, 240) << k.key;
            EXPECT_LE(k.box.y + k.box.h, 450) << k.key;
            EXPECT_FALSE(con::media::keyTextOfName(k.key).empty()) << k.key;
            const con::media::PanelKey* found =
                con::media::keyAt(panel, k.box.x + k.box.w / 2, k.box.y + k.box.h / 2);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->key, k.key);
        }
        std::sort(keys.begin(), keys.end());
        std::vector<std::string> expected = c.keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
    }
    EXPECT_EQ(con::media::keyTextOfName("Backspace"), "\b");
}

TEST(CompanionPanel, SaysNoKeysWhileBusyButTheWatchersKeys) {
    EXPECT_EQ(con::companionWhileBusy(SAYS),
              R"({"question":"none","keys":[],"lines":[],"score":"1 hole, 5 strokes: +1",)"
              R"("hole":"Hole 2: par 3, 200 yards","spoiled":"","typing":""})");
    const std::string watching = con::watchingCompanion(con::ScreenReading{});
    EXPECT_EQ(con::companionWhileBusy(watching), watching);
    std::vector<std::string> keys;
    for (const con::media::PanelKey& k : con::media::drawCompanionPanel(watching, 240, 450).keys) {
        keys.push_back(k.key);
        EXPECT_FALSE(con::media::keyTextOfName(k.key).empty()) << k.key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Space", "Right", "N", "Esc"}));
    EXPECT_EQ(con::companionWhileBusy(""), "");
}

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushPad(SDL_GameControllerButton button) {
    for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = static_cast<Uint8>(button);
        e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

void pushKey(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

std::vector<std::string> takeAll(con::Backend& backend) {
    std::vector<std::string> keys;
    for (std::string k = backend.takeKey(); !k.empty(); k = backend.takeKey()) keys.push_back(k);
    return keys;
}

std::filesystem::path onlyPng(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png") found.push_back(entry.path());
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? std::filesystem::path() : found[0];
}

TEST(WindowCompanion, ShownClickedHeldHiddenAndRemembered) {
    // The dummy driver unless the run names one (ctest runs it again under Xvfb with x11).
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    harness::TempDir shown, hidden;
    con::WindowOptions options;
    options.width = 800;  // within the dummy driver's desktop
    options.height = 450;
    options.mute = true;
    options.screenshotFolder = shown.path.string();
    std::vector<bool> told;
    int asked = 0;
    std::string says = SAYS;
    options.companionSays = [&](const con::ScreenReading& reading) {
        ++asked;
        EXPECT_EQ(reading.rows.size(), 25u);
        return says;
    };
    options.companionShown = [&](bool on) { told.push_back(on); };
    std::unique_ptr<con::Backend> backend = con::makeWindowBackend(options);

    con::ScreenState screen;
    screen.mode = con::Mode::Graphics;
    screen.frame.fill(0x1B);
    screen.version = 1;
    const con::ScreenState before = screen;
    backend->idle(screen);
    EXPECT_GT(asked, 0);

    // The keys stand in the panel beside the 600x450 picture.
    const con::media::CompanionPanel panel = con::media::drawCompanionPanel(SAYS, 200, 450);
    ASSERT_EQ(panel.keys.size(), 3u);
    auto centre = [&](std::size_t i) {
        const Rect& b = panel.keys[i].box;
        return std::pair{600 + b.x + b.w / 2, b.y + b.h / 2};
    };
    const auto [okX, okY] = centre(2);
    pushMouse(SDL_MOUSEBUTTONDOWN, okX, okY);
    pushMouse(SDL_MOUSEBUTTONUP, okX, okY);
    EXPECT_EQ(takeAll(*backend), (std::vector<std::string>{"\r"}));

    // "turn right" held: it repeats until let go; Enter does not.
    const auto [rightX, rightY] = centre(1);
    pushMouse(SDL_MOUSEBUTTONDOWN, rightX, rightY);
    backend->idle(screen);  // pressed while the game asks
    backend->sleepSeconds(0.8);
    pushMouse(SDL_MOUSEBUTTONUP, rightX, rightY);
    const std::vector<std::string> held = takeAll(*backend);
    EXPECT_GT(held.size(), 2u);
    EXPECT_EQ(held, std::vector<std::string>(held.size(), "."));
    backend->sleepSeconds(0.3);
    EXPECT_EQ(takeAll(*backend), std::vector<std::string>{});

    // A pad: at the pointer's question right turns it and A hits; at another question the
    // d-pad moves a focus over the keys and A presses the focused one; B is Esc.
    pushPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    pushPad(SDL_CONTROLLER_BUTTON_A);
    backend->idle(screen);
    EXPECT_EQ(takeAll(*backend), (std::vector<std::string>{".", "\r"}));
    says = R"({"question":"power","keys":[{"key":"1","label":"1/10"},{"key":"2","label":"2/10"}]})";
    backend->idle(screen);
    pushPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the first key
    pushPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the next
    pushPad(SDL_CONTROLLER_BUTTON_A);
    pushPad(SDL_CONTROLLER_BUTTON_B);
    backend->idle(screen);
    EXPECT_EQ(takeAll(*backend), (std::vector<std::string>{"2", "\x1b"}));
    says = SAYS;
    backend->idle(screen);

    // While the game waits out a pause nothing is asked: a click there types nothing, and the
    // keys come back at the next question.
    backend->sleepSeconds(0.01);
    pushMouse(SDL_MOUSEBUTTONDOWN, okX, okY);
    pushMouse(SDL_MOUSEBUTTONUP, okX, okY);
    backend->sleepSeconds(0.05);
    EXPECT_EQ(takeAll(*backend), std::vector<std::string>{});
    backend->idle(screen);
    pushMouse(SDL_MOUSEBUTTONDOWN, okX, okY);
    pushMouse(SDL_MOUSEBUTTONUP, okX, okY);
    EXPECT_EQ(takeAll(*backend), (std::vector<std::string>{"\r"}));

    pushKey(SDLK_F12);
    backend->idle(screen);
    const std::filesystem::path withPanel = onlyPng(shown.path);

    // F2 hides it, types nothing, and the settings hear of it; a click there is the picture's.
    pushKey(SDLK_F2);
    backend->idle(screen);
    EXPECT_EQ(told, std::vector<bool>{false});
    pushMouse(SDL_MOUSEBUTTONDOWN, okX, okY);
    pushMouse(SDL_MOUSEBUTTONUP, okX, okY);
    EXPECT_EQ(takeAll(*backend), std::vector<std::string>{});
    backend.reset();

    // The screen's own picture is the same with the companion shown or hidden.
    options.screenshotFolder = hidden.path.string();
    options.companion = false;
    backend = con::makeWindowBackend(options);
    backend->idle(screen);
    pushKey(SDLK_F12);
    backend->idle(screen);
    EXPECT_EQ(harness::readFile(onlyPng(hidden.path)), harness::readFile(withPanel));
    EXPECT_EQ(screen.frame, before.frame);
    pushKey(SDLK_F2);
    backend->idle(screen);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

// The close box holds the game: the companion shows its keys, and a click answers the box, never
// the game (a key pressed after it answers what the click did not).
TEST(WindowCompanion, TheCloseBoxIsAnsweredOnTheCompanion) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case {
        bool storePoint;
        std::string click;
        bool ends, storeAsked;
    };
    const std::vector<Case> cases = {
        {false, "Q", true, false},
        {true, "S", false, true},
        {true, "Esc", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        con::WindowOptions options;
        options.width = 800;
        options.height = 450;
        options.mute = true;
        options.companionSays = [](const con::ScreenReading&) { return SAYS; };
        std::unique_ptr<con::Backend> backend = con::makeWindowBackend(options);
        con::ScreenState screen;
        screen.mode = con::Mode::Graphics;
        screen.version = 1;
        screen.unsavedWork = true;
        screen.storePoint = c.storePoint;
        backend->idle(screen);
        const con::media::CompanionPanel box =
            con::media::drawCompanionPanel(con::closingCompanion(c.storePoint), 200, 450);
        const con::media::PanelKey* key = nullptr;
        for (const con::media::PanelKey& k : box.keys)
            if (k.key == c.click) key = &k;
        ASSERT_NE(key, nullptr);
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&close);
        pushMouse(SDL_MOUSEBUTTONDOWN, 600 + key->box.x + key->box.w / 2,
                  key->box.y + key->box.h / 2);
        pushMouse(SDL_MOUSEBUTTONUP, 600 + key->box.x + key->box.w / 2,
                  key->box.y + key->box.h / 2);
        pushKey(SDLK_x);  // answers the box only where the click did not
        bool ended = false;
        try {
            backend->idle(screen);
        } catch (const con::ProgramEnd&) { ended = true; }
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(con::takeEndRequest(), c.storeAsked ? 0 : -1);
        if (!c.ends) {
            // The x was the game's after all, and nothing of the click reached it.
            const std::vector<std::string> keys = takeAll(*backend);
            EXPECT_TRUE(keys.empty() || keys == std::vector<std::string>{"x"});
        }
    }
}

}  // namespace
