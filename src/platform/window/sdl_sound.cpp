#include "platform/window/sdl_sound.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace con::sdl {

namespace {

constexpr int SAMPLE_RATE = 48000;
constexpr Uint16 DEVICE_SAMPLES = 512;  // about 11 ms: short enough for the 0.01 s notes of a sweep

#ifdef __linux__
// ALSA prints its own errors ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'", a
// dozen lines) when SDL probes it on a machine without a sound card. Its error handler is
// process-wide, so one set here, in the library SDL loads too, silences them; the one line
// that matters is ours. The library is looked up, not linked: a machine without it has no
// ALSA lines to hide, and the window does not depend on it.
void quietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept for SDL's use
        if (!alsa) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&quietAlsaHandler);
        return true;
    }();
    (void)done;
}
#else
void quietAlsa() {}
#endif

}  // namespace

SoundOutput::SoundOutput(bool mute) : synth_(SAMPLE_RATE) {
    if (!mute) openDevice();
    if (device_ == 0) useClock();
}

SoundOutput::~SoundOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (device_ != 0 || resting_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundOutput::openDevice() {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "glenbrassie: no sound (%s); the game plays silent\n", SDL_GetError());
        return;
    }
    if (!openStream()) {
        // No sound card: the game runs silent, with the same timing.
        std::fprintf(stderr, "glenbrassie: no sound device; the game plays silent\n");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

bool SoundOutput::openStream() {
    SDL_AudioSpec want{}, have{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = DEVICE_SAMPLES;
    want.callback = &SoundOutput::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    // The synthesiser goes on where it was (its phase runs from note to note) unless the device
    // asks for another rate.
    if (have.freq != synth_.sampleRate()) synth_ = media::ToneSynth(have.freq);
    return true;  // paused, as SDL opens it
}

void SoundOutput::rest(std::chrono::steady_clock::time_point now) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    const bool idle = synth_.idle();
    SDL_UnlockAudioDevice(device_);
    if (!idle) {
        silent_ = false;
        return;
    }
    if (!silent_) {
        silent_ = true;
        silentSince_ = now;
        return;
    }
    // A second after the last sample was made, the device has long played it out.
    if (now - silentSince_ < std::chrono::seconds(1)) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    resting_ = true;
    silent_ = false;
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
    bool reopened = false;
    if (resting_) {
        // The note is queued before the device runs, so its first sample is the first made.
        resting_ = false;
        reopened = openStream();
        if (!reopened) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            useClock();
        }
    }
    if (device_ == 0) {
        catchUpClock();
        synth_.queue(frequencyHz, seconds);
        return;
    }
    SDL_LockAudioDevice(device_);
    synth_.queue(frequencyHz, seconds);
    SDL_UnlockAudioDevice(device_);
    if (reopened) SDL_PauseAudioDevice(device_, 0);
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
