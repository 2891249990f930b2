// The emulated PC: memory, video BIOS, VGA colour table, keyboard controller, mouse and XMS
// drivers, DOS files and clock, the text console. See pc.h for the shape of each service.
#include "pc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "backend.h"
#include "signals.h"

#ifndef ZV_INSTALLED_DATA_DIR
#define ZV_INSTALLED_DATA_DIR "/usr/local/share/zelvora"
#endif

namespace zv::pc {

namespace {

// ---------------------------------------------------------------------------------------------
// The default backend: silent, never waits, a clock that starts at 2000-01-01 00:00:00 UTC and
// advances 1/70 second per presented frame. Unit tests run the machine through it.
class SilentBackend final : public Backend {
  public:
    void present(const Screen&) override { ++presents_; }
    void refresh(const Screen&) override {}
    void delay(const Screen&, unsigned) override {}
    void idle(const Screen&) override {}
    int64_t clock_us() override { return kStart * 1000000 + presents_ * 1000000 / 70; }
    void console_output(std::string_view) override {}
    bool quit() override { return false; }
    void restart() { presents_ = 0; }

  private:
    static constexpr int64_t kStart = 946684800; // 2000-01-01 00:00:00 UTC
    int64_t presents_ = 0;
};

SilentBackend g_silent;
Backend* g_backend = &g_silent;
Config g_config;

// ---------------------------------------------------------------------------------------------
// Far heap. Blocks are laid out in paragraphs (16 bytes) the way DOS would lay them out in
// conventional memory, so each block starts at offset 0 of a segment of its own; the segment
// range of the video memory (A000..AFFF) is skipped.
constexpr uint32_t kFirstSegment = 0x0800;
constexpr uint32_t kVideoSegment = 0xA000;

struct FarBlock {
    uint16_t segment;
    uint32_t size;
    std::unique_ptr<uint8_t[]> bytes;
};

struct XmsBlock {
    bool used = false;
    uint32_t kb = 0;
    std::vector<uint8_t> bytes;
};

// The program's picture: 640 x 400 pixels. The 640x400 mode shows it as the whole display; the
// 640x480 mode has 40 black rows above and below it. The mouse driver keeps its cursor on the
// picture and, when reset, puts it at the centre, where the program starts its own pointer.
constexpr int kPictureWidth = 640, kPictureRows = 400;
constexpr int kPointerStartX = 320, kPointerStartY = 200;

constexpr int kMaxXmsHandles = 1024;
constexpr int kFirstDosHandle = 5; // 0..4 are the standard devices under DOS
constexpr int kMaxDosHandles = 32;

// The XMS driver's entry point as int 2Fh AX=4310h reports it.
constexpr uint16_t kXmsEntrySeg = 0xC800, kXmsEntryOff = 0x0010;

struct Machine {
    // far heap
    std::vector<FarBlock> blocks;
    std::array<int16_t, 65536> seg_block{}; // segment -> index + 1 into blocks, 0 = none
    uint32_t next_segment = kFirstSegment;
    uint32_t heap_used = 0; // bytes taken from the budget (whole paragraphs)

    // video
    std::array<uint8_t, kVideoMemorySize> vram{};
    uint16_t mode = 3;
    uint16_t window = 0;

    // VGA colour table
    uint8_t dac[256][3] = {};
    uint8_t dac_read = 0, dac_write = 0;
    int dac_read_sub = 0, dac_write_sub = 0;
    uint8_t dac_pending[3] = {};
    uint8_t dac_state = 0; // port 0x3C7 read: 0 = last index set was for writing, 3 = reading

    // keyboard controller and interrupt controller
    uint8_t port60 = 0;
    uint8_t port61 = 0x30; // speaker off, refresh toggling bits as a PC usually reads them
    std::array<Isr, 256> vectors{};

    // mouse driver
    int32_t mickeys_x = 0, mickeys_y = 0;
    uint16_t buttons = 0;
    int32_t mouse_x = kPointerStartX, mouse_y = kPointerStartY; // the driver's own cursor

    // XMS
    std::vector<XmsBlock> xms; // handle h is xms[h - 1]
    uint32_t xms_used_kb = 0;

    // DOS files
    std::array<std::FILE*, kMaxDosHandles> files{};
    std::array<bool, kMaxDosHandles> writable{};

