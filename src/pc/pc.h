// The emulated PC that the courseware runs on.
//
// The program was written for a real-mode DOS machine: a VESA video BIOS with a 64 KiB window at
// segment 0xA000, the VGA colour table behind ports 0x3C7..0x3C9, the keyboard controller at port
// 0x60 with its interrupt 9, a mouse driver on interrupt 0x33, an XMS driver found through the
// multiplex interrupt 0x2F, the run-time library's far heap and the DOS file and clock services.
// None of that exists on a modern machine, so this header gives the program's units the same
// services in the same shape, backed by plain memory and by one display/input backend
// (backend.h). The units never talk to SDL or to the operating system; they talk to this.
//
// Addresses: a far address is a 32-bit number, segment in the high 16 bits and offset in the low
// 16 bits, exactly as the program stores them (`_wb1`, `_bk[i].w`). Every block the far heap hands
// out gets a segment of its own, and the video window is segment 0xA000. `far_ptr` turns an
// address and a length back into a host pointer, and refuses (nullptr) any range that does not lie
// wholly inside one block, so no copy or fill can ever leave the memory it was meant for.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv::pc {

// ---------------------------------------------------------------------------------------------
// The edition the learner chose: the language of every text, and of the data set its data files
// are read from first.
enum class Lang : uint8_t {
    ms, // Malay, the courseware as it first shipped: its data files in the data folder
    en, // English: a data file is looked for in the data folder's "en" first
};

// Machine configuration: what start-up will find when it probes the machine. The front end sets
// it from the command line before the program starts; tests set it directly.
struct Config {
    char vesa_signature[4] = {'V', 'E', 'S', 'A'};
    uint8_t vesa_major = 2; // VESA version reported by function 0x4F00
    uint8_t vesa_minor = 0;
    bool vesa_present = true;   // false: function 0x4F00 leaves the block untouched
    bool xms_present = true;    // an XMS driver answers on interrupt 0x2F
    uint32_t xms_kb = 16384;    // size of the extended-memory pool
    bool mouse_present = true;  // a mouse driver is loaded
    uint32_t far_heap_kb = 600; // free far heap when the program starts
    // Read by the front end's data-file search (DataFileSearch below), not by the machine:
    std::string data_dir; // --data: the only folder looked in ("" = the installation's folders)
    std::string exe_dir;  // folder of the running executable ("" when unknown)
    // --no-intro: the program begins at the menu, without the Enter prompt and the two opening
    // splash sequences (a lesson that starts at the menu).
    bool no_intro = false;
    Lang lang = Lang::ms; // --lang
};

Config& config();

// Returns the whole machine to its power-on state: frees every far block and XMS block, clears
// video memory, the colour table, the interrupt vectors, the ports, open files and the mouse.
// The configuration and the installed backend are kept.
void reset();

// ---------------------------------------------------------------------------------------------
// Far heap (the run-time library's farcalloc / farcoreleft).
// Zero-filled block of `size` bytes (1..65536); nullptr when the heap cannot supply it.
void* farcalloc(uint32_t size);
// Bytes still free in the far heap.
uint32_t farcoreleft();
// The far address (segment:offset as a 32-bit number) of a block returned by farcalloc.
uint32_t far_address(const void* block);
// Host pointer for `len` bytes at far address `addr`, or nullptr when that range is not wholly
// inside one far block or inside the 64 KiB video window.
uint8_t* far_ptr(uint32_t addr, uint32_t len);

constexpr uint32_t kVideoWindow = 0xA0000000u; // A000:0000

