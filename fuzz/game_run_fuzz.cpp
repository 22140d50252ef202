// A whole headless run of the game started on a fuzzed COURSE.DAT, CONTINUE.GME and
// distance.clb, on the MINI course's pictures. The input is one byte that picks a key script,
// then the three files separated by "%%%%" (a file that is left out does not exist).
// Whatever the files hold, the run must end by the game's own ways: the program's end, the
// error routine, a console error before the error routine is in force, or the script used up;
// never a crash, a sanitizer report, a hang or an exception of any other kind.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/run/headless.h"
#include "platform/run/key_script.h"
#include "robot/game_run.h"
#include "robot/memory_files.h"

#ifndef GLEN_FIXTURE_DIR
#error GLEN_FIXTURE_DIR must name tests/fixtures
#endif

namespace {

const std::string FOLDER = "/disk";

// Start-up answers and a little play: new rounds and continued ones, the club values screen
// (and its save), the overlays, a stroke, a save, the quit question and the summary.
const std::array<const char*, 4> SCRIPTS = {
    // A new round of holes 1-2: a stroke, then the overlays, then G to store and quit.
    "n1x12{Enter}nFUZZ{Enter}n1{Enter}2{Enter}W1{Enter}F{Space}I9{Enter}5"
    "HxC{Enter}{Enter}V{Enter}Gy{Enter}y{Enter}",
    // Continue a stored game, change the club values and save them, play on and quit.
    "y2xb{Enter}yyc250{Enter}{Enter}{Enter}-5{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"
    "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}s"
    "P{Enter}5{Space}30{Enter}10{Enter}AAQn{Enter}{Esc}y{Enter}y{Enter}",
    // Continue a stored game and walk through a whole hole with strong strokes.
    "n3x1{Enter}yn"
    "W1{Enter}F"
    "I1{Enter}F"
    "I5{Enter}7"
    "{Space}20{Enter}9{Enter}3{Enter}"
    "A"
    "W1{Enter}F"
    "{Space}40{Enter}A{Space}{Esc}y{Enter}",
    // A new round starting at a hole the course may not have, then any keys.
    "y4x99{Enter}nA{Enter}3{Enter}1{Enter}1{Enter}9{Enter}W3{Enter}FIS{Enter}1GnN{Enter}",
};

std::array<con::KeyScript, SCRIPTS.size()> scripts;
std::string pictures[4][2];

std::string fixture(const char* name) {
    std::string path = std::string(GLEN_FIXTURE_DIR) + "/mini/" + name;
    std::string bytes = robot::fileBytes(path);
    if (bytes.empty()) {
        std::fprintf(stderr, "game_run_fuzz: cannot read %s\n", path.c_str());
        std::abort();
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (std::size_t i = 0; i < SCRIPTS.size(); ++i) scripts[i] = con::parseKeyScript(SCRIPTS[i]);
    const char* names[4] = {"MINI.u1", "MINI.l1", "MINI.u2", "MINI.l2"};
    for (int i = 0; i < 4; ++i) pictures[i][0] = names[i], pictures[i][1] = fixture(names[i]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const con::KeyScript& script = scripts[data[0] % SCRIPTS.size()];

    robot::MemoryFileSystem files;
    files.folders.insert(FOLDER);
    for (const auto& picture : pictures) files.files[FOLDER + "/" + picture[0]] = picture[1];
    static const char* const names[3] = {"COURSE.DAT", "CONTINUE.GME", "distance.clb"};
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const char* name : names) {
        if (rest.data() == nullptr) break;
        std::size_t cut = rest.find("%%%%");
        files.files[FOLDER + "/" + name] = std::string(rest.substr(0, cut));
        if (cut == std::string_view::npos) {
            rest = std::string_view();
            break;
        }
        rest.remove_prefix(cut + 4);
    }
    robot::FileSystemScope layer(files);

    con::HeadlessBackend backend;
    auto run = std::make_shared<con::RunBackend>();
    run->script = script;
    robot::RunSetup setup;
    setup.folder = FOLDER;
    setup.backend = &backend;
    setup.run = run;
    robot::Outcome outcome = robot::runGame(setup);
    if (!outcome.internal.empty()) {
        std::fprintf(stderr, "game_run_fuzz: the game ended with an internal error: %s\n",
                     outcome.internal.c_str());
        std::abort();
    }
    return 0;
}
