/*
 * Wires a console to a headless run backend. The script and sound log are set before the scope
 * makes the console current and the run starts.
 */
#include "support/test_console.h"

#include <sstream>

#include "platform/run/key_script.h"

namespace harness {

namespace fs = std::filesystem;

TestConsole::TestConsole(const std::string& keys, const fs::path& folder) {
    console.backend = &run;
    run.script = con::parseKeyScript(keys);
    run.soundLog = std::make_unique<std::ostringstream>();
    if (!folder.empty()) con::useOneFolder(console, folder.string());
    scope = std::make_unique<con::ConsoleScope>(console);
    run.start();
}

TestConsole::~TestConsole() { scope.reset(); }

std::string TestConsole::soundLog() const {
    // The downcast holds because the constructor stored an ostringstream; a different stream type
    // there would make it undefined.
    return static_cast<const std::ostringstream&>(*run.soundLog).str();
}

void TestConsole::setClock(const std::string& hhmmss) { run.fixedTime = hhmmss; }

}  // namespace harness
