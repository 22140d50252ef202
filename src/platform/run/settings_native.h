// What the settings need of the operating system, one implementation for each system.
#pragma once

#include <filesystem>
#include <string>

namespace con {

// Replaces the file with one holding `text`, through a complete new file renamed over it;
// 0 or an errno value.
int replaceSettingsFile(const std::filesystem::path& file, const std::string& text);

}  // namespace con
