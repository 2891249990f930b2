// Parser of input scripts (format in script.h).
#include "platform/script.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace zv::pc {

namespace {

// `code` is the byte sent when the key goes down; the release byte is derived from it in
// parse_script. The prefix is all that tells "enter" from "kpenter", as both have code 0x1C.
struct NamedKey {
    const char* name;
    uint8_t code;
    bool extended; // sent with the 0xE0 prefix
};

// Scan code set 1, the codes a PC/AT keyboard controller delivers in translated mode.
constexpr NamedKey kKeys[] = {
    {"esc", 0x01, false},    {"1", 0x02, false},         {"2", 0x03, false},
    {"3", 0x04, false},      {"4", 0x05, false},         {"5", 0x06, false},
    {"6", 0x07, false},      {"7", 0x08, false},         {"8", 0x09, false},
    {"9", 0x0A, false},      {"0", 0x0B, false},         {"minus", 0x0C, false},
    {"equals", 0x0D, false}, {"backspace", 0x0E, false}, {"tab", 0x0F, false},
    {"q", 0x10, false},      {"w", 0x11, false},         {"e", 0x12, false},
    {"r", 0x13, false},      {"t", 0x14, false},         {"y", 0x15, false},
    {"u", 0x16, false},      {"i", 0x17, false},         {"o", 0x18, false},
    {"p", 0x19, false},      {"enter", 0x1C, false},     {"a", 0x1E, false},
    {"s", 0x1F, false},      {"d", 0x20, false},         {"f", 0x21, false},
    {"g", 0x22, false},      {"h", 0x23, false},         {"j", 0x24, false},
    {"k", 0x25, false},      {"l", 0x26, false},         {"z", 0x2C, false},
    {"x", 0x2D, false},      {"c", 0x2E, false},         {"v", 0x2F, false},
    {"b", 0x30, false},      {"n", 0x31, false},         {"m", 0x32, false},
    {"comma", 0x33, false},  {"period", 0x34, false},    {"slash", 0x35, false},
    {"space", 0x39, false},  {"f1", 0x3B, false},        {"f2", 0x3C, false},
    {"f3", 0x3D, false},     {"f4", 0x3E, false},        {"f5", 0x3F, false},
    {"f6", 0x40, false},     {"f7", 0x41, false},        {"f8", 0x42, false},
    {"f9", 0x43, false},     {"f10", 0x44, false},       {"f11", 0x57, false},
    {"f12", 0x58, false},    {"kpenter", 0x1C, true},    {"up", 0x48, true},
    {"down", 0x50, true},    {"left", 0x4B, true},       {"right", 0x4D, true},
};

// The key name a character of `type` stands for ("" when it has none).
std::string key_of_char(char c) {
    // isalnum and tolower are undefined for negative values, which a plain char can hold for bytes
    // above 0x7F.
    const auto u = static_cast<unsigned char>(c);
    // Upper case is folded and no shift key is involved, so "A" and "a" both give the key "a".
    if (std::isalnum(u)) return std::string(1, char(std::tolower(u)));
    switch (c) {
    case ' ':
        return "space";
    case '.':
        return "period";
    case ',':
        return "comma";
    case '-':
        return "minus";
    case '=':
        return "equals";
    case '/':
        return "slash";
    default:
        return "";
    }
}

// Reads a whole word as decimal or, after "0x", as hexadecimal, and stores it only when it lies in
// lo..hi. The base is chosen here rather than by strtoll, so "010" is ten and not octal eight.
bool parse_int(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    // A bare "0x" is too short to count as hexadecimal; it is then read as decimal, stops at the
    // 'x' and is refused.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const long long v = std::strtoll(s.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end == s.c_str() || *end != '\0') return false;
    // strtoll would also accept a leading '+'. A minus sign passes here and is left to the range
    // check, since motions and positions may be negative.
    if (!hex && !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-')) return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// The same bits that Recorder::buttons uses, so recorded button lines read back unchanged. 0 means
// an unknown name.
int button_bit(const std::string& s) {
    if (s == "left") return 1;
    if (s == "right") return 2;
    if (s == "middle") return 4;
    return 0;
}

} // namespace

// Returns how many bytes of `codes` were filled: "a" gives 1 (0x1E), "up" gives 2 (0xE0, 0x48),
// and an unknown name gives 0 and leaves the array untouched.
int key_make_codes(const std::string& name, uint8_t codes[2]) {
    for (const NamedKey& k : kKeys) {
        if (name == k.name) {
            if (k.extended) {
                codes[0] = 0xE0;
                codes[1] = k.code;
                return 2;
            }
            codes[0] = k.code;
            return 1;
        }
    }
    return 0;
}

// Stops at the first bad line, with its number in `error`; the commands read before it stay in
// `out`. An empty text is valid and gives no commands, and no quit is added at the end.
bool parse_script(const std::string& text, Script& out, std::string& error) {
    out.commands.clear();
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    // Always returns false, so that a caller can set the message and leave in one statement.
    auto fail = [&](const std::string& msg) {
        error = "line " + std::to_string(line) + ": " + msg;
        return false;
    };
    // Stamps each command with the current source line, so several commands made from one line
    // share its number.
    auto add = [&](ScriptCommand::Op op, int64_t a = 0, int64_t b = 0) {
        out.commands.push_back(ScriptCommand{op, line, a, b, {}});
    };
    auto add_key = [&](const uint8_t* codes, int n, bool release) {
        for (int i = 0; i < n; ++i) {
            // A release sets the top bit of the key code but never of the prefix: "release up"
            // gives 0xE0, 0xC8, and "release a" gives 0x9E.
            const bool prefix = n == 2 && i == 0;
            add(ScriptCommand::Key, prefix || !release ? codes[i] : (codes[i] | 0x80));
        }
    };

    while (std::getline(in, raw)) {
        ++line;
        // getline removes only the '\n', so a file with CRLF line ends would otherwise leave a
        // '\r' at the end of a text or file name.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t start = raw.find_first_not_of(" \t");
        // '#' starts a comment only as the first character after the indent; further on it belongs
        // to the arguments.
        if (start == std::string::npos || raw[start] == '#') continue;
        // Kept beside the split words because `type` and `snap` need the rest of the line with its
        // blanks intact.
        const std::string body = raw.substr(start);
        std::istringstream words(body);
        std::string cmd;
        words >> cmd;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        // Demands the exact number of words, so extra arguments are errors and not ignored. The
        // caller must return false itself when this does.
        auto want = [&](size_t n) {
            if (args.size() == n) return true;
            fail("'" + cmd + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
            return false;
        };

        if (cmd == "wait") {
            int64_t n = 0;
            if (!want(1)) return false;
            if (!parse_int(args[0], 0, 1000000000, n))
                return fail("bad frame count '" + args[0] + "'");
            add(ScriptCommand::Wait, n);
        } else if (cmd == "key") {
            // One raw byte per line, in the form Recorder::key writes. Nothing is added, so a
            // prefix or a release byte needs its own `key` line.
            int64_t b = 0;
            if (!want(1)) return false;
            if (!parse_int(args[0], 0, 255, b))
                return fail("bad key byte '" + args[0] + "' (0..255 or 0x00..0xff)");
            add(ScriptCommand::Key, b);
        } else if (cmd == "press" || cmd == "release") {
            if (!want(1)) return false;
            uint8_t codes[2];
            const int n = key_make_codes(args[0], codes);
            if (n == 0) return fail("unknown key name '" + args[0] + "'");
            add_key(codes, n, cmd == "release");
        } else if (cmd == "type") {
            // 4 is the length of "type". The text runs to the end of the line, trailing blanks
            // included, and each blank is typed as a space.
            const size_t at = body.find_first_not_of(" \t", 4);
            if (at == std::string::npos) return fail("'type' needs a text");
            const std::string txt = body.substr(at);
            for (char c : txt) {
                uint8_t codes[2];
                const std::string name = key_of_char(c);
                const int n = name.empty() ? 0 : key_make_codes(name, codes);
                if (n == 0) return fail(std::string("no key types the character '") + c + "'");
                // Every character takes two frames, one held and one released. "type ab" becomes
                // eight commands: key 0x1E, wait 1, key 0x9E, wait 1, then the same with 0x30 and
                // 0xB0.
                add_key(codes, n, false);
                add(ScriptCommand::Wait, 1);
                add_key(codes, n, true);
                add(ScriptCommand::Wait, 1);
            }
        } else if (cmd == "move" || cmd == "click") {
            int64_t x = 0, y = 0;
            if (!want(2)) return false;
            if (!parse_int(args[0], -100000, 100000, x) || !parse_int(args[1], -100000, 100000, y))
                return fail("bad position '" + args[0] + " " + args[1] + "'");
            add(ScriptCommand::Move, x, y);
            // A click is a move, then the left button (1) down, one frame of waiting and the
            // button up, so that the press and the release fall in different frames.
            if (cmd == "click") {
                add(ScriptCommand::Down, 1);
                add(ScriptCommand::Wait, 1);
                add(ScriptCommand::Up, 1);
            }
        } else if (cmd == "motion") {
            int64_t dx = 0, dy = 0;
            if (!want(2)) return false;
            // The limits are those of a signed 16-bit count.
            if (!parse_int(args[0], -32768, 32767, dx) || !parse_int(args[1], -32768, 32767, dy))
                return fail("bad motion '" + args[0] + " " + args[1] + "'");
            add(ScriptCommand::Motion, dx, dy);
        } else if (cmd == "down" || cmd == "up") {
            if (!want(1)) return false;
            const int bit = button_bit(args[0]);
            if (!bit) return fail("unknown button '" + args[0] + "' (left, right or middle)");
            add(cmd == "down" ? ScriptCommand::Down : ScriptCommand::Up, bit);
        } else if (cmd == "snap") {
            // The name is the whole rest of the line, so it may contain blanks: "snap my file.pcx"
            // names one file.
            const size_t at = body.find_first_not_of(" \t", 4);
            if (at == std::string::npos) return fail("'snap' needs a file name");
            std::string file = body.substr(at);
            // `at` points to a non-blank character, so the search always finds one and only
            // trailing blanks are cut.
            file.erase(file.find_last_not_of(" \t") + 1);
            add(ScriptCommand::Snap);
            // add leaves the file field empty, so the name is put into the command just appended.
            out.commands.back().file = file;
        } else if (cmd == "clock") {
            int64_t t = 0;
            if (!want(1)) return false;
            // Whole seconds, as Recorder::clock_read writes them, from 0 up to 2^40.
            if (!parse_int(args[0], 0, int64_t(1) << 40, t))
                return fail("bad time '" + args[0] + "'");
            add(ScriptCommand::Clock, t);
        } else if (cmd == "quit") {
            if (!want(0)) return false;
            // Parsing does not end here; later lines are still checked and added.
            add(ScriptCommand::Quit);
        } else {
            return fail("unknown command '" + cmd + "'");
        }
    }
    return true;
}

} // namespace zv::pc
