/*
 * Checks and copies the files of a recorded round, then plays its keys back into the game.
 * WatchSandbox compares the course files with the recorded checksums, copies them and the start
 * files into numbered folders under a temporary root, and removes that root when destroyed.
 * WatchBackend wraps the real backend: takeKey first handles the watcher's own keys, then releases
 * the next recorded key once its gap has passed, and takeDirectives reads ahead for the following
 * key's gap and clock lines. The speed, pause and skip state set by watcherKey governs that
 * timing, and speed and skip also govern sleeps and tones.
 */
#include "platform/run/watch.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/machine/keys.h"
#include "platform/run/run_backend.h"

namespace con {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string_view text) {
    std::string s(text);
    // tolower is undefined for a negative char, hence the step through unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The file of that name in folder, spelt as the game would find it (case aside); "" if none.
std::string findIn(const std::string& folder, const std::string& name) {
    std::error_code error;
    // The exact spelling wins over a match that differs in case.
    if (fs::is_regular_file(fs::path(folder) / name, error))
        return (fs::path(folder) / name).string();
    // A folder that cannot be opened gives an empty range here, so the answer is "".
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (lower(entry.path().filename().string()) == lower(name) && entry.is_regular_file(error))
            return entry.path().string();
    return "";
}

std::string makeTemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "glenbrassie-watch-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then holds the real folder's name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder for the replay in " +
                                 fs::temp_directory_path().string());
    return pattern;
}

const std::string RIGHT_KEY = keys::extendedKey(77);

}  // namespace

// Exactly 3 s is kept as it is; 3.5 s becomes 1 s.
double watchedPause(double recordedSeconds) {
    return recordedSeconds > WatchBackend::LONG_PAUSE_SECONDS
        ? WatchBackend::SHORTENED_PAUSE_SECONDS
        : recordedSeconds;
}

// ---- The sandbox --------------------------------------------------------------------------

WatchSandbox::WatchSandbox(const RecordingPart& part, const std::map<char, std::string>& drives,
                           const std::string& home) {
    for (int i = 0; i < 4; ++i) driveFolder_[i] = part.driveFolder[i];
    homeFolder_ = part.homeFolder;
    // Where this run has the recorded folder n: the drive (or home) that stood for it.
    auto sourceOf = [&](int n) -> std::string {
        // The first drive with that number wins: with folders 0, 0, 1, 1, number 1 is drive c. A
        // drive absent from the map means the current directory, and a number no drive has means
        // home.
        for (int i = 0; i < 4; ++i)
            if (part.driveFolder[i] == n) {
                const auto found = drives.find(static_cast<char>('a' + i));
                return found == drives.end() ? "." : found->second;
            }
        return home;
    };
    // Every file is checked before anything is copied.
    std::vector<std::pair<const RecordedFile*, std::string>> copies;
    for (const RecordedFile& f : part.courseFiles) {
        const std::string folder = sourceOf(f.folder);
        const std::string path = findIn(folder, f.name);
        // Said before the run, once: the message is built only on the way out.
        auto refuse = [&](const std::string& why) {
            std::string message = "the course ";
            message += part.course;
            message += " that this round was played on ";
            message += why;
            throw std::runtime_error(message);
        };
        if (path.empty()) refuse("is not here: " + f.name + " is missing from " + folder);
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that did not open has its fail bit set without end of file, so it is reported as
        // unreadable, not as different.
        if (!in.eof() && in.fail()) refuse("cannot be read here: " + path);
        if (checksumText(bytes) != f.checksum)
            refuse("is different here: " + path + " is not the file the round was played with");
        copies.emplace_back(&f, path);
    }
    root_ = makeTemporaryFolder();
    // One folder for each number up to the highest: drives 0, 0, 1, 1 and home 2 make three.
    // Drives that share a number share a folder.
    int count = homeFolder_ + 1;
    for (int n : driveFolder_) count = std::max(count, n + 1);
    for (int n = 0; n < count; ++n) {
        folders_.push_back(root_ + "/" + std::to_string(n));
        fs::create_directories(folders_.back());
    }
    std::error_code error;
    for (const auto& [file, from] : copies) {
        // The copy takes the recorded name, whatever the case of the name found here.
        fs::copy_file(from,
                      fs::path(folders_.at(static_cast<std::size_t>(file->folder))) / file->name,
                      fs::copy_options::overwrite_existing, error);
        if (error)
            throw std::runtime_error("cannot copy " + from + " for the replay: " + error.message());
    }
    // Written after the course, so a start file of the same name and folder replaces the course's
    // copy.
    for (const RecordedFile& f : part.startFiles) {
        std::ofstream out(fs::path(folders_.at(static_cast<std::size_t>(f.folder))) / f.name,
                          std::ios::binary);
        out << f.bytes;
        if (!out)
            throw std::runtime_error("cannot write the copy of " + f.name + " for the replay");
    }
}

