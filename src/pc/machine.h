// The emulated PC's state, shared by the units of src/pc/ that each emulate one device; no
// other layer includes it (they see the machine through pc.h).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "backend.h"
#include "pc.h"

namespace zv::pc::detail {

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

// The one machine (its state survives until the process ends; reset() starts it afresh).
Machine& m();
// What the backend is shown of the machine right now.
Screen make_screen();

// The backend in use (the silent one unless set_backend() named another) and the machine's
// configuration.
extern Backend* g_backend;
extern Config g_config;

} // namespace zv::pc::detail
