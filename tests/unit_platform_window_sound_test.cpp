// The window's sound through SDL's disk driver, which plays into a file at the real rate like a
// device: a device silent for a while is closed, and the next note opens it again and plays
// from its very first sample.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/media/tone_synth.h"
#include "platform/window/sdl_sound.h"

namespace {

namespace fs = std::filesystem;

std::vector<float> samplesIn(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    return samples;
}

TEST(WindowSound, ASilentDeviceRestsAndTheNextNoteStartsWhole) {
    const fs::path file = fs::temp_directory_path() / ("glen-sound-" + std::to_string(::getpid()));
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        con::sdl::SoundOutput sound(false);
        if (!sound.deviceOpen()) GTEST_SKIP() << "SDL has no disk audio driver here";
        const auto now = std::chrono::steady_clock::now();
        sound.rest(now);
        EXPECT_TRUE(sound.deviceOpen()) << "silent for no time yet";
        sound.rest(now + std::chrono::seconds(2));
        EXPECT_FALSE(sound.deviceOpen());
        EXPECT_TRUE(sound.hasDevice()) << "resting is not silence";
        EXPECT_EQ(sound.waiting(), 0);

        // The device opens again (the driver starts its file afresh) for the note.
        sound.queue(880, 0.02);
        sound.queue(440, 0.02);
        EXPECT_TRUE(sound.deviceOpen());
        EXPECT_EQ(sound.waiting(), 1);
        sound.rest(std::chrono::steady_clock::now() + std::chrono::seconds(5));
        EXPECT_TRUE(sound.deviceOpen()) << "closed while notes play";
        // Played out at the device's rate; the bound only stops a broken driver hanging the test.
        for (int i = 0; i < 500 && samplesIn(file).size() < 48000 / 10; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");

    std::vector<float> played = samplesIn(file);
    fs::remove(file);
    con::media::ToneSynth synth(48000);
    synth.queue(880, 0.02);
    synth.queue(440, 0.02);
    std::vector<float> want(48000 / 25);
    synth.render(want.data(), static_cast<int>(want.size()));
    // Silence while the device stood paused, then the notes from their first sample on (which
    // is 0 itself, the wave's edge at its start): aligned by the first sound in each.
    auto firstSound = [](const std::vector<float>& v) {
        std::size_t i = 0;
        while (i < v.size() && v[i] == 0) ++i;
        return i;
    };
    ASSERT_GE(firstSound(played), firstSound(want));
    const std::size_t start = firstSound(played) - firstSound(want);
    ASSERT_GE(played.size(), start + want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(played[start + i], want[i]) << "sample " << i;
}

}  // namespace
