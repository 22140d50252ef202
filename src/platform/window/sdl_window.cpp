// The window: the console's screen in a resizable SDL window, its keyboard and its beeper.
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/error.h"
#include "platform/machine/font.h"
#include "platform/media/close_question.h"
#include "platform/media/companion_panel.h"
#include "platform/media/picture_layout.h"
#include "platform/media/png_file.h"
#include "platform/media/screen_picture.h"
#include "platform/media/sharp_scaler.h"
#include "platform/run/companion.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/sdl_sound.h"

namespace con {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* TITLE = "Glenbrassie";
// The picture is made at most MAX_PICTURE pixels wide or high and stretched by the renderer
// the rest of the way.
constexpr int MAX_PICTURE = 4096;
constexpr auto TITLE_MESSAGE_TIME = std::chrono::seconds(3);
// A pointer key held down on the companion repeats as a held key does.
constexpr auto REPEAT_DELAY = std::chrono::milliseconds(350);
constexpr auto REPEAT_EVERY = std::chrono::milliseconds(90);

// The caller reports "cannot open the window: " and this message.
[[noreturn]] void sdlFailure(const std::string& what = "") {
    throw std::runtime_error(what.empty() ? std::string(SDL_GetError())
                                          : what + ": " + SDL_GetError());
}

// [mend: window-renderer]
// Whether the machine has a graphics device that OpenGL could use. Without one, Mesa's OpenGL
// is a software rasteriser that maps 60 MB of LLVM, takes a fifth of a second to start and
// draws each frame slower than SDL's own software renderer does for a screen this small.
bool hasGraphicsDevice() {
#ifdef __linux__
    std::error_code error;
    return std::filesystem::exists("/dev/dri", error) ||
        std::filesystem::exists("/dev/nvidiactl", error);
#else
    return true;
#endif
}

// [mend: wayland-without-runtime-folder] Whether Wayland could be reached at all: its client library, asked with no runtime folder,
// writes "XDG_RUNTIME_DIR is invalid" on standard error before it fails, ahead of the game's
// own message.
bool waylandReachable() {
    const char* socket = SDL_getenv("WAYLAND_DISPLAY");
    if (socket && socket[0] == '/') return true;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime, error);
}

// The drivers SDL would try, without Wayland where it cannot answer; true when they were
// narrowed. Only a driver the user chose with SDL_VIDEODRIVER is left to them.
bool skipUnreachableWayland() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if ((chosen && *chosen) || waylandReachable()) return false;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        // Those that show nothing are tried only when named; naming them would choose them.
        if (driver == "wayland" || driver == "offscreen" || driver == "dummy" || driver == "evdev")
            continue;
        if (!drivers.empty()) drivers += ',';
        drivers += driver;
    }
    return !drivers.empty() && SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

[[noreturn]] void noDisplay() {
    throw std::runtime_error(
        "there is no display to show it on (DISPLAY or WAYLAND_DISPLAY names none that "
        "answers); run with --headless, or choose a driver with SDL_VIDEODRIVER");
}

struct VideoSubsystem {
    VideoSubsystem() {
        const bool narrowed = skipUnreachableWayland();
        // Desktop full screen should survive switching to another program.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // Closing the window is then its own event, which may ask first; SDL_QUIT is left to
        // Ctrl+C and kill, which end at once.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // Without a graphics device, SDL's software renderer, and a window surface of its own
        // rather than one drawn through OpenGL. SDL_RENDER_DRIVER and
        // SDL_FRAMEBUFFER_ACCELERATION in the environment still decide.
        if (!hasGraphicsDevice()) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (narrowed) noDisplay();  // none of the drivers left found a display
            sdlFailure();
        }
        // With no display to reach, SDL falls back to a driver that shows nothing, and the
        // game would wait, unseen, for keys nobody can type. Only a driver the user chose by
        // name may be one of those.
        // [mend: no-display] A driver that shows nothing is refused unless the user chose it.
        const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
        const char* driver = SDL_GetCurrentVideoDriver();
        if ((!chosen || !*chosen) && driver && !isVisibleDriver(driver)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            noDisplay();
        }
    }
    ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    static bool isVisibleDriver(std::string_view driver) {
        return driver != "offscreen" && driver != "dummy" && driver != "evdev";
    }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

