// The window's parts that need no window: picture layout, key translation, the tone synth.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/media/picture_layout.h"
#include "platform/media/tone_synth.h"
#include "platform/window/sdl_keys.h"

using namespace con::sdl;
using namespace con::media;

TEST(WindowLayout, FitsTheFourThreePictureSharply) {
    struct Case {
        int outW, outH, srcW, srcH;
        bool integer;
        int maxTexture;
        Rect picture;
        int sharpW, sharpH;
    };
    const Case cases[] = {
        // The default window: graphics 3x across, 3.6x down through 4x; text 1.5x through 2x.
        {960, 720, 320, 200, false, 0, {0, 0, 960, 720}, 960, 800},
        {960, 720, 640, 200, false, 0, {0, 0, 960, 720}, 1280, 800},
        // Too wide: bars left and right; too tall: bars above and below.
        {1001, 601, 320, 200, false, 0, {100, 0, 801, 601}, 960, 800},
        {800, 900, 320, 200, false, 0, {0, 150, 800, 600}, 960, 600},
        // The renderer's texture limit caps the multiples.
        {3840, 2160, 320, 200, false, 2048, {480, 0, 2880, 2160}, 1920, 2000},
        // Whole multiples only: the largest picture within a quarter of the 4:3 shape.
        {960, 720, 320, 200, true, 0, {0, 60, 960, 600}, 960, 600},
        {1600, 1200, 320, 200, true, 0, {0, 0, 1600, 1200}, 1600, 1200},
        {1920, 1080, 320, 200, true, 0, {160, 40, 1600, 1000}, 1600, 1000},
        {960, 720, 640, 200, true, 0, {160, 60, 640, 600}, 640, 600},
        {1920, 1080, 640, 200, true, 0, {320, 40, 1280, 1000}, 1280, 1000},
        // A window smaller than the screen falls back to smooth scaling.
        {300, 200, 320, 200, true, 0, {16, 0, 267, 200}, 320, 200},
    };
    for (const Case& c : cases) {
        const Layout got = layoutPicture(c.outW, c.outH, c.srcW, c.srcH, c.integer, c.maxTexture);
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH) + " from " +
                     std::to_string(c.srcW) + (c.integer ? " integer" : ""));
        EXPECT_EQ(got.picture, c.picture);
        EXPECT_EQ(got.scaledWidth, c.sharpW);
        EXPECT_EQ(got.scaledHeight, c.sharpH);
    }
}

namespace {

SDL_Event keyDown(SDL_Keycode sym, SDL_Scancode code = SDL_SCANCODE_UNKNOWN, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event textInput(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}

std::vector<std::string> typed(const std::vector<SDL_Event>& events) {
    KeyBuffer keys;
    KeyTranslator translator;
    for (const SDL_Event& e : events) translator.translate(e, keys);
    std::vector<std::string> out;
    for (std::string k = keys.take(); !k.empty(); k = keys.take()) out.push_back(k);
    return out;
}

std::string ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

}  // namespace

TEST(WindowKeys, TranslatesEventsToKeyTexts) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"text, one key per character",
         {textInput("aZ 7"), textInput("{")},
         {"a", "Z", " ", "7", "{"}},
        {"non-ASCII text is dropped", {textInput("\xc3\xa9x\xe2\x82\xac")}, {"x"}},
        {"letters come from text, not from the key", {keyDown(SDLK_a, SDL_SCANCODE_A)}, {}},
        {"control keys",
         {keyDown(SDLK_RETURN), keyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), keyDown(SDLK_ESCAPE),
          keyDown(SDLK_BACKSPACE), keyDown(SDLK_TAB)},
         {"\r", "\r", "\x1b", "\b", "\t"}},
        {"extended keys",
         {keyDown(SDLK_UP), keyDown(SDLK_DOWN), keyDown(SDLK_LEFT), keyDown(SDLK_RIGHT),
          keyDown(SDLK_HOME), keyDown(SDLK_END), keyDown(SDLK_PAGEUP), keyDown(SDLK_PAGEDOWN),
          keyDown(SDLK_INSERT), keyDown(SDLK_DELETE), keyDown(SDLK_F1), keyDown(SDLK_F10)},
         {ext(72), ext(80), ext(75), ext(77), ext(71), ext(79), ext(73), ext(81), ext(82), ext(83),
          ext(59), ext(68)}},
        {"the function keys between",
         {keyDown(SDLK_F3), keyDown(SDLK_F4), keyDown(SDLK_F5), keyDown(SDLK_F6), keyDown(SDLK_F7),
          keyDown(SDLK_F8), keyDown(SDLK_F9)},
         {ext(61), ext(62), ext(63), ext(64), ext(65), ext(66), ext(67)}},
        // F2 shows or hides the companion.
        {"the window's own keys are not the game's",
         {keyDown(SDLK_F2), keyDown(SDLK_F11), keyDown(SDLK_F12),
          keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)},
         {}},
        // Num Lock on: the key and then its text; off: the key alone, reported as Home.
        {"keypad digit with Num Lock",
         {keyDown(SDLK_KP_7, SDL_SCANCODE_KP_7), textInput("7")},
         {"7"}},
        {"keypad digit without Num Lock", {keyDown(SDLK_HOME, SDL_SCANCODE_KP_7)}, {"7"}},
        {"keypad point with a decimal comma",
         {keyDown(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), textInput(",")},
         {"."}},
        {"the same digit typed after a keypad digit without Num Lock",
         {keyDown(SDLK_HOME, SDL_SCANCODE_KP_7), keyDown(SDLK_7, SDL_SCANCODE_7), textInput("7")},
         {"7", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(typed(c.events), c.keys);
    }
}

