// The cheapest full-frame way to show a 640x400 palette frame in an SDL2 window, the baseline of
// the window's CPU figures (measure.py, same run): every frame, each of the 400 frame rows is
// expanded once through a 256-entry colour table into its first output row (nearest neighbour
// across: one lookup per frame pixel, stored into each output column it covers), that row is copied
// with memcpy into the output rows that repeat it, and the whole surface is sent, paced at 70
// frames per second on absolute deadlines, with the hints the courseware's window uses. The picture
// fills the largest 4:3 rectangle of the surface, as the courseware's does; the black around it is
// written when the surface is made.
//
//   window_baseline [FPS [WIDTH HEIGHT]]   the full-frame present (default 70, 1280x960)
//   window_baseline --idle                 an idle SDL loop: one present, then events polled
//                                          at 100 Hz (SDL_WaitEventTimeout of 10 ms)
//
// Prints "presented" on standard output after the first present (for the exec-to-first-present
// figure) and runs until the window is closed or SIGTERM.
#include <SDL.h>
#include <time.h>

#include <algorithm>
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
    const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
    const int fps = !idle && argc > 1 ? std::atoi(argv[1]) : 70;
    const int win_w = !idle && argc > 3 ? std::atoi(argv[2]) : 1280;
    const int win_h = !idle && argc > 3 ? std::atoi(argv[3]) : 960;
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_baseline: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win =
        SDL_CreateWindow("window_baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, win_w), std::max(1, win_h), SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        std::fprintf(stderr, "window_baseline: %s\n", SDL_GetError());
        return 1;
    }
    // A frame and a colour table that look like a picture (and are not constant).
    std::vector<uint8_t> frame(640 * 400);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t((i % 640) / 3 + (i / 640) / 2);
    uint32_t colours[256];
    // Output columns of frame column c: col_begin[c] .. col_begin[c + 1] - 1; rows likewise.
    // Output pixel i shows frame pixel (2i + 1) * 640 / 2w, the one under its centre.
    std::vector<int> col_begin(641), row_begin(401);
    int surf_w = 0, surf_h = 0, fx = 0, fy = 0, fw = 0, fh = 0;
    bool first = true;
    const int64_t period = 1000000000 / (fps > 0 ? fps : 70);
    int64_t deadline = now_ns();
    int n = 0;
    while (!g_stop) {
        SDL_Event e;
        if (idle && !first) {
            // What an SDL program that waits for input with a timeout costs.
            if (SDL_WaitEventTimeout(&e, 10) && e.type == SDL_QUIT) g_stop = 1;
            continue;
        }
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) g_stop = 1;
        SDL_Surface* s = SDL_GetWindowSurface(win);
        if (!s) break;
        if (s->w != surf_w || s->h != surf_h) {
            surf_w = s->w;
            surf_h = s->h;
            // The largest 4:3 rectangle, centred.
            fw = std::min(surf_w, surf_h * 4 / 3);
            fh = fw * 3 / 4;
            fx = (surf_w - fw) / 2;
            fy = (surf_h - fh) / 2;
            for (int c = 0; c <= 640; ++c)
                col_begin[size_t(c)] = std::min(fw, int((int64_t(fw) * c + 319) / 640));
            for (int r = 0; r <= 400; ++r)
                row_begin[size_t(r)] = std::min(fh, int((int64_t(fh) * r + 199) / 400));
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        }
        // The colour table, expanded from 6-bit components each frame.
        for (int i = 0; i < 256; ++i) {
            const uint32_t v = uint32_t((i + n) & 63);
            const uint32_t c = (v << 2) | (v >> 4);
            colours[i] = SDL_MapRGB(s->format, uint8_t(c), uint8_t(c), uint8_t(255 - c));
        }
        SDL_LockSurface(s);
        auto* base = static_cast<uint8_t*>(s->pixels) + std::ptrdiff_t(fy) * s->pitch +
                     std::ptrdiff_t(fx) * 4;
        for (int r = 0; r < 400; ++r) {
            const int y0 = row_begin[size_t(r)], y1 = row_begin[size_t(r) + 1];
            if (y0 >= y1) continue;
            const uint8_t* src = frame.data() + r * 640;
            auto* row = reinterpret_cast<uint32_t*>(base + std::ptrdiff_t(y0) * s->pitch);
            for (int c = 0; c < 640; ++c) {
                const uint32_t v = colours[src[c]];
                for (int x = col_begin[size_t(c)]; x < col_begin[size_t(c) + 1]; ++x) row[x] = v;
            }
            for (int y = y0 + 1; y < y1; ++y)
                std::memcpy(base + std::ptrdiff_t(y) * s->pitch, row, size_t(fw) * 4);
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