struct DestroyWindow {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct DestroyRenderer {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct DestroyTexture {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using WindowPtr = std::unique_ptr<SDL_Window, DestroyWindow>;
using RendererPtr = std::unique_ptr<SDL_Renderer, DestroyRenderer>;
using TexturePtr = std::unique_ptr<SDL_Texture, DestroyTexture>;

// glenbrassie-YYYYMMDD-HHMMSS.png in the folder, with -2, -3, ... for more in the same second.
std::filesystem::path screenshotPath(const std::filesystem::path& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("glenbrassie-") + stamp;
    std::filesystem::path path = folder / (base + ".png");
    for (int n = 2; std::filesystem::exists(path) && n < 1000; ++n)
        path = folder / (base + "-" + std::to_string(n) + ".png");
    return path;
}

class WindowBackend final : public Backend {
public:
    explicit WindowBackend(const WindowOptions& options);
    ~WindowBackend() override;

    std::string takeKey() override;
    void discardKeys() override;
    void idle(const ScreenState& screen) override;
    void present(const ScreenState& screen) override;
    void sleepSeconds(double seconds) override;
    void queueTone(float frequencyHz, double seconds) override {
        sound_.queue(frequencyHz, seconds);
    }
    int notesWaiting() override { return sound_.waiting(); }
    // [mend: beep-holds-the-game]
    // The console's beep holds the program while it sounds, so the screen it was made for
    // (an error's message) stands at least that long.
    void beep() override {
        sound_.queue(media::BEEP_HZ, media::BEEP_SECONDS);
        sleepSeconds(sound_.secondsLeft());
    }
    bool interactive() const override { return true; }

private:
    void pump(int timeoutMs);
    void handle(const SDL_Event& event);
    void show(const ScreenState& screen);
    void draw();
    void toggleFullscreen();
    void takeScreenshot();
    void noteWindowEvent(const SDL_WindowEvent& event);
    enum class CloseAnswer { Back, Quit, StoreAndQuit };
    CloseAnswer confirmClose();
    CloseAnswer closeAnswer();
    void sayCompanion(std::string said);
    const media::PanelKey* companionKeyAt(const SDL_MouseButtonEvent& button) const;
    void drawCloseQuestion();
    void showTitleMessage(const std::string& message);
    std::string title() const { return options_.title.empty() ? TITLE : options_.title; }
    void tellCompanion(const ScreenState& screen);
    void toggleCompanion();
    void drawCompanion(SDL_Renderer* renderer, const media::Rect& area);
    void pressCompanion(const SDL_MouseButtonEvent& button);
    void padButton(Uint8 button, bool down);
    void typeHeld(const std::string& text);
    bool companionOn() const {
        return companionShown_ && static_cast<bool>(options_.companionSays);
    }
    void endIfClosed() const {
        if (closed_) throw ProgramEnd{0, EndReason::Ended};
    }

    WindowOptions options_;
    VideoSubsystem video_;
    WindowPtr window_;
    RendererPtr renderer_;
    int maxTexture_ = 0;
    TexturePtr picture_;  // the screen scaled to the picture's size (or the limit)
    int pictureWidth_ = 0, pictureHeight_ = 0;
    media::SharpScaler scaler_;
    bool pictureCurrent_ = false;  // picture_ holds shown_
    bool redraw_ = true;           // the window needs drawing again

    const ScreenState* screen_ = nullptr;  // the console's screen, from the last idle or present
    media::ScreenPicture screenPicture_;
    RgbImage shown_, fresh_;  // what the window shows; the latest rendering

    sdl::KeyBuffer keys_;
    sdl::KeyTranslator translator_;
    sdl::SoundOutput sound_;
    bool closed_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size out of full screen, to keep
    bool dropAnswerText_ = false;  // the next text is that of the key that answered the question
    std::optional<Clock::time_point> titleRestore_;

