// The machine every fuzz target starts from, the scratch folder and the checks they share
// (target_machine.h).
#include "target_machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "buffers.h"
#include "files.h"
#include "images.h"
#include "main.h"
#include "menu.h"
#include "mouse.h"
#include "script.h"
#include "store.h"
#include "xms.h"

#include "targets.h"

namespace zv::fuzz {

namespace {

// Empty until the first scratch_dir() call and not changed after that, so the pointer handed out
// stays valid.
std::string g_scratch;

void remove_scratch() {
    if (g_scratch.empty()) return;
    // The error_code overload reports failure without throwing, since an exception leaving an
    // atexit handler would end in std::terminate.
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}

} // namespace

void broken(const char* what, const char* detail) {
    std::fprintf(stderr, "fuzz target: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    // abort() runs no atexit handlers, so remove_scratch is skipped and the folder stays behind
    // with the files of the failing run.
    std::abort();
}

void write_file(const char* name, const uint8_t* data, size_t size) {
    const std::string path = std::string(scratch_dir()) + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) broken("cannot write the scratch file", path.c_str());
    // An empty input skips fwrite but still leaves an empty file, because "wb" has already created
    // or truncated it.
    if (size && std::fwrite(data, 1, size, f) != size) broken("short write", path.c_str());
    std::fclose(f);
}

void start_machine() {
    pc::config() = pc::Config{};
    pc::config().data_dir = scratch_dir();
    reset_all();
    if (!_xms_detect() || _init_mouse() == 0 || !_init_buffers()) broken("machine set-up", nullptr);
    _xms_h = _xms_alloc(256012);
    if (_xms_error != 0) broken("screen store", nullptr);
}

void check_refusal(const char* file) {
    const char* e = load_error();
    if (!e[0]) broken("a refused file gave no reason", file);
    if (std::strncmp(e, file, std::strlen(file)) != 0 && !std::strstr(e, file))
        broken("the reason does not name the file", e);
    if (std::strchr(e, '\n')) broken("the reason is more than one line", e);
}

uint32_t take_u32(const uint8_t* data, size_t size, size_t at) {
    uint32_t v = 0;
    // Missing bytes shift in as zeros: with size 6 and at 4, the bytes 0x12 0x34 give 0x12340000.
    for (size_t i = 0; i < 4; ++i) v = v << 8 | (at + i < size ? data[at + i] : 0);
    return v;
}

void frames(int n, void (*screen)()) {
    for (int i = 0; i < n; ++i) {
        _send_xms_virtual();
        if (screen) screen();
        _mouse_effect();
        _send_frame();
    }
}

void release_for_fuzz(bool pictures) {
    _dealloc_myobj();
    _xms_dealloc(_xms_h);
    _close(_big_h);
    // Counted before reset_all, which returns the program to its start state and could hide a
    // leaked block.
    if (!pictures && pc::xms_blocks_in_use() != 0)
        broken("XMS blocks left after the release", nullptr);
    reset_all();
}

const char* scratch_dir() {
    if (g_scratch.empty()) {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string templ = std::string(base) + "/zelvora-fuzz-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable copy ending in NUL.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) broken("cannot make the scratch folder", base);
        g_scratch = buf.data();
        // Registered once, after g_scratch was constructed, so the handler runs before that string
        // is destroyed.
        std::atexit(remove_scratch);
        // Snapshots ("snap.pcx") go into the current folder.
        if (::chdir(g_scratch.c_str()) != 0) broken("cannot enter the scratch folder", base);
    }
    return g_scratch.c_str();
}

} // namespace zv::fuzz
