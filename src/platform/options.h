// The executable's command line: our own `--` options, and the program's own arguments.
#pragma once

#include <string>
#include <vector>

#include "platform/pc.h"

namespace zv::pc {

struct Options {
    bool help = false;
    bool headless = false;
    std::string script; // "-" = standard input
    std::string record;
    int fps = 70;
    bool fullscreen = false;
    Config machine; // VESA, XMS, mouse, far heap and data folder as the options set them
    // What the program itself receives: argv[0] first, then every argument that is not ours.
    std::vector<std::string> program_args;
};

// Returns false with a one-line `error` for an unknown option or a bad value.
bool parse_options(int argc, const char* const* argv, Options& out, std::string& error);

// The text of --help.
const char* usage_text();

} // namespace zv::pc
