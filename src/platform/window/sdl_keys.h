// The live keyboard of the window: SDL's events turned into the console's key texts, and the
// small buffer that holds keys typed ahead.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <deque>
#include <string>

namespace con::sdl {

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
// (the game takes no F keys). Modifiers come from the event,
// not from SDL's keyboard state.
WindowKey windowKey(const SDL_KeyboardEvent& key);

// Turns keyboard events into key texts: printable ASCII from text input, one key per character;
// Enter "\r", Esc "\x1b", Backspace "\b", Tab "\t"; extended keys "\0" and the PC scan code.
// Keypad digits and the keypad point are read from the key itself, so they arrive as digits
// whatever the Num Lock state; the text event that follows them with Num Lock on is dropped.
class KeyTranslator {
public:
    void translate(const SDL_Event& event, KeyBuffer& keys);

private:
    char keypadText_ = 0;  // the keypad character whose text event is still to come
};

}  // namespace con::sdl
