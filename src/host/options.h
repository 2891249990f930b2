// The executable's command line: our own `--` options, and the program's own arguments.
#pragma once

#include <string>
#include <vector>

#include "backend.h"
#include "pc.h"

namespace zv::pc {

// How the window fits the frame into its surface.
enum class Scale {
    sharp,   // nearest neighbour to the largest whole factor, then a blend only along the edges
    nearest, // plain nearest neighbour to the full rectangle
    integer, // whole multiples only, with a border
};

struct Options {
    bool help = false;
    bool version = false;
    Scale scale = Scale::sharp;
    bool square_aspect = false; // --aspect square: the frame's pixels shown square, not at 4:3
    bool headless = false;
    std::string script; // "-" = standard input
    std::string record;
    int fps = kFramesPerSecond;
    bool fullscreen = false;
    Config machine; // VESA, XMS, mouse, far heap and data folder as the options set them
    // What the program itself receives: argv[0] first, then every argument that is not ours.
    std::vector<std::string> program_args;
};

// Only arguments that start with "--" are ours; every other one, and every one after a lone
// "--", goes to the program in `program_args`, unchanged and in order. Returns false with a
// one-line `error` for an unknown option or a bad value.
bool parse_options(int argc, const char* const* argv, Options& out, std::string& error);

// The text of --help, made from the table of options: each with its default, then the keys.
const char* usage_text();

// The line of --version: "zelvora VERSION", and " (commit DESCRIPTION)" when the build knew it.
std::string version_text();

} // namespace zv::pc
