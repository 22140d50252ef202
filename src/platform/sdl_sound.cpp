#include "platform/sdl_sound.h"

#include <algorithm>
#include <cmath>

namespace con::sdl {

namespace {

constexpr int SAMPLE_RATE = 48000;
constexpr Uint16 DEVICE_SAMPLES = 512;  // about 11 ms: short enough for the 0.01 s notes of a sweep

// The correction that takes the corner off a square wave's jump (polyBLEP), so that high notes
// do not alias into a buzz.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

ToneSynth::ToneSynth(int sampleRate) : rate_(sampleRate) {}

void ToneSynth::queue(float frequencyHz, double seconds) {
    // Notes above half the sample rate cannot be made; they pass as rests of the same length.
    double frequency = frequencyHz;
    if (!std::isfinite(frequency) || frequency <= 0 || frequency >= rate_ / 2.0) frequency = 0;
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Whole samples, carrying the fractions so that a long run of short notes keeps time.
    const double exact = seconds * rate_ + carry_;
    const double whole = std::floor(exact);
    carry_ = exact - whole;
    notes_.push_back({frequency, static_cast<std::int64_t>(whole)});
}

// The front note is playing (a device starts it within one buffer), so it is not waiting; when
// it has just ended, the next one starts with the next sample.
int ToneSynth::waiting() const {
    if (notes_.empty()) return 0;
    const bool frontDone = played_ >= notes_.front().samples;
    return std::max(0, static_cast<int>(notes_.size()) - (frontDone ? 2 : 1));
}

bool ToneSynth::idle() const { return notes_.empty() && level_ == 0; }

void ToneSynth::dropFinished() {
    while (!notes_.empty() && played_ >= notes_.front().samples) {
        notes_.pop_front();
        played_ = 0;
    }
}

void ToneSynth::render(float* out, int frames) {
    if (idle()) {
        std::fill(out, out + frames, 0.0f);
        return;
    }
    const float step = VOLUME / static_cast<float>(RAMP_SECONDS * rate_);
    for (int i = 0; i < frames; ++i) {
        dropFinished();
        double frequency = 0;
        if (!notes_.empty()) {
            frequency = notes_.front().frequency;
            ++played_;
        }
        const float target = frequency > 0 ? VOLUME : 0.0f;
        level_ =
            level_ < target ? std::min(target, level_ + step) : std::max(target, level_ - step);
        if (level_ == 0) {
            out[i] = 0;
            continue;
        }
        // A rest keeps the last note's pitch while it fades out.
        if (frequency > 0) lastFrequency_ = frequency;
        const double dt = lastFrequency_ / rate_;
        double wave = phase_ < 0.5 ? 1.0 : -1.0;
        wave += blep(phase_, dt);
        wave -= blep(std::fmod(phase_ + 0.5, 1.0), dt);
        out[i] = level_ * static_cast<float>(wave);
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}

void ToneSynth::skip(std::int64_t frames) {
    while (frames > 0) {
        dropFinished();
        if (notes_.empty()) break;
        const std::int64_t take = std::min(frames, notes_.front().samples - played_);
        played_ += take;
        frames -= take;
    }
    dropFinished();
    level_ = 0;
}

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
    synth_ = ToneSynth(have.freq);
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

void SoundOutput::deviceRemoved(SDL_AudioDeviceID device) {
    if (device == 0 || device != device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    useClock();
}

}  // namespace con::sdl
