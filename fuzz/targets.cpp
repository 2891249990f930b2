// The fuzz targets (targets.h). Every run starts from the program's start state (reset_all) and
// builds the machine the way start-up does before the step under test: XMS driver, work buffers,
// the screen store, then the data file in the scratch folder as the data folder.
#include "targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app.h"
#include "buffers.h"
#include "buttons.h"
#include "files.h"
#include "grafik.h"
#include "headless.h"
#include "images.h"
#include "input_latch.h"
#include "keyb.h"
#include "main.h"
#include "menu.h"
#include "mouse.h"
#include "myobj.h"
#include "options.h"
#include "pc.h"
#include "pcx_snap.h"
#include "scan_codes.h"
#include "script.h"
#include "snapshot.h"
#include "stars.h"
#include "store.h"
#include "xms.h"

#ifndef ZV_FUZZ_DATA_DIR
#error "ZV_FUZZ_DATA_DIR names the folder of the shipped data files"
#endif

namespace zv::fuzz {

namespace {

std::string g_scratch;

void remove_scratch() {
    if (g_scratch.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}

// A property of the program that a run broke: reported like a crash, with the reason.
[[noreturn]] void broken(const char* what, const char* detail) {
    std::fprintf(stderr, "fuzz target: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    std::abort();
}

void write_file(const char* name, const uint8_t* data, size_t size) {
    const std::string path = std::string(scratch_dir()) + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) broken("cannot write the scratch file", path.c_str());
    if (size && std::fwrite(data, 1, size, f) != size) broken("short write", path.c_str());
    std::fclose(f);
}

// The machine as start-up leaves it just before the archive is read: XMS driver, mouse, work
// buffers and the screen store, with the scratch folder as the data folder.
void start_machine() {
    pc::config() = pc::Config{};
    pc::config().data_dir = scratch_dir();
    reset_all();
    if (!_xms_detect() || _init_mouse() == 0 || !_init_buffers()) broken("machine set-up", nullptr);
    _xms_h = _xms_alloc(256012);
    if (_xms_error != 0) broken("screen store", nullptr);
}

// A refused data file must say which file and what is wrong, in one line.
void check_refusal(const char* file) {
    const char* e = load_error();
    if (!e[0]) broken("a refused file gave no reason", file);
    if (std::strncmp(e, file, std::strlen(file)) != 0 && !std::strstr(e, file))
        broken("the reason does not name the file", e);
    if (std::strchr(e, '\n')) broken("the reason is more than one line", e);
}

uint32_t take_u32(const uint8_t* data, size_t size, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | (at + i < size ? data[at + i] : 0);
    return v;
}

// A few frames as the frame loop makes them: the store, the stars left out, the screens given,
// the pointer, the copy to video memory.
void frames(int n, void (*screen)()) {
    for (int i = 0; i < n; ++i) {
        _send_xms_virtual();
        if (screen) screen();
        _mouse_effect();
        _send_frame();
    }
}

// What shutdown gives back (pictures, screen store, archive). Without pictures no XMS block may
// be left then. (With pictures one may: a first picture of a whole bank or more leaves the bank
// opened before it empty, and no catalogue entry names it; the driver takes it back at exit.)
void release_for_fuzz(bool pictures = false) {
    _dealloc_myobj();
    _xms_dealloc(_xms_h);
    _close(_big_h);
    if (!pictures && pc::xms_blocks_in_use() != 0)
        broken("XMS blocks left after the release", nullptr);
    reset_all();
}

int on_script_error_count = 0;
void on_script_error(const std::string&) {
    ++on_script_error_count;
}

} // namespace

const char* scratch_dir() {
    if (g_scratch.empty()) {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string templ = std::string(base) + "/zelvora-fuzz-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) broken("cannot make the scratch folder", base);
        g_scratch = buf.data();
        std::atexit(remove_scratch);
        // Snapshots ("snap.pcx") go into the current folder.
        if (::chdir(g_scratch.c_str()) != 0) broken("cannot enter the scratch folder", base);
    }
    return g_scratch.c_str();
}

int archive(const uint8_t* data, size_t size) {
    write_file("data.vo", data, size);
    start_machine();
    if (!_load_myobj()) {
        check_refusal("data.vo");
        release_for_fuzz(true);
        return 0;
    }
    _load_background();
    if (_init_640x400() != 0) broken("video mode", nullptr);
    _set_palette(_master);
    // Every picture drawn whole, then half outside each edge.
    for (int i = 0; i < 53; ++i) {
        const int w = img_w(unsigned(i)), h = img_h(unsigned(i));
        _put_img(uint16_t(i), 0, 0);
        _put_img(uint16_t(i), int16_t(-w / 2), int16_t(-h / 2));
        _put_img(uint16_t(i), int16_t(640 - w / 2), int16_t(400 - h / 2));
    }
    _send_frame();
    release_for_fuzz(true);
    return 0;
}

int background(const uint8_t* data, size_t size) {
    if (size > 0 && (data[0] & 1)) {
        // The record as it is.
        write_file("data.vo", data + 1, size - 1);
    } else {
        // The short form (targets.h): the record built whole from its palettes and a pattern of
        // pixels, in the order the loader reads it.
        const uint8_t* in = size > 0 ? data + 1 : data;
        const size_t n = size > 0 ? size - 1 : 0;
        auto at = [&](size_t i) { return i < n ? in[i] : uint8_t(0); };
        std::vector<uint8_t> rec(768 + 256000 + 6 * 768);
        for (size_t i = 0; i < 768; ++i) rec[i] = at(i);
        const size_t pixels = n > kBackgroundPalettes ? n - kBackgroundPalettes : 0;
        for (size_t i = 0; i < 256000; ++i)
            rec[768 + i] = pixels ? in[kBackgroundPalettes + i % pixels] : uint8_t(0);
        for (size_t i = 0; i < 6 * 768; ++i) rec[768 + 256000 + i] = at(768 + i);
        write_file("data.vo", rec.data(), rec.size());
    }
    start_machine();
    _big_h = _reset("data.vo");
    if (_big_h == -1) broken("the scratch archive cannot be opened", nullptr);
    _cptr = 0;
    _load_background();
    if (_init_640x400() != 0) broken("video mode", nullptr);
    // The palettes as the screens use them: loaded whole and blended at a few levels.
    _set_palette(_master);
    for (unsigned char level : {0, 1, 32, 63, 64}) {
        _blend(0, 255, level);
        _blend_sec(0, 255, level);
        _blend_3(0, 255, level);
        _blend_4(0, 255, level);
        _blend_5(0, 192, level);
        _blend_6(0, 192, level);
    }
    frames(2, nullptr);
    release_for_fuzz();
    return 0;
}

int fonts(const uint8_t* data, size_t size) {
    write_file("fonts.dat", data, size);
    start_machine();
    if (!_init_fonts()) {
        check_refusal("fonts.dat");
        release_for_fuzz();
        return 0;
    }
    if (_init_640x400() != 0) broken("video mode", nullptr);
    static const char kAll[] =
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789,. kezelvoraan";
    for (int16_t x : {-32768, -700, -20, 0, 300, 630, 32767})
        for (int16_t y : {-32768, -16, 0, 200, 395, 32767}) _putstr(kAll, x, y);
    for (int c = 0; c < 255; ++c) _putchar(uint16_t(c), 10, 10, int16_t(c));
    _send_frame();
    release_for_fuzz();
    return 0;
}

int sphere(const uint8_t* data, size_t size) {
    write_file("sphere.dat", data, size);
    start_machine();
    if (_init_640x400() != 0) broken("video mode", nullptr);
    // As start-up reads it: one block of 800 points; a short file leaves the rest at 0.
    const int h = _reset("sphere.dat");
    if (h == -1) broken("the scratch sphere cannot be opened", nullptr);
    _blockread(h, _poly, sizeof _poly);
    _close(h);
    // Menu frames with the pointer where the bytes past the points put it, and every turn.
    fps = 80;
    const uint32_t where = take_u32(data, size, sizeof _poly);
    _mx = int16_t(where >> 16) % 640;
    _my = int16_t(where & 0xFFFF) % 400;
    frames(4, _environment_effect);
    for (int a = 0; a < 360; a += 37) {
        rotx = a;
        roty = 359 - a;
        rotz = (a * 7) % 360;
        drawpoly();
        for (int i = 0; i < 800; i += 97) {
            (void)gx(_poly[i]);
            (void)gy(_poly[i]);
        }
    }
    _send_frame();
    release_for_fuzz();
    return 0;
}

namespace {

// Start-up as the executable runs it (every facility and data file, the 640x400 mode, the first
// black frame, the stars, the pointer at the centre), without the splashes; then the frame loop
// as the program runs it, until the script ends, Esc or the frame budget. The shipped data must
// start.
void run_from_the_menu() {
    _init_keyb();
    _get_vesa_info();
    if (!_xms_detect() || _init_mouse() == 0 || !_init_buffers()) broken("machine set-up", nullptr);
    _xms_h = _xms_alloc(256012);
    if (_xms_error != 0) broken("screen store", nullptr);
    if (!_load_myobj() || !_init_fonts()) broken("the shipped data did not load", load_error());
    _load_background();
    const int h = _reset("sphere.dat");
    if (h == -1) broken("the shipped sphere did not load", nullptr);
    _blockread(h, _poly, sizeof _poly);
    _close(h);
    if (_init_640x400() != 0) broken("video mode", nullptr);
    _first_frame();
    fps = 80; // as the splashes leave it
    frame_state state;
    char oldsec = 0;
    int p = 0;
    do {
        _frame(state);
        if (_p60 == pc::key::f10.make) _snapshot();
        _send_frame();
        const char sec = static_cast<char>(getsec());
        if (sec != oldsec) {
            fps = p;
            p = 0;
            oldsec = sec;
        }
        p++;
        if (_p60 == pc::key::esc.make || pc::quit_requested()) _tamat = 1; // or the script's end
    } while (_tamat == 0);
    _fade_out();
    pc::bios_text_mode();
    _dealloc_myobj();
    _xms_dealloc(_xms_h);
    _close(_big_h);
    _keyb_clear();
}

} // namespace

int script(const uint8_t* data, size_t size) {
    // Read as --script reads a file: the whole file checked, then a line at a time as it runs.
    write_file("script.txt", data, size);
    pc::Script loaded;
    std::string error;
    const std::string path = std::string(scratch_dir()) + "/script.txt";
    if (!pc::load_script_file(path, loaded, error)) {
        if (error.find(path + ": line ") != 0)
            broken("a script error without its line", error.c_str());
        if (error.find('\n') != std::string::npos)
            broken("the error is more than one line", nullptr);
        return 0;
    }
    const bool at_menu = size >= sizeof kScriptAtMenu - 1 &&
                         std::memcmp(data, kScriptAtMenu, sizeof kScriptAtMenu - 1) == 0;

    pc::config() = pc::Config{};
    pc::config().data_dir = ZV_FUZZ_DATA_DIR;
    reset_all();
    pc::HeadlessBackend backend(std::move(loaded), 70);
    backend.set_error_handler(on_script_error);
    backend.capture_output(true);
    // A budget of frames that reaches well into any activity (entering one takes 128 frames,
    // a tutorial page's captions a few hundred); snapshots go to one file of the scratch folder.
    backend.stop_after(at_menu ? 1500 : 874 + 600);
    backend.redirect_snaps(std::string(scratch_dir()) + "/script.pcx");
    pc::set_backend(&backend);
    if (at_menu) {
        run_from_the_menu();
    } else {
        char arg0[] = "zelvora";
        char* argv[] = {arg0, nullptr};
        if (zelvora_main(1, argv) != 0)
            broken("the shipped data did not start", backend.captured().c_str());
    }
    pc::set_backend(nullptr);
    if (pc::xms_blocks_in_use() != 0) broken("XMS blocks left after the run", nullptr);
    reset_all();
    return 0;
}

namespace {

// A command line from the input: the program's name, then the input cut at NUL bytes.
struct CommandLine {
    std::vector<std::string> args{"zelvora"};
    std::vector<const char*> argv;
    CommandLine(const uint8_t* data, size_t size) {
        std::string cur;
        for (size_t i = 0; i < size && args.size() < 64; ++i) {
            if (data[i] == 0) {
                args.push_back(cur);
                cur.clear();
            } else {
                cur.push_back(char(data[i]));
            }
        }
        if (!cur.empty() && args.size() < 64) args.push_back(cur);
        for (const std::string& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
    }
    int argc() const { return int(args.size()); }
};

// Parses the command line; false when it is refused, which must come with a one-line reason.
bool parse(const CommandLine& cl, pc::Options& opt) {
    std::string error;
    if (pc::parse_options(cl.argc(), cl.argv.data(), opt, error)) return true;
    if (error.empty()) broken("a refused command line gave no reason", nullptr);
    if (error.find_first_of("\n\r") != std::string::npos)
        broken("the reason is more than one line", error.c_str());
    return false;
}

} // namespace

int options(const uint8_t* data, size_t size) {
    const CommandLine cl(data, size);
    pc::Options opt;
    if (!parse(cl, opt)) return 0;
    if (opt.help && std::strlen(pc::usage_text()) == 0) broken("empty --help", nullptr);
    // What the program's own main makes of its first argument: the 640x480 switch.
    if (!opt.program_args.empty() && opt.program_args[0] != "zelvora")
        broken("the program's name is not its first argument", opt.program_args[0].c_str());
    return 0;
}

int startup(const uint8_t* data, size_t size) {
    const CommandLine cl(data, size);
    pc::Options opt;
    if (!parse(cl, opt) || opt.help || opt.version) return 0;

    // The machine the options describe, started as far as the Enter prompt (an empty script
    // ends the run there), with the program's own arguments.
    pc::config() = opt.machine;
    pc::config().data_dir = ZV_FUZZ_DATA_DIR;
    reset_all();
    pc::HeadlessBackend backend(pc::Script{}, opt.fps);
    backend.set_error_handler(on_script_error);
    backend.capture_output(true);
    pc::set_backend(&backend);
    std::vector<char*> pargs;
    for (std::string& a : opt.program_args) pargs.push_back(a.data());
    pargs.push_back(nullptr);
    const int result = zelvora_main(int(pargs.size() - 1), pargs.data());
    pc::set_backend(nullptr);
    if (result != 0 && result != -1) broken("start-up ended with an unknown result", nullptr);
    // Whatever the machine lacked, everything start-up took is given back.
    if (pc::xms_blocks_in_use() != 0) broken("XMS blocks left after start-up ended", nullptr);
    pc::config() = pc::Config{};
    reset_all();
    return 0;
}

namespace {

// The latch's promises, checked against what was given. Key events are given whole (a byte, or
// the 0xE0 prefix and a byte) and numbered; the machine side records what it receives and when.
struct LatchCheck : pc::InputSink {
    struct KeyEvent {
        uint8_t b[2];
        int n;
    };
    std::vector<KeyEvent> given_keys;
    std::vector<uint8_t> got; // key bytes as delivered
    std::vector<long> got_at; // the delivery round of each
    long round = 0;           // frames and polls so far
    bool polled_since_key = false;
    long last_key_round = -100, last_button_round = -100;
    long dx = 0, dy = 0, gx = 0, gy = 0; // motion delivered and given
    long moved = 0; // all motion given, both axes, as distance: while it stays below the
                    // latch's bound of a million on a merged move, no move can be clamped
    uint16_t last_buttons = 0, given_buttons = 0;

