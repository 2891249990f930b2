// The window backend (SDL2). Only the sdl_*.cpp files see SDL itself.
#pragma once

#include <memory>
#include <string>

#include "backend.h"
#include "options.h"

namespace zv::pc {

struct WindowOptions {
    int fps = kFramesPerSecond; // frames per second the presents are paced to
    bool fullscreen = false;    // start in full screen (Alt+Enter toggles)
    Scale scale = Scale::sharp; // how the frame is fitted into the window
    bool square_aspect = false; // the frame's pixels square instead of the display at 4:3
    std::string record;         // "" or the file the session is recorded to (recorder.h)
};

// Opens the window, showing the text console at once. nullptr with a one-line `error` when no
// window can be opened (no display; the message names the display that was tried).
std::unique_ptr<Backend> open_window(const WindowOptions& options, std::string& error);

// After a start-up failure: keeps the text console on the screen, with a last line saying that
// a key closes the window, until a key is pressed or the window is closed, so that a learner who
// has no terminal can read the message.
void hold_console(Backend& window);

} // namespace zv::pc
