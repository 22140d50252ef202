// The player's places (settings, data, pictures) and the window's settings file.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/run/window_options.h"

namespace con {

// Where the player's things go, from the environment (the XDG base and user folders).
struct PlayerPlaces {
    std::string home;         // $HOME
    std::string configHome;   // $XDG_CONFIG_HOME, else $HOME/.config
    std::string dataHome;     // $XDG_DATA_HOME, else $HOME/.local/share
    std::string picturesDir;  // $XDG_PICTURES_DIR, else user-dirs.dirs's; may be empty
};
PlayerPlaces playerPlacesFromEnvironment();

// $XDG_CONFIG_HOME/glenbrassie/settings.
std::filesystem::path settingsFile(const PlayerPlaces& places);
// The pictures folder's Glenbrassie folder, else ~/Pictures/Glenbrassie, else the player's
// data folder: the first whose parent exists. Creates nothing.
std::filesystem::path screenshotFolder(const PlayerPlaces& places);
// XDG_PICTURES_DIR from the text of a user-dirs.dirs file, $HOME expanded; "" when not set,
// or set to the home folder itself (which means "no such folder").
std::string picturesDirFromUserDirs(std::string_view text, const std::string& home);

struct WindowSettings {
    int width = 960, height = 720;  // in desktop pixels: the 4:3 picture at three times 320x240
    bool fullscreen = false;
    bool integerScaling = false;
    bool mute = false;
    bool companion = true;  // the keys and words beside the picture
    bool operator==(const WindowSettings&) const = default;
};

// The settings in a file's text; `problem` names the first damaged line, and then `settings`
// are the defaults.
struct SettingsParse {
    WindowSettings settings;
    std::string problem;
};
SettingsParse parseSettings(std::string_view text);
// The file's text: every setting with a comment saying what it does.
std::string settingsText(const WindowSettings& settings);

// The settings file of one run. Nothing here is fatal: every failure is one line on `errors`,
// said once a run, and the game goes on with the settings it has.
class SettingsFile {
public:
    SettingsFile(std::filesystem::path file, std::ostream& errors);
    // The settings in the file. A missing file is written with the defaults; a damaged one is
    // kept beside it as settings.damaged and replaced by the defaults.
    WindowSettings load();
    // Writes the settings if they differ from the file's (atomically: a new file renamed over
    // the old one, so that a crash leaves the old or the new file, never half of one).
    void save(const WindowSettings& settings);

private:
    // "" when written, else why not.
    std::string write(const WindowSettings& settings);
    void report(const std::string& message);

    std::filesystem::path file_;
    std::ostream& errors_;
    WindowSettings stored_;
    bool known_ = false;  // stored_ is what the file holds
    bool reported_ = false;
    bool unreadable_ = false;  // never written over: it may be sound
};

}  // namespace con
