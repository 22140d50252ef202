#include "platform/run/run.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "platform/machine/file_system.h"
#include "platform/run/companion.h"
#include "platform/run/headless.h"
#include "platform/run/key_script.h"
#include "platform/run/options.h"
#include "platform/run/player_data.h"
#include "platform/run/round_keeper.h"
#include "platform/run/rounds.h"
#include "platform/run/run_backend.h"
#include "platform/run/settings.h"
#include "platform/run/snapshot.h"
#include "platform/run/watch.h"
#ifdef _WIN32
#include "platform/run/end_requests_win32.h"
#endif

namespace con {
namespace {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::string> keys, clock, date, dump, soundLog, record, home;
    std::map<char, std::string> drives;
    // The window's options given on the command line: each overrides the settings file's.
    std::optional<int> scale;
    std::optional<bool> fullscreen, integerScaling, mute;
    bool rounds = false, keepRounds = false;
    std::optional<std::string> watch, page;
    std::optional<int> share;
};

constexpr int STATUS_SCRIPT_ENDED = 3;
// [mend: outputs-of-a-run] An output cut short by a full disk fails the run rather than pass for whole.
constexpr int STATUS_OUTPUT_FAILED = 4;

struct UsageError {
    std::string message;
};

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2)
            throw UsageError{"unexpected argument \"" + quotedText(arg) + "\""};
        std::string name = arg.substr(2), value;
        std::size_t equals = name.find('=');
        bool inlineValue = equals != std::string::npos;
        if (inlineValue) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const CommandOption* option = findCommandOption(name);
        if (option && !option->value.empty()) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) throw UsageError{"--" + name + " needs a value"};
                value = args[++i];
            }
            if (value.empty()) throw UsageError{"--" + name + " needs a value"};
        } else if (inlineValue) {
            throw UsageError{"--" + quotedText(name) + " takes no value"};
        }
        if (!option) throw UsageError{"unknown option --" + quotedText(name)};

        if (name == "help")
            o.help = true;
        else if (name == "version")
            o.version = true;
        else if (name == "headless")
            o.headless = true;
        else if (name == "keys")
            o.keys = value;
        else if (name == "clock") {
            if (!isTimeText(value))
                throw UsageError{"--clock must be HH:MM:SS, not \"" + quotedText(value) + "\""};
            o.clock = value;
        } else if (name == "date") {
            if (!isDateText(value))
                throw UsageError{"--date must be MM-DD-YYYY, not \"" + quotedText(value) + "\""};
            o.date = value;
        } else if (name == "dump")
            o.dump = value;
        else if (name == "sound-log")
            o.soundLog = value;
        else if (name == "record")
            o.record = value;
        else if (name == "home")
            o.home = value;
        else if (name == "rounds")
            o.rounds = true;
        else if (name == "keep-rounds")
            o.keepRounds = true;
        else if (name == "watch")
            o.watch = value;
        else if (name == "page")
            o.page = value;
        else if (name == "share") {
            int n = 0;
            if (value.size() <= 6 && value.find_first_not_of("0123456789") == std::string::npos)
                n = std::stoi(value);
            if (n < 1) throw UsageError{"--share must be the number of a kept round"};
            o.share = n;
        } else if (name == "drive") {
            char letter = value.size() >= 3 && value[1] == '='
                ? static_cast<char>(std::tolower(static_cast<unsigned char>(value[0])))
                : '\0';
            if (letter < 'a' || letter > 'd')
                throw UsageError{"--drive must be L=DIR with L one of a, b, c, d, not \"" +
                                 quotedText(value) + "\""};
            o.drives[letter] = value.substr(2);
        } else if (name == "disk") {
            for (char letter = 'a'; letter <= 'd'; ++letter) o.drives[letter] = value;
        } else if (name == "scale") {
            int scale = 0;
            if (value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos)
                scale = std::stoi(value);
            if (scale < 1 || scale > 16)
                throw UsageError{"--scale must be a whole number from 1 to 16"};
            o.scale = scale;
        } else if (name == "fullscreen" || name == "no-fullscreen")
            o.fullscreen = name == "fullscreen";
        else if (name == "integer-scaling" || name == "no-integer-scaling")
            o.integerScaling = name == "integer-scaling";
        else if (name == "mute" || name == "no-mute")
            o.mute = name == "mute";
    }
    return o;
}

