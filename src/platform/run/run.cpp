#include "platform/run/run.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "platform/machine/file_system.h"
#include "platform/run/console_io.h"
#include "platform/run/headless.h"
#include "platform/run/key_script.h"
#include "platform/run/options.h"
#include "platform/run/settings.h"
#include "platform/run/snapshot.h"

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
};

constexpr int STATUS_SCRIPT_ENDED = 3;
constexpr int STATUS_OUTPUT_FAILED = 4;

struct UsageError {
    std::string message;
};

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2)
            throw UsageError{"unexpected argument \"" + arg + "\""};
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
            throw UsageError{"--" + name + " takes no value"};
        }
        if (!option) throw UsageError{"unknown option --" + name};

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
                throw UsageError{"--clock must be HH:MM:SS, not \"" + value + "\""};
            o.clock = value;
        } else if (name == "date") {
            if (!isDateText(value))
                throw UsageError{"--date must be MM-DD-YYYY, not \"" + value + "\""};
            o.date = value;
        } else if (name == "dump")
            o.dump = value;
        else if (name == "sound-log")
            o.soundLog = value;
        else if (name == "record")
            o.record = value;
        else if (name == "home")
            o.home = value;
        else if (name == "drive") {
            char letter = value.size() >= 3 && value[1] == '='
                ? static_cast<char>(std::tolower(static_cast<unsigned char>(value[0])))
                : '\0';
            if (letter < 'a' || letter > 'd')
                throw UsageError{"--drive must be L=DIR with L one of a, b, c, d, not \"" + value +
                                 "\""};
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

// A recorded round is some 40 KB; a script past this is a mistake (an endless device, a wrong
// file), and reading it whole would only eat memory.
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

std::optional<std::string> readKeyScript(const std::string& file, std::string& problem) {
    std::string text;
    const std::string shown = file == "-" ? "from standard input" : file;
    const std::string tooLong = "the key script " + shown + " is longer than " +
        std::to_string(MAX_KEY_SCRIPT_BYTES >> 20) + " MiB";
    if (file == "-") {
        if (!readBounded(std::cin, text)) {
            problem = tooLong;
            return std::nullopt;
        }
        if (std::cin.bad()) {
            problem = "cannot read the key script from standard input";
            return std::nullopt;
        }
        return text;
    }
    // A folder opens as a stream that reads nothing, which would pass for an empty script.
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        problem = "cannot read the key script " + file + ": it is a folder";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot read the key script " + file + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!readBounded(in, text)) {
        problem = tooLong;
        return std::nullopt;
    }
    if (in.bad()) {
        problem = "cannot read the key script " + file;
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

// An error that ends the run is shown in the window as well, where the player looks, until a
// key is pressed or the window is closed; standard error may be nowhere to be seen.
void showReport(Console& console, const std::string& report) {
    Backend* backend = console.backend;
    if (!backend || !backend->interactive()) return;
    try {
        setTextMode();
        setTextColors(15, 0);
        clearScreen();
        printText(report, Ending::Newline);
        printText("", Ending::Newline);
        printText("Press any key to end.", Ending::Newline);
        backend->discardKeys();
        while (backend->takeKey().empty()) backend->idle(console.screen);
    } catch (const ProgramEnd&) {  // the window was closed
    } catch (const std::exception&) {}
}

}  // namespace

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
        "recording, sound log or snapshot could not be written completely.\n";
}

int runProgram(const Program& program, const std::vector<std::string>& args) {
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

    auto io = std::make_shared<ConsoleIo>();
    io->errors = &errors;
    io->fixedTime = options.clock;
    io->fixedDate = options.date;
    std::string problem;
    if (options.keys) {
        std::optional<std::string> text = readKeyScript(*options.keys, problem);
        if (!text) return refuse(problem);
        try {
            io->script = parseKeyScript(*text);
        } catch (const KeyScriptError& e) {
            return refuse("key script " + *options.keys + ": " + e.what());
        }
    }
    if (options.dump) {
        std::error_code error;
        std::filesystem::create_directories(*options.dump, error);
        if (error || !std::filesystem::is_directory(*options.dump))
            return refuse("cannot make the dump folder " + *options.dump + ": " + error.message());
        io->dumpFolder = *options.dump;
    }
    if (options.soundLog) {
        io->soundLog = openOutput(*options.soundLog, problem);
        if (!io->soundLog) return refuse(problem);
    }
    if (options.record) {
        std::unique_ptr<std::ostream> record = openOutput(*options.record, problem);
        if (!record) return refuse(problem);
        io->recorder = std::make_unique<KeyRecorder>(std::move(record));
    }

    // The settings file is the window's: a headless run neither reads nor writes it. It
    // outlives the backend, which tells it the window's size and full screen as it closes.
    std::optional<SettingsFile> settingsFile;
    std::unique_ptr<Backend> backend;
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
        window.companion = settings.companion;
        window.companionSays = program.companion;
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

    Console console;
    console.backend = backend.get();
    useOneFolder(console, ".");
    for (const auto& [letter, folder] : options.drives) console.drives[letter] = folder;
    if (options.home) console.homeFolder = *options.home;
    console.claimsHome = true;
    console.stateJson = program.stateJson;
    console.io = io;

    ExitInfo exit;
    {
        ConsoleScope scope(console);
        io->start();
        io::removeStaleTemporaries(console);
        try {
            if (program.run) program.run();
        } catch (const ProgramEnd& end) {
            exit.status = end.status;
            exit.reason = end.reason;
            if (end.reason == EndReason::ScriptEnded && !options.keys)
                errors << name << ": the game waited for a key, and --headless without --keys "
                       << "has none to type\n";
        } catch (const ConsoleError& e) {
            const std::string report = name + ": " + e.what();  // the detail is escaped
            errors << report << "\n";
            showReport(console, report);
            exit = {EndReason::Error, 1, e.number};
        } catch (const io::FolderInUse& e) {
            const std::string report = name + ": " + printableText(e.what());
            errors << report << "\n";
            showReport(console, report);
            exit = {EndReason::Error, 1, 0};
        } catch (const std::exception& e) {
            const std::string report = name + ": internal error: " + printableText(e.what());
            errors << report << "\n";
            showReport(console, report);
            exit = {EndReason::Error, 1, 0};
        }
        writePendingSnapshots(console);
        // What the run leaves behind must be whole, or the run says it is not: a recording or
        // log cut short by a full disk would otherwise pass for the whole run.
        bool outputFailed = io->outputFailed;
        if (io->recorder && !io->recorder->finish()) {
            errors << name << ": the recording " << printableText(*options.record)
                   << " could not be written completely\n";
            outputFailed = true;
        }
        if (io->soundLog && !io->soundLog->flush()) {
            errors << name << ": the sound log " << printableText(*options.soundLog)
                   << " could not be written completely\n";
            outputFailed = true;
        }
        if (outputFailed && (exit.status == 0 || exit.status == STATUS_SCRIPT_ENDED))
            exit.status = STATUS_OUTPUT_FAILED;
        if (!io->dumpFolder.empty()) {
            try {
                writeSnapshot(console, io->dumpFolder, "final", &exit);
            } catch (const std::exception& e) {
                errors << name << ": snapshot final: " << printableText(e.what()) << "\n";
                if (exit.status == 0 || exit.status == STATUS_SCRIPT_ENDED)
                    exit.status = STATUS_OUTPUT_FAILED;
            }
        }
    }
    return exit.status;
}

}  // namespace con
