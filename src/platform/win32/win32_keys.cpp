/*
 * Reduces Windows key messages to key texts and holds them in a bounded queue until they are
 * taken. A key press is checked first against the window's own shortcuts, then as a keypad key by
 * scan code, then among the named keys; characters come through a separate call. Both calls share
 * one remembered keypad character, so they must follow message order for a keypad press to count
 * once.
 */
#include "platform/win32/win32_keys.h"

#include <windows.h>

#include <string_view>
#include <utility>

#include "platform/machine/keys.h"

namespace con::win32 {

void KeyBuffer::push(std::string key) {
    if (keys_.size() < CAPACITY) keys_.push_back(std::move(key));
}

std::string KeyBuffer::take() {
    if (keys_.empty()) return "";
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

WindowKey windowKey(unsigned virtualKey, bool alt) {
    if (virtualKey == VK_F11) return WindowKey::ToggleFullscreen;
    if (virtualKey == VK_F12) return WindowKey::Screenshot;
    if (virtualKey == VK_F2) return WindowKey::ToggleCompanion;
    if (virtualKey == VK_RETURN && alt) return WindowKey::ToggleFullscreen;
    return WindowKey::None;
}

namespace {

struct KeyOfVirtual {
    unsigned virtualKey;
    std::string_view name;
};
constexpr KeyOfVirtual KEYS_OF_VIRTUAL[] = {
    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_BACK, "Backspace"}, {VK_TAB, "Tab"},
    {VK_UP, "Up"},        {VK_DOWN, "Down"},  {VK_LEFT, "Left"},      {VK_RIGHT, "Right"},
    {VK_HOME, "Home"},    {VK_END, "End"},    {VK_PRIOR, "PgUp"},     {VK_NEXT, "PgDn"},
    {VK_INSERT, "Ins"},   {VK_DELETE, "Del"}, {VK_F1, "F1"},          {VK_F2, "F2"},
    {VK_F3, "F3"},        {VK_F4, "F4"},      {VK_F5, "F5"},          {VK_F6, "F6"},
    {VK_F7, "F7"},        {VK_F8, "F8"},      {VK_F9, "F9"},          {VK_F10, "F10"},
};

// The keypad's digits and point by their scan codes, which they share with the arrows, Home,
// End, PgUp, PgDn, Ins and Del; those keys of their own are extended keys.
char keypadCharacter(unsigned scanCode) {
    switch (scanCode) {
    case 0x47: return '7';
    case 0x48: return '8';
    case 0x49: return '9';
    case 0x4B: return '4';
    case 0x4C: return '5';
    case 0x4D: return '6';
    case 0x4F: return '1';
    case 0x50: return '2';
    case 0x51: return '3';
    case 0x52: return '0';
    case 0x53: return '.';
    default: return 0;
    }
}

}  // namespace

void KeyTranslator::keyDown(unsigned virtualKey, std::uint32_t lParam, bool alt, KeyBuffer& keys) {
    keypadText_ = 0;  // the character of an earlier keypad key would have come by now
    if (windowKey(virtualKey, alt) != WindowKey::None) return;
    const unsigned scanCode = (lParam >> 16) & 0xFF;
    const bool extended = (lParam & (1u << 24)) != 0;
    // Home and keypad 7 share scan code 0x47: with bit 24 set the key goes on to the table and
    // gives "Home"; with it clear it gives "7", even when Num Lock is off and the virtual key is
    // VK_HOME.
    if (!extended) {
        if (char c = keypadCharacter(scanCode)) {
            keys.push(std::string(1, c));
            keypadText_ = c;
            return;
        }
    }
    for (const KeyOfVirtual& k : KEYS_OF_VIRTUAL)
        if (k.virtualKey == virtualKey) {
            // The result is dereferenced at once, so a name added to the table must be one
            // findNamedKey knows.
            keys.push(keys::keyText(*keys::findNamedKey(k.name)));
            return;
        }
}

void KeyTranslator::character(unsigned code, KeyBuffer& keys) {
    const char pending = keypadText_;
    keypadText_ = 0;
    // Some keyboard layouts send a comma for the keypad's point, so a comma also counts as the
    // echo of '.'.
    if (pending != 0 &&
        (code == static_cast<unsigned char>(pending) || (pending == '.' && code == ',')))
        return;
    // Enter, Tab, Esc and Backspace also arrive as characters 13, 9, 27 and 8; the lower bound
    // keeps them from being typed twice.
    if (code >= 32 && code < 127) keys.push(std::string(1, static_cast<char>(code)));
}

}  // namespace con::win32