// A recorded round is some 40 KB, and a recording is read whole: one past this is a mistake
// (an endless device, a wrong file). A key script is read as it is played, at any length.
constexpr std::size_t MAX_KEY_SCRIPT_BYTES = 8u << 20;

// Reads the whole stream up to the limit; false when there is more.
bool readBounded(std::istream& in, std::string& text) {
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MAX_KEY_SCRIPT_BYTES) return false;
    }
    return true;
}

std::optional<std::string> readRecording(const std::string& file, std::string& problem,
                                         const std::string& what = "recording") {
    std::string text;
    const std::string shown = file == "-" ? "from standard input" : file;
    const std::string tooLong = "the " + what + " " + shown + " is longer than " +
        std::to_string(MAX_KEY_SCRIPT_BYTES >> 20) + " MiB";
    if (file == "-") {
        if (!readBounded(std::cin, text)) {
            problem = tooLong;
            return std::nullopt;
        }
        if (std::cin.bad()) {
            problem = "cannot read the " + what + " from standard input";
            return std::nullopt;
        }
        return text;
    }
    // A folder opens as a stream that reads nothing, which would pass for an empty script.
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        problem = "cannot read the " + what + " " + file + ": it is a folder";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot read the " + what + " " + file + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!readBounded(in, text)) {
        problem = tooLong;
        return std::nullopt;
    }
    if (in.bad()) {
        problem = "cannot read the " + what + " " + file;
        return std::nullopt;
    }
    return text;
}

std::unique_ptr<std::ostream> openOutput(const std::string& file, std::string& problem) {
    auto out = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*out) {
        problem = "cannot write " + file + ": " + std::strerror(errno);
        return nullptr;
    }
    return out;
}

#ifndef _WIN32
// [mend: signals-store-the-round]
// A logout, a closed terminal or Ctrl+C end the game as its own quitting does: at the game's
// next poll for a key the round is stored if it stands at a store point, then the program
// ends with 128 + the signal's number. The old handlers come back after the run.
class SignalWatch {
public:
    SignalWatch() {
        struct sigaction action {};
        action.sa_handler = [](int signal) { requestEnd(128 + signal); };
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < SIGNALS.size(); ++i) sigaction(SIGNALS[i], &action, &old_[i]);
    }
    ~SignalWatch() {
        for (std::size_t i = 0; i < SIGNALS.size(); ++i) sigaction(SIGNALS[i], &old_[i], nullptr);
    }
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

private:
    static constexpr std::array<int, 3> SIGNALS = {SIGHUP, SIGINT, SIGTERM};
    std::array<struct sigaction, 3> old_{};
};
#endif

// [mend: unhandled-error-in-the-window]
// An error that ends the run is shown in the window as well, where the player looks, until a
// key is pressed or the window is closed; standard error may be nowhere to be seen. The key
// is the live keyboard's: neither the script nor the recording has it.
void showReport(Console& console, Backend* backend, const std::string& report) {
    if (!backend || !backend->interactive()) return;
    try {
        setTextMode();
        setTextColors(15, 0);
        clearScreen();
        std::string shown = report;  // the console's font has no "…"
        for (std::size_t at; (at = shown.find(ELLIPSIS)) != std::string::npos;)
            shown.replace(at, ELLIPSIS.size(), "...");
        printText(shown, Ending::Newline);
        printText("", Ending::Newline);
        printText("Press any key to end.", Ending::Newline);
        backend->discardKeys();
        while (backend->takeKey().empty()) backend->idle(console.screen);
    } catch (const ProgramEnd&) {  // the window was closed
    } catch (const std::exception&) {}
}

// A run refused at its start shows why in the window it opened only for that.
void showRefusal(Backend* backend, const std::string& report) {
    Console console;
    console.backend = backend;
    const ConsoleScope scope(console);
    showReport(console, backend, report);
}

// The table of rounds in the home folder, read as it stands ("" when there is none yet).
bool readRoundTable(const std::string& home, RoundTable& table, std::string& problem) {
    std::string text;
    if (!readPlayerFile(home + "/" + ROUNDS_TABLE, text)) {
        problem = "cannot read " + home + "/" + ROUNDS_TABLE;
        return false;
    }
    table = parseRoundTable(text);
    return true;
}

