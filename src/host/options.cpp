/*
 * Turns the command line into an Options and writes the texts of --help and --version. One table,
 * kOptions, drives both jobs: parse_options() looks an argument up in it and calls the entry's
 * `apply`, while build_usage() walks it in order and calls each `show` on a default Options. The
 * `apply` functions check a value through the small helpers above the table, which put a one-line
 * message in `error` and return false, and that false ends the parsing. Options take effect from
 * left to right on the same object, so a later one overrides an earlier one that sets the same
 * field.
 */
#include "options.h"

#include "escape.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#ifndef ZV_VERSION
// Lets a build that defines no version still compile; --version then prints "zelvora unknown".
#define ZV_VERSION "unknown"
#endif

namespace zv::pc {

namespace {

// Reads a whole decimal number within lo..hi; `out` is written only on success.
bool to_int(const std::string& s, long lo, long hi, long& out) {
    // strtol would skip leading blanks and accept a sign, so the first character must be a digit:
    // " 5", "+5" and "-5" are all refused here.
    if (s.empty() || !(s[0] >= '0' && s[0] <= '9')) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // errno catches a number too large for long, and `end` catches trailing text: "60x" stops at
    // the x and is refused.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// What an option does with its value (flags get ""); false with a one-line `error`.
using Apply = bool (*)(Options& o, const std::string& value, std::string& error);
// The option's setting in `o`, as --help shows the default ("" when it has none worth saying).
using Show = std::string (*)(const Options& o);

// One row of the option table. A new option needs only a row here: lookup, parsing and the --help
// list all work from it.
struct OptionEntry {
    const char* name;  // "--fps"
    // parse_options() also decides by this pointer whether the option must have a value or must
    // not have one.
    const char* value; // the value's placeholder in --help ("N"), nullptr for a flag
    const char* help;  // one or more lines; '\n' starts a continuation line
    // Returns true when the value was taken. On false it must have filled `error`, since
    // parse_options() passes the message on as it is.
    Apply apply;
    // May be nullptr, and --help then prints no default for the option.
    Show show;
};

std::string on_off(bool b) {
    return b ? "on" : "off";
}

// Returns false in every case, so that a caller can report and fail in one statement, `return
// bad(...)`. The value goes through printable() because it is quoted as the user gave it.
bool bad(std::string& error, const std::string& value, const char* option, const char* expected) {
    error = "bad value '" + printable(value) + "' for " + option + " (" + expected + ")";
    return false;
}

// The number option's common path: `n` receives the value when it lies in lo..hi, otherwise the
// message names the range, as in "a whole number 1..1000".
bool set_count(long lo, long hi, const std::string& v, const char* option, long& n,
               std::string& error) {
    if (to_int(v, lo, hi, n)) return true;
    const std::string what = "a whole number " + std::to_string(lo) + ".." + std::to_string(hi);
    return bad(error, v, option, what.c_str());
}

// An empty value does reach the options, from "--script=" or from an empty argument after the
// name, so those that need a name check for it here.
bool nonempty(const std::string& v, const char* option, const char* what, std::string& error) {
    if (!v.empty()) return true;
    error = std::string("option '") + option + "' needs " + what;
    return false;
}

// The table of our options, in the order --help lists them. Defaults come from a
// default-constructed Options through each entry's `show`, so they are said in one place.
const OptionEntry kOptions[] = {
    {"--help", nullptr, "show this help and exit",
     [](Options& o, const std::string&, std::string&) { return o.help = true; }, nullptr},
    {"--version", nullptr, "show the version and, when known, the build's commit; exit",
     [](Options& o, const std::string&, std::string&) { return o.version = true; }, nullptr},
    {"--headless", nullptr,
     "run without a window, as fast as possible, fed by an input\n"
     "script (from --script FILE, else from standard input); its\n"
     "end ends the program as closing the window would",
     [](Options& o, const std::string&, std::string&) { return o.headless = true; },
     [](const Options& o) { return on_off(o.headless); }},
    {"--script", "FILE", "run headless with the script FILE ('-' = standard input)",
     [](Options& o, const std::string& v, std::string& e) {
         if (!nonempty(v, "--script", "a file name", e)) return false;
         o.script = v;
         // A script implies a headless run, so --script together with --record is refused by the
         // check at the end of parse_options() even without --headless.
         o.headless = true;
         return true;
     },
     [](const Options& o) { return o.script.empty() ? std::string("standard input") : o.script; }},
    {"--record", "FILE", "window only: write the session as an input script to FILE",
     [](Options& o, const std::string& v, std::string& e) {
         if (!nonempty(v, "--record", "a file name", e)) return false;
         o.record = v;
         return true;
     },
     [](const Options& o) { return o.record.empty() ? std::string("none") : o.record; }},
    {"--fps", "N",
     "frames per second (1..1000); headless: the simulated clock\n"
     "advances 1/N second per frame",
     [](Options& o, const std::string& v, std::string& e) {
         long n = 0;
         if (!set_count(1, 1000, v, "--fps", n, e)) return false;
         // The cast loses nothing, as set_count() has already held n to 1..1000.
         o.fps = int(n);
         return true;
     },
     [](const Options& o) { return std::to_string(o.fps); }},
    {"--no-intro", nullptr,
     "begin at the menu: no Enter prompt and no opening pictures\n"
     "(the start-up lines are printed as usual)",
     [](Options& o, const std::string&, std::string&) { return o.machine.no_intro = true; },
     [](const Options& o) { return on_off(o.machine.no_intro); }},
    {"--lang", "LANG",
     "the edition: ms (Malay) or en (English: its texts, and its\n"
     "data files looked for in each data folder's en/ first)",
     [](Options& o, const std::string& v, std::string& e) {
         // Values are compared exactly, capitals included: "EN" is refused.
         if (v == "ms")
             o.machine.lang = Lang::ms;
         else if (v == "en")
             o.machine.lang = Lang::en;
         else
             return bad(e, v, "--lang", "ms or en");
         return true;
     },
     [](const Options& o) { return std::string(o.machine.lang == Lang::en ? "en" : "ms"); }},
    {"--fullscreen", nullptr, "start in full screen (Alt+Enter toggles)",
     [](Options& o, const std::string&, std::string&) { return o.fullscreen = true; },
     [](const Options& o) { return on_off(o.fullscreen); }},
    {"--scale", "MODE",
     "window scaling: sharp (whole factor, blended edges),\n"
     "nearest, or integer (whole multiples with a border)",
     [](Options& o, const std::string& v, std::string& e) {
         if (v == "sharp")
             o.scale = Scale::sharp;
         else if (v == "nearest")
             o.scale = Scale::nearest;
         else if (v == "integer")
             o.scale = Scale::integer;
         else
             return bad(e, v, "--scale", "sharp, nearest or integer");
         return true;
     },
     [](const Options& o) {
         return std::string(o.scale == Scale::sharp     ? "sharp"
                            : o.scale == Scale::nearest ? "nearest"
                                                        : "integer");
     }},
    {"--aspect", "A", "window aspect: 4:3 (as a monitor showed it) or square",
     [](Options& o, const std::string& v, std::string& e) {
         if (v == "4:3")
             o.square_aspect = false;
         else if (v == "square")
             o.square_aspect = true;
         else
             return bad(e, v, "--aspect", "4:3 or square");
         return true;
     },
     [](const Options& o) { return std::string(o.square_aspect ? "square" : "4:3"); }},
    {"--vesa", "M.N", "emulate a VESA BIOS of version M.N",
     [](Options& o, const std::string& v, std::string& e) {
         // Splits at the first dot: "1.2" gives major 1 and minor 2. In "1.2.3" the second part is
         // "2.3", which to_int() refuses, and ".2" fails on its empty major part.
         const size_t dot = v.find('.');
         long major = 0, minor = 0;
         // The test for a missing dot must come first: it keeps the substr() calls from working
         // with npos. Both numbers are parsed into locals, so a bad minor part leaves the options
         // untouched.
         if (dot == std::string::npos || !to_int(v.substr(0, dot), 0, 255, major) ||
             !to_int(v.substr(dot + 1), 0, 255, minor))
             return bad(e, v, "--vesa", "MAJOR.MINOR, each 0..255");
         o.machine.vesa_major = uint8_t(major);
         o.machine.vesa_minor = uint8_t(minor);
         // Asking for a version also brings the BIOS back after an earlier --no-vesa; of the two
         // options the last one given decides.
         o.machine.vesa_present = true;
         return true;
     },
     [](const Options& o) {
         return std::to_string(o.machine.vesa_major) + "." + std::to_string(o.machine.vesa_minor);
     }},
    {"--no-vesa", nullptr, "emulate a video card without a VESA BIOS",
     [](Options& o, const std::string&, std::string&) {
         // Only the presence goes; the version numbers stay as they were. The `show` below negates
         // the field because --help states whether the option itself is on, and so do --no-xms and
         // --no-mouse.
         o.machine.vesa_present = false;
         return true;
     },
     [](const Options& o) { return on_off(!o.machine.vesa_present); }},
    {"--xms-kb", "N", "size of the extended memory pool in KiB (0..1048576)",
     [](Options& o, const std::string& v, std::string& e) {
         long n = 0;
         if (!set_count(0, 1048576, v, "--xms-kb", n, e)) return false;
         o.machine.xms_kb = uint32_t(n);
         return true;
     },
     [](const Options& o) { return std::to_string(o.machine.xms_kb); }},
    {"--no-xms", nullptr, "no XMS driver",
     [](Options& o, const std::string&, std::string&) {
         o.machine.xms_present = false;
         return true;
     },
     [](const Options& o) { return on_off(!o.machine.xms_present); }},
    {"--no-mouse", nullptr, "no mouse driver",
     [](Options& o, const std::string&, std::string&) {
         o.machine.mouse_present = false;
         return true;
     },
     [](const Options& o) { return on_off(!o.machine.mouse_present); }},
    {"--far-heap-kb", "N", "free far heap in KiB at start (0..900)",
     [](Options& o, const std::string& v, std::string& e) {
         long n = 0;
         if (!set_count(0, 900, v, "--far-heap-kb", n, e)) return false;
         o.machine.far_heap_kb = uint32_t(n);
         return true;
     },
     [](const Options& o) { return std::to_string(o.machine.far_heap_kb); }},
    {"--data", "DIR",
     "read data.vo, fonts.dat and sphere.dat from DIR; without\n"
     "it: the current folder, beside the executable, the\n"
     "installed data folder, ../share/zelvora from the executable",
     [](Options& o, const std::string& v, std::string& e) {
         if (!nonempty(v, "--data", "a folder", e)) return false;
         o.machine.data_dir = v;
         return true;
     },
     nullptr},
};

// Finds a name by exact comparison, so abbreviations such as "--full" are unknown. The result
// points into the constant table and stays valid; nullptr means there is no such option.
const OptionEntry* find_option(std::string_view name) {
    for (const OptionEntry& s : kOptions)
        if (name == s.name) return &s;
    return nullptr;
}

// Puts the help together: a fixed opening, one entry for each row of the table, then the keys and
// exit statuses. Those last two are plain text here and must be kept in step by hand.
std::string build_usage() {
    std::string u =
        "Usage: zelvora [OPTION]... [ARGUMENT]...\n"
        "Courseware on gravitation, in Malay or English: tutorial, simulation, quiz,\n"
        "formula sheet.\n"
        "\n"
        "Arguments that do not start with -- go to the program itself, in order;\n"
        "so do all arguments after a lone --.\n"
        "  -x...             the program's own switch, as its first argument: force the\n"
        "                    640x480 compatibility mode\n"
        "\n"
        "Options (OPTION VALUE or OPTION=VALUE):\n";
    // Untouched by the command line, so --help shows the built-in defaults even when other options
    // come before it.
    const Options defaults;
    // The column where the descriptions start, counted from 0.
    constexpr size_t kColumn = 20;
    for (const OptionEntry& s : kOptions) {
        std::string head = std::string("  ") + s.name;
        if (s.value) head += std::string(" ") + s.value;
        // Keeps at least two blanks between name and description: "  --fps N" has 9 characters and
        // gets 11 blanks. A head longer than 18 would put its description on the next line,
        // indented to the same column.
        head += head.size() + 2 <= kColumn ? std::string(kColumn - head.size(), ' ')
                                           : "\n" + std::string(kColumn, ' ');
        std::string text = s.help;
        if (s.show) {
            // The default closes the entry, on a line of its own when it would run past 79.
            const std::string said = "(default: " + s.show(defaults) + ")";
            // Only the last line of the description counts for the fit, so its start is found
            // first; a description of one line starts at 0.
            const size_t line_start =
                text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
            // For --fullscreen the sum is 20 + 40 + 1 + 14 = 75, so the default stays on the line.
            // For --script it is 20 + 56 + 1 + 25 = 102, so the default moves to a new one.
            text += kColumn + text.size() - line_start + 1 + said.size() <= 79 ? " " : "\n";
            text += said;
        }
        u += head;
        for (const char c : text) {
            u += c;
            // Indents every continuation line, including one just begun for the default. The
            // table's help texts therefore carry no indentation of their own.
            if (c == '\n') u += std::string(kColumn, ' ');
        }
        u += '\n';
    }
    u += "\n"
         "Keys:\n"
         "  Enter             at the start-up prompt: begin\n"
         "  mouse             point and click with the left button (menu items, page\n"
         "                    buttons, answers); in the simulation drag the ball with it\n"
         "  right-drag        in the simulation: pull an arrow out of the ball to set its\n"
         "                    starting velocity\n"
         "  digits . Enter    in the simulation, after a click on the gravity value: type\n"
         "                    the value\n"
         "  F                 show or hide the information overlay (frame rate, pointer,\n"
         "                    free memory)\n"
         "  F10               from the menu on: write the screen to snap.pcx in the\n"
         "                    current folder, and at each press a copy as shown,\n"
         "                    snap-0001.png, snap-0002.png...\n"
         "  Esc               from the menu on: leave the courseware\n"
         "  Alt+Enter         window: full screen on or off\n"
         "\n"
         "Exit status: 0 after a normal end, 255 after a start-up failure or without a\n"
         "display, 2 for a bad command line or a bad input script, 1 when --help,\n"
         "--version, the standard output or a --record recording could not be\n"
         "written completely.\n";
    return u;
}

} // namespace

// The text is built at the first call and kept in a static string, so the returned pointer stays
// good for later use and must not be freed.
const char* usage_text() {
    static const std::string text = build_usage();
    return text.c_str();
}

std::string version_text() {
    std::string v = std::string("zelvora ") + ZV_VERSION;
#ifdef ZV_COMMIT
    // A build may define the commit as an empty string; the parentheses are then left out.
    if (std::strlen(ZV_COMMIT) > 0) v += std::string(" (commit ") + ZV_COMMIT + ")";
#endif
    return v + "\n";
}

// Reads the arguments in one pass and writes straight into `out`. Only program_args is reset
// first, so the caller should pass a fresh Options, and after a failure `out` holds whatever the
// earlier arguments set.
bool parse_options(int argc, const char* const* argv, Options& out, std::string& error) {
    out.program_args.clear();
    // Element 0 is filled even when argv has no name to give, so the program's own arguments start
    // at index 1 in every case.
    out.program_args.push_back(argc > 0 && argv[0] ? argv[0] : "zelvora");
    bool ours = true; // false after "--": the rest is the program's
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        // rfind() with position 0 tests only the start of the string. "-x" and a lone "-"
        // therefore count as the program's, and so does everything once `ours` is false.
        if (!ours || arg.rfind("--", 0) != 0) {
            // The program's own, as given: it reads its "-x..." switch from the first of them
            // and ignores the rest.
            out.program_args.push_back(arg);
            continue;
        }
        // Must be tested before the lookup, which would call it an unknown option. The first "--"
        // is dropped; a second one finds `ours` false and goes to the program.
        if (arg == "--") {
            ours = false;
            continue;
        }
        std::string name = arg, value;
        bool has_value = false;
        // Only the first '=' separates, so a value may contain others: "--data=a=b" gives the
        // value "a=b".
        if (const size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        const OptionEntry* opt = find_option(name);
        if (!opt) {
            error = "unknown option '" + printable(name) + "' (see --help)";
            return false;
        }
        // Tests has_value, not the text, so "--help=" is refused too although its value is empty.
        if (!opt->value && has_value) {
            error = "option '" + printable(name) + "' takes no value";
            return false;
        }
        // The next argument is taken whatever it looks like: "--script -" reads standard input,
        // and "--script --fps" takes "--fps" as the file name.
        if (opt->value && !has_value) {
            if (i + 1 >= argc || !argv[i + 1]) {
                error = "option '" + name + "' needs a value (" + opt->value + ")";
                return false;
            }
            // Advancing `i` uses the argument up, so the loop does not read it again as an option
            // or pass it to the program.
            value = argv[++i];
        }
        if (!opt->apply(out, value, error)) return false;
    }
    // Checked after the loop, so that the order of the two options does not matter.
    if (out.headless && !out.record.empty()) {
        error = "--record writes what happens in the window; it cannot be used with --headless";
        return false;
    }
    // --help and --version have only set their fields by now. Parsing went on past them, so a
    // mistake later on the line is still reported, and acting on them is left to the caller.
    return true;
}

} // namespace zv::pc