// ---------------------------------------------------------------------------------------------
// Video BIOS, interrupt 0x10.
// Function 0x4F00: fills the 256-byte controller information block (signature, version, ...).
void vesa_get_info(uint8_t* block256);
// Function 0x4F02: sets mode 0x100 (640x400x256) or 0x101 (640x480x256) and clears video memory.
void vesa_set_mode(uint16_t mode);
// Function 0x4F05, window A: maps video memory from 65536 * pos into the window at A000:0000.
void vesa_set_window(uint16_t pos);
// BIOS function 0x00, AL = 3: 80x25 colour text mode; the console is cleared.
void bios_text_mode();
// The current video mode: 3 (text), 0x100 or 0x101.
uint16_t video_mode();
// The whole of video memory (640 x 480 bytes are visible in mode 0x101).
const uint8_t* video_memory();
constexpr uint32_t kVideoMemorySize = 5 * 65536;

// The display refresh: the frame in video memory is complete; show it through the colour table
// and wait for the next refresh of the display (the pacing of the frame rate). Keyboard and mouse
// input that arrived meanwhile is delivered here.
void vertical_retrace();

// ---------------------------------------------------------------------------------------------
// I/O ports: the VGA colour table (0x3C7 read index, 0x3C8 write index, 0x3C9 data, three
// 6-bit components per entry with auto-increment), the keyboard controller (0x60 data, 0x61
// system control) and the interrupt controller (0x20).
uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);

// The colour table as the display shows it (256 entries of 6-bit red, green, blue).
const uint8_t (*dac())[3];

// ---------------------------------------------------------------------------------------------
// Interrupt vectors. Only interrupt 9 (the keyboard) is ever hooked; when the keyboard delivers
// a byte it is latched at port 0x60 and the routine installed for interrupt 9 is called.
using Isr = void (*)();
Isr getvect(int n);
void setvect(int n, Isr handler);

// ---------------------------------------------------------------------------------------------
// Mouse driver, interrupt 0x33. Registers in, registers out.
struct MouseRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
void int33(MouseRegs& r);

// ---------------------------------------------------------------------------------------------
// XMS. Multiplex interrupt 0x2F: AX = 0x4300 returns AL = 0x80 when a driver is installed;
// AX = 0x4310 returns its entry point. The driver is then called with the function number in AH.
struct XmsRegs {
    uint16_t ax = 0, bx = 0, dx = 0;
    const void* ds_si = nullptr; // move request for function 0x0B
};
struct MultiplexRegs {
    uint16_t ax = 0;
    uint16_t es = 0, bx = 0; // entry point of the driver after AX = 0x4310
};
void int2f(MultiplexRegs& r);
// The driver's entry point ES:BX as returned by int 2Fh AX=4310h; calling it runs a function.
using XmsEntry = void (*)(XmsRegs&);
XmsEntry xms_entry_point(uint16_t es, uint16_t bx);
// Direct access to an XMS block's bytes for tests (nullptr for an unknown handle or a range
// outside the block).
uint8_t* xms_block(uint16_t handle, uint32_t offset, uint32_t len);
// Number of XMS blocks allocated now.
int xms_blocks_in_use();