int listRounds(const std::string& home, std::ostream& out, std::ostream& errors,
               const std::string& name) {
    RoundTable table;
    std::string problem;
    if (!readRoundTable(home, table, problem)) {
        errors << name << ": " << printableText(problem) << "\n";
        return 1;
    }
    out << roundListing(table, home);
    return 0;
}

int shareRound(const std::string& home, int number, const std::string& page, std::ostream& out,
               std::ostream& errors, const std::string& name) {
    RoundTable table;
    std::string problem;
    if (!readRoundTable(home, table, problem)) {
        errors << name << ": " << printableText(problem) << "\n";
        return 1;
    }
    for (const RoundRow& row : table.rows) {
        if (row.number != number) continue;
        std::string recording;
        const std::string file = home + "/" + ROUNDS_FOLDER + "/" + row.recording;
        if (!readPlayerFile(file, recording) || recording.empty()) {
            errors << name << ": the recording of round " << number << ", " << printableText(file)
                   << ", cannot be read\n";
            return 1;
        }
#ifdef __EMSCRIPTEN__
        (void)page;
        (void)out;
        errors << name << ": the page makes its links itself\n";
        return 1;
#else
        out << page << "#watch=" << recordingToFragment(recording) << "\n";
        if (page.empty())
            errors << name << ": no page address is known (--page URL gives one): add the line "
                   << "above to the address of the page\n";
        return 0;
#endif
    }
    errors << name << ": there is no round " << number << " in " << printableText(home) << "/"
           << ROUNDS_TABLE << " (--rounds lists them)\n";
    return 1;
}

// The date and time of the run's clock: fixed by --clock and --date or a key script's, else the
// local time, without a reading the recording would take down.
std::string clockText(const std::optional<std::string>& fixed, const char* format) {
    if (fixed) return *fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// Writes into both streams; either may be missing.
class TeeBuffer final : public std::streambuf {
public:
    TeeBuffer(std::ostream* a, std::ostream* b) : a_(a), b_(b) {}

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char ch = static_cast<char>(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        bool good = true;
        if (a_) good = static_cast<bool>(a_->write(s, n)) && good;
        if (b_) good = static_cast<bool>(b_->write(s, n)) && good;
        return good ? n : 0;
    }
    int sync() override {
        bool good = true;
        if (a_) good = static_cast<bool>(a_->flush()) && good;
        if (b_) good = static_cast<bool>(b_->flush()) && good;
        return good ? 0 : -1;
    }

private:
    std::ostream* a_;
    std::ostream* b_;
};

class TeeStream final : public std::ostream {
public:
    TeeStream(std::unique_ptr<std::ostream> file, std::shared_ptr<std::ostringstream> copy)
        : std::ostream(nullptr),
          file_(std::move(file)),
          copy_(std::move(copy)),
          buffer_(file_.get(), copy_.get()) {
        rdbuf(&buffer_);
    }

private:
    std::unique_ptr<std::ostream> file_;
    std::shared_ptr<std::ostringstream> copy_;
    TeeBuffer buffer_;
};

// The course's name: the first item of COURSE.DAT (found as the game finds it, without regard
// to case), or "-" when there is none to show.
std::string courseNameIn(const std::string& folder) {
    std::vector<std::string> names;
    if (io::fileSystem().listFolder(folder, names) != 0) return "-";
    std::sort(names.begin(), names.end());
    std::string found;
    for (const std::string& n : names) {
        std::string lower = n;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "course.dat" && (found.empty() || n == "COURSE.DAT")) found = n;
    }
    std::string data;
    if (found.empty() || io::fileSystem().readFile(folder + "/" + found, data) != 0) return "-";
    std::size_t at = data.find_first_not_of(' ');
    if (at == std::string::npos) return "-";
    std::string name;
    if (data[at] == '"') {
        const std::size_t end = data.find('"', at + 1);
        name = data.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    } else {
        name = data.substr(at, data.find_first_of(",\r\n", at) - at);
    }
    // A course name names files: 1-8 plain characters. Anything else is no name to show.
    if (name.empty() || name.size() > 8 ||
        !std::all_of(name.begin(), name.end(), [](unsigned char c) { return c > 32 && c < 127; }))
        return "-";
    return name;
}

}  // namespace

