// Every deliberate difference the design notes name ("[mend: NAME]" for a fault mended,
// "[kept: NAME]" for a difference kept) is made at a spot of the code that carries the same
// name, and every name the code carries is in the notes: neither goes stale.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path ROOT = GLEN_SOURCE_DIR;
// Where the code that makes a difference may be: the game, its platform, the tools, the page,
// the launcher and the scripts.
const std::vector<std::string> CODE_FOLDERS = {"src",    "tools",   "web",
                                               "course", "scripts", "packaging"};
const std::set<std::string> CODE_EXTENSIONS = {".cpp", ".h", ".js", ".in", ".sh", ".html"};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each "[kind: name]" of the text, as "kind: name", with how often it occurs.
std::map<std::string, int> namesIn(const std::string& text) {
    static const std::regex TAG(R"(\[(mend|kept): ([a-z0-9]+(?:-[a-z0-9]+)*)\])");
    std::map<std::string, int> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), TAG);
         it != std::sregex_iterator(); ++it)
        ++names[(*it)[1].str() + ": " + (*it)[2].str()];
    return names;
}

// The names of the code, each with the first file that carries it.
std::map<std::string, std::string> namesInCode() {
    std::map<std::string, std::string> names;
    for (const std::string& folder : CODE_FOLDERS) {
        if (!fs::is_directory(ROOT / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(ROOT / folder)) {
            if (!entry.is_regular_file() ||
                !CODE_EXTENSIONS.count(entry.path().extension().string()) ||
                entry.path().string().find("node_modules") != std::string::npos)
                continue;
            for (const auto& [name, count] : namesIn(readText(entry.path())))
                names.emplace(name, fs::relative(entry.path(), ROOT).string());
        }
    }
    return names;
}

TEST(DesignNotes, EveryNamedDifferenceIsMadeWhereTheCodeSaysSo) {
    const std::map<std::string, int> notes = namesIn(readText(ROOT / "docs" / "design-notes.md"));
    const std::map<std::string, std::string> code = namesInCode();
    ASSERT_FALSE(notes.empty()) << "the notes name no difference: is the tag's form still right?";
    for (const auto& [name, count] : notes) {
        EXPECT_EQ(count, 1) << "[" << name << "] names more than one note";
        EXPECT_TRUE(code.count(name))
            << "[" << name << "] is in the notes but at no spot of the code";
    }
    for (const auto& [name, file] : code)
        EXPECT_TRUE(notes.count(name)) << "[" << name << "] in " << file << " is not in the notes";
}

}  // namespace