    // text console
    std::array<uint16_t, 80 * 25> text{};
    int cur_x = 0, cur_y = 0;

    bool quit = false;
    bool line_open = false; // the console's last byte was not a line break
};

Machine& m() {
    static Machine* machine = [] {
        auto* mm = new Machine();
        mm->text.fill(0x0720);
        return mm;
    }();
    return *machine;
}

Screen make_screen() {
    Machine& mc = m();
    Screen s{};
    s.mode = mc.mode;
    s.vram = mc.vram.data();
    s.width = kPictureWidth;
    s.height = mc.mode == 0x101 ? 480 : kPictureRows;
    s.frame_rows = kPictureRows;
    s.frame_top = (s.height - kPictureRows) / 2;
    s.pointer_x = kPointerStartX;
    s.pointer_y = kPointerStartY;
    s.dac = mc.dac;
    s.text = mc.text.data();
    s.cursor_x = mc.cur_x;
    s.cursor_y = mc.cur_y;
    return s;
}

} // namespace

Config& config() {
    return g_config;
}

Backend& backend() {
    return *g_backend;
}
void set_backend(Backend* b) {
    g_backend = b ? b : &g_silent;
}

void write_console(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

void write_diagnostic(std::string_view s) {
    std::fflush(stdout);
    std::fwrite(s.data(), 1, s.size(), stderr);
}

void reset() {
    Machine& mc = m();
    for (auto& f : mc.files)
        if (f) std::fclose(f);
    mc.~Machine();
    new (&mc) Machine();
    mc.text.fill(0x0720);
    g_silent.restart();
}

// ---------------------------------------------------------------------------------------------
// Far heap

void* farcalloc(uint32_t size) {
    Machine& mc = m();
    if (size == 0 || size > 65536) return nullptr;
    const uint32_t paragraphs = (size + 15) / 16;
    const uint32_t bytes = paragraphs * 16;
    const uint64_t budget = uint64_t(g_config.far_heap_kb) * 1024;
    if (mc.heap_used + uint64_t(bytes) > budget) return nullptr;
    uint32_t seg = mc.next_segment;
    if (seg < kVideoSegment + 0x1000 && seg + paragraphs > kVideoSegment)
        seg = kVideoSegment + 0x1000;
    if (seg + paragraphs > 0x10000) return nullptr; // the 1 MiB real-mode address space is full
    if (mc.blocks.size() >= 32767) return nullptr;
    FarBlock b{uint16_t(seg), size, std::make_unique<uint8_t[]>(size)}; // value-initialised: zeros
    uint8_t* p = b.bytes.get();
    mc.blocks.push_back(std::move(b));
    mc.seg_block[seg] = int16_t(mc.blocks.size());
    mc.next_segment = seg + paragraphs;
    mc.heap_used += bytes;
    return p;
}

uint32_t farcoreleft() {
    const uint64_t budget = uint64_t(g_config.far_heap_kb) * 1024;
    const uint64_t used = m().heap_used;
    return used >= budget ? 0 : uint32_t(budget - used);
}

uint32_t far_address(const void* block) {
    const auto* p = static_cast<const uint8_t*>(block);
    for (const FarBlock& b : m().blocks) {
        const uint8_t* base = b.bytes.get();
        if (p >= base && p < base + b.size) return (uint32_t(b.segment) << 16) | uint32_t(p - base);
    }
    return 0;
}

uint8_t* far_ptr(uint32_t addr, uint32_t len) {
    Machine& mc = m();
    const uint32_t seg = addr >> 16, off = addr & 0xFFFF;
    if (seg == kVideoSegment) {
        if (uint64_t(off) + len > 65536) return nullptr;
        const uint64_t at = uint64_t(mc.window) * 65536 + off;
        if (at + len > kVideoMemorySize) return nullptr;
        return mc.vram.data() + at;
    }
    const int idx = mc.seg_block[seg];
    if (idx == 0) return nullptr;
    FarBlock& b = mc.blocks[size_t(idx - 1)];
    if (uint64_t(off) + len > b.size) return nullptr;
    return b.bytes.get() + off;
}

// ---------------------------------------------------------------------------------------------
// Video BIOS

void vesa_get_info(uint8_t* block256) {
    if (!g_config.vesa_present || !block256) return;
    std::memset(block256, 0, 256);
    std::memcpy(block256, g_config.vesa_signature, 4);
    block256[4] = g_config.vesa_minor;
    block256[5] = g_config.vesa_major;
    // Total memory in 64 KiB units (offset 18), as every VESA BIOS reports it.
    block256[18] = uint8_t(kVideoMemorySize / 65536);
    block256[19] = 0;
}

void vesa_set_mode(uint16_t mode) {
    Machine& mc = m();
    if (!g_config.vesa_present) return;
    const uint16_t number = mode & 0x1FF; // bit 15 (keep memory) is never set by the program
    if (number != 0x100 && number != 0x101) return;
    mc.mode = number;
    mc.window = 0;
    if (!(mode & 0x8000)) mc.vram.fill(0);
    g_backend->refresh(make_screen());
}

void vesa_set_window(uint16_t pos) {
    if (!g_config.vesa_present) return;
    m().window = pos;
}

void bios_text_mode() {
    Machine& mc = m();
    mc.mode = 3;
    mc.text.fill(0x0720);
    mc.cur_x = mc.cur_y = 0;
    g_backend->refresh(make_screen());
}

uint16_t video_mode() {
    return m().mode;
}
const uint8_t* video_memory() {
    return m().vram.data();
}

void vertical_retrace() {
    g_backend->present(make_screen());
}

// ---------------------------------------------------------------------------------------------
// Ports

uint8_t inp(uint16_t port) {
    Machine& mc = m();
    switch (port) {
    case 0x60:
        return mc.port60;
    case 0x61:
        return mc.port61;
    case 0x3C7:
        return mc.dac_state;
    case 0x3C8:
        return mc.dac_write;
    case 0x3C9: {
        const uint8_t v = mc.dac[mc.dac_read][mc.dac_read_sub];
        if (++mc.dac_read_sub == 3) {
            mc.dac_read_sub = 0;
            ++mc.dac_read; // wraps at 256
        }
        return v;
    }
    default:
        return 0xFF; // nothing answers on an unused port
    }
}

void outp(uint16_t port, uint8_t value) {
    Machine& mc = m();
    switch (port) {
    case 0x61:
        mc.port61 = value;
        break;
    case 0x20:
        break; // end of interrupt: no interrupt is ever pending
    case 0x3C7:
        mc.dac_read = value;
        mc.dac_read_sub = 0;
        mc.dac_state = 3;
        break;
    case 0x3C8:
        mc.dac_write = value;
        mc.dac_write_sub = 0;
        mc.dac_state = 0;
        break;
    case 0x3C9:
        // The DAC keeps 6 bits per component and takes an entry once all three have arrived.
        mc.dac_pending[mc.dac_write_sub] = value & 0x3F;
        if (++mc.dac_write_sub == 3) {
            std::memcpy(mc.dac[mc.dac_write], mc.dac_pending, 3);
            mc.dac_write_sub = 0;
            ++mc.dac_write;
        }
        break;
    default:
        break;
    }
}

const uint8_t (*dac())[3] {
    return m().dac;
}

// ---------------------------------------------------------------------------------------------
// Interrupts and the keyboard

Isr getvect(int n) {
    return n >= 0 && n < 256 ? m().vectors[size_t(n)] : nullptr;
}

void setvect(int n, Isr handler) {
    if (n >= 0 && n < 256) m().vectors[size_t(n)] = handler;
}

void keyboard_byte(uint8_t scancode) {
    Machine& mc = m();
    mc.port60 = scancode;
    // Without a hooked interrupt 9 the byte goes to the BIOS, whose key buffer the program
    // never reads.
    if (Isr isr = mc.vectors[9]) isr();
}

// ---------------------------------------------------------------------------------------------
// Mouse driver

namespace {
int16_t take_counter(int32_t& c) {
    const int32_t v = c < -32768 ? -32768 : c > 32767 ? 32767 : c;
    c = 0;
    return int16_t(v);
}
} // namespace

void int33(MouseRegs& r) {
    Machine& mc = m();
    if (!g_config.mouse_present) return; // the vector points at an IRET: nothing changes
    switch (r.ax) {
    case 0x0000:
        r.ax = 0xFFFF;
        r.bx = 3; // three buttons
        mc.mickeys_x = mc.mickeys_y = 0;
        mc.mouse_x = kPointerStartX;
        mc.mouse_y = kPointerStartY;
        break;
    case 0x0003:
        g_backend->pump();
        r.bx = mc.buttons;
        r.cx = uint16_t(mc.mouse_x);
        r.dx = uint16_t(mc.mouse_y);
        break;
    case 0x000B:
        g_backend->pump();
        r.cx = uint16_t(take_counter(mc.mickeys_x));
        r.dx = uint16_t(take_counter(mc.mickeys_y));
        break;
    default:
        break;
    }
}

void mouse_motion(int dx, int dy) {
    Machine& mc = m();
    auto add = [](int32_t& c, int d) {
        const int64_t v = int64_t(c) + d;
        c = int32_t(v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : v);
    };
    add(mc.mickeys_x, dx);
    add(mc.mickeys_y, dy);
    mc.mouse_x = std::clamp(mc.mouse_x + std::clamp(dx, -1000, 1000), 0, kPictureWidth - 1);
    mc.mouse_y = std::clamp(mc.mouse_y + std::clamp(dy, -1000, 1000), 0, kPictureRows - 1);
}

void mouse_buttons(uint16_t buttons) {
    m().buttons = buttons & 7;
}

void request_quit() {
    m().quit = true;
}
bool quit_requested() {
    return m().quit || g_backend->quit() || quit_signal() != 0;
}

// ---------------------------------------------------------------------------------------------
// XMS driver

namespace {

// XMS 3.0 error codes.
constexpr uint8_t kErrNotImplemented = 0x80;
constexpr uint8_t kErrNoMemory = 0xA0;
constexpr uint8_t kErrNoHandles = 0xA1;
constexpr uint8_t kErrBadHandle = 0xA2;
constexpr uint8_t kErrBadSrcHandle = 0xA3;
constexpr uint8_t kErrBadSrcOffset = 0xA4;
constexpr uint8_t kErrBadDstHandle = 0xA5;
constexpr uint8_t kErrBadDstOffset = 0xA6;
constexpr uint8_t kErrBadLength = 0xA7;

XmsBlock* xms_lookup(uint16_t h) {
    auto& v = m().xms;
    if (h == 0 || h > v.size() || !v[h - 1].used) return nullptr;
    return &v[h - 1];
}

void fail(XmsRegs& r, uint8_t code) {
    r.ax = 0;
    r.bx = uint16_t((r.bx & 0xFF00) | code);
}

void succeed(XmsRegs& r) {
    r.ax = 1;
    r.bx = uint16_t(r.bx & 0xFF00);
}

// One side of a move: a host pointer to `len` bytes, or the error code that says why not.
uint8_t* move_side(uint16_t handle, uint32_t offset, uint32_t len, bool source, uint8_t& err) {
    if (handle == 0) {
        // A real-mode segment:offset: it must designate a far block or the video window.
        if (!far_ptr(offset, 0)) {
            err = source ? kErrBadSrcOffset : kErrBadDstOffset;
            return nullptr;
        }
        uint8_t* p = far_ptr(offset, len);
        if (!p) err = kErrBadLength;
        return p;
    }
    XmsBlock* b = xms_lookup(handle);
    if (!b) {
        err = source ? kErrBadSrcHandle : kErrBadDstHandle;
        return nullptr;
    }
    if (offset > b->bytes.size()) {
        err = source ? kErrBadSrcOffset : kErrBadDstOffset;
        return nullptr;
    }
    if (uint64_t(offset) + len > b->bytes.size()) {
        err = kErrBadLength;
        return nullptr;
    }
    return b->bytes.data() + offset;
}

void xms_driver(XmsRegs& r) {
    Machine& mc = m();
    const uint8_t fn = uint8_t(r.ax >> 8);
    switch (fn) {
    case 0x00: // get version
        r.ax = 0x0300;
        r.bx = 0x0001; // driver revision
        r.dx = 0;      // no HMA
        break;
    case 0x08: { // query free extended memory
        const uint32_t free_kb =
            g_config.xms_kb > mc.xms_used_kb ? g_config.xms_kb - mc.xms_used_kb : 0;
        r.ax = uint16_t(std::min<uint32_t>(free_kb, 0xFFFF));
        r.dx = r.ax;
        r.bx = uint16_t(r.bx & 0xFF00);
        break;
    }
    case 0x09: { // allocate DX KiB
        const uint32_t kb = r.dx;
        if (uint64_t(mc.xms_used_kb) + kb > g_config.xms_kb) {
            r.dx = 0;
            fail(r, kErrNoMemory);
            break;
        }
        size_t slot = 0;
        while (slot < mc.xms.size() && mc.xms[slot].used) ++slot;
        if (slot >= size_t(kMaxXmsHandles)) {
            r.dx = 0;
            fail(r, kErrNoHandles);
            break;
        }
        if (slot == mc.xms.size()) mc.xms.emplace_back();
        XmsBlock& b = mc.xms[slot];
        b.used = true;
        b.kb = kb;
        b.bytes.assign(size_t(kb) * 1024, 0);
        mc.xms_used_kb += kb;
        r.dx = uint16_t(slot + 1);
        succeed(r);
        break;
    }
    case 0x0A: { // free block DX
        XmsBlock* b = xms_lookup(r.dx);
        if (!b) {
            fail(r, kErrBadHandle);
            break;
        }
        mc.xms_used_kb -= b->kb;
        b->used = false;
        b->kb = 0;
        std::vector<uint8_t>().swap(b->bytes);
        succeed(r);
        break;
    }
    case 0x0B: { // move, request at DS:SI
        if (!r.ds_si) {
            fail(r, kErrBadLength);
            break;
        }
        // The request as the XMS driver interface lays it out, little-endian, packed.
        const auto* q = static_cast<const uint8_t*>(r.ds_si);
        auto u32 = [q](int o) {
            return uint32_t(q[o]) | uint32_t(q[o + 1]) << 8 | uint32_t(q[o + 2]) << 16 |
                   uint32_t(q[o + 3]) << 24;
        };
        auto u16 = [q](int o) { return uint16_t(q[o] | q[o + 1] << 8); };
        const uint32_t len = u32(0);
        const uint16_t sh = u16(4), dh = u16(10);
        const uint32_t so = u32(6), dof = u32(12);
        uint8_t err = 0;
        uint8_t* src = move_side(sh, so, len, true, err);
        if (!src) {
            fail(r, err);
            break;
        }
        uint8_t* dst = move_side(dh, dof, len, false, err);
        if (!dst) {
            fail(r, err);
            break;
        }
        if (len) std::memmove(dst, src, len);
        succeed(r);
        break;
    }
    default:
        fail(r, kErrNotImplemented);
        break;
    }
}

} // namespace

void int2f(MultiplexRegs& r) {
    if (!g_config.xms_present) return; // no one answers on the multiplex interrupt
    if (r.ax == 0x4300) {
        r.ax = 0x4380;
    } else if (r.ax == 0x4310) {
        r.es = kXmsEntrySeg;
        r.bx = kXmsEntryOff;
    }
}

XmsEntry xms_entry_point(uint16_t es, uint16_t bx) {
    if (!g_config.xms_present || es != kXmsEntrySeg || bx != kXmsEntryOff) return nullptr;
    return &xms_driver;
}

uint8_t* xms_block(uint16_t handle, uint32_t offset, uint32_t len) {
    XmsBlock* b = xms_lookup(handle);
    if (!b || uint64_t(offset) + len > b->bytes.size()) return nullptr;
    return b->bytes.data() + offset;
}

int xms_blocks_in_use() {
    int n = 0;
    for (const XmsBlock& b : m().xms) n += b.used ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------------------------
// DOS files

namespace {

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

int new_handle(std::FILE* f, bool writable) {
    Machine& mc = m();
    for (int i = kFirstDosHandle; i < kMaxDosHandles; ++i) {
        if (!mc.files[size_t(i)]) {
            mc.files[size_t(i)] = f;
            mc.writable[size_t(i)] = writable;
            return i;
        }
    }
    std::fclose(f); // too many open files
    return -1;
}

std::FILE* file_of(int handle) {
    if (handle < kFirstDosHandle || handle >= kMaxDosHandles) return nullptr;
    return m().files[size_t(handle)];
}

} // namespace

namespace {
// The reason of the last failed file call (errno), for function 0x59.
int g_dos_errno = 0;
bool dos_failed() {
    g_dos_errno = errno;
    return false;
}
} // namespace

namespace {

// The folders data files are looked for in, in order: with --data only that folder; otherwise
// the current folder (""), beside the executable, the installed data folder, and
// ../share/zelvora from the executable's folder (an installation whose prefix was chosen at
// install time, after the program was built).
std::vector<std::string> data_dirs() {
    if (!g_config.data_dir.empty()) return {g_config.data_dir};
    std::vector<std::string> dirs = {""};
    if (!g_config.exe_dir.empty()) dirs.push_back(g_config.exe_dir);
    dirs.push_back(ZV_INSTALLED_DATA_DIR);
    if (!g_config.exe_dir.empty()) {
        const size_t slash = g_config.exe_dir.find_last_of('/');
        const std::string parent = slash == std::string::npos ? std::string(".")
                                   : slash == 0               ? std::string("/")
                                                              : g_config.exe_dir.substr(0, slash);
        const std::string shared = join(parent, "share/zelvora");
        if (shared != ZV_INSTALLED_DATA_DIR) dirs.push_back(shared);
    }
    return dirs;
}

std::vector<std::string> data_candidates(const char* name) {
    if (name[0] == '/') return {name};
    std::vector<std::string> paths;
    for (const std::string& d : data_dirs()) paths.push_back(join(d, name));
    return paths;
}

std::string data_folders() {
    std::string s;
    for (const std::string& d : data_dirs()) {
        s += s.empty() ? "" : ", ";
        s += d.empty() ? "the current folder" : d;
    }
    return s;
}

// What stands at `path` when it is not a data file the program can read: "" when nothing is
// there at all.
std::string what_is_at(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            // A link is there, but what it names is not: not "not found", since something is.
            char target[4096];
            const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            std::string to;
            for (ssize_t i = 0; i < n; ++i) {
                // Written so that the message stays one printable line.
                const auto c = static_cast<unsigned char>(target[i]);
                static const char hex[] = "0123456789abcdef";
                if (c >= 0x20 && c < 0x7F && c != '\\') {
                    to += char(c);
                } else {
                    to += c == '\\' ? std::string("\\\\")
                                    : std::string{'\\', 'x', hex[c >> 4], hex[c & 15]};
                }
            }
            if (err == ELOOP) return "is a symbolic link that leads round in a circle";
            return "is a symbolic link to '" + to + "', which " +
                   (err == ENOENT ? "does not exist"
                                  : std::string("cannot be reached (") + std::strerror(err) + ")");
        }
        errno = err;
        if (errno == ENOENT || errno == ENOTDIR) return "";
        if (errno == EACCES)
            return "cannot be reached: a folder on its way cannot be read (Permission denied)";
        return std::string("cannot be reached (") + std::strerror(errno) + ")";
    }
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (S_ISFIFO(st.st_mode)) return "is a named pipe (FIFO), not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file";
    if (S_ISSOCK(st.st_mode)) return "is a socket, not a file";
    return "is not a regular file";
}

} // namespace

std::string resolve_data_file(const char* name) {
    if (!name || !*name) return "";
    for (const std::string& p : data_candidates(name))
        if (is_regular_file(p)) return p;
    return "";
}

std::string data_search_path() {
    return data_folders();
}

std::string data_open_failure(const char* name) {
    if (!name || !*name) return "a data file without a name";
    const std::string path = resolve_data_file(name);
    if (!path.empty()) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return path + ": cannot be opened for reading (" + std::strerror(errno) + ")";
        ::close(fd);
        return path + ": cannot be opened for reading";
    }
    // Nothing usable was found: say what stands where a file was looked for, if anything does.
    const std::vector<std::string> paths = data_candidates(name);
    std::string found;
    for (const std::string& p : paths) {
        const std::string what = what_is_at(p);
        if (what.empty()) continue;
        found += found.empty() ? "" : "; ";
        found += p + ": " + what;
    }
    if (found.empty() && !g_config.data_dir.empty()) {
        // The folder given with --data is itself what is wrong.
        struct stat st {};
        if (::stat(g_config.data_dir.c_str(), &st) != 0 && errno == ENOENT)
            return g_config.data_dir + ": no such data folder";
        if (::stat(g_config.data_dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return g_config.data_dir + ": is not a folder (the data folder holds " + name + ")";
    }
    if (found.empty()) return std::string(name) + ": not found (looked in " + data_folders() + ")";
    if (paths.size() > 1) found += " (looked in " + data_folders() + ")";
    return found;
}

int dos_open(const char* name, int access) {
    // The program asks for read/write access to its data files, but never writes them; they
    // are opened for reading so that an installation the learner cannot write to still starts.
    (void)access;
    const std::string path = resolve_data_file(name);
    if (path.empty()) return -1;
    // Opened without waiting (a named pipe put in the file's place since it was found would
    // otherwise block until a writer comes) and taken only if it is still a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return -1;
    }
    return new_handle(f, false);
}

int dos_create(const char* name) {
    if (!name || !*name) return -1;
    std::FILE* f = std::fopen(name, "wb");
    if (!f) return dos_failed(), -1;
    return new_handle(f, true);
}

int32_t dos_read(int handle, void* buf, uint16_t len) {
    std::FILE* f = file_of(handle);
    if (!f || (!buf && len) || m().writable[size_t(handle)]) return -1;
    const size_t n = len ? std::fread(buf, 1, len, f) : 0;
    if (n < len && std::ferror(f)) {
        std::clearerr(f);
        return -1;
    }
    return int32_t(n);
}

int32_t dos_write(int handle, const void* buf, uint16_t len) {
    std::FILE* f = file_of(handle);
    if (!f || (!buf && len) || !m().writable[size_t(handle)]) return -1;
    const size_t n = len ? std::fwrite(buf, 1, len, f) : 0;
    if (n < len) return dos_failed(), -1;
    return int32_t(n);
}

void dos_seek(int handle, uint32_t ofs) {
    if (std::FILE* f = file_of(handle)) std::fseek(f, long(ofs), SEEK_SET);
}

int32_t dos_tell(int handle) {
    std::FILE* f = file_of(handle);
    if (!f) return -1;
    const long t = std::ftell(f);
    return t < 0 || t > 0x7FFFFFFF ? -1 : int32_t(t);
}

bool dos_close(int handle) {
    std::FILE* f = file_of(handle);
    if (!f) return false;
    // Written bytes wait in the library's buffer; a disk that is full shows here at the latest.
    const bool error = std::ferror(f) != 0;
    const bool closed = std::fclose(f) == 0;
    m().files[size_t(handle)] = nullptr;
    if (error) {
        g_dos_errno = EIO;
        return false;
    }
    return closed || dos_failed();
}

int dos_create_temp(const char* name, std::string& temp_name) {
    if (!name || !*name) return -1;
    // Created exclusively (never an existing file), readable as any file the program creates.
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        const std::string t = std::string(name) + "." + std::to_string(::getpid()) + "-" +
                              std::to_string(serial++) + ".tmp";
        const int fd = ::open(t.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            dos_failed();
            return -1;
        }
        std::FILE* f = ::fdopen(fd, "wb");
        if (!f) {
            dos_failed();
            ::close(fd);
            ::unlink(t.c_str());
            return -1;
        }
        const int h = new_handle(f, true);
        if (h < 0) {
            g_dos_errno = EMFILE;
            ::unlink(t.c_str());
            return -1;
        }
        temp_name = t;
        return h;
    }
    g_dos_errno = EEXIST;
    return -1;
}

