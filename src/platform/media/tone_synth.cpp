#include "platform/media/tone_synth.h"

#include <algorithm>
#include <cmath>

namespace con::media {

namespace {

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
    double frequency = static_cast<double>(frequencyHz);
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

double ToneSynth::secondsLeft() const {
    std::int64_t samples = -played_;
    for (const Note& note : notes_) samples += note.samples;
    return samples > 0 ? static_cast<double>(samples) / rate_ : 0.0;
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

}  // namespace con::media
