// The beeper's sound: a queue of notes played one after another as a square wave. Shared by
// every backend that makes real sound (the window, the browser).
#pragma once

#include <cstdint>
#include <deque>

namespace con::media {

// The notes and the wave, counted in samples. Not thread-safe: the owner locks.
class ToneSynth {
public:
    static constexpr float VOLUME = 0.2f;          // of full scale: a beeper, not a siren
    static constexpr double RAMP_SECONDS = 0.003;  // fades in and out so no note clicks

    explicit ToneSynth(int sampleRate);
    // A note of frequencyHz (0 or less: a rest) lasting seconds, after the notes queued before.
    void queue(float frequencyHz, double seconds);
    int waiting() const;         // queued notes not yet started (the front one plays)
    bool idle() const;           // nothing queued and the sound faded out
    double secondsLeft() const;  // until every note queued has played
    // The next frames samples, mono, -1..1; the notes move on as they play.
    void render(float* out, int frames);
    // Lets frames samples pass without making them (no audio device).
    void skip(std::int64_t frames);
    int sampleRate() const { return rate_; }

private:
    struct Note {
        double frequency;
        std::int64_t samples;
    };
    void dropFinished();

    int rate_;
    std::deque<Note> notes_;
    std::int64_t played_ = 0;   // samples of the front note already made
    double carry_ = 0;          // the fraction of a sample the notes so far left over
    double phase_ = 0;          // 0..1 through one period; runs on from note to note
    double lastFrequency_ = 0;  // the pitch a fade-out keeps
    float level_ = 0;           // the present loudness, ramping toward VOLUME or 0
};

}  // namespace con::media
