#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend.h"
#include "platform/console_state.h"
#include "platform/machine/file_system.h"
#include "platform/media/render.h"
#include "platform/media/screen_picture.h"
#include "platform/run/companion.h"
#include "platform/run/rounds.h"
#include "platform/run/snapshot.h"
#include "platform/web/web.h"

// The page's side (library.js). The waits give the browser its turn (Asyncify): a poll that
// finds no key must not freeze the page.
extern "C" {
int glen_web_take_key(char* out, int size);
void glen_web_discard_keys();
void glen_web_wait(int milliseconds);  // until a key comes or the time is up
void glen_web_sleep(double seconds);
void glen_web_show(const std::uint8_t* rgba, int width, int height);
void glen_web_tone(double frequencyHz, double seconds);
int glen_web_notes_waiting();
void glen_web_file_saved(const char* path);
int glen_web_arguments(char* out, int size);           // one argument a line
void glen_web_companion(const char* json);             // what the companion beside it says
void glen_web_ended(int status, const char* message);  // until the player starts again
}

namespace con::web {
namespace {

class WebBackend final : public Backend {
public:
    explicit WebBackend(CompanionSays says) : companionSays_(std::move(says)) {}
    std::string takeKey() override {
        if (screen_) show(*screen_);  // a loop fed by keys typed ahead never idles
        char key[8];
        const int length = glen_web_take_key(key, sizeof key);
        return std::string(key, static_cast<std::size_t>(std::clamp(length, 0, 8)));
    }
    void discardKeys() override { glen_web_discard_keys(); }
    void idle(const ScreenState& screen) override {
        show(screen);
        tellCompanion(screen);
        glen_web_wait(media::IDLE_WAIT_MS);
    }
    void present(const ScreenState& screen) override { show(screen); }
    void sleepSeconds(double seconds) override {
        // Nothing is asked while the game waits out a pause: the last question's keys would lie.
        say(companionWhileBusy(companion_));
        if (screen_) show(*screen_);
        // A day at most: a wild value must not hang the page for ever.
        glen_web_sleep(seconds > 0 ? std::min(seconds, 86400.0) : 0.0);
    }
    void queueTone(float frequencyHz, double seconds) override {
        glen_web_tone(static_cast<double>(frequencyHz), seconds);
    }
    int notesWaiting() override { return glen_web_notes_waiting(); }
    void beep() override {
        glen_web_tone(static_cast<double>(media::BEEP_HZ), media::BEEP_SECONDS);
    }
    bool interactive() const override { return true; }

private:
    // The game waits for a key: the companion beside the screen hears what it asks, when that
    // changed. It only reads the screen, so the frame is the same whether anyone looks.
    void tellCompanion(const ScreenState& screen) { say(companionJson(companionSays_, screen)); }
    void say(std::string json) {
        if (json == companion_) return;
        companion_ = std::move(json);
        glen_web_companion(companion_.c_str());
    }

    // Renders the screen if it changed and hands the page the picture if that changed.
    void show(const ScreenState& screen) {
        screen_ = &screen;
        if (!screenPicture_.update(screen, image_)) return;
        rgba_.resize(image_.pixels.size() * 4);
        std::uint8_t* out = rgba_.data();
        for (const std::uint32_t p : image_.pixels) {
            *out++ = static_cast<std::uint8_t>(p >> 16);
            *out++ = static_cast<std::uint8_t>(p >> 8);
            *out++ = static_cast<std::uint8_t>(p);
            *out++ = 255;
        }
        // A marker drawn again on every pass of a key loop gives the same picture.
        if (rgba_ == shown_ && width_ == image_.width) return;
        shown_ = rgba_;
        width_ = image_.width;
        glen_web_show(shown_.data(), image_.width, image_.height);
    }

    const ScreenState* screen_ = nullptr;
    CompanionSays companionSays_;
    std::string companion_;
    media::ScreenPicture screenPicture_;
    RgbImage image_;
    std::vector<std::uint8_t> rgba_, shown_;
    int width_ = 0;
};

// The player's folder is kept by the browser: each file the game completes there (the new file
// takes the old one's place) is handed to the page to store.
class StoredFolder final : public io::FileSystem {
public:
    // [mend: browser-file-mode]
    // The module's umask() answers 0777, which would leave the new file unreadable to the game.
    int createTemporary(const std::string& folder, const std::string& name, std::string& path,
                        int& descriptor) override {
        const int e = io::FileSystem::createTemporary(folder, name, path, descriptor);
        if (e == 0) ::fchmod(descriptor, 0644);
        return e;
    }
    int renameFile(const std::string& from, const std::string& to) override {
        const int e = io::FileSystem::renameFile(from, to);
        if (e == 0 && to.rfind(std::string(PLAYER_FOLDER) + "/", 0) == 0)
            glen_web_file_saved(to.c_str());
        return e;
    }
};

std::vector<std::string> pageArguments() {
    std::vector<char> text(4096);
    const int length = glen_web_arguments(text.data(), static_cast<int>(text.size()));
    std::istringstream lines(
        std::string(text.data(), static_cast<std::size_t>(std::clamp(length, 0, 4096))));
    std::vector<std::string> args;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) args.push_back(line);
    return args;
}

bool running = false;  // a run's console is current

}  // namespace

