#include "platform/pcx_snap.h"

#include <cstdio>
#include <vector>

namespace zv::pc {

bool write_snapshot_pcx(const std::string& path, const uint8_t* pixels, int width, int height,
                        const uint8_t (*dac)[3]) {
    if (!pixels || !dac || width < 1 || height < 1 || width > 65535 || height > 65535) return false;
    uint8_t h[128] = {};
    auto put16 = [&h](int at, int v) {
        h[at] = uint8_t(v & 0xFF);
        h[at + 1] = uint8_t(v >> 8);
    };
    h[0] = 10;                      // manufacturer: ZSoft
    h[1] = 5;                       // version 3.0 with a 256-colour palette
    h[2] = 1;                       // run-length encoding
    h[3] = 8;                       // bits per pixel
    put16(8, width - 1);            // x2
    put16(10, height - 1);          // y2
    put16(12, width);               // horizontal resolution
    put16(14, height);              // vertical resolution
    h[65] = 1;                      // one plane
    put16(66, width + (width & 1)); // bytes per line: always even
    put16(68, 1);                   // palette information: colour

    std::vector<uint8_t> out;
    const size_t area = size_t(width) * size_t(height);
    out.reserve(128 + 2 * area + size_t(height) + 769);
    out.insert(out.end(), h, h + 128);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const uint8_t c = row[x];
            if ((c & 0xC0) == 0xC0) out.push_back(0xC1);
            out.push_back(c);
        }
        if (width & 1) out.push_back(0); // the pad byte of an odd-width line
    }
    out.push_back(12);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) out.push_back(uint8_t((dac[i][k] & 0x3F) << 2));

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace zv::pc
