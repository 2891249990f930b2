// The data files as the tests read them for themselves, not through the program's loaders: the
// pictures of "data.vo" (53 entries, each a 4-byte little-endian length and a PCX file, in
// archive order) and the six stored palettes that end it.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/support.h"

namespace zv::test {

// The archive's pictures, position 1 first (vector index = archive position - 1).
inline std::vector<Pcx> archive_pictures() {
    const std::string a = read_file(std::string(ZV_DATA_DIR) + "/data.vo");
    std::vector<Pcx> v;
    TempDir t;
    size_t pos = 0;
    for (int i = 0; i < 53 && pos + 4 <= a.size(); ++i) {
        const auto* b = reinterpret_cast<const uint8_t*>(a.data() + pos);
        const size_t n = size_t(b[0]) | size_t(b[1]) << 8 | size_t(b[2]) << 16 | size_t(b[3]) << 24;
        std::ofstream(t.file("p.pcx"), std::ios::binary) << a.substr(pos + 4, n);
        v.push_back(read_pcx(t.file("p.pcx")));
        pos += 4 + n;
    }
    return v;
}

// Stored palette `which` (0 _master, 1 _sec_master, 2 _3_master, 3 _4_master, 4 _5_master,
// 5 _6_master): the last six 768-byte records of the archive, 6-bit components.
inline std::array<uint8_t, 768> archive_palette(int which) {
    const std::string a = read_file(std::string(ZV_DATA_DIR) + "/data.vo");
    std::array<uint8_t, 768> p{};
    if (a.size() < 6 * 768) return p;
    const size_t at = a.size() - size_t(6 - which) * 768;
    for (size_t i = 0; i < 768; ++i) p[i] = uint8_t(a[at + i]);
    return p;
}

// Does the snapshot's colour table hold entries lo..hi of `pal` at `level` (0 black, 64 the
// stored colours)? A snapshot stores each 6-bit component times 4.
inline bool at_level(const Pcx& f, const std::array<uint8_t, 768>& pal, int lo, int hi, int level) {
    for (int i = lo; i <= hi; ++i)
        for (int k = 0; k < 3; ++k)
            if (f.palette[size_t(i)][size_t(k)] != 4 * (pal[size_t(3 * i + k)] * level / 64))
                return false;
    return true;
}

} // namespace zv::test