    // The companion beside the picture: what it says, drawn where it was last shown.
    bool companionShown_ = true;
    std::string companionSaid_;
    media::CompanionPanel panel_;
    bool panelCurrent_ = false;
    TexturePtr panelTexture_;
    media::Rect panelArea_;  // in output pixels; empty when hidden
    std::string heldKey_;    // a pointer key held down with the mouse, and when it repeats
    Clock::time_point heldRepeat_;
    // Game controllers: left and right turn the pointer, A hits, B goes back; at every other
    // question the d-pad moves a focus over the companion's keys and A presses it.
    bool controllers_ = false;
    std::vector<SDL_GameController*> pads_;
    std::string question_;  // the companion's name of the question on the screen
    int padFocus_ = -1;     // the focused key of panel_, or -1
};

WindowBackend::WindowBackend(const WindowOptions& options)
    : options_(options), sound_(options.mute), companionShown_(options.companion) {
    // Shrunk, keeping its shape, until it fits on the desktop (a size kept from a larger one).
    int width = std::clamp(options.width, MIN_WINDOW_WIDTH, MAX_WINDOW_SIDE);
    int height = std::clamp(options.height, MIN_WINDOW_HEIGHT, MAX_WINDOW_SIDE);
    SDL_Rect desk;
    if (SDL_GetDisplayUsableBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0 &&
        (width > desk.w || height > desk.h)) {
        const double fit = std::min(double(desk.w) / width, double(desk.h) / height);
        width = std::max(MIN_WINDOW_WIDTH, static_cast<int>(width * fit));
        height = std::max(MIN_WINDOW_HEIGHT, static_cast<int>(height * fit));
    }
    windowedWidth_ = width;
    windowedHeight_ = height;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow(title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags));
    if (!window_) sdlFailure();
    SDL_SetWindowMinimumSize(window_.get(), MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    // [mend: any-window-size] No side beyond what a renderer can draw into.
    SDL_SetWindowMaximumSize(window_.get(), MAX_WINDOW_SIDE, MAX_WINDOW_SIDE);
    if (options.fullscreen && !companionOn()) SDL_ShowCursor(SDL_DISABLE);

    // No PRESENTVSYNC: nothing in the game is paced by the display.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) sdlFailure("no renderer");
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
        const int w = info.max_texture_width, h = info.max_texture_height;
        maxTexture_ = w > 0 && h > 0 ? std::min(w, h) : std::max(w, h);
    }
    maxTexture_ = maxTexture_ > 0 ? std::min(maxTexture_, MAX_PICTURE) : MAX_PICTURE;
    SDL_StartTextInput();
    // Pads are a help, never a need: without the subsystem the window plays on.
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    draw();
}

WindowBackend::~WindowBackend() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_StopTextInput();
    if (options_.closing) {
        const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
        try {
            options_.closing(windowedWidth_, windowedHeight_, full);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glenbrassie: the window's settings are not kept: %s\n",
                         printableText(e.what()).c_str());
        }
    }
}

std::string WindowBackend::takeKey() {
    pump(0);
    endIfClosed();
    // A key loop that finds keys typed ahead never idles; its drawing must still show.
    if (screen_) show(*screen_);
    return keys_.take();
}

void WindowBackend::discardKeys() {
    pump(0);  // keys already typed but not yet read are typed ahead too
    keys_.clear();
}

void WindowBackend::idle(const ScreenState& screen) {
    endIfClosed();
    tellCompanion(screen);
    show(screen);
    pump(keys_.size() > 0 ? 0 : media::IDLE_WAIT_MS);
    endIfClosed();
}

void WindowBackend::present(const ScreenState& screen) { show(screen); }

void WindowBackend::sleepSeconds(double seconds) {
    endIfClosed();
    // Nothing is asked while the game waits out a pause: the last question's keys would lie.
    sayCompanion(companionWhileBusy(companionSaid_));
    if (screen_) show(*screen_);
    if (redraw_) draw();  // before a click in the pause finds the keys no longer asked for
    // A day at most: a wild value must not hang the window for ever.
    if (!(seconds > 0)) seconds = 0;
    seconds = std::min(seconds, 86400.0);
    const Clock::time_point end = Clock::now() +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        const Clock::duration left = end - Clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
        if (ms >= 1) {
            pump(static_cast<int>(std::min<long long>(ms, media::IDLE_WAIT_MS)));
        } else {
            if (left > Clock::duration::zero()) std::this_thread::sleep_for(left);
            pump(0);
        }
        endIfClosed();
        if (Clock::now() >= end) return;
    }
}

