#include "support/test_console.h"

#include <sstream>

#include "platform/run/console_io.h"
#include "platform/run/key_script.h"

namespace harness {

namespace fs = std::filesystem;

TestConsole::TestConsole(const std::string& keys, const fs::path& folder) {
    console.backend = &backend;
    auto io = std::make_shared<con::ConsoleIo>();
    io->script = con::parseKeyScript(keys);
    io->soundLog = std::make_unique<std::ostringstream>();
    console.io = io;
    if (!folder.empty()) con::useOneFolder(console, folder.string());
    scope = std::make_unique<con::ConsoleScope>(console);
    io->start();
}

TestConsole::~TestConsole() { scope.reset(); }

std::string TestConsole::soundLog() const {
    return static_cast<const std::ostringstream&>(*console.io->soundLog).str();
}

void TestConsole::setClock(const std::string& hhmmss) { console.io->fixedTime = hhmmss; }

}  // namespace harness
