// The beeper in the window: the tone synthesiser through an SDL audio
// device or, without one, against the clock so that notes take the same time in silence.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>

#include "platform/media/tone_synth.h"

namespace con::sdl {

// The sound of the window: an audio device when one opens and sound is wanted, else the clock.
class SoundOutput {
public:
    explicit SoundOutput(bool mute);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    void queue(float frequencyHz, double seconds);
    int waiting();
    double secondsLeft();  // until the notes queued have played
    bool hasDevice() const { return device_ != 0 || resting_; }
    // A device open and running (not resting, see rest).
    bool deviceOpen() const { return device_ != 0; }
    // Called while the game waits: a device silent for a second is closed until the next note.
    // SDL's audio thread keeps waking, paused or not, for as long as a device is open: at a
    // prompt that was more CPU than the rest of the game.
    void rest(std::chrono::steady_clock::time_point now);
    // The device went away (unplugged): go on against the clock.
    void deviceRemoved(SDL_AudioDeviceID device);

private:
    static void callback(void* self, Uint8* stream, int length);
    void openDevice();
    bool openStream();
    void useClock();
    void catchUpClock();

    SDL_AudioDeviceID device_ = 0;
    bool resting_ = false;  // the device closed while silent; it opens again for the next note
    std::chrono::steady_clock::time_point silentSince_;
    bool silent_ = false;  // silentSince_ holds
    media::ToneSynth synth_;
    std::chrono::steady_clock::time_point clockStart_;
    std::int64_t clockFrames_ = 0;  // samples the clock has let pass since clockStart_
};

}  // namespace con::sdl
