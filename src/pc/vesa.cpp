// The video BIOS: the VESA information block and modes, the video memory window, the display
// refresh.
#include "machine.h"

#include <cstring>

namespace zv::pc {

using namespace detail;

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

} // namespace zv::pc
