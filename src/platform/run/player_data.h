// The player's data folder with a course on every drive, laid out by the game itself when it is
// started without --home, --disk or --drive:
//   distance.clb, hold.dat, rounds   the game's own files
//   drive-a  the first shipped course, brought up to date at every start
//   drive-b  the second shipped course, likewise
//   drive-c  the player's own: the first course until the player puts one there
//   drive-d  the player's own: the second course until the player puts one there
// Each drive keeps its own CONTINUE.GME. A course copied in is listed, with its checksums, in the
// drive's .shipped (as sha256sum writes them); once a file of it differs, or the player puts a
// course there, the drive's course is the player's and is never touched again.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run/settings.h"

namespace con {

// The courses the game ships: `a` goes on drives A and C, `b` on B and D.
struct ShippedCourses {
    std::string a, b;
};

// The first pair whose folders both hold a COURSE.DAT, each folder taken relative to `from`
// (the program's own folder); nullopt when none does.
std::optional<ShippedCourses> findShippedCourses(const std::string& from,
                                                 const std::vector<ShippedCourses>& pairs);
// The folder the running program is in; "" when it cannot be found.
std::string programFolder();

// $XDG_DATA_HOME/glenbrassie, else $HOME/.local/share/glenbrassie; "" when neither is absolute.
std::string playerDataFolder(const PlayerPlaces& places);
// Drive L is the data folder's drive-L.
std::map<char, std::string> playerDrives(const std::string& data);

// Makes the data folder where it is missing; "" when it is a folder the player can write, else
// why not.
std::string makeDataFolder(const std::string& data);

// Brings the data folder into the layout above: removes the temporaries killed runs left, moves
// the files of the days before the drives (a CONTINUE.GME goes to drive A, the old copy of the
// course goes), copies every shipped course file that differs (a complete copy renamed into
// place: a link standing there is replaced, never written through), removes what an older copy
// held and the course no longer does, and seeds distance.clb. The player's files (CONTINUE.GME,
// distance.clb, hold.dat) are never copied over, and a player's course never touched. Returns ""
// or why the game cannot start; `notes` gets what the player should know besides.
std::string prepareDataFolder(const std::string& data, const ShippedCourses& courses,
                              std::vector<std::string>& notes);

// The SHA-256 of the bytes, in lower-case hex.
std::string sha256Hex(std::string_view data);

}  // namespace con
