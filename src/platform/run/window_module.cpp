/*
 * Finds the window's shared library near the running program, loads it and has its entry make the
 * backend. A path that is no regular file is passed over, one that dlopen rejects adds its reason
 * to the final message, and one that loads without the entry ends the search at once.
 */
#include "platform/run/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace con {

std::unique_ptr<Backend> loadWindowModule(const std::string& fileName,
                                          const std::string& installDir,
                                          const WindowOptions& options) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The link names the executable itself, so the search does not depend on the working
    // directory.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("cannot find the program's own folder");
    std::string failures;
    for (const fs::path& path :
         {program.parent_path() / fileName, program.parent_path() / installDir / fileName}) {
        if (!fs::is_regular_file(path, error)) continue;
        // Kept loaded for the rest of the run: the window's code lives in it.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // dlerror clears its message once read, so it is called once and kept.
            const char* why = ::dlerror();
            failures += std::string("; ") + (why ? why : path.string());
            continue;
        }
        auto* make = reinterpret_cast<MakeWindowEntry*>(::dlsym(module, WINDOW_MODULE_ENTRY));
        if (!make) throw std::runtime_error(path.string() + " is not the window's module");
        return std::unique_ptr<Backend>(make(options));
    }
    throw std::runtime_error("the window's module " + fileName + " is missing or cannot be loaded" +
                             failures);
}

}  // namespace con
