// Far heap. Blocks are laid out in paragraphs (16 bytes) the way DOS would lay them out in
// conventional memory, so each block starts at offset 0 of a segment of its own; the segment
// range of the video memory (A000..AFFF) is skipped.
#include "machine.h"

namespace zv::pc {

using namespace detail;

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

} // namespace zv::pc
