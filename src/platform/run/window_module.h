// Loading the window's module, glenbrassie-window.so: a headless run never loads SDL and the
// fifty libraries under it, which were two thirds of its start-up and half its memory.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/run/window_options.h"

namespace con {

// The module's one entry: the window, or std::runtime_error when none opens.
using MakeWindowEntry = Backend*(const WindowOptions&);
inline constexpr const char* WINDOW_MODULE_ENTRY = "glenbrassie_make_window";

// Looks for the module beside the running program (a build tree) and then in installDir, a
// folder relative to the program's own (as installed); loads it and opens the window. Throws
// std::runtime_error saying what failed.
std::unique_ptr<Backend> loadWindowModule(const std::string& fileName,
                                          const std::string& installDir,
                                          const WindowOptions& options);

}  // namespace con
