// The live keyboard of the Win32 window: WM_KEYDOWN and WM_CHAR turned into the console's key
// texts, and the buffer of keys typed ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace con::win32 {

// Keys typed ahead, as a PC keyboard buffer holds them: the oldest are kept, and keys typed
// into a full buffer are lost.
class KeyBuffer {
public:
    static constexpr std::size_t CAPACITY = 15;
    void push(std::string key);
    std::string take();  // "" when empty
    void clear() { keys_.clear(); }
    std::size_t size() const { return keys_.size(); }

private:
    std::deque<std::string> keys_;
};

// What the window itself does with a key instead of passing it to the game.
enum class WindowKey { None, ToggleFullscreen, Screenshot, ToggleCompanion };

// Alt+Enter and F11 toggle full screen, F12 takes a screenshot, F2 shows or hides the companion
// (the game takes no F keys beyond F10).
WindowKey windowKey(unsigned virtualKey, bool alt);

// Turns key messages into key texts: printable ASCII from WM_CHAR; Enter, Esc, Backspace, Tab
// and the extended keys from WM_KEYDOWN (their characters, if any, are dropped). The keypad's
// digits and point are read from the key's scan code, so they are digits whatever the Num Lock
// state; the WM_CHAR that follows them with Num Lock on is dropped.
class KeyTranslator {
public:
    // lParam as the message has it (scan code in bits 16-23, extended key in bit 24).
    void keyDown(unsigned virtualKey, std::uint32_t lParam, bool alt, KeyBuffer& keys);
    void character(unsigned code, KeyBuffer& keys);

private:
    char keypadText_ = 0;  // the keypad character whose WM_CHAR is still to come
};

}  // namespace con::win32