// Waits up to timeoutMs for an event (0: does not wait), then handles every event waiting.
void WindowBackend::pump(int timeoutMs) {
    SDL_Event event;
    bool got =
        timeoutMs > 0 ? SDL_WaitEventTimeout(&event, timeoutMs) == 1 : SDL_PollEvent(&event) == 1;
    while (got) {
        handle(event);
        got = SDL_PollEvent(&event) == 1;
    }
    sound_.rest(Clock::now());
    if (!heldKey_.empty() && Clock::now() >= heldRepeat_) {
        keys_.push(heldKey_);
        heldRepeat_ += REPEAT_EVERY;
    }
    if (titleRestore_ && Clock::now() >= *titleRestore_) {
        SDL_SetWindowTitle(window_.get(), title().c_str());
        titleRestore_.reset();
    }
    if (redraw_) draw();
}

void WindowBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            // A round not stored would be lost: the window asks, the game waiting meanwhile.
            // Storing is left to the game's next poll for a key, where the game stores it.
            if (closed_) break;
            if (!screen_ || !screen_->unsavedWork) {
                closed_ = true;
                break;
            }
            switch (confirmClose()) {
            case CloseAnswer::Quit: closed_ = true; break;
            case CloseAnswer::StoreAndQuit: requestEnd(0); break;
            case CloseAnswer::Back: break;
            }
        } else {
            noteWindowEvent(event.window);
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
        picture_.reset();
        redraw_ = true;
        break;
    case SDL_AUDIODEVICEREMOVED:
        if (!event.adevice.iscapture) sound_.deviceRemoved(event.adevice.which);
        break;
    case SDL_KEYDOWN:
        dropAnswerText_ = false;
        if (!event.key.repeat) {
            const sdl::WindowKey action = sdl::windowKey(event.key);
            if (action == sdl::WindowKey::ToggleFullscreen) toggleFullscreen();
            if (action == sdl::WindowKey::Screenshot) takeScreenshot();
            if (action == sdl::WindowKey::ToggleCompanion) toggleCompanion();
        }
        translator_.translate(event, keys_);
        break;
    case SDL_MOUSEBUTTONDOWN: pressCompanion(event.button); break;
    case SDL_MOUSEBUTTONUP: heldKey_.clear(); break;
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
            pads_.push_back(pad);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads_.begin(); it != pads_.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                break;
            }
        break;
    case SDL_CONTROLLERBUTTONDOWN: padButton(event.cbutton.button, true); break;
    case SDL_CONTROLLERBUTTONUP: padButton(event.cbutton.button, false); break;
    case SDL_TEXTINPUT:
        if (dropAnswerText_)
            dropAnswerText_ = false;
        else
            translator_.translate(event, keys_);
        break;
    default: break;
    }
}

void WindowBackend::noteWindowEvent(const SDL_WindowEvent& event) {
    redraw_ = true;  // exposed, resized, shown, restored: cheap to draw again
    // A window manager that ignores the largest size is asked once more.
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        (event.data1 > MAX_WINDOW_SIDE || event.data2 > MAX_WINDOW_SIDE)) {
        SDL_SetWindowSize(window_.get(), std::min(event.data1, MAX_WINDOW_SIDE),
                          std::min(event.data2, MAX_WINDOW_SIDE));
        return;
    }
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) == 0) {
        windowedWidth_ = event.data1;
        windowedHeight_ = event.data2;
    }
}

// The close question over the screen, until it is answered: S stores the round and quits
// (offered only where the game can store it), Q (or closing again) quits without storing, any
// other key goes back to the game as it was. The key answers the question only: neither it
// nor its text reaches the game.
WindowBackend::CloseAnswer WindowBackend::confirmClose() {
    // The companion answers the box while it stands, then says again what it said.
    const std::string said = companionSaid_;
    if (options_.companionSays) sayCompanion(closingCompanion(screen_ && screen_->storePoint));
    const CloseAnswer answer = closeAnswer();
    sayCompanion(said);
    return answer;
}

