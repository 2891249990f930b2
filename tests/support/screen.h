// The virtual screen as the tests read and write it: straight from its four banks, pixel (x, y)
// being byte L & 0xFFFF of bank L >> 16 with L = 640 y + x.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "grafik.h"

namespace zv::test {

// The byte of the virtual screen behind pixel (x, y).
inline uint8_t vpixel(int x, int y) {
    const uint32_t l = 640u * uint32_t(y) + uint32_t(x);
    return static_cast<uint8_t>(_bk[l >> 16].bk[l & 0xFFFF]);
}

inline void set_vpixel(int x, int y, uint8_t c) {
    const uint32_t l = 640u * uint32_t(y) + uint32_t(x);
    _bk[l >> 16].bk[l & 0xFFFF] = static_cast<char>(c);
}

// Every pixel of the virtual screen that is not 0, as (x, y) pairs in row order.
inline std::vector<std::pair<int, int>> lit() {
    std::vector<std::pair<int, int>> v;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (vpixel(x, y)) v.emplace_back(x, y);
    return v;
}

} // namespace zv::test