std::string driveTitle(const std::map<char, std::string>& drives) {
    std::string title = "Glenbrassie -";
    for (char letter = 'a'; letter <= 'd'; ++letter) {
        const auto it = drives.find(letter);
        title += std::string(letter == 'a' ? " " : "  ") +
            static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) + ": " +
            courseNameIn(it == drives.end() ? "." : it->second);
    }
    return title;
}

std::string usageText(const std::string& n) {
    // One line an option: "  --keys FILE" in a column of 21, then what it does.
    const auto optionLines = [] {
        std::string lines;
        for (const CommandOption& option : COMMAND_OPTIONS) {
            std::string left = "--" + std::string(option.name);
            if (!option.value.empty()) left += " " + std::string(option.value);
            left.resize(std::max<std::size_t>(left.size() + 1, 21), ' ');
            lines += "  " + left + std::string(option.help) + "\n";
        }
        return lines;
    };
    return "Usage: " + n +
        " [options]\n"
        "Plays Glenbrassie in a window, or headless for tests, replays and bug reports.\n"
        "\n" +
        optionLines() +
        "The window's options override its settings file ($XDG_CONFIG_HOME/glenbrassie/\n"
        "settings) for that run only.\n"
        "\n"
        "Key scripts: each character is a key; line breaks only lay the script out; {Enter} {Esc}\n"
        "{Space} {Backspace} {Tab} {Up} {Down} {Left} {Right} {Home} {End} {PgUp} {PgDn} {Ins}\n"
        "{Del} {F1}..{F10} {{} {Char N} {Scan N}, {time HH:MM:SS}, {date MM-DD-YYYY},\n"
        "{snap NAME}, {# comment}.\n"
        "\n"
        "Exit status: 0 the game ended, 1 an error that no error routine handled, 2 a bad\n"
        "command line or key script, 3 the key script was used up in a headless run, 4 a\n"
        "recording, sound log or snapshot could not be written completely, 128 + N signal N\n"
        "(a hang-up, Ctrl+C, a terminate) ended the game: at the club-type question the round\n"
        "is stored first, as G and Y store it; elsewhere the round stored last is kept.\n";
}