WindowBackend::CloseAnswer WindowBackend::closeAnswer() {
    drawCloseQuestion();
    for (;;) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, media::IDLE_WAIT_MS) != 1) continue;
        if (event.type == SDL_QUIT) return CloseAnswer::Quit;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
            return CloseAnswer::Quit;
        if (event.type == SDL_KEYDOWN) {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool modifier = (key >= SDLK_LCTRL && key <= SDLK_RGUI) || key == SDLK_CAPSLOCK ||
                key == SDLK_NUMLOCKCLEAR || key == SDLK_SCROLLLOCK || key == SDLK_MODE;
            if (event.key.repeat || modifier) continue;
            dropAnswerText_ = true;  // the text of this key, which follows it
            pictureCurrent_ = false;
            redraw_ = true;
            if (key == SDLK_q) return CloseAnswer::Quit;
            if (key == SDLK_s && screen_ && screen_->storePoint) return CloseAnswer::StoreAndQuit;
            return CloseAnswer::Back;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            // A click on the companion answers the box; nothing of it reaches the game.
            const media::PanelKey* key = companionKeyAt(event.button);
            if (!key) continue;
            pictureCurrent_ = false;
            redraw_ = true;
            if (key->key == "Q") return CloseAnswer::Quit;
            if (key->key == "S" && screen_ && screen_->storePoint) return CloseAnswer::StoreAndQuit;
            return CloseAnswer::Back;
        }
        if (event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING ||
            event.type == SDL_KEYUP || event.type == SDL_MOUSEBUTTONUP)
            continue;
        handle(event);  // window, renderer and sound device events as ever
        if (redraw_) drawCloseQuestion();
    }
}

// A small box in the console's own font, drawn over the picture the window shows.
void WindowBackend::drawCloseQuestion() {
    RgbImage question = media::closeQuestionPicture(shown_, screen_ && screen_->roundStored,
                                                    screen_ && screen_->storePoint);
    std::swap(shown_, question);
    pictureCurrent_ = false;
    draw();
    std::swap(shown_, question);
    pictureCurrent_ = false;  // the texture holds the question, not the screen
}

// Renders the screen if it changed; draws the window if the picture differs from what it shows.
void WindowBackend::show(const ScreenState& screen) {
    screen_ = &screen;
    if (screenPicture_.update(screen, fresh_)) {
        // Redrawing the same picture (a marker drawn on every pass of a key loop) costs nothing.
        if (fresh_.width != shown_.width || fresh_.height != shown_.height ||
            fresh_.pixels != shown_.pixels) {
            std::swap(fresh_, shown_);
            pictureCurrent_ = false;
            redraw_ = true;
        }
    }
    if (redraw_) draw();
}

void WindowBackend::draw() {
    redraw_ = false;
    // Asked before the renderer, which would make the window's surface at its full size.
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    if (windowWidth > MAX_WINDOW_SIDE || windowHeight > MAX_WINDOW_SIDE) return;
    SDL_Renderer* renderer = renderer_.get();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (shown_.width == 0) {
        SDL_RenderPresent(renderer);
        return;
    }
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const media::CompanionSplit split =
        media::splitForCompanion(outputWidth, outputHeight, companionOn());
    media::Layout layout =
        media::layoutPicture(split.picture.w, split.picture.h, shown_.width, shown_.height,
                             options_.integerScaling, maxTexture_);
    layout.picture.x += split.picture.x;
    layout.picture.y += split.picture.y;
    drawCompanion(renderer, split.panel);
    // Scaled here, in one pass, to the picture's own size: the renderer only copies it 1:1,
    // which the software renderer does far faster than it scales. A picture beyond the
    // renderer's texture limit is made at the limit and stretched the rest of the way.
    const int width = maxTexture_ > 0 ? std::min(layout.picture.w, maxTexture_) : layout.picture.w;
    const int height = maxTexture_ > 0 ? std::min(layout.picture.h, maxTexture_) : layout.picture.h;
    if (!picture_ || pictureWidth_ != width || pictureHeight_ != height) {
        // 0xRRGGBB in a 32-bit word is SDL's RGB888: the pixels go up unconverted.
        picture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, width, height));
        if (!picture_) sdlFailure("cannot make the screen's texture");
        SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeLinear);
        pictureWidth_ = width;
        pictureHeight_ = height;
        pictureCurrent_ = false;
    }
    if (scaler_.configure(shown_.width, shown_.height, layout.scaledWidth, layout.scaledHeight,
                          width, height))
        pictureCurrent_ = false;
    if (!pictureCurrent_) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(picture_.get(), nullptr, &pixels, &pitch) != 0)
            sdlFailure("cannot fill the screen's texture");
        scaler_.scale(shown_.pixels.data(), static_cast<std::uint32_t*>(pixels),
                      pitch / static_cast<int>(sizeof(std::uint32_t)));
        SDL_UnlockTexture(picture_.get());
        pictureCurrent_ = true;
    }
    const SDL_Rect picture{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};
    SDL_RenderCopy(renderer, picture_.get(), nullptr, &picture);
    SDL_RenderPresent(renderer);
}

