#include "platform/window/sdl_keys.h"

#include <string_view>
#include <utility>

#include "platform/machine/keys.h"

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
    if (sym == SDLK_F2) return WindowKey::ToggleCompanion;
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT))
        return WindowKey::ToggleFullscreen;
    return WindowKey::None;
}

namespace {

// The keys that give no text event, by the name of the console's key they are.
struct KeyOfSdl {
    SDL_Keycode sym;
    std::string_view name;
};
constexpr KeyOfSdl KEYS_OF_SDL[] = {
    {SDLK_RETURN, "Enter"},  {SDLK_KP_ENTER, "Enter"},
    {SDLK_ESCAPE, "Esc"},    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},       {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},     {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},   {SDLK_HOME, "Home"},
    {SDLK_END, "End"},       {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"},
    {SDLK_DELETE, "Del"},    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},         {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},         {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},         {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},         {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
};

// The key text of a key that gives no text event, or "" for none.
std::string keyDownText(const SDL_Keysym& key) {
    for (const KeyOfSdl& k : KEYS_OF_SDL)
        if (k.sym == key.sym) return keys::keyText(*keys::findNamedKey(k.name));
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