TEST(WindowKeys, WindowKeysReadModifiersFromTheEvent) {
    EXPECT_EQ(windowKey(keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT).key),
              WindowKey::ToggleFullscreen);
    EXPECT_EQ(windowKey(keyDown(SDLK_F11).key), WindowKey::ToggleFullscreen);
    EXPECT_EQ(windowKey(keyDown(SDLK_F12).key), WindowKey::Screenshot);
    EXPECT_EQ(windowKey(keyDown(SDLK_RETURN).key), WindowKey::None);
}

TEST(WindowKeys, FullBufferKeepsTheOldestKeys) {
    KeyBuffer keys;
    for (int i = 0; i < 20; ++i) keys.push(std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(keys.size(), KeyBuffer::CAPACITY);
    EXPECT_EQ(keys.take(), "a");
    keys.push("z");  // room again for one
    std::string rest;
    for (std::string k = keys.take(); !k.empty(); k = keys.take()) rest += k;
    EXPECT_EQ(rest, "bcdefghijklmnoz");
}

namespace {

std::vector<float> play(ToneSynth& synth, int frames) {
    std::vector<float> out(frames);
    synth.render(out.data(), frames);
    return out;
}

}  // namespace

TEST(WindowSound, NotesPlayInTurnForTheirTime) {
    const double sample = 1.0 / 1024;
    ToneSynth synth(1024);
    synth.queue(100, 10 * sample);
    synth.queue(0, 5 * sample);
    synth.queue(200, 10.5 * sample);
    synth.queue(200, 10.5 * sample);  // the halves carry over: 10 and 11 samples
    EXPECT_EQ(synth.waiting(), 3);    // the first plays from the moment it is queued
    play(synth, 9);
    EXPECT_EQ(synth.waiting(), 3);
    play(synth, 1);
    EXPECT_EQ(synth.waiting(), 2);  // the first has ended: the rest starts with the next sample
    play(synth, 5);
    EXPECT_EQ(synth.waiting(), 1);
    play(synth, 10);
    EXPECT_EQ(synth.waiting(), 0);
    play(synth, 11);
    EXPECT_EQ(synth.waiting(), 0);
    EXPECT_FALSE(synth.idle());
    play(synth, 100);
    EXPECT_TRUE(synth.idle());  // faded out
}

TEST(WindowSound, SkippingKeepsTheSameTime) {
    ToneSynth synth(48000);
    synth.queue(440, 0.5);
    synth.queue(0, 0.25);
    synth.queue(800, 0.25);
    EXPECT_EQ(synth.waiting(), 2);
    synth.skip(23999);
    EXPECT_EQ(synth.waiting(), 2);
    synth.skip(1);
    EXPECT_EQ(synth.waiting(), 1);
    synth.skip(12000);
    EXPECT_EQ(synth.waiting(), 0);
    synth.skip(12000);
    EXPECT_EQ(synth.waiting(), 0);
    EXPECT_TRUE(synth.idle());
    synth.skip(1'000'000'000'000);  // hours of silence pass at once
    EXPECT_TRUE(synth.idle());
}

TEST(WindowSound, SquareWaveIsModestSmoothAndContinuous) {
    ToneSynth synth(48000);
    for (int i = 0; i < 10; ++i) synth.queue(480, 0.01);  // one pitch in ten notes
    const std::vector<float> wave = play(synth, 4800 + 1000);
    float peak = 0, firstStep = std::abs(wave[0]);
    int crossings = 0;
    for (std::size_t i = 1; i < wave.size(); ++i) {
        peak = std::max(peak, std::abs(wave[i]));
        if ((wave[i - 1] < 0) != (wave[i] < 0) && i < 4800) ++crossings;
        if (i < 40) firstStep = std::max(firstStep, std::abs(wave[i] - wave[i - 1]));
    }
    EXPECT_LE(peak, ToneSynth::VOLUME * 1.01f);
    EXPECT_GE(peak, ToneSynth::VOLUME * 0.99f);
    // The start fades in rather than jumping to full volume.
    EXPECT_LT(firstStep, ToneSynth::VOLUME * 0.05f);
    // 480 Hz for 0.1 s is 48 periods, 96 sign changes: no note restarted the phase.
    EXPECT_NEAR(crossings, 96, 1);
    // After the last note the sound fades to nothing within a few milliseconds.
    for (std::size_t i = 4800 + 300; i < wave.size(); ++i) ASSERT_EQ(wave[i], 0.0f) << i;
}
