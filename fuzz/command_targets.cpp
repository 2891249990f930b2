// The fuzz targets of what the learner or a teacher types (targets.h): a script file run by the
// headless runner, the command line, and start-up on the machine a command line describes.
#include "targets.h"

#include <cstring>
#include <string>
#include <vector>

#include "buffers.h"
#include "files.h"
#include "headless.h"
#include "images.h"
#include "keyb.h"
#include "main.h"
#include "menu.h"
#include "mouse.h"
#include "options.h"
#include "scan_codes.h"
#include "snapshot.h"
#include "store.h"
#include "xms.h"

#include "target_machine.h"

#ifndef ZV_FUZZ_DATA_DIR
#error "ZV_FUZZ_DATA_DIR names the folder of the shipped data files"
#endif

namespace zv::fuzz {

namespace {

int on_script_error_count = 0;
void on_script_error(const std::string&) {
    ++on_script_error_count;
}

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

} // namespace zv::fuzz
