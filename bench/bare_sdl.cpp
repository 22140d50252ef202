// The floor the window's figures are measured against: a bare SDL program that presents frames
// of the window's size (960x720, the default scale) through the renderer the window picks, with
// nothing of the game in it. Each frame copies a ready picture into the streaming texture and
// presents it, as the window does with its scaled screen.
//
//   glen_bare_sdl            prints "BM_WindowFrame_cpu MS" and "BM_KeyToPixels MS": the CPU
//                            time of one new frame, and the wall time from a key event to the
//                            changed picture presented (means over many frames)
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

namespace {

constexpr int WIDTH = 960, HEIGHT = 720;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Bare {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<std::uint32_t> pictures[2];

    bool open() {
        // The window's choice: without a graphics device, SDL's software renderer.
        std::error_code e;
        if (!std::filesystem::exists("/dev/dri", e) &&
            !std::filesystem::exists("/dev/nvidiactl", e)) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH,
                                  HEIGHT, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return false;
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) return false;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    WIDTH, HEIGHT);
        if (!texture) return false;
        for (int k = 0; k < 2; ++k) {
            pictures[k].resize(static_cast<std::size_t>(WIDTH * HEIGHT));
            for (int i = 0; i < WIDTH * HEIGHT; ++i)
                pictures[k][static_cast<std::size_t>(i)] = k == 0 ? 0x0000AAu
                    : (i / WIDTH) % 8 < 4                         ? 0x00AA00u
                                                                  : 0xAA5500u;
        }
        present(0);
        return true;
    }

    void present(int k) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < HEIGHT; ++y)
            std::memcpy(static_cast<std::uint8_t*>(pixels) + y * pitch,
                        pictures[k].data() + y * WIDTH, WIDTH * sizeof(std::uint32_t));
        SDL_UnlockTexture(texture);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
};

}  // namespace

int main(int, char**) {
    Bare bare;
    if (!bare.open()) {
        std::fprintf(stderr, "glen_bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    constexpr int FRAMES = 400;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {}

    const double cpu0 = threadCpuMs();
    for (int i = 0; i < FRAMES; ++i) bare.present(i & 1);
    std::printf("BM_WindowFrame_cpu %.6f\n", (threadCpuMs() - cpu0) / FRAMES);

    // A key event put in SDL's queue, taken out by the event wait, and the changed picture.
    double total = 0;
    int frames = 0;
    SDL_StartTextInput();
    for (int i = 0; i < FRAMES; ++i) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_a;
        key.key.keysym.scancode = SDL_SCANCODE_A;
        const double t0 = wallMs();
        SDL_PushEvent(&key);
        bool got = false;
        while (SDL_WaitEventTimeout(&event, 50) == 1)
            if (event.type == SDL_KEYDOWN) {
                got = true;
                break;
            }
        if (!got) continue;
        bare.present(i & 1);
        total += wallMs() - t0;
        ++frames;
    }
    if (frames > 0) std::printf("BM_KeyToPixels %.6f\n", total / frames);
    SDL_Quit();
    return 0;
}