bool dos_rename(const char* from, const char* to) {
    if (!from || !to) return false;
    return std::rename(from, to) == 0 || dos_failed();
}

int dos_rename_new(const char* from, const char* to) {
    if (!from || !to) return -1;
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    // One step that refuses an existing name, where the file system has it.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 1;
    if (errno == EEXIST) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return dos_failed(), -1;
#endif
    // Else a hard link, which refuses an existing name too, and the old name removed.
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 1;
    }
    if (errno == EEXIST) return 0;
    // A file system without links (FAT): look first; a name taken in between is replaced.
    struct stat st {};
    if (::lstat(to, &st) == 0) return 0;
    return dos_rename(from, to) ? 1 : -1;
}

bool dos_delete(const char* name) {
    if (!name) return false;
    return std::remove(name) == 0 || dos_failed();
}

std::string dos_full_name(const char* name) {
    if (!name) return "";
    if (name[0] == '/') return name;
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return name;
    return join(buf, name);
}

std::string dos_error_text() {
    return g_dos_errno ? std::strerror(g_dos_errno) : "unknown error";
}

// ---------------------------------------------------------------------------------------------
// Clock

namespace {
// Whole seconds of a microsecond clock, rounded down (also before 1970).
int64_t floor_seconds(int64_t us) {
    return us >= 0 ? us / 1000000 : (us - 999999) / 1000000;
}
} // namespace

