// The beeper in the Win32 window: the tone synthesiser through waveOut or, without a sound
// device, against the clock so that notes take the same time in silence.
#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/tone_synth.h"

namespace con::win32 {

class SoundOutput {
public:
    explicit SoundOutput(bool mute);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    void queue(float frequencyHz, double seconds);
    int waiting();
    double secondsLeft();

private:
    bool open();
    void feed();  // the feeding thread
    void catchUpClock();

    static constexpr int BLOCKS = 4;
    static constexpr int BLOCK_SAMPLES = 1024;  // about 21 ms at 48 kHz
    struct Block {
        WAVEHDR header{};
        std::vector<std::int16_t> samples;
        bool queued = false;
    };

    std::mutex mutex_;  // the synthesiser, between the game and the feeding thread
    media::ToneSynth synth_;
    HWAVEOUT out_ = nullptr;
    HANDLE wake_ = nullptr;  // a block played out, or a note was queued
    std::array<Block, BLOCKS> blocks_;
    std::vector<float> render_;
    std::thread feeder_;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point clockStart_;
    std::int64_t clockFrames_ = 0;  // without a device: samples the clock has let pass
};

}  // namespace con::win32
