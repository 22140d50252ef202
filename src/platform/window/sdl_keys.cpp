#include "platform/window/sdl_keys.h"

#include <utility>

namespace con::sdl {

void KeyBuffer::push(std::string key) {
    if (keys_.size() < CAPACITY) keys_.push_back(std::move(key));
}

std::string KeyBuffer::take() {
    if (keys_.empty()) return "";
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

WindowKey windowKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_F11) return WindowKey::ToggleFullscreen;
    if (sym == SDLK_F12) return WindowKey::Screenshot;
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT))
        return WindowKey::ToggleFullscreen;
    return WindowKey::None;
}

namespace {

std::string extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// The key text of a key that gives no text event, or "" for none.
std::string keyDownText(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "\r";
    case SDLK_ESCAPE: return "\x1b";
    case SDLK_BACKSPACE: return "\b";
    case SDLK_TAB: return "\t";
    case SDLK_UP: return extended(72);
    case SDLK_DOWN: return extended(80);
    case SDLK_LEFT: return extended(75);
    case SDLK_RIGHT: return extended(77);
    case SDLK_HOME: return extended(71);
    case SDLK_END: return extended(79);
    case SDLK_PAGEUP: return extended(73);
    case SDLK_PAGEDOWN: return extended(81);
    case SDLK_INSERT: return extended(82);
    case SDLK_DELETE: return extended(83);
    default: break;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) return extended(59 + (key.sym - SDLK_F1));
    return "";
}

// The keypad's digit or point by the key's position (its key code changes with Num Lock on some
// systems), or 0.
char keypadCharacter(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return static_cast<char>('1' + (code - SDL_SCANCODE_KP_1));
    if (code == SDL_SCANCODE_KP_0) return '0';
    if (code == SDL_SCANCODE_KP_PERIOD) return '.';
    return 0;
}

}  // namespace

void KeyTranslator::translate(const SDL_Event& event, KeyBuffer& keys) {
    if (event.type == SDL_KEYDOWN) {
        // The text of an earlier keypad key would have come by now.
        keypadText_ = 0;
        if (windowKey(event.key) != WindowKey::None) return;
        if (char c = keypadCharacter(event.key.keysym.scancode)) {
            keys.push(std::string(1, c));
            keypadText_ = c;
            return;
        }
        std::string text = keyDownText(event.key.keysym);
        if (!text.empty()) keys.push(std::move(text));
    } else if (event.type == SDL_TEXTINPUT) {
        const std::string_view text = event.text.text;
        if (keypadText_ != 0 && text.size() == 1 &&
            (text[0] == keypadText_ || (keypadText_ == '.' && text[0] == ','))) {
            keypadText_ = 0;
            return;
        }
        keypadText_ = 0;
        for (unsigned char c : text)
            if (c >= 32 && c < 127) keys.push(std::string(1, static_cast<char>(c)));
    }
}

}  // namespace con::sdl