DosTime dos_get_time() {
    const int64_t us = g_backend->clock_us();
    const int64_t secs = floor_seconds(us);
    const int64_t day = ((secs % 86400) + 86400) % 86400;
    const int64_t frac = us - secs * 1000000;
    DosTime t{};
    t.hour = uint8_t(day / 3600);
    t.minute = uint8_t(day / 60 % 60);
    t.second = uint8_t(day % 60);
    t.hundredths = uint8_t(frac / 10000);
    return t;
}

int64_t unix_time() {
    return floor_seconds(g_backend->clock_us());
}

void delay(unsigned ms) {
    g_backend->delay(make_screen(), ms);
}

void idle_poll() {
    g_backend->idle(make_screen());
}

void number_entry(bool open) {
    g_backend->number_entry(open);
}

// ---------------------------------------------------------------------------------------------
// Text console

namespace {

void scroll_up() {
    Machine& mc = m();
    std::memmove(mc.text.data(), mc.text.data() + 80, sizeof(uint16_t) * 80 * 24);
    for (int x = 0; x < 80; ++x) mc.text[size_t(24 * 80 + x)] = 0x0720;
}

void newline() {
    Machine& mc = m();
    mc.cur_x = 0;
    if (++mc.cur_y == 25) {
        scroll_up();
        mc.cur_y = 24;
    }
}

// Every byte is a character: a NUL takes a cell of its own and shows blank, as on the PC's text
// screen, where character 0 has an empty glyph.
void console_put(std::string_view s) {
    Machine& mc = m();
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\n':
            newline();
            break;
        case '\r':
            mc.cur_x = 0;
            break;
        case '\b':
            if (mc.cur_x > 0) --mc.cur_x;
            break;
        case '\t':
            do {
                mc.text[size_t(mc.cur_y * 80 + mc.cur_x)] = 0x0720;
                if (++mc.cur_x == 80) newline();
            } while (mc.cur_x % 8 != 0);
            break;
        default:
            mc.text[size_t(mc.cur_y * 80 + mc.cur_x)] = uint16_t(0x0700 | c);
            if (++mc.cur_x == 80) newline();
            break;
        }
    }
}

} // namespace

