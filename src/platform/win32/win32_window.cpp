// The window on Windows: the console's screen in a resizable Win32 window, its keyboard and its
// beeper, drawn with GDI from the same picture, scaler and companion panel as the SDL window.
#include "platform/win32/window.h"

#include <windows.h>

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
#include "platform/machine/windows_text.h"
#include "platform/media/close_question.h"
#include "platform/media/companion_panel.h"
#include "platform/media/picture_layout.h"
#include "platform/media/png_codec.h"
#include "platform/media/screen_picture.h"
#include "platform/media/sharp_scaler.h"
#include "platform/run/companion.h"
#include "platform/win32/win32_keys.h"
#include "platform/win32/win32_sound.h"

namespace con {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* TITLE = "Glenbrassie";
constexpr const wchar_t* WINDOW_CLASS = L"GlenbrassieWindow";
// The picture is scaled at most this many pixels wide or high and stretched by GDI the rest.
constexpr int MAX_PICTURE = 4096;
constexpr auto TITLE_MESSAGE_TIME = std::chrono::seconds(3);
constexpr auto REPEAT_DELAY = std::chrono::milliseconds(350);
constexpr auto REPEAT_EVERY = std::chrono::milliseconds(90);

// Per-monitor DPI awareness where Windows has it (10 and later), else the system's: the picture
// is drawn in real pixels, never stretched blurry by the system.
void becomeDpiAware() {
    static const bool done = [] {
        using SetContext = BOOL(WINAPI*)(HANDLE);
        HMODULE user = GetModuleHandleW(L"user32.dll");
        auto set = user ? reinterpret_cast<SetContext>(reinterpret_cast<void*>(
                              GetProcAddress(user, "SetProcessDpiAwarenessContext")))
                        : nullptr;
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
        // The API's contexts are small negative handles.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        if (!set || !set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) SetProcessDPIAware();
        return true;
    }();
    (void)done;
}

int systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int windowDpi(HWND window) {
    using GetDpi = UINT(WINAPI*)(HWND);
    static const GetDpi get = [] {
        HMODULE user = GetModuleHandleW(L"user32.dll");
        return user ? reinterpret_cast<GetDpi>(
                          reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")))
                    : nullptr;
    }();
    const int dpi = get ? static_cast<int>(get(window)) : systemDpi();
    return dpi > 0 ? dpi : 96;
}

std::wstring wide(const std::string& text) { return io::wideText(text); }

// glenbrassie-YYYYMMDD-HHMMSS.png in the folder, with -2, -3, ... for more in the same second.
std::filesystem::path screenshotPath(const std::filesystem::path& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("glenbrassie-") + stamp;
    std::filesystem::path path = folder / (base + ".png");
    for (int n = 2; std::filesystem::exists(path) && n < 1000; ++n)
        path = folder / (base + "-" + std::to_string(n) + ".png");
    return path;
}

// A top-down 32-bit DIB: 0xRRGGBB words are GDI's blue, green, red, unused bytes.
BITMAPINFO dibInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

class Win32Window final : public Backend {
public:
    explicit Win32Window(const WindowOptions& options);
    ~Win32Window() override;

    std::string takeKey() override;
    void discardKeys() override;
    void idle(const ScreenState& screen) override;
    void present(const ScreenState& screen) override;
    void sleepSeconds(double seconds) override;
    void queueTone(float frequencyHz, double seconds) override {
        sound_.queue(frequencyHz, seconds);
    }
    int notesWaiting() override { return sound_.waiting(); }
    // The console's beep holds the program while it sounds, so the screen it was made for
    // (an error's message) stands at least that long.
    void beep() override {
        sound_.queue(media::BEEP_HZ, media::BEEP_SECONDS);
        sleepSeconds(sound_.secondsLeft());
    }
    bool interactive() const override { return true; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    void pump(int timeoutMs);
    void dispatchWaiting();
    void answerClose();
    void show(const ScreenState& screen);
    void draw();
    void toggleFullscreen();
    void takeScreenshot();
    enum class CloseAnswer { Back, Quit, StoreAndQuit };
    CloseAnswer confirmClose();
    void drawCloseQuestion();
    void setTitle(const std::string& text);
    void showTitleMessage(const std::string& message);
    std::string title() const { return options_.title.empty() ? TITLE : options_.title; }
    void tellCompanion(const ScreenState& screen);
    void toggleCompanion();
    void pressCompanion(int x, int y);
    bool companionOn() const {
        return companionShown_ && static_cast<bool>(options_.companionSays);
    }
    void endIfClosed() const {
        if (closed_) throw ProgramEnd{0, EndReason::Ended};
    }
    // Desktop pixels of 96 DPI (the settings' and options' sizes) and the window's own.
    int toPixels(int size) const { return MulDiv(size, dpi_, 96); }
    int fromPixels(int size) const { return MulDiv(size, 96, dpi_); }

    WindowOptions options_;
    HINSTANCE instance_ = nullptr;
    HWND window_ = nullptr;
    int dpi_ = 96;
    bool full_ = false;
    WINDOWPLACEMENT windowed_{};  // where the window was before full screen

    std::vector<std::uint32_t> picture_;  // the screen scaled to the picture's size
    int pictureWidth_ = 0, pictureHeight_ = 0;
    media::SharpScaler scaler_;
    bool pictureCurrent_ = false;

    const ScreenState* screen_ = nullptr;
    media::ScreenPicture screenPicture_;
    RgbImage shown_, fresh_;

    win32::KeyBuffer keys_;
    win32::KeyTranslator translator_;
    win32::SoundOutput sound_;
    bool closed_ = false;
    bool closeAsked_ = false;  // the close box was pressed; answered after the messages
    bool asking_ = false, closeAgain_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // client size out of full screen, 96 DPI
    std::optional<Clock::time_point> titleRestore_;

    bool companionShown_ = true;
    std::string companionSaid_;
    media::CompanionPanel panel_;
    bool panelCurrent_ = false;
    media::Rect panelArea_;
    std::string heldKey_;
    Clock::time_point heldRepeat_;
};

Win32Window::Win32Window(const WindowOptions& options)
    : options_(options), sound_(options.mute), companionShown_(options.companion) {
    becomeDpiAware();
    instance_ = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.style = CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = &Win32Window::procedure;
    type.hInstance = instance_;
    type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    type.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    type.lpszClassName = WINDOW_CLASS;
    if (!RegisterClassExW(&type) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("the window's class cannot be registered");

    dpi_ = systemDpi();
    int width = std::clamp(options.width, MIN_WINDOW_WIDTH, MAX_WINDOW_SIDE);
    int height = std::clamp(options.height, MIN_WINDOW_HEIGHT, MAX_WINDOW_SIDE);
    // Shrunk, keeping its shape, until it fits on the desktop.
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        const int deskW = fromPixels(work.right - work.left),
                  deskH = fromPixels(work.bottom - work.top);
        if (deskW > 0 && deskH > 0 && (width > deskW || height > deskH)) {
            const double fit = std::min(double(deskW) / width, double(deskH) / height);
            width = std::max(MIN_WINDOW_WIDTH, static_cast<int>(width * fit));
            height = std::max(MIN_WINDOW_HEIGHT, static_cast<int>(height * fit));
        }
    }
    windowedWidth_ = width;
    windowedHeight_ = height;
    RECT frame{0, 0, toPixels(width), toPixels(height)};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    window_ = CreateWindowExW(0, WINDOW_CLASS, wide(title()).c_str(), WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, instance_, this);
    if (!window_) throw std::runtime_error("the window cannot be made");
    // The window's own monitor may have another DPI than the system's.
    const int own = windowDpi(window_);
    if (own != dpi_) {
        dpi_ = own;
        RECT again{0, 0, toPixels(width), toPixels(height)};
        AdjustWindowRectEx(&again, WS_OVERLAPPEDWINDOW, FALSE, 0);
        SetWindowPos(window_, nullptr, 0, 0, again.right - again.left, again.bottom - again.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window_, SW_SHOWNORMAL);
    if (options.fullscreen) toggleFullscreen();
    SetForegroundWindow(window_);
    draw();
}

Win32Window::~Win32Window() {
    if (options_.closing) {
        try {
            options_.closing(windowedWidth_, windowedHeight_, full_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glenbrassie: the window's settings are not kept: %s\n",
                         printableText(e.what()).c_str());
        }
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    UnregisterClassW(WINDOW_CLASS, instance_);
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        // Window messages carry their pointers in LPARAM and the window's data in a LONG_PTR.
        auto* create = reinterpret_cast<CREATESTRUCTW*>(l);  // NOLINT(performance-no-int-to-ptr)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || self->window_ != window) return DefWindowProcW(window, message, w, l);
    return self->handle(message, w, l);
}

LRESULT Win32Window::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_CLOSE:
        // Answered after the messages, as the SDL window does: the game waits meanwhile.
        if (asking_)
            closeAgain_ = true;
        else
            closeAsked_ = true;
        return 0;
    case WM_ERASEBKGND: return 1;  // draw() paints every pixel
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window_, &paint);
        EndPaint(window_, &paint);
        draw();
        return 0;
    }
    case WM_SIZE:
        if (!full_ && w == SIZE_RESTORED) {
            windowedWidth_ = fromPixels(LOWORD(l));
            windowedHeight_ = fromPixels(HIWORD(l));
        }
        if (w != SIZE_MINIMIZED) draw();  // while the frame is dragged, too
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(l);  // NOLINT(performance-no-int-to-ptr)
        RECT least{0, 0, toPixels(MIN_WINDOW_WIDTH), toPixels(MIN_WINDOW_HEIGHT)};
        AdjustWindowRectEx(&least, WS_OVERLAPPEDWINDOW, FALSE, 0);
        limits->ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
        return 0;
    }
    case 0x02E0: {  // WM_DPICHANGED: the window moved to a monitor of another DPI
        dpi_ = HIWORD(w) > 0 ? HIWORD(w) : 96;
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        const RECT* suggested = reinterpret_cast<const RECT*>(l);
        if (!full_)
            SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETCURSOR:
        // The game has no use for the mouse in full screen; the companion's keys have.
        if (LOWORD(l) == HTCLIENT && full_ && !companionOn()) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const bool alt = (l & (1 << 29)) != 0;
        const bool repeat = (l & (1 << 30)) != 0;
        const unsigned key = static_cast<unsigned>(w);
        if (!repeat) {
            const win32::WindowKey action = win32::windowKey(key, alt);
            if (action == win32::WindowKey::ToggleFullscreen) toggleFullscreen();
            if (action == win32::WindowKey::Screenshot) takeScreenshot();
            if (action == win32::WindowKey::ToggleCompanion) toggleCompanion();
        }
        // Alt+F4 and Alt+Space stay the system's; F10 is the game's, not the menu's.
        if (message == WM_SYSKEYDOWN && key != VK_F10 && !(key == VK_RETURN && alt)) break;
        translator_.keyDown(key, static_cast<std::uint32_t>(l), alt, keys_);
        return 0;
    }
    case WM_CHAR: translator_.character(static_cast<unsigned>(w), keys_); return 0;
    case WM_SYSCHAR:
        if (w == ' ') break;  // the system menu
        return 0;             // Alt with a key: no beep
    case WM_SYSCOMMAND:
        // Alt pressed alone would move the keys to a menu the window does not have.
        if ((w & 0xFFF0) == SC_KEYMENU && l == 0) return 0;
        break;
    case WM_LBUTTONDOWN:
        pressCompanion(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
        return 0;
    case WM_LBUTTONUP: heldKey_.clear(); return 0;
    default: break;
    }
    return DefWindowProcW(window_, message, w, l);
}

std::string Win32Window::takeKey() {
    pump(0);
    endIfClosed();
    if (screen_) show(*screen_);
    return keys_.take();
}

void Win32Window::discardKeys() {
    pump(0);
    keys_.clear();
}

void Win32Window::idle(const ScreenState& screen) {
    endIfClosed();
    tellCompanion(screen);
    show(screen);
    pump(keys_.size() > 0 ? 0 : media::IDLE_WAIT_MS);
    endIfClosed();
}

void Win32Window::present(const ScreenState& screen) { show(screen); }

void Win32Window::sleepSeconds(double seconds) {
    endIfClosed();
    if (screen_) show(*screen_);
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

void Win32Window::dispatchWaiting() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            closed_ = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Waits up to timeoutMs for a message (0: does not wait), then handles every message waiting.
void Win32Window::pump(int timeoutMs) {
    if (timeoutMs > 0)
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    dispatchWaiting();
    if (closeAsked_) answerClose();
    if (!heldKey_.empty() && Clock::now() >= heldRepeat_) {
        keys_.push(heldKey_);
        heldRepeat_ += REPEAT_EVERY;
    }
    if (titleRestore_ && Clock::now() >= *titleRestore_) {
        setTitle(title());
        titleRestore_.reset();
    }
}

// A round not stored would be lost: the window asks. Storing is left to the game's next poll
// for a key, where the game stores it.
void Win32Window::answerClose() {
    closeAsked_ = false;
    if (closed_) return;
    if (!screen_ || !screen_->unsavedWork) {
        closed_ = true;
        return;
    }
    switch (confirmClose()) {
    case CloseAnswer::Quit: closed_ = true; break;
    case CloseAnswer::StoreAndQuit: requestEnd(0); break;
    case CloseAnswer::Back: break;
    }
}

// The close question over the screen, until it is answered: S stores the round and quits
// (offered only where the game can store it), Q (or closing again) quits without storing, any
// other key goes back. The answering key is never translated, so no character of it reaches
// the game.
Win32Window::CloseAnswer Win32Window::confirmClose() {
    asking_ = true;
    closeAgain_ = false;
    drawCloseQuestion();
    for (;;) {
        MsgWaitForMultipleObjectsEx(0, nullptr, media::IDLE_WAIT_MS, QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                asking_ = false;
                return CloseAnswer::Quit;
            }
            if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
                const unsigned key = static_cast<unsigned>(message.wParam);
                const bool repeat = (message.lParam & (1 << 30)) != 0;
                const bool modifier = key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU ||
                    key == VK_LWIN || key == VK_RWIN || key == VK_CAPITAL || key == VK_NUMLOCK ||
                    key == VK_SCROLL;
                if (repeat || modifier) continue;
                asking_ = false;
                pictureCurrent_ = false;
                draw();
                if (key == 'Q') return CloseAnswer::Quit;
                if (key == 'S' && screen_ && screen_->storePoint) return CloseAnswer::StoreAndQuit;
                return CloseAnswer::Back;
            }
            if (message.message == WM_CHAR || message.message == WM_KEYUP ||
                message.message == WM_SYSKEYUP || message.message == WM_SYSCHAR)
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (closeAgain_) {
            asking_ = false;
            return CloseAnswer::Quit;
        }
        drawCloseQuestion();  // cheap: only when something asked for a redraw would matter
    }
}

// A small box in the console's own font, drawn over the picture the window shows.
void Win32Window::drawCloseQuestion() {
    RgbImage question = media::closeQuestionPicture(shown_, screen_ && screen_->roundStored,
                                                    screen_ && screen_->storePoint);
    std::swap(shown_, question);
    pictureCurrent_ = false;
    draw();
    std::swap(shown_, question);
    pictureCurrent_ = false;  // the picture holds the question, not the screen
}

void Win32Window::show(const ScreenState& screen) {
    screen_ = &screen;
    if (screenPicture_.update(screen, fresh_)) {
        if (fresh_.width != shown_.width || fresh_.height != shown_.height ||
            fresh_.pixels != shown_.pixels) {
            std::swap(fresh_, shown_);
            pictureCurrent_ = false;
            draw();
        }
    }
}

void Win32Window::draw() {
    if (!window_ || IsIconic(window_)) return;
    RECT client{};
    GetClientRect(window_, &client);
    const int outputWidth = client.right, outputHeight = client.bottom;
    if (outputWidth <= 0 || outputHeight <= 0) return;
    HDC dc = GetDC(window_);
    if (!dc) return;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (shown_.width == 0) {
        FillRect(dc, &client, black);
        ReleaseDC(window_, dc);
        return;
    }
    const media::CompanionSplit split =
        media::splitForCompanion(outputWidth, outputHeight, companionOn());
    media::Layout layout =
        media::layoutPicture(split.picture.w, split.picture.h, shown_.width, shown_.height,
                             options_.integerScaling, MAX_PICTURE);
    layout.picture.x += split.picture.x;
    layout.picture.y += split.picture.y;
    const int width = std::min(layout.picture.w, MAX_PICTURE);
    const int height = std::min(layout.picture.h, MAX_PICTURE);
    if (width <= 0 || height <= 0) {
        FillRect(dc, &client, black);
        ReleaseDC(window_, dc);
        return;
    }
    if (pictureWidth_ != width || pictureHeight_ != height) {
        picture_.assign(static_cast<std::size_t>(width) * height, 0);
        pictureWidth_ = width;
        pictureHeight_ = height;
        pictureCurrent_ = false;
    }
    if (scaler_.configure(shown_.width, shown_.height, layout.scaledWidth, layout.scaledHeight,
                          width, height))
        pictureCurrent_ = false;
    if (!pictureCurrent_) {
        scaler_.scale(shown_.pixels.data(), picture_.data(), width);
        pictureCurrent_ = true;
    }
    // The bars round the picture and the companion, then each drawn once: no flicker.
    panelArea_ = split.panel;
    const RECT pictureRect{layout.picture.x, layout.picture.y, layout.picture.x + layout.picture.w,
                           layout.picture.y + layout.picture.h};
    SaveDC(dc);
    ExcludeClipRect(dc, pictureRect.left, pictureRect.top, pictureRect.right, pictureRect.bottom);
    if (panelArea_.w > 0 && panelArea_.h > 0)
        ExcludeClipRect(dc, panelArea_.x, panelArea_.y, panelArea_.x + panelArea_.w,
                        panelArea_.y + panelArea_.h);
    FillRect(dc, &client, black);
    RestoreDC(dc, -1);
    BITMAPINFO info = dibInfo(width, height);
    StretchDIBits(dc, layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h, 0, 0,
                  width, height, picture_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    if (panelArea_.w > 0 && panelArea_.h > 0) {
        if (!panelCurrent_ || panel_.image.width != panelArea_.w ||
            panel_.image.height != panelArea_.h) {
            panel_ = media::drawCompanionPanel(companionSaid_, panelArea_.w, panelArea_.h);
            panelCurrent_ = true;
        }
        BITMAPINFO panelInfo = dibInfo(panel_.image.width, panel_.image.height);
        SetDIBitsToDevice(dc, panelArea_.x, panelArea_.y, panel_.image.width, panel_.image.height,
                          0, 0, 0, panel_.image.height, panel_.image.pixels.data(), &panelInfo,
                          DIB_RGB_COLORS);
    }
    ReleaseDC(window_, dc);
}

// Full screen is a frameless window over the whole monitor, as Windows' games make it; the
// window's place and size come back as they were.
void Win32Window::toggleFullscreen() {
    const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
    if (!full_) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        windowed_.length = sizeof windowed_;
        if (!GetWindowPlacement(window_, &windowed_) ||
            !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        full_ = true;
        SetWindowLongPtrW(window_, GWL_STYLE, (style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
        const RECT& m = monitor.rcMonitor;
        SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        full_ = false;
        SetWindowLongPtrW(window_, GWL_STYLE, (style & ~WS_POPUP) | WS_OVERLAPPEDWINDOW);
        SetWindowPlacement(window_, &windowed_);
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    pictureCurrent_ = false;
    draw();
}

void Win32Window::tellCompanion(const ScreenState& screen) {
    if (!options_.companionSays) return;
    std::string said = companionJson(options_.companionSays, screen);
    if (said == companionSaid_) return;
    companionSaid_ = std::move(said);
    panelCurrent_ = false;
    draw();
}

void Win32Window::toggleCompanion() {
    if (!options_.companionSays) return;
    companionShown_ = !companionShown_;
    heldKey_.clear();
    if (companionShown_ && !full_ && !IsZoomed(window_)) {
        // A window of the picture's shape grows to hold the companion beside it.
        RECT client{};
        GetClientRect(window_, &client);
        const int width = client.right, height = client.bottom;
        if (width * 3 >= height * 4 && width - height * 4 / 3 < height / 3) {
            RECT frame{0, 0, std::min(toPixels(MAX_WINDOW_SIDE), height * 4 / 3 + height / 3),
                       height};
            AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
            SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                         SWP_NOMOVE | SWP_NOZORDER);
        }
    }
    if (options_.companionShown) {
        try {
            options_.companionShown(companionShown_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glenbrassie: the companion's setting is not kept: %s\n",
                         printableText(e.what()).c_str());
        }
    }
    draw();
}

// A click on a companion key types it, as the keyboard would; a pointer key held repeats.
void Win32Window::pressCompanion(int x, int y) {
    if (panelArea_.w <= 0) return;
    const media::PanelKey* key = media::keyAt(panel_, x - panelArea_.x, y - panelArea_.y);
    if (!key) return;
    const std::string text = media::keyTextOfName(key->key);
    if (text.empty()) return;
    keys_.push(text);
    if (text == "," || text == "." || text == "<" || text == ">") {
        heldKey_ = text;
        heldRepeat_ = Clock::now() + REPEAT_DELAY;
    }
}

// The screen as the console shows it, one image pixel per screen pixel, like the snapshots.
void Win32Window::takeScreenshot() {
    if (screen_) show(*screen_);
    if (shown_.width == 0 || options_.screenshotFolder.empty()) return;
    try {
        const std::filesystem::path folder(wide(options_.screenshotFolder));
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            throw std::runtime_error("cannot make " + options_.screenshotFolder + ": " +
                                     error.message());
        const std::filesystem::path path = screenshotPath(folder);
        std::vector<std::uint8_t> rgb;
        rgb.reserve(shown_.pixels.size() * 3);
        for (std::uint32_t p : shown_.pixels) {
            rgb.push_back(static_cast<std::uint8_t>(p >> 16));
            rgb.push_back(static_cast<std::uint8_t>(p >> 8));
            rgb.push_back(static_cast<std::uint8_t>(p));
        }
        const std::string bytes = png::encodeRgb(shown_.width, shown_.height, rgb);
        // '/' as every other path the game names (a '\\' is escaped in messages).
        const std::string shownPath = io::utf8Text(path.generic_wstring());
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + shownPath);
        DWORD written = 0;
        const bool ok =
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
        CloseHandle(file);
        if (!ok) {
            DeleteFileW(path.c_str());
            throw std::runtime_error("cannot write " + shownPath);
        }
        showTitleMessage("saved " + io::utf8Text(path.filename().wstring()));
        std::fprintf(stderr, "glenbrassie: screenshot saved as %s\n",
                     printableText(shownPath).c_str());
    } catch (const std::exception& e) {
        // A full disk must not end the game; say so where the player looks and in the log.
        std::fprintf(stderr, "glenbrassie: screenshot not saved: %s\n",
                     printableText(e.what()).c_str());
        showTitleMessage("screenshot not saved");
    }
}

void Win32Window::setTitle(const std::string& text) { SetWindowTextW(window_, wide(text).c_str()); }

void Win32Window::showTitleMessage(const std::string& message) {
    setTitle(title() + " - " + message);
    titleRestore_ = Clock::now() + TITLE_MESSAGE_TIME;
}

}  // namespace

std::unique_ptr<Backend> makeWin32Window(const WindowOptions& options) {
    return std::make_unique<Win32Window>(options);
}

}  // namespace con
