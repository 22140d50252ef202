// The command line's options: the one table from which the parser and --help both come (and
// the README's table is held to it by a test).
#pragma once

#include <string_view>

namespace con {

struct CommandOption {
    std::string_view name;   // without the leading "--"
    std::string_view value;  // what follows it, as --help names it ("FILE"); "" for none
    std::string_view help;   // its line in --help
};

inline constexpr CommandOption COMMAND_OPTIONS[] = {
    {"headless", "", "no window and no sound; pauses and tones take no time"},
    {"keys", "FILE", "type the keys of a key script first (- reads standard input)"},
    {"clock", "HH:MM:SS", "a fixed time of day for the whole run"},
    {"date", "MM-DD-YYYY", "a fixed date for the whole run"},
    {"dump", "DIR", "write snapshots into DIR: {snap NAME} and \"final\""},
    {"sound-log", "FILE", "write one line per sound: beep, or tone F D"},
    {"record", "FILE", "write the keys typed as a key script that replays the run"},
    {"home", "DIR", "the game's own folder (distance.clb, hold.dat, rounds); default ."},
    {"rounds", "", "list the rounds kept in the game's own folder, newest first, and exit"},
    {"keep-rounds", "", "keep the round in the game's own folder in a headless run too"},
    {"watch", "FILE", "watch a kept round again (with --headless: at once, for tests)"},
    {"share", "N", "print a link that plays kept round N on the page, and exit"},
    {"page", "URL", "the page's address for --share (default: the game's web page)"},
    {"drive", "L=DIR", "data drive L (a, b, c or d) is folder DIR; default ."},
    {"disk", "DIR", "all four data drives are folder DIR"},
    {"scale", "N", "window of N times 320x240 (default: its size when last closed)"},
    {"fullscreen", "", "start in desktop full screen (Alt+Enter or F11 toggles)"},
    {"integer-scaling", "", "scale the picture by whole multiples only"},
    {"mute", "", "no sound from the window"},
    {"no-fullscreen", "", "start in a window, whatever the settings say"},
    {"no-integer-scaling", "", "scale the picture smoothly, whatever the settings say"},
    {"no-mute", "", "sound, whatever the settings say"},
    {"help", "", "show this and exit"},
    {"version", "", "show the version and exit"},
};

// The option of that name (without "--"), or nullptr.
inline const CommandOption* findCommandOption(std::string_view name) {
    for (const CommandOption& option : COMMAND_OPTIONS)
        if (option.name == name) return &option;
    return nullptr;
}

}  // namespace con
