// Parser of input scripts (format in script.h).
#include "script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "escape.h"
#include "scan_codes.h"

namespace zv::pc {

namespace {

struct NamedKey {
    const char* name;
    ScanKey key;
};

// Scan code set 1, the codes a PC/AT keyboard controller delivers in translated mode.
constexpr NamedKey kKeys[] = {
    {"esc", key::esc},
    {"1", key::digit1},
    {"2", key::digit2},
    {"3", key::digit3},
    {"4", key::digit4},
    {"5", key::digit5},
    {"6", key::digit6},
    {"7", key::digit7},
    {"8", key::digit8},
    {"9", key::digit9},
    {"0", key::digit0},
    {"minus", key::minus},
    {"equals", key::equals},
    {"backspace", key::backspace},
    {"tab", key::tab},
    {"q", key::q},
    {"w", key::w},
    {"e", key::e},
    {"r", key::r},
    {"t", key::t},
    {"y", key::y},
    {"u", key::u},
    {"i", key::i},
    {"o", key::o},
    {"p", key::p},
    {"enter", key::enter},
    {"a", key::a},
    {"s", key::s},
    {"d", key::d},
    {"f", key::f},
    {"g", key::g},
    {"h", key::h},
    {"j", key::j},
    {"k", key::k},
    {"l", key::l},
    {"z", key::z},
    {"x", key::x},
    {"c", key::c},
    {"v", key::v},
    {"b", key::b},
    {"n", key::n},
    {"m", key::m},
    {"comma", key::comma},
    {"period", key::period},
    {"slash", key::slash},
    {"space", key::space},
    {"f1", key::f1},
    {"f2", key::f2},
    {"f3", key::f3},
    {"f4", key::f4},
    {"f5", key::f5},
    {"f6", key::f6},
    {"f7", key::f7},
    {"f8", key::f8},
    {"f9", key::f9},
    {"f10", key::f10},
    {"f11", key::f11},
    {"f12", key::f12},
    {"kpenter", key::kp_enter},
    {"up", key::up},
    {"down", key::down},
    {"left", key::left},
    {"right", key::right},
};

// The key name a character of `type` stands for ("" when it has none).
std::string key_of_char(char c) {
    const auto u = static_cast<unsigned char>(c);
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

bool parse_int(std::string_view word, int64_t lo, int64_t hi, int64_t& out) {
    if (word.empty()) return false;
    const std::string s(word);
    errno = 0;
    char* end = nullptr;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const long long v = std::strtoll(s.c_str(), &end, hex ? 16 : 10);
    // The whole word, up to its last byte: a NUL byte in it would otherwise end it early.
    if (errno != 0 || end == s.c_str() || end != s.c_str() + s.size()) return false;
    if (!hex && !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-')) return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

int button_bit(std::string_view s) {
    if (s == "left") return 1;
    if (s == "right") return 2;
    if (s == "middle") return 4;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// One line of a script and the commands it stands for.

// The commands of one line: up to four of its own (`click`), or the text of a `type` line,
// expanded a character at a time (at most six commands each) as it is read.
struct LineCommands {
    ScriptCommand cmds[4];
    int n = 0;
    std::string_view type_text;
};

constexpr size_t kMaxWords = 3;

// A line's words after the command name, split at white space as the C library defines it.
struct Words {
    std::string_view w[kMaxWords];
    size_t count = 0; // all of them, also those past kMaxWords
};

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct Ctx {
    int line;
    std::string_view name;
    const Words& words;
    std::string_view rest; // the line after the name and the blanks and tabs that follow it
    LineCommands& out;
    std::string& error;

    bool fail(const std::string& msg) const {
        error = msg;
        return false;
    }
    void add(ScriptCommand::Op op, int64_t a = 0, int64_t b = 0) const {
        out.cmds[out.n++] = ScriptCommand{op, line, a, b, {}};
    }
    std::string arg(size_t i) const { return printable(words.w[i]); }
};

void add_key_bytes(ScriptCommand* cmds, int& n, int line, const uint8_t* codes, int count,
                   bool release) {
    for (int i = 0; i < count; ++i) {
        const bool prefix = count == 2 && i == 0;
        cmds[n++] = ScriptCommand{
            ScriptCommand::Key, line, prefix || !release ? codes[i] : (codes[i] | 0x80), 0, {}};
    }
}

// The keys a character of `type` stands for: press, one frame, release, one frame. Returns the
// number of commands (0 when no key types it).
int expand_char(char c, int line, ScriptCommand out[6]) {
    uint8_t codes[2];
    const std::string name = key_of_char(c);
    const int count = name.empty() ? 0 : key_make_codes(name, codes);
    if (count == 0) return 0;
    int n = 0;
    add_key_bytes(out, n, line, codes, count, false);
    out[n++] = ScriptCommand{ScriptCommand::Wait, line, 1, 0, {}};
    add_key_bytes(out, n, line, codes, count, true);
    out[n++] = ScriptCommand{ScriptCommand::Wait, line, 1, 0, {}};
    return n;
}

bool cmd_wait(const Ctx& c) {
    int64_t n = 0;
    if (!parse_int(c.words.w[0], 0, 1000000000, n))
        return c.fail("bad frame count '" + c.arg(0) + "'");
    c.add(ScriptCommand::Wait, n);
    return true;
}

bool cmd_key(const Ctx& c) {
    int64_t b = 0;
    if (!parse_int(c.words.w[0], 0, 255, b))
        return c.fail("bad key byte '" + c.arg(0) + "' (0..255 or 0x00..0xff)");
    c.add(ScriptCommand::Key, b);
    return true;
}

bool cmd_press_release(const Ctx& c) {
    uint8_t codes[2];
    const int n = key_make_codes(std::string(c.words.w[0]), codes);
    if (n == 0) return c.fail("unknown key name '" + c.arg(0) + "'");
    add_key_bytes(c.out.cmds, c.out.n, c.line, codes, n, c.name == "release");
    return true;
}

bool cmd_type(const Ctx& c) {
    if (c.rest.empty()) return c.fail("'type' needs a text");
    for (const char ch : c.rest) {
        ScriptCommand tmp[6];
        if (expand_char(ch, c.line, tmp) == 0)
            return c.fail("no key types the character '" + printable(std::string_view(&ch, 1)) +
                          "'");
    }
    c.out.type_text = c.rest;
    return true;
}

bool cmd_move_click(const Ctx& c) {
    int64_t x = 0, y = 0;
    if (!parse_int(c.words.w[0], -100000, 100000, x) ||
        !parse_int(c.words.w[1], -100000, 100000, y))
        return c.fail("bad position '" + c.arg(0) + " " + c.arg(1) + "'");
    c.add(ScriptCommand::Move, x, y);
    if (c.name == "click") {
        c.add(ScriptCommand::Down, 1);
        c.add(ScriptCommand::Wait, 1);
        c.add(ScriptCommand::Up, 1);
    }
    return true;
}

bool cmd_motion(const Ctx& c) {
    int64_t dx = 0, dy = 0;
    if (!parse_int(c.words.w[0], -32768, 32767, dx) || !parse_int(c.words.w[1], -32768, 32767, dy))
        return c.fail("bad motion '" + c.arg(0) + " " + c.arg(1) + "'");
    c.add(ScriptCommand::Motion, dx, dy);
    return true;
}

bool cmd_down_up(const Ctx& c) {
    const int bit = button_bit(c.words.w[0]);
    if (!bit) return c.fail("unknown button '" + c.arg(0) + "' (left, right or middle)");
    c.add(c.name == "down" ? ScriptCommand::Down : ScriptCommand::Up, bit);
    return true;
}

bool cmd_snap(const Ctx& c) {
    // The rest of the line, white space at its ends left out: a name that ends in a blank or a
    // stray carriage return is a slip of the editor, never the file meant.
    std::string_view file = c.rest;
    while (!file.empty() && is_space(file.front())) file.remove_prefix(1);
    while (!file.empty() && is_space(file.back())) file.remove_suffix(1);
    if (file.empty()) return c.fail("'snap' needs a file name");
    // The system would read the name only up to a NUL byte: another file than the one named.
    if (file.find('\0') != std::string_view::npos)
        return c.fail("bad file name '" + printable(file) + "' (no file name holds a NUL byte)");
    c.add(ScriptCommand::Snap);
    c.out.cmds[c.out.n - 1].file = std::string(file);
    return true;
}

bool cmd_clock(const Ctx& c) {
    int64_t t = 0;
    if (!parse_int(c.words.w[0], 0, int64_t(1) << 40, t))
        return c.fail("bad time '" + c.arg(0) + "'");
    c.add(ScriptCommand::Clock, t);
    return true;
}

bool cmd_quit(const Ctx& c) {
    c.add(ScriptCommand::Quit);
    return true;
}

struct CommandEntry {
    const char* name;
    int args; // words after the name; -1: the rest of the line is one text
    bool (*parse)(const Ctx& c);
};

// The language, one entry per command (see script.h).
constexpr CommandEntry kCommands[] = {
    {"wait", 1, cmd_wait},           {"key", 1, cmd_key},
    {"press", 1, cmd_press_release}, {"release", 1, cmd_press_release},
    {"type", -1, cmd_type},          {"move", 2, cmd_move_click},
    {"click", 2, cmd_move_click},    {"motion", 2, cmd_motion},
    {"down", 1, cmd_down_up},        {"up", 1, cmd_down_up},
    {"snap", -1, cmd_snap},          {"clock", 1, cmd_clock},
    {"quit", 0, cmd_quit},
};

// Parses one line (without its line feed). A blank line or a comment gives no commands.
bool parse_line(std::string_view raw, int line, LineCommands& out, std::string& error) {
    out.n = 0;
    out.type_text = {};
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const size_t start = raw.find_first_not_of(" \t");
    if (start == std::string_view::npos || raw[start] == '#') return true;
    const std::string_view body = raw.substr(start);

    size_t at = 0;
    auto next_word = [&]() {
        while (at < body.size() && is_space(body[at])) ++at;
        const size_t from = at;
        while (at < body.size() && !is_space(body[at])) ++at;
        return body.substr(from, at - from);
    };
    const std::string_view name = next_word();
    const size_t after_name = at;
    Words words;
    for (std::string_view w = next_word(); !w.empty(); w = next_word()) {
        if (words.count < kMaxWords) words.w[words.count] = w;
        ++words.count;
    }
    std::string_view rest = body.substr(after_name);
    const size_t text_at = rest.find_first_not_of(" \t");
    rest = text_at == std::string_view::npos ? std::string_view() : rest.substr(text_at);

    auto fail = [&](const std::string& msg) {
        error = "line " + std::to_string(line) + ": " + msg;
        return false;
    };
    for (const CommandEntry& entry : kCommands) {
        if (name != entry.name) continue;
        if (entry.args >= 0 && words.count != size_t(entry.args))
            return fail("'" + std::string(name) + "' takes " + std::to_string(entry.args) +
                        " argument" + (entry.args == 1 ? "" : "s"));
        const Ctx c{line, name, words, rest, out, error};
        if (entry.parse(c)) return true;
        return fail(error);
    }
    return fail("unknown command '" + printable(name) + "'");
}

// Calls `each(line_text, line_number)` for every line of `text`; stops when it returns false.
template <class F> bool for_each_line(std::string_view text, F each) {
    int line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (!each(text.substr(pos, end - pos), ++line)) return false;
        pos = end + 1;
    }
    return true;
}

// Reads a whole script file. A folder, or anything that cannot be read, is refused with `why`.
// The longest script taken: hours of a recorded session are a few megabytes.
constexpr size_t kMaxScriptBytes = size_t(256) << 20;

bool read_script(const std::string& name, std::string& text, std::string& why) {
    const bool from_stdin = name == "-";
    const int fd = from_stdin ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "it is a folder";
        if (!from_stdin) ::close(fd);
        return false;
    }
    // A regular file longer than the limit is refused before anything is read or reserved (a
    // sparse file of a terabyte takes no disk and would ask for a terabyte of memory); a shorter
    // one is read into a buffer of its size; a pipe grows its buffer as it comes.
    const auto too_long = [&why] {
        why = "it is longer than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return false;
    };
    text.clear();
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        if (uint64_t(st.st_size) > kMaxScriptBytes) {
            if (!from_stdin) ::close(fd);
            return too_long();
        }
        text.reserve(size_t(st.st_size));
    }
    char chunk[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            // A device that never ends (/dev/zero, /dev/urandom) would be read until memory runs
            // out; no recorded session comes near this size.
            if (text.size() + size_t(n) > kMaxScriptBytes) {
                ok = too_long();
                break;
            }
            text.append(chunk, size_t(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            why = std::strerror(errno);
            ok = false;
            break;
        }
    }
    if (!from_stdin) ::close(fd);
    return ok;
}

} // namespace

int key_make_codes(const std::string& name, uint8_t codes[2]) {
    for (const NamedKey& k : kKeys)
        if (name == k.name) return scan_bytes(k.key, false, codes);
    return 0;
}

bool parse_script(std::string_view text, Script& out, std::string& error) {
    out.commands.clear();
    out.text.clear();
    LineCommands lc;
    return for_each_line(text, [&](std::string_view raw, int line) {
        if (!parse_line(raw, line, lc, error)) return false;
        for (int i = 0; i < lc.n; ++i) out.commands.push_back(std::move(lc.cmds[i]));
        for (const char ch : lc.type_text) {
            ScriptCommand cmds[6];
            const int n = expand_char(ch, line, cmds);
            for (int i = 0; i < n; ++i) out.commands.push_back(std::move(cmds[i]));
        }
        return true;
    });
}

bool load_script(std::string text, Script& out, std::string& error) {
    out.commands.clear();
    out.text.clear();
    LineCommands lc;
    if (!for_each_line(
            text, [&](std::string_view raw, int line) { return parse_line(raw, line, lc, error); }))
        return false;
    out.text = std::move(text);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading a script as it runs

bool ScriptReader::fill() {
    pending_n_ = pending_at_ = 0;
    const std::string_view text = script_->text;
    while (pending_n_ == 0) {
        if (!type_rest_.empty()) {
            pending_n_ = expand_char(type_rest_.front(), line_, pending_);
            type_rest_.remove_prefix(1);
            continue;
        }
        if (pos_ >= text.size()) return false;
        const size_t nl = text.find('\n', pos_);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        const std::string_view raw = text.substr(pos_, end - pos_);
        pos_ = end + 1;
        ++line_;
        LineCommands lc;
        std::string error;
        // The text was checked when it was loaded, so every line parses.
        if (!parse_line(raw, line_, lc, error)) return false;
        for (int i = 0; i < lc.n; ++i) pending_[i] = std::move(lc.cmds[i]);
        pending_n_ = lc.n;
        type_rest_ = lc.type_text;
    }
    return true;
}

const ScriptCommand* ScriptReader::peek() {
    if (done_) return nullptr;
    if (script_->text.empty()) {
        if (index_ < script_->commands.size()) return &script_->commands[index_];
        done_ = true;
        return nullptr;
    }
    if (pending_at_ < pending_n_) return &pending_[pending_at_];
    if (!fill()) {
        done_ = true;
        return nullptr;
    }
    return &pending_[pending_at_];
}

void ScriptReader::skip() {
    if (!peek()) return;
    if (script_->text.empty()) {
        ++index_;
    } else {
        ++pending_at_;
    }
}

void ScriptReader::finish() {
    done_ = true;
}

bool load_script_file(const std::string& name, Script& out, std::string& error) {
    std::string text, why;
    if (!read_script(name, text, why)) {
        error = "cannot read the script '" + printable(name) + "': " + why;
        return false;
    }
    if (!load_script(std::move(text), out, why)) {
        error = (name == "-" ? std::string("standard input") : printable(name)) + ": " + why;
        return false;
    }
    return true;
}

} // namespace zv::pc