#ifdef _WIN32
// The Windows program is a windowed one, so a double-click opens no console. Run from a
// console without its output redirected it has no standard streams of its own: it writes to
// the console it was started from.
static void useParentConsole() {
    const auto none = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE;
    };
    if (!none(STD_OUTPUT_HANDLE) && !none(STD_ERROR_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (none(STD_OUTPUT_HANDLE) && std::freopen("CONOUT$", "w", stdout)) std::cout.clear();
    if (none(STD_ERROR_HANDLE) && std::freopen("CONOUT$", "w", stderr)) std::cerr.clear();
}
#endif

int runProgram(const Program& program, const std::vector<std::string>& args) {
#ifdef _WIN32
    useParentConsole();
#endif
    return runProgram(program, args, std::cout, std::cerr);
}

int runProgram(const Program& program, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& errors) {
    const std::string name = program.name.empty() ? "glenbrassie" : program.name;
    auto refuse = [&](const std::string& message) {
        errors << name << ": " << printableText(message) << "\n";
        return 2;
    };

    Options options;
    try {
        options = parseOptions(args);
    } catch (const UsageError& e) { return refuse(e.message + " (see --help)"); }
    if (options.help) {
        out << usageText(name);
        return 0;
    }
    if (options.version) {
        out << name << " " << GLEN_VERSION << "\n";
        return 0;
    }

    // [mend: glenbrassie-alone] Without --home, --disk or --drive the game plays from the
    // player's data folder with a course on every drive, as a player who starts it from the
    // menu or a terminal expects.
    const bool playersData = program.courses && !options.home && options.drives.empty();
    std::optional<ShippedCourses> shipped;
    std::string startProblem;
    if (playersData) {
        const PlayerPlaces places =
            program.places ? program.places() : playerPlacesFromEnvironment();
        const std::string data = playerDataFolder(places);
        if (data.empty()) {
#ifdef _WIN32
            startProblem = "no folder for your files: Windows names no application data folder";
#else
            startProblem =
                "no folder for your files: set HOME or XDG_DATA_HOME to an absolute path";
#endif
        } else {
            options.home = data;
            options.drives = playerDrives(data);
            shipped = program.courses();
            if (!shipped) startProblem = "the courses the game plays are missing from its folder";
        }
    } else if (options.home) {
        // [mend: home-not-there]
        if (const int e = io::fileSystem().checkFolder(*options.home); e == ENOENT)
            return refuse("there is no folder " + *options.home + " (given by --home)");
        else if (e != 0)
            return refuse("cannot use " + *options.home + " (given by --home): " +
                          (e == ENOTDIR ? std::string("it is not a folder") : std::strerror(e)));
    }
    const std::string home = options.home.value_or(".");
    if (options.rounds || options.share) {
        if (!startProblem.empty()) {
            errors << name << ": " << printableText(startProblem) << "\n";
            return 1;
        }
        if (options.rounds) return listRounds(home, out, errors, name);
        return shareRound(home, *options.share, options.page.value_or(GLEN_PAGE_ADDRESS), out,
                          errors, name);
    }

    // [mend: folder-in-use-at-start] One game at a time keeps its files in a home folder: a
    // second is refused here, before the title, rather than at its first file. A watched round
    // plays on copies, and only lays out the player's folder when no game is playing there.
    std::shared_ptr<void> homeLock;
    if (startProblem.empty() && options.home) {
        if (playersData) startProblem = makeDataFolder(home);
        const int e = startProblem.empty() ? io::fileSystem().lockFolder(home, homeLock) : 0;
        if (e == EWOULDBLOCK) {
            if (!options.watch) startProblem = io::FolderInUse(home).what();
        } else if (startProblem.empty() && playersData) {
            std::vector<std::string> notes;
            startProblem = prepareDataFolder(home, *shipped, notes);
            for (const std::string& note : notes)
                errors << name << ": " << printableText(note) << "\n";
        }
        if (options.watch) homeLock.reset();
    }
    std::vector<RecordingPart> watchParts;
    std::vector<std::unique_ptr<WatchSandbox>> sandboxes;
    if (options.watch && startProblem.empty()) {
        if (options.keys || options.record)
            return refuse("--watch plays the recording's own keys: it takes no --keys or --record");
        std::string problem;
        std::optional<std::string> text = readRecording(*options.watch, problem);
        if (!text) return refuse(problem);
        try {
            watchParts = parseRecording(*text);
            for (RecordingPart& part : watchParts) {
                parseKeyScript(part.keys);  // a damaged key is said before the window opens
                sandboxes.push_back(std::make_unique<WatchSandbox>(part, options.drives, home));
            }
        } catch (const KeyScriptError& e) {
            return refuse("the recording " + *options.watch + " is damaged: " + e.what());
        } catch (const std::exception& e) { return refuse(*options.watch + ": " + e.what()); }
    }
    // The settings file is the window's: a headless run neither reads nor writes it. It
    // outlives the backend, which tells it the window's size and full screen as it closes.
    std::optional<SettingsFile> settingsFile;
    std::unique_ptr<Backend> backend;
    auto openBackend = [&]() -> int {
        if (options.headless) {
            backend = std::make_unique<HeadlessBackend>();
        } else if (!program.makeWindow) {
            errors << name << ": this build has no window; run it with --headless\n";
            return 1;
        } else {
            const PlayerPlaces places =
                program.places ? program.places() : playerPlacesFromEnvironment();
            settingsFile.emplace(con::settingsFile(places), errors);
            const WindowSettings settings = settingsFile->load();
            WindowOptions window;
            window.width = options.scale ? 320 * *options.scale : settings.width;
            window.height = options.scale ? 240 * *options.scale : settings.height;
            window.fullscreen = options.fullscreen.value_or(settings.fullscreen);
            window.integerScaling = options.integerScaling.value_or(settings.integerScaling);
            window.mute = options.mute.value_or(settings.mute);
            window.screenshotFolder = screenshotFolder(places).string();
            window.title = driveTitle(options.drives);
            window.companion = settings.companion;
            // A watched round answers nothing of the game's: the watcher's keys instead.
            window.companionSays = options.watch && program.companion
                ? CompanionSays(watchingCompanion)
                : CompanionSays(program.companion);
            // What the player changed in the window is kept, unless the command line set it.
            auto kept = std::make_shared<WindowSettings>(settings);
            window.closing = [&settingsFile, kept, scale = options.scale,
                              fullscreen = options.fullscreen](int width, int height, bool full) {
                if (!scale) {
                    kept->width = width;
                    kept->height = height;
                }
                if (!fullscreen) kept->fullscreen = full;
                settingsFile->save(*kept);
            };
            window.companionShown = [&settingsFile, kept](bool shown) {
                kept->companion = shown;
                settingsFile->save(*kept);
            };
            try {
                backend = program.makeWindow(window);
            } catch (const std::exception& e) {
                errors << name << ": cannot open the window: " << printableText(e.what()) << "\n";
                return 1;
            }
            if (!backend) {
                errors << name << ": cannot open the window\n";
                return 1;
            }
        }
        return 0;
    };

    if (!startProblem.empty()) {
        const std::string report = name + ": " + printableText(startProblem);
        errors << report << "\n";
        if (!options.headless && program.makeWindow && openBackend() == 0)
            showRefusal(backend.get(), report);
        return 1;
    }

    // A played round is kept where the player plays; a headless run only when asked.
    const bool keeping = !options.watch && (!options.headless || options.keepRounds);

    RunBackend run;
    run.errors = &errors;
    run.fixedTime = options.clock;
    run.fixedDate = options.date;
    std::string problem;
    if (options.keys) {
        try {
            run.scriptReader = openKeyScript(*options.keys, problem);
            if (!run.scriptReader) return refuse(problem);
        } catch (const KeyScriptError& e) {
            return refuse("key script " + *options.keys + ": " + e.what());
        }
    }
    if (options.dump) {
        std::error_code error;
        std::filesystem::create_directories(*options.dump, error);
        if (error || !std::filesystem::is_directory(*options.dump))
            return refuse("cannot make the dump folder " + *options.dump + ": " + error.message());
        run.dumpFolder = *options.dump;
    }
    if (options.soundLog) {
        run.soundLog = openOutput(*options.soundLog, problem);
        if (!run.soundLog) return refuse(problem);
    }
    std::shared_ptr<std::ostringstream> keptKeys;
    if (options.record || keeping) {
        std::unique_ptr<std::ostream> record;
        if (options.record) {
            record = openOutput(*options.record, problem);
            if (!record) return refuse(problem);
        }
        if (keeping) {
            keptKeys = std::make_shared<std::ostringstream>();
            record = std::make_unique<TeeStream>(std::move(record), keptKeys);
        }
        run.recorder = std::make_unique<KeyRecorder>(std::move(record));
    }

    if (const int status = openBackend(); status != 0) return status;

    // The pace of the keys, where a person types them.
    if (run.recorder && !options.headless)
        run.recorder->keepPace([] {
            return std::chrono::duration<double>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        });

    // One run of the game on a console: the whole run, or one part of a watched round.
    auto play = [&](Backend* playBackend, const std::map<char, std::string>& drives,
                    const std::string& homeFolder, RoundKeeper* keeper, bool last) {
        Console console;
        run.live = playBackend;
        console.backend = &run;
        useOneFolder(console, ".");
        for (const auto& [letter, folder] : drives) console.drives[letter] = folder;
        console.homeFolder = homeFolder;
        console.claimsHome = true;
        console.stateJson = program.stateJson;
        console.storeRound = program.storeRound;

        ExitInfo exit;
        takeEndRequest();  // none of an earlier run's
        const SignalWatch signals;
        ConsoleScope scope(console);
        std::optional<FileWatch> files;
        if (keeper) files.emplace();
        // Kept as soon as the game tells of its round (the summary, each store), and again at
        // the end with the run's last keys: a run that never ends (a tab closed at the summary,
        // a killed window) still keeps its round up to there. A failure here is said at the end.
        if (keeper)
            keeper->keepWhenNoted([&] {
                keeper->keep(console, *files, clockText(run.fixedDate, "%m-%d-%Y"),
                             clockText(run.fixedTime, "%H:%M:%S"));
            });
        run.start();
        io::removeStaleTemporaries(console);
        try {
            if (program.run) program.run();
        } catch (const ProgramEnd& end) {
            exit.status = end.status;
            exit.reason = end.reason;
            if (end.reason == EndReason::ScriptEnded && !options.keys && !options.watch)
                errors << name << ": the game waited for a key, and --headless without --keys "
                       << "has none to type\n";
        } catch (const ConsoleError& e) {
            const std::string report = name + ": " + e.what();  // the detail is escaped
            errors << report << "\n";
            showReport(console, backend.get(), report);
            exit = {EndReason::Error, 1, e.number};
        } catch (const io::FolderInUse& e) {
            const std::string report = name + ": " + printableText(e.what());
            errors << report << "\n";
            showReport(console, backend.get(), report);
            exit = {EndReason::Error, 1, 0};
        } catch (const std::exception& e) {
            const std::string report = name + ": internal error: " + printableText(e.what());
            errors << report << "\n";
            showReport(console, backend.get(), report);
            exit = {EndReason::Error, 1, 0};
        }
        // A signal that came after the game's last poll still ends the run as a signal.
        if (const int status = takeEndRequest(); status >= 0 && exit.status == 0)
            exit.status = status;
        run.writePendingSnapshots(console);
        // What the run leaves behind must be whole, or the run says it is not: a recording or
        // log cut short by a full disk would otherwise pass for the whole run.
        bool outputFailed = run.outputFailed;
        if (run.recorder && !run.recorder->finish()) {
            errors << name << ": the recording "
                   << printableText(options.record.value_or("of the round"))
                   << " could not be written completely\n";
            outputFailed = true;
        }
        if (keeper && keeper->haveRound()) {
            const std::string kept =
                keeper->keep(console, *files, clockText(run.fixedDate, "%m-%d-%Y"),
                             clockText(run.fixedTime, "%H:%M:%S"));
            if (!kept.empty()) {
                errors << name << ": the round is not kept: " << printableText(kept) << "\n";
                outputFailed = true;
            }
        }
        if (keeper) keeper->keepWhenNoted(nullptr);
        files.reset();
        if (last && run.soundLog && !run.soundLog->flush()) {
            errors << name << ": the sound log " << printableText(*options.soundLog)
                   << " could not be written completely\n";
            outputFailed = true;
        }
        if (outputFailed && (exit.status == 0 || exit.status == STATUS_SCRIPT_ENDED))
            exit.status = STATUS_OUTPUT_FAILED;
        if (last && !run.dumpFolder.empty()) {
            try {
                writeSnapshot(console, run.dumpFolder, "final", &exit);
            } catch (const std::exception& e) {
                errors << name << ": snapshot final: " << printableText(e.what()) << "\n";
                if (exit.status == 0 || exit.status == STATUS_SCRIPT_ENDED)
                    exit.status = STATUS_OUTPUT_FAILED;
            }
        }
        return exit;
    };

    if (!options.watch) {
        std::optional<RoundKeeper> keeper;
        if (keeping) keeper.emplace(keptKeys);
        const RoundListenerScope listening(keeper ? &*keeper : nullptr);
        return play(backend.get(), options.drives, home, keeper ? &*keeper : nullptr, true).status;
    }

    // A watched round: each part a run of its own on the copies of its sandbox, on one backend.
    ExitInfo exit;
    for (std::size_t i = 0; i < watchParts.size(); ++i) {
        const WatchSandbox& sandbox = *sandboxes[i];
        std::map<char, std::string> drives;
        for (int d = 0; d < 4; ++d) drives[static_cast<char>('a' + d)] = sandbox.driveFolder(d);
        const KeyScript keys = parseKeyScript(watchParts[i].keys);
        const bool last = i + 1 == watchParts.size();
        run.next = 0;
        run.pendingSnaps.clear();
        run.fixedTime = options.clock;
        run.fixedDate = options.date;
        if (options.headless) {
            run.script = keys;
            exit = play(backend.get(), drives, sandbox.homeFolder(), nullptr, last);
            continue;
        }
        run.script = KeyScript{};
        WatchBackend watching(
            *backend, keys, [] { return std::chrono::steady_clock::now(); }, &run);
        const RoundListenerScope listening(&watching);
        exit = play(&watching, drives, sandbox.homeFolder(), nullptr, last || false);
        if (watching.ended()) break;
    }
    return exit.status;
}

}  // namespace con
