/*
 * Turns the command line into an Options record and holds the help text. parse_options walks argv
 * once, left to right: arguments without a leading "--" are collected in program_args, the others
 * are matched by name, and to_int checks the numeric values. Each result is stored as soon as it
 * is read, so a repeated option overrides the earlier one, and the first error ends the walk with
 * the output partly filled. The clash between headless mode and recording is tested after the
 * walk, so the order of those options does not matter.
 */
#include "platform/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zv::pc {

namespace {

// Takes decimal digits only. strtol by itself would skip leading blanks and accept a sign, so the
// test of the first character is what refuses " 5", "+5" and "-5". `out` is written only on
// success.
bool to_int(const std::string& s, long lo, long hi, long& out) {
    if (s.empty() || !(s[0] >= '0' && s[0] <= '9')) return false;
    // strtol sets errno on overflow but never clears it, so a stale value would make a good number
    // fail.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The end pointer catches trailing text: for "70fps" it stops at the 'f', and the value is
    // refused rather than read as 70.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

} // namespace

// The ranges and defaults in this text are written by hand. A change to a limit in parse_options
// or to a default in Options must be repeated here.
const char* usage_text() {
    return "Usage: zelvora [OPTION]... [-x]\n"
           "Courseware on gravitation (Malay): tutorial, simulation, quiz and formula sheet.\n"
           "\n"
           "  -x                the program's own switch: force the 640x480 compatibility mode\n"
           "  --help            show this help and exit\n"
           "  --headless        run without a window, as fast as possible, fed by an input script\n"
           "                    (from --script FILE, else from standard input); the end of the\n"
           "                    script ends the program as closing the window would\n"
           "  --script FILE     run headless with the input script FILE ('-' = standard input)\n"
           "  --record FILE     window only: write the session as an input script to FILE\n"
           "  --fps N           frames per second (1..1000, default 70); headless: the simulated\n"
           "                    clock advances 1/N second per frame\n"
           "  --fullscreen      start in full screen (Alt+Enter toggles)\n"
           "  --scale MODE      window scaling: sharp (default), nearest or integer\n"
           "  --aspect A        window aspect: 4:3 (default, as a monitor showed it) or square\n"
           "  --version         show the version and exit\n"
           "  --vesa M.N        emulate a VESA BIOS of version M.N (default 2.0)\n"
           "  --no-vesa         emulate a video card without a VESA BIOS\n"
           "  --xms-kb N        size of the extended memory pool in KiB (default 16384)\n"
           "  --no-xms          no XMS driver\n"
           "  --no-mouse        no mouse driver\n"
           "  --far-heap-kb N   free far heap in KiB at start (0..900, default 600)\n"
           "  --data DIR        read data.vo, fonts.dat and sphere.dat from DIR (default: the\n"
           "                    current folder, then beside the executable, then the installed\n"
           "                    data folder)\n"
           "\n"
           "Exit status: 0 after a normal end, 255 after a start-up failure or without a\n"
           "display, 2 for a bad command line or a bad input script.\n";
}

// Only program_args is reset; every other field keeps what the caller passed in unless an option
// sets it. --help and --version just set a flag and parsing goes on, so "--help --bogus" still
// fails.
bool parse_options(int argc, const char* const* argv, Options& out, std::string& error) {
    out.program_args.clear();
    // Slot 0 is filled even when argv is empty, so that the program's arguments start at index 1
    // as usual.
    out.program_args.push_back(argc > 0 && argv[0] ? argv[0] : "zelvora");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        if (arg.rfind("--", 0) != 0) {
            // The program's own: its "-x..." switch and any plain word, which it ignores.
            if (!arg.empty() && arg[0] == '-' && arg.rfind("-x", 0) != 0) {
                // "-f" and a lone "-" end here, while "-x", "-x1", a plain word and an empty
                // argument are passed on.
                error = "unknown option '" + arg + "' (see --help)";
                return false;
            }
            out.program_args.push_back(arg);
            continue;
        }
        std::string name = arg, value;
        bool has_value = false;
        // Splits at the first '=' only: "--data=a=b" gives the name "--data" and the value "a=b".
        // "--fps=" counts as having a value, an empty one, so the next argument is not consumed.
        if (const size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        // For options that are plain switches: "--headless=1" is an error, not a way to turn the
        // switch on.
        auto flag = [&]() {
            if (has_value) error = "option '" + name + "' takes no value";
            return !has_value;
        };
        // Gets the value from after the '=' or else from the next argument. `i` is captured by
        // reference, so the loop then skips that argument. It is taken whatever it looks like: in
        // "--script -" the "-" is the value, not an unknown option.
        auto take = [&]() {
            if (has_value) return true;
            if (i + 1 >= argc) {
                error = "option '" + name + "' needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        long n = 0;
        if (name == "--help") {
            if (!flag()) return false;
            out.help = true;
        } else if (name == "--version") {
            if (!flag()) return false;
            out.version = true;
        } else if (name == "--scale") {
            if (!take()) return false;
            if (value == "sharp")
                out.scale = Scale::sharp;
            else if (value == "nearest")
                out.scale = Scale::nearest;
            else if (value == "integer")
                out.scale = Scale::integer;
            else {
                error = "bad value '" + value + "' for --scale (sharp, nearest or integer)";
                return false;
            }
        } else if (name == "--aspect") {
            if (!take()) return false;
            if (value == "4:3")
                out.square_aspect = false;
            else if (value == "square")
                out.square_aspect = true;
            else {
                error = "bad value '" + value + "' for --aspect (4:3 or square)";
                return false;
            }
        } else if (name == "--headless") {
            if (!flag()) return false;
            out.headless = true;
        } else if (name == "--fullscreen") {
            if (!flag()) return false;
            out.fullscreen = true;
        } else if (name == "--no-xms") {
            if (!flag()) return false;
            out.machine.xms_present = false;
        } else if (name == "--no-mouse") {
            if (!flag()) return false;
            out.machine.mouse_present = false;
        } else if (name == "--no-vesa") {
            if (!flag()) return false;
            out.machine.vesa_present = false;
        } else if (name == "--script") {
            if (!take()) return false;
            // take() accepts an empty value, as from "--script=", so options that need a name test
            // for it themselves.
            if (value.empty()) {
                error = "option '--script' needs a file name";
                return false;
            }
            out.script = value;
            // A script implies headless mode, which is why --script together with --record is also
            // refused at the end.
            out.headless = true;
        } else if (name == "--record") {
            if (!take()) return false;
            // An empty `record` stands for no recording in the check after the loop, so an empty
            // name must not get through.
            if (value.empty()) {
                error = "option '--record' needs a file name";
                return false;
            }
            out.record = value;
        } else if (name == "--data") {
            if (!take()) return false;
            if (value.empty()) {
                error = "option '--data' needs a folder";
                return false;
            }
            out.machine.data_dir = value;
        } else if (name == "--fps") {
            if (!take()) return false;
            if (!to_int(value, 1, 1000, n)) {
                error = "bad value '" + value + "' for --fps (a whole number 1..1000)";
                return false;
            }
            // The casts of `n` here and below lose nothing, because to_int has already held it to
            // the option's range.
            out.fps = int(n);
        } else if (name == "--xms-kb") {
            if (!take()) return false;
            if (!to_int(value, 0, 1048576, n)) {
                error = "bad value '" + value + "' for --xms-kb (a whole number 0..1048576)";
                return false;
            }
            // Sets the size alone. xms_present stays as it is, so --no-xms holds in either order
            // with this option.
            out.machine.xms_kb = uint32_t(n);
        } else if (name == "--far-heap-kb") {
            if (!take()) return false;
            if (!to_int(value, 0, 900, n)) {
                error = "bad value '" + value + "' for --far-heap-kb (a whole number 0..900)";
                return false;
            }
            out.machine.far_heap_kb = uint32_t(n);
        } else if (name == "--vesa") {
            if (!take()) return false;
            const size_t dot = value.find('.');
            long major = 0, minor = 0;
            // The test for the dot must come first: npos + 1 wraps to 0, so a plain "2" would
            // otherwise be read as both parts, 2.2. "1.2.3" fails because to_int meets the second
            // dot in "2.3", and ".5" fails on its empty major part.
            if (dot == std::string::npos || !to_int(value.substr(0, dot), 0, 255, major) ||
                !to_int(value.substr(dot + 1), 0, 255, minor)) {
                error = "bad value '" + value + "' for --vesa (MAJOR.MINOR, each 0..255)";
                return false;
            }
            out.machine.vesa_major = uint8_t(major);
            out.machine.vesa_minor = uint8_t(minor);
            // Brings the VESA BIOS back after an earlier --no-vesa, so the last of the two options
            // decides.
            out.machine.vesa_present = true;
        } else {
            // A bare "--" also ends here, since it matches no name.
            error = "unknown option '" + name + "' (see --help)";
            return false;
        }
    }
    if (out.headless && !out.record.empty()) {
        error = "--record writes what happens in the window; it cannot be used with --headless";
        return false;
    }
    return true;
}

} // namespace zv::pc
