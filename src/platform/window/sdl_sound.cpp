#include "platform/window/sdl_sound.h"

#include <algorithm>
#include <cmath>

namespace con::sdl {

namespace {

constexpr int SAMPLE_RATE = 48000;
constexpr Uint16 DEVICE_SAMPLES = 512;  // about 11 ms: short enough for the 0.01 s notes of a sweep

}  // namespace

SoundOutput::SoundOutput(bool mute) : synth_(SAMPLE_RATE) {
    if (!mute) openDevice();
    if (device_ == 0) useClock();
}

SoundOutput::~SoundOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SoundOutput::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = DEVICE_SAMPLES;
    want.callback = &SoundOutput::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        // No sound card: the game runs silent, with the same timing.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    synth_ = media::ToneSynth(have.freq);
    SDL_PauseAudioDevice(device_, 0);
}

void SoundOutput::useClock() {
    clockStart_ = std::chrono::steady_clock::now();
    clockFrames_ = 0;
}

void SoundOutput::catchUpClock() {
    if (device_ != 0) return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - clockStart_;
    const auto due = static_cast<std::int64_t>(elapsed.count() * synth_.sampleRate());
    if (due > clockFrames_) synth_.skip(due - clockFrames_);
    clockFrames_ = std::max(clockFrames_, due);
}

void SoundOutput::callback(void* self, Uint8* stream, int length) {
    auto* sound = static_cast<SoundOutput*>(self);
    sound->synth_.render(reinterpret_cast<float*>(stream),
                         length / static_cast<int>(sizeof(float)));
}

void SoundOutput::queue(float frequencyHz, double seconds) {
    if (device_ == 0) {
        catchUpClock();
        synth_.queue(frequencyHz, seconds);
        return;
    }
    SDL_LockAudioDevice(device_);
    synth_.queue(frequencyHz, seconds);
    SDL_UnlockAudioDevice(device_);
}

int SoundOutput::waiting() {
    if (device_ == 0) {
        catchUpClock();
        return synth_.waiting();
    }
    SDL_LockAudioDevice(device_);
    const int n = synth_.waiting();
    SDL_UnlockAudioDevice(device_);
    return n;
}

double SoundOutput::secondsLeft() {
    if (device_ == 0) {
        catchUpClock();
        return synth_.secondsLeft();
    }
    SDL_LockAudioDevice(device_);
    const double left = synth_.secondsLeft();
    SDL_UnlockAudioDevice(device_);
    return left;
}

void SoundOutput::deviceRemoved(SDL_AudioDeviceID device) {
    if (device == 0 || device != device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    useClock();
}

}  // namespace con::sdl
