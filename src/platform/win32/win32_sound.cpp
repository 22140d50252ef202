/*
 * Plays synthesised tones as 16-bit mono through waveOut, with a thread of its own refilling a
 * small set of blocks. Callers only queue notes and ask what remains; the thread renders them when
 * the event wakes it. Muted or without a device, no thread runs, and each of those calls first
 * moves the synthesiser on by the time that has passed. One mutex guards the synthesiser on both
 * paths.
 */
#include "platform/win32/win32_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace con::win32 {

namespace {
constexpr int SAMPLE_RATE = 48000;
}

SoundOutput::SoundOutput(bool mute) : synth_(SAMPLE_RATE) {
    clockStart_ = std::chrono::steady_clock::now();
    if (mute) return;
    if (!open()) std::fprintf(stderr, "glenbrassie: no sound device; the game plays silent\n");
}

bool SoundOutput::open() {
    if (waveOutGetNumDevs() == 0) return false;
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wake_) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = SAMPLE_RATE;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = SAMPLE_RATE * 2;
    if (waveOutOpen(&out_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(wake_), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        out_ = nullptr;
        CloseHandle(wake_);
        wake_ = nullptr;
        return false;
    }
    render_.resize(BLOCK_SAMPLES);
    for (Block& block : blocks_) {
        block.samples.assign(BLOCK_SAMPLES, 0);
        block.header.lpData = reinterpret_cast<LPSTR>(block.samples.data());
        block.header.dwBufferLength = BLOCK_SAMPLES * sizeof(std::int16_t);
        waveOutPrepareHeader(out_, &block.header, sizeof block.header);
    }
    // Started last, since the thread uses the device, the event and the prepared blocks without
    // checking them.
    feeder_ = std::thread([this] { feed(); });
    return true;
}

SoundOutput::~SoundOutput() {
    // Without an open device there is neither a thread nor an event to clean up.
    if (!out_) return;
    {
        // The lock must be released before join(), as the thread needs it to see stopping_.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    SetEvent(wake_);
    feeder_.join();
    // Hands back the blocks still playing, which cannot be unprepared while they are queued.
    waveOutReset(out_);
    for (Block& block : blocks_) waveOutUnprepareHeader(out_, &block.header, sizeof block.header);
    waveOutClose(out_);
    CloseHandle(wake_);
}

// Keeps the device's blocks full while there is sound to make; once the synthesiser is idle
// the blocks play out and the thread sleeps until the next note, so a game waiting at a prompt
// costs no wake-ups here.
void SoundOutput::feed() {
    for (;;) {
        WaitForSingleObject(wake_, INFINITE);
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        // The event does not say which block finished, and several signals can merge into one, so
        // each wake checks every block.
        for (Block& block : blocks_) {
            if (block.queued && (block.header.dwFlags & WHDR_DONE) == 0) continue;
            block.queued = false;
            if (synth_.idle()) continue;
            synth_.render(render_.data(), BLOCK_SAMPLES);
            for (int i = 0; i < BLOCK_SAMPLES; ++i)
                block.samples[i] = static_cast<std::int16_t>(
                    std::nearbyint(std::clamp(render_[i], -1.0f, 1.0f) * 32767.0f));
            block.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            if (waveOutWrite(out_, &block.header, sizeof block.header) == MMSYSERR_NOERROR)
                block.queued = true;
        }
    }
}

void SoundOutput::catchUpClock() {
    if (out_) return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - clockStart_;
    // At 48000 samples a second, 0.5 s makes 24000 due; if 18000 have already passed, 6000 are
    // skipped.
    const auto due = static_cast<std::int64_t>(elapsed.count() * synth_.sampleRate());
    if (due > clockFrames_) synth_.skip(due - clockFrames_);
    clockFrames_ = std::max(clockFrames_, due);
}

void SoundOutput::queue(float frequencyHz, double seconds) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Time already gone must be skipped before the note is added, or it would be taken off the
        // new note.
        catchUpClock();
        synth_.queue(frequencyHz, seconds);
    }
    if (wake_) SetEvent(wake_);
}

int SoundOutput::waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    catchUpClock();
    return synth_.waiting();
}

double SoundOutput::secondsLeft() {
    std::lock_guard<std::mutex> lock(mutex_);
    catchUpClock();
    return synth_.secondsLeft();
}

}  // namespace con::win32