void WindowBackend::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    // The game has no use for the mouse; the companion's keys have.
    if (SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        SDL_ShowCursor(full || companionOn() ? SDL_ENABLE : SDL_DISABLE);
    redraw_ = true;
}

// The game waits for a key: the companion hears what the screen asks, when that changed. It
// only reads the screen: the picture is the same whether it is shown or not.
void WindowBackend::tellCompanion(const ScreenState& screen) {
    if (!options_.companionSays) return;
    sayCompanion(companionJson(options_.companionSays, screen));
}

void WindowBackend::sayCompanion(std::string said) {
    if (said == companionSaid_) return;
    companionSaid_ = std::move(said);
    const nlohmann::json parsed = nlohmann::json::parse(companionSaid_, nullptr, false);
    std::string question =
        parsed.is_object() && parsed.contains("question") && parsed["question"].is_string()
        ? parsed["question"].get<std::string>()
        : "";
    if (question != question_) padFocus_ = -1;  // a new question's keys: the focus starts again
    question_ = std::move(question);
    panelCurrent_ = false;
    redraw_ = true;
}

void WindowBackend::typeHeld(const std::string& text) {
    keys_.push(text);
    heldKey_ = text;
    heldRepeat_ = Clock::now() + REPEAT_DELAY;
}

void WindowBackend::padButton(Uint8 button, bool down) {
    const bool left = button == SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    const bool right = button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    const bool up = button == SDL_CONTROLLER_BUTTON_DPAD_UP;
    const bool below = button == SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    if (!down) {
        if (left || right) heldKey_.clear();
        return;
    }
    const bool pointer = question_ == "direction" || question_ == "putt-direction";
    if (button == SDL_CONTROLLER_BUTTON_B) {
        keys_.push("\x1b");
    } else if (pointer && (left || right)) {
        typeHeld(left ? "," : ".");
    } else if (pointer && button == SDL_CONTROLLER_BUTTON_A) {
        keys_.push("\r");
    } else if (button == SDL_CONTROLLER_BUTTON_A) {
        if (padFocus_ >= 0 && padFocus_ < static_cast<int>(panel_.keys.size())) {
            const std::string text = media::keyTextOfName(panel_.keys[padFocus_].key);
            if (!text.empty()) keys_.push(text);
        } else if (!panel_.keys.empty()) {
            padFocus_ = 0;
        }
    } else if (left || right || up || below) {
        padFocus_ = media::nearestKey(panel_, padFocus_,
                                      right      ? 1
                                          : left ? -1
                                                 : 0,
                                      below    ? 1
                                          : up ? -1
                                               : 0);
    }
    panelCurrent_ = false;
    redraw_ = true;
}