void runPage(Program program) {
    static StoredFolder folder;
    io::setFileSystem(&folder);
    program.makeWindow = [](const WindowOptions& options) -> std::unique_ptr<Backend> {
        return std::make_unique<WebBackend>(options.companionSays);
    };
    for (;;) {
        std::ostringstream out, errors;
        running = true;
        const int status = runProgram(program, pageArguments(), out, errors);
        running = false;
        glen_web_ended(status, errors.str().c_str());
    }
}

}  // namespace con::web

// window.glenbrassie.snapshot(): the screen's bytes as --dump writes NAME.fb, and the mode and
// the game's state as NAME.json holds them. Empty between runs.
namespace {
int snapshotSize = 0;
std::string pageBuffer;  // what the page hands the module (glen_web_buffer)
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* glen_web_snapshot_json() {
    static std::string json;
    json.clear();
    if (!con::web::running) return json.c_str();
    const con::Console& console = con::currentConsole();
    nlohmann::json j;
    j["mode"] = console.screen.mode == con::Mode::Text ? "text" : "graphics";
    j["state"] = nlohmann::json::object();
    if (console.stateJson) {
        try {
            j["state"] = nlohmann::json::parse(console.stateJson());
        } catch (const std::exception& e) { j["stateError"] = e.what(); }
    }
    json = j.dump();
    return json.c_str();
}

// The bytes stay until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* glen_web_snapshot_bytes() {
    static std::string bytes;
    bytes = con::web::running ? con::screenBytes(con::currentConsole().screen) : std::string();
    snapshotSize = static_cast<int>(bytes.size());
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

EMSCRIPTEN_KEEPALIVE int glen_web_snapshot_size() { return snapshotSize; }

// The page's panel of kept rounds reads the table by the program's own rules: the page writes
// the table's text into the buffer and gets the rounds in the listing's order as JSON.
EMSCRIPTEN_KEEPALIVE char* glen_web_buffer(int size) {
    pageBuffer.assign(static_cast<std::size_t>(std::max(size, 0)), '\0');
    return pageBuffer.data();
}

EMSCRIPTEN_KEEPALIVE const char* glen_web_round_table(int size) {
    static std::string json;
    const con::RoundTable table = con::parseRoundTable(
        std::string_view(pageBuffer).substr(0, static_cast<std::size_t>(std::max(size, 0))));
    nlohmann::json rounds = nlohmann::json::array(), damaged = nlohmann::json::array();
    for (const con::ListedRound& listed : con::listedRounds(table)) {
        const con::RoundRow& r = *listed.row;
        rounds.push_back({{"number", r.number},
                          {"date", r.date},
                          {"time", r.time},
                          {"player", r.player},
                          {"course", r.course},
                          {"handicap", r.handicap},
                          {"class", std::string(1, r.handicapClass)},
                          {"holes", listed.holes},
                          {"score", r.total()},
                          {"par", r.parTotal()},
                          {"againstPar", r.againstPar()},
                          {"finished", r.finished},
                          {"best", listed.best},
                          {"recording", r.recording}});
    }
    for (const con::RoundTable::Damaged& d : table.damaged)
        damaged.push_back({{"line", d.line}, {"text", d.text}});
    // Bytes that are not UTF-8 (a name typed on another machine) are shown replaced.
    json = nlohmann::json{{"rounds", rounds}, {"damaged", damaged}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    return json.c_str();
}

// Whether the run on the page has a round that closing now would lose.
EMSCRIPTEN_KEEPALIVE int glen_web_unsaved_work() {
    return con::web::running && con::currentConsole().screen.unsavedWork ? 1 : 0;
}

// Ends the run on the page as the window's "store and quit" does: at the club-type question the
// round is stored first.
EMSCRIPTEN_KEEPALIVE void glen_web_end_run() {
    if (con::web::running) con::requestEnd(0);
}

}  // extern "C"