// ---------------------------------------------------------------------------------------------
// DOS, interrupt 0x21: files and the clock.
constexpr int kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2;
// Function 0x3D: open an existing file; -1 when it cannot be opened.
// Data files named by the program ("data.vo", ...) are looked up in the data search path.
int dos_open(const char* name, int access);
// Function 0x3C: create or truncate a file in the current directory; -1 on failure.
int dos_create(const char* name);
// Function 0x3F / 0x40: read / write up to 65535 bytes; the count moved, or -1 on error.
int32_t dos_read(int handle, void* buf, uint16_t len);
int32_t dos_write(int handle, const void* buf, uint16_t len);
// Function 0x42, method 0: position from the start of the file.
void dos_seek(int handle, uint32_t ofs);
// Current position (the run-time library's tell) and close. The close reports whether
// everything written reached the disk (false: a full disk or an I/O error on the last bytes).
int32_t dos_tell(int handle);
bool dos_close(int handle);
// Function 0x5A: create a new file with a unique name beside `name` in the current directory
// (for a file that must only ever appear whole: written under this name, then renamed onto
// `name`); the chosen name is returned in `temp_name`. -1 on failure.
int dos_create_temp(const char* name, std::string& temp_name);
// Function 0x56: rename a file. A file of the new name is replaced in one step, so the new name
// never names a half-written file. false on failure.
bool dos_rename(const char* from, const char* to);
// The same rename, but one that never replaces: 0 (and nothing changed) when a file of the new
// name exists, 1 when renamed, -1 on another failure.
int dos_rename_new(const char* from, const char* to);
// Function 0x41: delete a file. false on failure.
bool dos_delete(const char* name);
// Function 0x60: the full path of a file name in the current directory, for messages.
std::string dos_full_name(const char* name);
// Function 0x59: why the last failed create, write, close, rename or delete failed, in words
// ("No space left on device").
std::string dos_error_text();
// Where the data files the program opens by name are found is the installation's business, not
// the machine's: the front end installs a search (data_search.h of the host) that function 0x3D
// asks for the path of a name, and that explains a failed open. It stays installed through
// reset() and a new Config. Without one, a name is opened as given (the current folder).
struct DataFileSearch {
    virtual ~DataFileSearch() = default;
    // The path `name` is opened from, "" when it is found nowhere.
    virtual std::string resolve(const char* name) const = 0;
    // One line for the engineer when `name` could not be opened.
    virtual std::string open_failure(const char* name) const = 0;
    // The path `name` is opened from as a message names it, "" when it is found nowhere. The
    // installation's search writes out the path's control bytes, so that the line stays one
    // line; this default gives resolve() as it is.
    virtual std::string shown(const char* name) const { return resolve(name); }
};
void set_data_file_search(const DataFileSearch* search);
// Why data file `name` could not be opened, in one line for the engineer: where it was looked
// for, or that it was found but could not be read.
std::string data_open_failure(const char* name);
// The path data file `name` is opened from, as a message about its content names it (the
// search's shown(); "" when it is found nowhere).
std::string data_file_path(const char* name);

// Function 0x2C: the time of day.
struct DosTime {
    uint8_t hour, minute, second, hundredths;
};
DosTime dos_get_time();
// Whole seconds since 1970-01-01 00:00:00 UTC (the library's time(), used to seed the generator).
int64_t unix_time();
// The library's delay(): waits `ms` milliseconds; the display keeps showing the last frame
// through the current colour table, and input is delivered meanwhile.
void delay(unsigned ms);

// ---------------------------------------------------------------------------------------------
// Console output of the program (text mode): goes to standard output and to the text console
// that the window shows. Every byte counts, NUL included: on the console a NUL takes a cell and
// shows blank; standard output gets it as printed.
void con_write(std::string_view s);
void con_write(const char* s); // up to its terminating NUL
void con_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// One diagnostic line for the engineer (a refused data file, ...): goes to standard error and,
// so that a learner without a terminal sees it too, to the text console. A newline is added.
void con_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// True when the last byte of console output was not a line break: the line is still open.
bool console_line_open();

// Lets the platform deliver pending input without presenting a frame (a polling wait loop). It
// sleeps briefly, so that such a loop does not spin.
void idle_poll();

// The learner closed the window (or the script ended): the program should end as Esc would.
bool quit_requested();

// The program waits for a number typed on the keyboard (true) or no longer does (false); told to
// the backend, which may offer on-screen keys meanwhile.
void number_entry(bool open);

// A quiz run has ended with this mark in percent and this verdict; told to the backend, which
// may report it to a learning platform.
void quiz_result(int percent, bool passed);

// ---------------------------------------------------------------------------------------------
// For the backends: the entry points through which input reaches the machine.
void keyboard_byte(uint8_t scancode); // a byte from the keyboard controller
void mouse_motion(int dx, int dy);    // mickeys since the last report
void mouse_buttons(uint16_t buttons); // bit 0 left, bit 1 right, bit 2 middle
void request_quit();

} // namespace zv::pc
