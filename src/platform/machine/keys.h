// The keyboard's named keys: the one table of their names, characters and scan codes, read by
// the key scripts, the key recorder and every backend's keyboard (it sees no SDL).
#pragma once

#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace con::keys {

struct NamedKey {
    std::string_view name;  // as a key script writes it; read without regard to case
    char character;         // the character the key gives, or 0 for an extended key
    int scanCode;           // an extended key's PC scan code, 0 otherwise
};

inline constexpr std::array<NamedKey, 25> NAMED_KEYS = {{
    {"Enter", '\r', 0}, {"Esc", '\x1b', 0}, {"Space", ' ', 0}, {"Backspace", '\b', 0},
    {"Tab", '\t', 0},   {"Up", 0, 72},      {"Down", 0, 80},   {"Left", 0, 75},
    {"Right", 0, 77},   {"Home", 0, 71},    {"End", 0, 79},    {"PgUp", 0, 73},
    {"PgDn", 0, 81},    {"Ins", 0, 82},     {"Del", 0, 83},    {"F1", 0, 59},
    {"F2", 0, 60},      {"F3", 0, 61},      {"F4", 0, 62},     {"F5", 0, 63},
    {"F6", 0, 64},      {"F7", 0, 65},      {"F8", 0, 66},     {"F9", 0, 67},
    {"F10", 0, 68},
}};

// pollKey's text of an extended key: NUL, then the scan code.
inline std::string extendedKey(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

// pollKey's text of a named key.
inline std::string keyText(const NamedKey& key) {
    return key.character != 0 ? std::string(1, key.character) : extendedKey(key.scanCode);
}

// The named key of that name, case ignored; nullptr for none.
inline const NamedKey* findNamedKey(std::string_view name) {
    for (const NamedKey& key : NAMED_KEYS) {
        if (key.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) ==
                std::tolower(static_cast<unsigned char>(key.name[i]));
        if (same) return &key;
    }
    return nullptr;
}

// The named key whose pollKey text is `text`; nullptr for none.
inline const NamedKey* namedKeyOf(std::string_view text) {
    for (const NamedKey& key : NAMED_KEYS)
        if (keyText(key) == text) return &key;
    return nullptr;
}

}  // namespace con::keys
