// The named keys' table, and the page's keyboard held to it: every backend gives a named key
// the same text.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/machine/keys.h"

namespace {

using con::keys::NAMED_KEYS;
using con::keys::NamedKey;

TEST(NamedKeys, EachNameAndEachTextOnce) {
    std::set<std::string> names, texts;
    for (const NamedKey& key : NAMED_KEYS) {
        std::string lower(key.name);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << key.name;
        const std::string text = con::keys::keyText(key);
        EXPECT_TRUE(texts.insert(text).second) << key.name;
        // A key gives a character or is extended, never both.
        EXPECT_NE(key.character == 0, key.scanCode == 0) << key.name;
        EXPECT_EQ(con::keys::findNamedKey(lower), &key) << key.name;
        EXPECT_EQ(con::keys::namedKeyOf(text), &key) << key.name;
    }
    EXPECT_EQ(con::keys::findNamedKey("Enterx"), nullptr);
    EXPECT_EQ(con::keys::namedKeyOf("a"), nullptr);
}

// web/keys.js keeps its own map from the browser's key names to scan codes (it is JavaScript);
// the codes must be the table's.
TEST(NamedKeys, ThePageGivesTheSameScanCodes) {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/web/keys.js");
    ASSERT_TRUE(in) << "web/keys.js";
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* browserName;
        const char* name;
    } pairs[] = {
        {"ArrowUp", "Up"}, {"ArrowDown", "Down"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
        {"Home", "Home"},  {"End", "End"},        {"PageUp", "PgUp"},    {"PageDown", "PgDn"},
        {"Insert", "Ins"}, {"Delete", "Del"},     {"F1", "F1"},          {"F2", "F2"},
        {"F3", "F3"},      {"F4", "F4"},          {"F5", "F5"},          {"F6", "F6"},
        {"F7", "F7"},      {"F8", "F8"},          {"F9", "F9"},          {"F10", "F10"},
    };
    int extended = 0;
    for (const NamedKey& key : NAMED_KEYS) extended += key.scanCode != 0;
    EXPECT_EQ(extended, static_cast<int>(std::size(pairs)));  // every extended key is paired
    for (const auto& p : pairs) {
        const NamedKey* key = con::keys::findNamedKey(p.name);
        ASSERT_NE(key, nullptr) << p.name;
        const std::string entry = std::string(p.browserName) + ": " + std::to_string(key->scanCode);
        const std::size_t at = page.find(" " + entry + ",");
        EXPECT_NE(at, std::string::npos) << "web/keys.js has no \"" << entry << "\"";
    }
}

}  // namespace
