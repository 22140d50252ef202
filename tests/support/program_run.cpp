/*
 * Runs the whole program from a test and gathers what it leaves behind. run() writes the keys to a
 * temporary folder, passes con::runProgram the argument list and fills a Result, whose readers
 * later load snapshots by name from the dump folder.
 */
#include "support/program_run.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/run/run.h"
#include "program/round.h"

namespace harness {

namespace fs = std::filesystem;

std::string Result::text(const std::string& snap) const { return readFile(dump / (snap + ".txt")); }

std::vector<std::uint8_t> Result::frame(const std::string& snap) const {
    // A dump file that cannot be read makes readFile throw, so a missing snapshot never passes for
    // an empty frame.
    std::string bytes = readFile(dump / (snap + ".fb"));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

nlohmann::json Result::json(const std::string& snap) const {
    return nlohmann::json::parse(readFile(dump / (snap + ".json")));
}

Result run(const std::string& keys, const std::vector<std::string>& options) {
    Result result;
    result.folder = std::make_shared<TempDir>();
    fs::path keysFile = result.folder->path / "keys.txt";
    fs::path soundFile = result.folder->path / "sound.log";
    result.dump = result.folder->path / "dump";
    writeFile(keysFile, keys);

    std::vector<std::string> args = {
        "--headless",         "--keys",      keysFile.string(), "--dump",
        result.dump.string(), "--sound-log", soundFile.string()};
    args.insert(args.end(), options.begin(), options.end());

    glen::GameState g;
    con::Program program{"glenbrassie",
                         [&] {
                             // Each call of this callback starts from a fresh state. Assigning to
                             // g, not making a new object, keeps the JSON callback looking at the
                             // state in play.
                             g = glen::GameState{};
                             glen::runGame(g);
                         },
                         [&] { return glen::stateJson(g); }, nullptr, nullptr};
    std::ostringstream out, errors;
    result.status = con::runProgram(program, args, out, errors);
    result.stderrText = errors.str();
    if (fs::exists(soundFile)) result.soundLog = readFile(soundFile);
    return result;
}

}  // namespace harness