void WindowBackend::toggleCompanion() {
    if (!options_.companionSays) return;
    companionShown_ = !companionShown_;
    heldKey_.clear();
    const Uint32 flags = SDL_GetWindowFlags(window_.get());
    if (companionShown_ && (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) == 0) {
        // A window of the picture's shape grows to hold the companion beside it.
        int width = 0, height = 0;
        SDL_GetWindowSize(window_.get(), &width, &height);
        if (width * 3 >= height * 4 && width - height * 4 / 3 < height / 3)
            SDL_SetWindowSize(window_.get(), std::min(MAX_WINDOW_SIDE, height * 4 / 3 + height / 3),
                              height);
    }
    if (flags & SDL_WINDOW_FULLSCREEN) SDL_ShowCursor(companionOn() ? SDL_ENABLE : SDL_DISABLE);
    if (options_.companionShown) {
        try {
            options_.companionShown(companionShown_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glenbrassie: the companion's setting is not kept: %s\n",
                         printableText(e.what()).c_str());
        }
    }
    redraw_ = true;
}

void WindowBackend::drawCompanion(SDL_Renderer* renderer, const media::Rect& area) {
    panelArea_ = area;
    if (area.w <= 0 || area.h <= 0) return;
    if (!panelCurrent_ || panel_.image.width != area.w || panel_.image.height != area.h) {
        panel_ = media::drawCompanionPanel(companionSaid_, area.w, area.h, padFocus_);
        if (!panelTexture_ || panel_.image.width != area.w || panel_.image.height != area.h) {
            int w = 0, h = 0;
            if (panelTexture_) SDL_QueryTexture(panelTexture_.get(), nullptr, nullptr, &w, &h);
            if (w != area.w || h != area.h)
                panelTexture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, area.w, area.h));
        }
        if (!panelTexture_) return;  // no room for it on this renderer: the game goes on
        SDL_UpdateTexture(panelTexture_.get(), nullptr, panel_.image.pixels.data(),
                          area.w * static_cast<int>(sizeof(std::uint32_t)));
        panelCurrent_ = true;
    }
    const SDL_Rect place{area.x, area.y, area.w, area.h};
    SDL_RenderCopy(renderer, panelTexture_.get(), nullptr, &place);
}

// A click on a companion key types it, as the keyboard would; a pointer key held repeats.
void WindowBackend::pressCompanion(const SDL_MouseButtonEvent& button) {
    const media::PanelKey* key = companionKeyAt(button);
    if (!key) return;
    const std::string text = media::keyTextOfName(key->key);
    if (text.empty()) return;
    keys_.push(text);
    if (text == "," || text == "." || text == "<" || text == ">") {
        heldKey_ = text;
        heldRepeat_ = Clock::now() + REPEAT_DELAY;
    }
}

const media::PanelKey* WindowBackend::companionKeyAt(const SDL_MouseButtonEvent& button) const {
    if (button.button != SDL_BUTTON_LEFT || panelArea_.w <= 0) return nullptr;
    int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    const int x = button.x * outputWidth / std::max(1, windowWidth) - panelArea_.x;
    const int y = button.y * outputHeight / std::max(1, windowHeight) - panelArea_.y;
    return media::keyAt(panel_, x, y);
}

// The screen as the console shows it, one image pixel per screen pixel (320x200 or 640x200),
// like the snapshots of a headless run.
void WindowBackend::takeScreenshot() {
    if (screen_) show(*screen_);
    if (shown_.width == 0 || options_.screenshotFolder.empty()) return;
    const std::filesystem::path folder(options_.screenshotFolder);
    try {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            throw std::runtime_error("cannot make " + folder.string() + ": " + error.message());
        const std::filesystem::path path = screenshotPath(folder);
        writePng(path.string(), shown_);
        showTitleMessage("saved " + path.filename().string());
        std::fprintf(stderr, "glenbrassie: screenshot saved as %s\n",
                     printableText(path.string()).c_str());
    } catch (const std::exception& e) {
        // A full disk must not end the game; say so where the player looks and in the log.
        std::fprintf(stderr, "glenbrassie: screenshot not saved: %s\n",
                     printableText(e.what()).c_str());
        showTitleMessage("screenshot not saved");
    }
}

void WindowBackend::showTitleMessage(const std::string& message) {
    SDL_SetWindowTitle(window_.get(), (title() + " - " + message).c_str());
    titleRestore_ = Clock::now() + TITLE_MESSAGE_TIME;
}

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options) {
    return std::make_unique<WindowBackend>(options);
}

}  // namespace con