    void key_byte(uint8_t b) override {
        if (b != 0xE0) {
            // A byte stays the last one for two frames before the next is given, unless a
            // polling loop has looked at it since.
            if (!polled_since_key && round - last_key_round < pc::InputLatch::kKeyFrames &&
                last_key_round >= 0)
                broken("a key byte was replaced before its two frames", nullptr);
            last_key_round = round;
            polled_since_key = false;
        }
        got.push_back(b);
        got_at.push_back(round);
    }
    void mouse_motion(int x, int y) override {
        dx += x;
        dy += y;
    }
    void mouse_buttons(uint16_t b) override {
        if (round == last_button_round) broken("two button changes in one frame", nullptr);
        last_button_round = round;
        last_buttons = b;
    }
};

} // namespace

int latch(const uint8_t* data, size_t size) {
    pc::InputLatch latch;
    LatchCheck c;
    bool cleared = false;
    size_t i = 0;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        const uint8_t op = next();
        switch (op % 8) {
        case 0:
        case 1: { // a key event, or its repeat (op 1)
            const uint8_t b0 = next();
            const bool extended = b0 & 0x80;
            uint8_t code = next();
            if (code == 0xE0) code = 0x48;
            LatchCheck::KeyEvent e{{0, 0}, 0};
            if (extended) e.b[e.n++] = 0xE0;
            e.b[e.n++] = code;
            for (int k = 0; k < e.n; ++k) latch.key_byte(e.b[k], op % 8 == 1);
            c.given_keys.push_back(e);
            break;
        }
        case 2:
        case 3: { // motion
            const int x = int8_t(next()) * (op & 0x10 ? 1000 : 1);
            const int y = int8_t(next()) * (op & 0x20 ? 1000 : 1);
            latch.mouse_motion(x, y);
            c.gx += x;
            c.gy += y;
            c.moved += std::abs(x) + std::abs(y);
            break;
        }
        case 4: // buttons
            c.given_buttons = uint16_t(next() & 7);
            latch.mouse_buttons(c.given_buttons);
            break;
        case 5:
        case 6: // a frame, or a poll of a polling loop
            ++c.round;
            if (op % 8 == 5) {
                latch.frame(c);
            } else {
                c.polled_since_key = true;
                latch.poll(c);
            }
            break;
        case 7: // the window lost the keyboard: rarely
            if (next() == 0x5A) {
                latch.clear();
                cleared = true;
                c.polled_since_key = true; // nothing is held after a clear
            }
            break;
        }
    }
    // Whatever waits is delivered in the frames that follow.
    for (int k = 0; k < 4 * pc::InputLatch::kCapacity + 4; ++k) {
        ++c.round;
        latch.frame(c);
    }
    if (latch.keys_waiting() || latch.mouse_waiting()) broken("input left waiting", nullptr);
    // The key bytes delivered are whole events, in the order given, none invented: each prefix
    // comes in the same round as its byte, and the events are a subsequence of those given
    // (repeats and the oldest of a full queue may be left out).
    size_t g = 0;
    for (size_t k = 0; k < c.got.size();) {
        uint8_t ev[2];
        int n = 0;
        ev[n++] = c.got[k];
        if (c.got[k] == 0xE0) {
            if (k + 1 == c.got.size() || c.got[k + 1] == 0xE0 || c.got_at[k + 1] != c.got_at[k])
                broken("an extended key's prefix came without its byte", nullptr);
            ev[n++] = c.got[k + 1];
        }
        k += size_t(n);
        while (g < c.given_keys.size() &&
               !(c.given_keys[g].n == n && c.given_keys[g].b[0] == ev[0] &&
                 (n == 1 || c.given_keys[g].b[1] == ev[1])))
            ++g;
        if (g == c.given_keys.size())
            broken("a key event was delivered that was not given, or out of order", nullptr);
        ++g;
    }
    if (!cleared) {
        if (c.moved <= 1000000 && (c.dx != c.gx || c.dy != c.gy))
            broken("pointer motion was lost", nullptr);
        if (c.last_buttons != c.given_buttons) broken("the buttons end in another state", nullptr);
    }
    return 0;
}

namespace {

// A reader of the PCX the writers make, written from the format: header, run-length lines of
// `bpl` bytes, the marker 12, 768 palette bytes.
bool read_back(const std::string& path, int& w, int& h, std::vector<uint8_t>& px,
               uint8_t pal[768]) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> d;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    if (d.size() < 128 + 769 || d[0] != 10 || d[2] != 1 || d[3] != 8 || d[65] != 1) return false;
    auto u16 = [&](size_t at) { return unsigned(d[at]) | unsigned(d[at + 1]) << 8; };
    w = int(u16(8)) + 1;
    h = int(u16(10)) + 1;
    const unsigned bpl = u16(66);
    if (u16(4) != 0 || u16(6) != 0 || bpl < unsigned(w) || d[d.size() - 769] != 12) return false;
    px.assign(size_t(w) * size_t(h), 0);
    size_t at = 128;
    const size_t end = d.size() - 769;
    for (int y = 0; y < h; ++y) {
        unsigned x = 0;
        while (x < bpl) {
            if (at >= end) return false;
            unsigned run = 1;
            uint8_t v = d[at++];
            if ((v & 0xC0) == 0xC0) {
                run = v & 0x3F;
                if (at >= end) return false;
                v = d[at++];
            }
            if (x + run > bpl) return false; // a run across the line's end
            for (unsigned k = 0; k < run; ++k, ++x)
                if (x < unsigned(w)) px[size_t(y) * size_t(w) + x] = v;
        }
    }
    if (at != end) return false;
    std::memcpy(pal, d.data() + end + 1, 768);
    return true;
}

} // namespace

int snapshots(const uint8_t* data, size_t size) {
    size_t i = 0;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    const uint8_t mode = next();
    uint8_t dac[256][3];
    for (auto& e : dac)
        for (uint8_t& k : e) k = next();
    const std::string out = std::string(scratch_dir()) + "/writer.pcx";
    std::remove(out.c_str());
    if (mode & 1) {
        // The script's writer, at a size from the input: the small sizes a test would use, or
        // any 16-bit width (a picture one row high) up to and past what the header can hold.
        int w = 1 + next() % 96, h = 1 + next() % 64;
        if (mode & 2) {
            w = int(next()) | int(next()) << 8 | (mode & 4 ? 0x10000 : 0);
            h = 1;
        }
        std::vector<uint8_t> px(size_t(std::max(w, 1)) * size_t(h));
        const size_t from = i;
        for (size_t k = 0; k < px.size(); ++k)
            px[k] = from < size ? data[from + k % (size - from)] : uint8_t(k);
        errno = 0;
        const bool ok = pc::write_snapshot_pcx(out, px.data(), w, h, dac);
        if (w < 1 || w > pc::kMaxSnapshotWidth) {
            if (ok) broken("a width the header cannot hold was written", nullptr);
            if (::access(out.c_str(), F_OK) == 0) broken("a refused picture left a file", nullptr);
            return 0;
        }
        if (!ok) broken("a picture could not be written", std::strerror(errno));
        int rw = 0, rh = 0;
        std::vector<uint8_t> back;
        uint8_t pal[768];
        if (!read_back(out, rw, rh, back, pal)) broken("the picture does not read back", nullptr);
        if (rw != w || rh != h || back != px) broken("the picture reads back different", nullptr);
        for (int k = 0; k < 768; ++k)
            if (pal[k] != uint8_t((dac[k / 3][k % 3] & 0x3F) << 2))
                broken("the palette reads back different", nullptr);
        return 0;
    }
    // F10's snapshot of the virtual screen, with the colour table the display holds.
    pc::config() = pc::Config{};
    reset_all();
    if (_init_640x400() != 0) broken("video mode", nullptr);
    std::vector<uint8_t> screen(256000);
    const size_t from = i;
    for (size_t k = 0; k < screen.size(); ++k)
        screen[k] = from < size ? data[from + k % (size - from)] : uint8_t(k * 7);
    size_t at = 0;
    for (int b = 0; b < 4; ++b) {
        std::memcpy(_bk[b].bk, screen.data() + at, kBankSize[b]);
        at += kBankSize[b];
    }
    palette_t p;
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 3; ++c) p[k][c] = uint8_t(dac[k][c] & 0x3F);
    _set_palette(p);
    std::remove((std::string(scratch_dir()) + "/snap.pcx").c_str());
    _snapshot();
    int rw = 0, rh = 0;
    std::vector<uint8_t> back;
    uint8_t pal[768];
    if (!read_back(std::string(scratch_dir()) + "/snap.pcx", rw, rh, back, pal))
        broken("the snapshot does not read back", nullptr);
    if (rw != 640 || rh != 400 || back != screen)
        broken("the snapshot reads back different", nullptr);
    for (int k = 0; k < 768; ++k)
        if (pal[k] != uint8_t(p[k / 3][k % 3] << 2)) broken("the snapshot's palette", nullptr);
    reset_all();
    return 0;
}

} // namespace zv::fuzz
