// The Win32 window's keys: key messages as Windows sends them for a key pressed, turned into
// the console's key texts; the keypad's digits whatever Num Lock says; the window's own keys
// kept from the game; the 15 keys typed ahead.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32_keys.h"

namespace {

using con::win32::KeyBuffer;
using con::win32::KeyTranslator;
using con::win32::WindowKey;

// lParam of a WM_KEYDOWN: the scan code, the extended bit, Alt held.
std::uint32_t keyParam(unsigned scanCode, bool extended = false, bool alt = false) {
    // Bit 0 is a repeat count of one, the scan code starts at bit 16, bit 24 marks an extended key
    // and bit 29 is Alt. The keypad's Enter, scan code 0x1C and extended, gives 0x011C0001.
    return 1u | (scanCode << 16) | (extended ? 1u << 24 : 0u) | (alt ? 1u << 29 : 0u);
}

// One key pressed: its WM_KEYDOWN, then the WM_CHAR TranslateMessage makes of it (0: none).
struct Press {
    unsigned virtualKey, scanCode;
    bool extended;
    unsigned character;
};

// One translator serves the whole list, because what it does with a character depends on the
// key-down before it; a fresh one per press would hide that. The buffer is emptied only at the
// end, so a case with more than 15 keys would lose the later ones.
std::vector<std::string> typed(const std::vector<Press>& presses, bool alt = false) {
    KeyBuffer keys;
    KeyTranslator translator;
    for (const Press& p : presses) {
        translator.keyDown(p.virtualKey, keyParam(p.scanCode, p.extended, alt), alt, keys);
        if (p.character != 0) translator.character(p.character, keys);
    }
    std::vector<std::string> out;
    // An empty text means the buffer is drained. Extended keys do not stop the loop: they begin
    // with NUL but have length 2.
    for (std::string key = keys.take(); !key.empty(); key = keys.take()) out.push_back(key);
    return out;
}

std::string ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

TEST(Win32Keys, KeysBecomeTheConsolesTexts) {
    // Presses give scan codes in hexadecimal and ext takes them in decimal: 0x48 is 72. The
    // extended flag alone parts the arrow Up from the keypad's 8, which share 0x48 and, with Num
    // Lock off, VK_UP as well. In the case of the later key, the keypad's 1 brings no character of
    // its own, so the wait for one must end at the next key-down, or the second "1" would be
    // swallowed.
    const struct {
        const char* what;
        std::vector<Press> presses;
        std::vector<std::string> texts;
    } cases[] = {
        {"letters and space from their characters",
         {{'W', 0x11, false, 'w'}, {'J', 0x24, false, 'J'}, {VK_SPACE, 0x39, false, ' '}},
         {"w", "J", " "}},
        {"Enter, Esc, Backspace, Tab once each, their characters dropped",
         {{VK_RETURN, 0x1C, false, '\r'},
          {VK_ESCAPE, 0x01, false, 0x1B},
          {VK_BACK, 0x0E, false, '\b'},
          {VK_TAB, 0x0F, false, '\t'}},
         {"\r", "\x1b", "\b", "\t"}},
        {"the keypad's Enter is Enter", {{VK_RETURN, 0x1C, true, '\r'}}, {"\r"}},
        {"arrows, Home, PgDn and Del of their own are extended keys",
         {{VK_UP, 0x48, true, 0},
          {VK_HOME, 0x47, true, 0},
          {VK_NEXT, 0x51, true, 0},
          {VK_DELETE, 0x53, true, 0}},
         {ext(72), ext(71), ext(81), ext(83)}},
        {"F1 and F10 reach the game",
         {{VK_F1, 0x3B, false, 0}, {VK_F10, 0x44, false, 0}},
         {ext(59), ext(68)}},
        {"keypad digits with Num Lock on: one digit each, the character not doubled",
         {{VK_NUMPAD1, 0x4F, false, '1'},
          {VK_NUMPAD8, 0x48, false, '8'},
          {VK_DECIMAL, 0x53, false, '.'}},
         {"1", "8", "."}},
        {"keypad digits with Num Lock off: still digits, not End and Up",
         {{VK_END, 0x4F, false, 0}, {VK_UP, 0x48, false, 0}, {VK_INSERT, 0x52, false, 0}},
         {"1", "8", "0"}},
        {"a keypad point that types a comma is the point", {{VK_DECIMAL, 0x53, false, ','}}, {"."}},
        {"the character of a later key is not taken for the keypad's",
         {{VK_NUMPAD1, 0x4F, false, 0}, {'1', 0x02, false, '1'}},
         {"1", "1"}},
        {"F2, F11 and F12 are the window's",
         {{VK_F2, 0x3C, false, 0}, {VK_F11, 0x57, false, 0}, {VK_F12, 0x58, false, 0}},
         {}},
        {"characters beyond ASCII and control characters are not the console's",
         {{'E', 0x12, false, 0xE9}, {'C', 0x2E, false, 0x03}},
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(typed(c.presses), c.texts) << c.what;
}

TEST(Win32Keys, AltEnterIsTheWindowsAndNotEnter) {
    EXPECT_EQ(con::win32::windowKey(VK_RETURN, true), WindowKey::ToggleFullscreen);
    EXPECT_EQ(con::win32::windowKey(VK_RETURN, false), WindowKey::None);
    // Alt has to reach the translator too: windowKey only names the key's meaning, and this checks
    // that no "\r" enters the buffer.
    EXPECT_TRUE(typed({{VK_RETURN, 0x1C, false, 0}}, true).empty());
}

TEST(Win32Keys, FifteenKeysAreTypedAheadAndLaterOnesLost) {
    KeyBuffer keys;
    // Twenty keys, a to t, go in: a to o fill the 15 places and p to t are dropped. A full buffer
    // refuses the new key and does not push out the oldest, so the first take still gives a.
    for (char c = 'a'; c < 'a' + 20; ++c) keys.push(std::string(1, c));
    EXPECT_EQ(keys.size(), KeyBuffer::CAPACITY);
    EXPECT_EQ(keys.take(), "a");
    std::string last;
    for (std::string key = keys.take(); !key.empty(); key = keys.take()) last = key;
    EXPECT_EQ(last, "o");  // the fifteenth
}

}  // namespace
