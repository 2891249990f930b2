// The fuzz targets (targets.h). Every run starts from the program's start state (reset_all) and
// builds the machine the way start-up does before the step under test: XMS driver, work buffers,
// the screen store, then the data file in the scratch folder as the data folder.
#include "targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "buffers.h"
#include "files.h"
#include "grafik.h"
#include "images.h"
#include "mouse.h"
#include "myobj.h"
#include "platform/headless.h"
#include "platform/options.h"
#include "platform/pc.h"
#include "platform/script.h"
#include "xms.h"
#include "zelvora/app.h"
#include "zelvora/main.h"
#include "zelvora/menu.h"
#include "zelvora/store.h"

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
    write_file("data.vo", data, size);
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

int script(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    pc::Script parsed;
    std::string error;
    if (!pc::parse_script(text, parsed, error)) {
        if (error.compare(0, 5, "line ") != 0)
            broken("a script error without its line", error.c_str());
        return 0;
    }
    // The run is kept short: its waits are cut to a budget of frames that reaches the menu (the
    // two splashes take 874 frames), and what comes after is dropped. Snapshots go to one file
    // of the scratch folder, whatever name the script gives.
    constexpr int64_t kFrameBudget = 1200;
    int64_t frames_left = kFrameBudget;
    std::vector<pc::ScriptCommand> kept;
    for (pc::ScriptCommand c : parsed.commands) {
        if (c.op == pc::ScriptCommand::Wait) {
            if (frames_left <= 0) break;
            if (c.a > frames_left) c.a = frames_left;
            frames_left -= c.a;
        }
        if (c.op == pc::ScriptCommand::Snap) c.file = std::string(scratch_dir()) + "/script.pcx";
        kept.push_back(std::move(c));
    }
    parsed.commands = std::move(kept);

    pc::config() = pc::Config{};
    pc::config().data_dir = ZV_FUZZ_DATA_DIR;
    reset_all();
    pc::HeadlessBackend backend(std::move(parsed), 70);
    backend.set_error_handler(on_script_error);
    backend.capture_output(true);
    pc::set_backend(&backend);
    char arg0[] = "zelvora";
    char* argv[] = {arg0, nullptr};
    const int result = zelvora_main(1, argv);
    pc::set_backend(nullptr);
    if (result != 0) broken("the shipped data did not start", backend.captured().c_str());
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

} // namespace zv::fuzz
