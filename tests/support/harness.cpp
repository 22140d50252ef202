/*
 * Drives the game in-process in two ways. run() puts the key script in a fresh temporary folder,
 * hands con::runProgram the arguments a command line would carry, and collects the status,
 * standard error and sound log. The snapshots stay on disk, and Result's readers open them only
 * when a test asks. TestConsole runs no game: it wires a console to its own backend and key script
 * and makes it current, so a test can call single operations.
 */
#include "support/harness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game/round.h"
#include "platform/run/console_io.h"
#include "platform/run/headless.h"
#include "platform/run/key_script.h"
#include "platform/run/run.h"

namespace harness {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
    // path is taken from it only after the call succeeds.
    std::string pattern = (fs::temp_directory_path() / "glen-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the test program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void copyFixture(const std::string& name, const fs::path& to) {
    fs::create_directories(to);
    // Only regular files directly in the fixture folder are copied, not subfolders; a file of the
    // same name in the target is overwritten.
    for (const auto& entry : fs::directory_iterator(fs::path(GLEN_FIXTURE_DIR) / name))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), to / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

std::string Result::text(const std::string& snap) const { return readFile(dump / (snap + ".txt")); }

std::vector<std::uint8_t> Result::frame(const std::string& snap) const {
    std::string bytes = readFile(dump / (snap + ".fb"));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

nlohmann::json Result::json(const std::string& snap) const {
    return nlohmann::json::parse(readFile(dump / (snap + ".json")));
}

Result run(const std::string& keys, const std::vector<std::string>& options) {
    Result result;
    // Copies of the Result share this folder, so the snapshots stay readable until the last copy
    // is gone.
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
    // Both callbacks hold g by reference, so the JSON shows the very state the game is changing,
    // and g must outlive runProgram.
    con::Program program{"glenbrassie", [&] { glen::runGame(g); },
                         [&] { return glen::stateJson(g); }, nullptr};
    std::ostringstream out, errors;
    result.status = con::runProgram(program, args, out, errors);
    result.stderrText = errors.str();
    // Without this check a run that left no sound log would throw in readFile; now soundLog just
    // stays empty.
    if (fs::exists(soundFile)) result.soundLog = readFile(soundFile);
    return result;
}

TestConsole::TestConsole(const std::string& keys, const fs::path& folder) {
    console.backend = &backend;
    auto io = std::make_shared<con::ConsoleIo>();
    io->script = con::parseKeyScript(keys);
    io->soundLog = std::make_unique<std::ostringstream>();
    console.io = io;
    if (!folder.empty()) {
        for (char letter = 'a'; letter <= 'd'; ++letter) console.drives[letter] = folder.string();
        console.homeFolder = folder.string();
    }
    scope = std::make_unique<con::ConsoleScope>(console);
    io->start();
}

TestConsole::~TestConsole() { scope.reset(); }

std::string TestConsole::soundLog() const {
    // The cast holds only while soundLog is the ostringstream the constructor put there.
    return static_cast<const std::ostringstream&>(*console.io->soundLog).str();
}

void TestConsole::setClock(const std::string& hhmmss) { console.io->fixedTime = hhmmss; }

}  // namespace harness