void con_write(std::string_view s) {
    if (!s.empty()) m().line_open = s.back() != '\n';
    console_put(s);
    g_backend->console_output(s);
    if (m().mode == 3) g_backend->refresh(make_screen());
}

void con_write(const char* s) {
    if (s) con_write(std::string_view(s));
}

bool console_line_open() {
    return m().line_open;
}

void con_printf(const char* fmt, ...) {
    // The count vsnprintf returns is what was printed: a "%c" of 0 puts a NUL inside the text,
    // and it is written with the rest.
    // A text longer than the buffer is formatted again at its full length, so none is lost.
    char buf[1024];
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0 && size_t(n) < sizeof buf) {
        con_write(std::string_view(buf, size_t(n)));
    } else if (n > 0) {
        std::string long_text(size_t(n) + 1, '\0');
        std::vsnprintf(long_text.data(), long_text.size(), fmt, again);
        long_text.pop_back();
        con_write(std::string_view(long_text));
    }
    va_end(again);
}

void con_error(const char* fmt, ...) {
    // One whole line, however long the paths it names: a message longer than the buffer is
    // formatted again at its full length (only a failure writes one, never a frame).
    char buf[1024];
    std::string long_text;
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    const int n = std::vsnprintf(buf, sizeof buf - 1, fmt, ap);
    va_end(ap);
    const size_t len = n < 0 ? 0 : size_t(n);
    char* text = buf;
    if (len + 2 > sizeof buf) {
        long_text.assign(len + 2, '\0');
        std::vsnprintf(long_text.data(), len + 1, fmt, again);
        text = long_text.data();
    }
    va_end(again);
    text[len] = '\n';
    const std::string_view line(text, len + 1);
    // On the text console the line starts on a row of its own, after a message left open.
    if (m().cur_x != 0) newline();
    console_put(line);
    g_backend->error_output(line);
    if (m().mode == 3) g_backend->refresh(make_screen());
}

} // namespace zv::pc
