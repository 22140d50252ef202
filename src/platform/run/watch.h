// Watching a kept round again: the course it was played on checked and copied aside, the
// player's files as the round found them, and the keys played back at the pace they were typed.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/run/key_script.h"
#include "platform/run/round_keeper.h"
#include "platform/run/rounds.h"
#include "platform/run/run_backend.h"

namespace con {

// A folder of copies for one part of a recording, removed with it: the course files checked
// against the recording and the player's files as the run found them. Nothing the replay
// writes reaches the player's own folder.
class WatchSandbox {
public:
    // `drives` and `home` say where this run finds the course. Throws std::runtime_error with a
    // plain message when a course file is missing or different.
    WatchSandbox(const RecordingPart& part, const std::map<char, std::string>& drives,
                 const std::string& home);
    ~WatchSandbox();
    WatchSandbox(const WatchSandbox&) = delete;
    WatchSandbox& operator=(const WatchSandbox&) = delete;
    // The folder that stands in for drive a-d, or (-1) the home folder.
    std::string driveFolder(int drive) const;
    std::string homeFolder() const;

private:
    std::string root_;
    std::vector<std::string> folders_;
    int driveFolder_[4] = {0, 0, 0, 0};
    int homeFolder_ = 0;
};

// The window's backend while a round is watched: the recording's keys at their pace, the
// watcher's own keys for pause (Space), double speed (Right), the next hole (N) and the end
// (Esc). At double speed the game's own pauses and tones are as much shorter, so that the
// sound keeps with the pictures.
class WatchBackend final : public Backend, public RoundListener {
public:
    using Clock = std::chrono::steady_clock;
    // `inner` is the window; the keys are a part's key script; `clock` the run's devices, whose
    // clock the recording's clock lines set (none: they are passed over).
    WatchBackend(Backend& inner, const KeyScript& keys, std::function<Clock::time_point()> now,
                 RunBackend* clock = nullptr);

    std::string takeKey() override;
    void discardKeys() override { inner_.discardKeys(); }
    void idle(const ScreenState& screen) override { inner_.idle(screen); }
    void present(const ScreenState& screen) override { inner_.present(screen); }
    void sleepSeconds(double seconds) override;
    void queueTone(float frequencyHz, double seconds) override;
    int notesWaiting() override { return skipping_ ? 0 : inner_.notesWaiting(); }
    void beep() override {
        if (!skipping_) inner_.beep();
    }
    bool interactive() const override { return true; }

    void holeStarted(int hole) override;

    bool ended() const { return ended_; }  // Esc: the watcher ended the whole replay
    int speed() const { return speed_; }
    bool paused() const { return paused_; }

    // A pause in the recording longer than this is shown as WATCH_LONG_PAUSE.
    static constexpr double LONG_PAUSE_SECONDS = 3;
    static constexpr double SHORTENED_PAUSE_SECONDS = 1;

private:
    void takeDirectives();
    void watcherKey(const std::string& key);

    Backend& inner_;
    RunBackend* clock_;
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::function<Clock::time_point()> now_;
    Clock::time_point last_;  // when the last key was given to the game
    Clock::time_point pausedAt_;
    double gap_ = 0;  // the recorded seconds before the next key
    int speed_ = 1;
    bool paused_ = false;
    bool skipping_ = false;  // N: at once, silent, until the next hole is set up
    int hole_ = 0;
    bool ended_ = false;
};

// A pause of the recording as it is watched: a long one is shortened.
double watchedPause(double recordedSeconds);

}  // namespace con