WatchSandbox::~WatchSandbox() {
    // With an error code remove_all reports failure without throwing, as a destructor needs.
    std::error_code error;
    if (!root_.empty()) fs::remove_all(root_, error);
}

std::string WatchSandbox::driveFolder(int drive) const {
    return folders_.at(static_cast<std::size_t>(driveFolder_[drive]));
}
std::string WatchSandbox::homeFolder() const {
    return folders_.at(static_cast<std::size_t>(homeFolder_));
}

// ---- The backend --------------------------------------------------------------------------

WatchBackend::WatchBackend(Backend& inner, const KeyScript& keys,
                           std::function<Clock::time_point()> now, RunBackend* clock)
    : inner_(inner), clock_(clock), events_(keys.events), now_(std::move(now)), last_(now_()) {
    // Sets the gap and clock for the first key; that gap counts from construction, when last_ was
    // set.
    takeDirectives();
}

// The clock lines and the pace that follow a key, up to the next key.
void WatchBackend::takeDirectives() {
    // Without a Wait line the next key is due at once; of several, the last counts. "4500" is 4.5
    // s, so watched as 1 s. Afterwards next_ is at a key or at the end.
    gap_ = 0;
    while (next_ < events_.size() && events_[next_].kind != ScriptEvent::Kind::Key) {
        const ScriptEvent& e = events_[next_++];
        if (e.kind == ScriptEvent::Kind::Wait) {
            gap_ = watchedPause(std::atof(e.text.c_str()) / 1000);
        } else if (clock_ &&
                   (e.kind == ScriptEvent::Kind::Time || e.kind == ScriptEvent::Kind::Date)) {
            // [mend: watch-clock-before-first-key] The clock the game reads is the run's, given
            // here: lines before the first key are taken before the run's console exists.
            (e.kind == ScriptEvent::Kind::Time ? clock_->fixedTime : clock_->fixedDate) = e.text;
        }
    }
}

void WatchBackend::watcherKey(const std::string& key) {
    if (key == " ") {
        // The time paused does not count as waiting for the next key.
        paused_ = !paused_;
        // Last key at 10 s, paused from 12 s to 20 s: last_ moves to 18 s, keeping the 2 s already
        // waited.
        if (paused_)
            pausedAt_ = now_();
        else
            last_ += now_() - pausedAt_;
    } else if (key == RIGHT_KEY) {
        // Goes 1, 2, 4, 8 and back to 1.
        speed_ = speed_ >= 8 ? 1 : speed_ * 2;
    } else if (key == "n" || key == "N") {
        // last_ can stay unadjusted here: skipping ignores the gap, and holeStarted resets last_.
        skipping_ = true;
        paused_ = false;
    } else if (key == KEY_ESC) {
        // Set before the throw, so that ended() can report it afterwards.
        ended_ = true;
        throw ProgramEnd{0, EndReason::Ended};
    }
}

// An empty result means no key is due yet. The watcher's keys are used up here and not passed to
// the game.
std::string WatchBackend::takeKey() {
    for (std::string key = inner_.takeKey(); !key.empty(); key = inner_.takeKey()) watcherKey(key);
    if (paused_) return "";
    if (next_ >= events_.size()) {
        // The part ends where its run ended; a recording that stops short ends here.
        throw ProgramEnd{3, EndReason::ScriptEnded};
    }
    const Clock::time_point now = now_();
    const double waited = std::chrono::duration<double>(now - last_).count();
    // At speed 4 a gap of 1 s is over after 0.25 s.
    if (!skipping_ && waited * speed_ < gap_) return "";
    last_ = now;
    std::string key = events_[next_++].text;
    // Clock lines after this key take effect before the game receives it.
    takeDirectives();
    return key;
}

void WatchBackend::sleepSeconds(double seconds) {
    if (!skipping_) inner_.sleepSeconds(seconds / speed_);
}

void WatchBackend::queueTone(float frequencyHz, double seconds) {
    if (!skipping_) inner_.queueTone(frequencyHz, seconds / speed_);
}

// A repeat of the current hole number does not end the skipping. hole_ is kept up to date even
// without skipping, so that a later N has the right hole to compare with.
void WatchBackend::holeStarted(int hole) {
    if (skipping_ && hole != hole_) {
        skipping_ = false;
        last_ = now_();
    }
    hole_ = hole;
}

}  // namespace con
