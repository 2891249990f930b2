// The cheapest full-frame way to show a 640x400 palette frame in an SDL2 window: every frame,
// expand all 256000 indices through a 256-entry colour table, scale them nearest-neighbour into
// the window surface (1280x960: 2 x 2.4) and send the whole surface, paced at 70 frames per
// second on absolute deadlines, with the hints the courseware's window uses. The window's CPU
// figures are given as ratios to this program, measured in the same run (measure.py).
//
// Prints "presented" on standard output after the first present (for the exec-to-first-present
// figure) and runs until the window is closed or SIGTERM.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv) {
    const int fps = argc > 1 ? std::atoi(argv[1]) : 70;
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_baseline: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win =
        SDL_CreateWindow("window_baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                         960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        std::fprintf(stderr, "window_baseline: %s\n", SDL_GetError());
        return 1;
    }
    // A frame and a colour table that look like a picture (and are not constant).
    std::vector<uint8_t> frame(640 * 400);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t((i % 640) / 3 + (i / 640) / 2);
    uint32_t colours[256];
    std::vector<uint16_t> xmap, ymap;
    int surf_w = 0, surf_h = 0;
    bool first = true;
    const int64_t period = 1000000000 / (fps > 0 ? fps : 70);
    int64_t deadline = now_ns();
    int n = 0;
    while (!g_stop) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) g_stop = 1;
        SDL_Surface* s = SDL_GetWindowSurface(win);
        if (!s) break;
        if (s->w != surf_w || s->h != surf_h) {
            surf_w = s->w;
            surf_h = s->h;
            xmap.resize(size_t(surf_w));
            ymap.resize(size_t(surf_h));
            for (int x = 0; x < surf_w; ++x)
                xmap[size_t(x)] = uint16_t((2 * x + 1) * 640 / (2 * surf_w));
            for (int y = 0; y < surf_h; ++y)
                ymap[size_t(y)] = uint16_t((2 * y + 1) * 400 / (2 * surf_h));
        }
        // The colour table, expanded from 6-bit components each frame.
        for (int i = 0; i < 256; ++i) {
            const uint32_t v = uint32_t((i + n) & 63);
            const uint32_t c = (v << 2) | (v >> 4);
            colours[i] = SDL_MapRGB(s->format, uint8_t(c), uint8_t(c), uint8_t(255 - c));
        }
        SDL_LockSurface(s);
        for (int y = 0; y < surf_h; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            const uint8_t* src = frame.data() + ymap[size_t(y)] * 640;
            for (int x = 0; x < surf_w; ++x) row[x] = colours[src[xmap[size_t(x)]]];
        }
        SDL_UnlockSurface(s);
        SDL_UpdateWindowSurface(win);
        if (first) {
            std::puts("presented");
            std::fflush(stdout);
            first = false;
        }
        ++n;
        deadline += period;
        const int64_t t = now_ns();
        if (deadline < t - 4 * period) deadline = t;
        timespec ts{time_t(deadline / 1000000000), long(deadline % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR && !g_stop) {
        }
    }
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
