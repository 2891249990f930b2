// The fuzz target of the snapshots (targets.h): pictures through both PCX writers, read back by a
// reader of its own and compared.
#include "targets.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "images.h"
#include "main.h"
#include "pcx_snap.h"
#include "script.h"
#include "snapshot.h"
#include "xms.h"

#include "target_machine.h"

namespace zv::fuzz {

namespace {

// A reader of the PCX the writers make, written from the format: header, run-length lines of
// `bpl` bytes, the marker 12, 768 palette bytes.
bool read_back(const std::string& path, int& w, int& h, std::vector<uint8_t>& px,
               uint8_t pal[768]) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> d;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    if (d.size() < 128 + 769 || d[0] != 10 || d[2] != 1 || d[3] != 8 || d[65] != 1) return false;
    auto u16 = [&](size_t at) { return unsigned(d[at]) | unsigned(d[at + 1]) << 8; };
    w = int(u16(8)) + 1;
    h = int(u16(10)) + 1;
    const unsigned bpl = u16(66);
    if (u16(4) != 0 || u16(6) != 0 || bpl < unsigned(w) || d[d.size() - 769] != 12) return false;
    px.assign(size_t(w) * size_t(h), 0);
    size_t at = 128;
    const size_t end = d.size() - 769;
    for (int y = 0; y < h; ++y) {
        unsigned x = 0;
        while (x < bpl) {
            if (at >= end) return false;
            unsigned run = 1;
            uint8_t v = d[at++];
            if ((v & 0xC0) == 0xC0) {
                run = v & 0x3F;
                if (at >= end) return false;
                v = d[at++];
            }
            if (x + run > bpl) return false; // a run across the line's end
            for (unsigned k = 0; k < run; ++k, ++x)
                if (x < unsigned(w)) px[size_t(y) * size_t(w) + x] = v;
        }
    }
    if (at != end) return false;
    std::memcpy(pal, d.data() + end + 1, 768);
    return true;
}

} // namespace

int snapshots(const uint8_t* data, size_t size) {
    size_t i = 0;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    const uint8_t mode = next();
    uint8_t dac[256][3];
    for (auto& e : dac)
        for (uint8_t& k : e) k = next();
    const std::string out = std::string(scratch_dir()) + "/writer.pcx";
    std::remove(out.c_str());
    if (mode & 1) {
        // The script's writer, at a size from the input: the small sizes a test would use, or
        // any 16-bit width (a picture one row high) up to and past what the header can hold.
        int w = 1 + next() % 96, h = 1 + next() % 64;
        if (mode & 2) {
            w = int(next()) | int(next()) << 8 | (mode & 4 ? 0x10000 : 0);
            h = 1;
        }
        std::vector<uint8_t> px(size_t(std::max(w, 1)) * size_t(h));
        const size_t from = i;
        for (size_t k = 0; k < px.size(); ++k)
            px[k] = from < size ? data[from + k % (size - from)] : uint8_t(k);
        errno = 0;
        const bool ok = pc::write_snapshot_pcx(out, px.data(), w, h, dac);
        if (w < 1 || w > pc::kMaxSnapshotWidth) {
            if (ok) broken("a width the header cannot hold was written", nullptr);
            if (::access(out.c_str(), F_OK) == 0) broken("a refused picture left a file", nullptr);
            return 0;
        }
        if (!ok) broken("a picture could not be written", std::strerror(errno));
        int rw = 0, rh = 0;
        std::vector<uint8_t> back;
        uint8_t pal[768];
        if (!read_back(out, rw, rh, back, pal)) broken("the picture does not read back", nullptr);
        if (rw != w || rh != h || back != px) broken("the picture reads back different", nullptr);
        for (int k = 0; k < 768; ++k)
            if (pal[k] != uint8_t((dac[k / 3][k % 3] & 0x3F) << 2))
                broken("the palette reads back different", nullptr);
        return 0;
    }
    // F10's snapshot of the virtual screen, with the colour table the display holds.
    pc::config() = pc::Config{};
    reset_all();
    if (_init_640x400() != 0) broken("video mode", nullptr);
    std::vector<uint8_t> screen(256000);
    const size_t from = i;
    for (size_t k = 0; k < screen.size(); ++k)
        screen[k] = from < size ? data[from + k % (size - from)] : uint8_t(k * 7);
    size_t at = 0;
    for (int b = 0; b < 4; ++b) {
        std::memcpy(_bk[b].bk, screen.data() + at, kBankSize[b]);
        at += kBankSize[b];
    }
    palette_t p;
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 3; ++c) p[k][c] = uint8_t(dac[k][c] & 0x3F);
    _set_palette(p);
    std::remove((std::string(scratch_dir()) + "/snap.pcx").c_str());
    _snapshot();
    int rw = 0, rh = 0;
    std::vector<uint8_t> back;
    uint8_t pal[768];
    if (!read_back(std::string(scratch_dir()) + "/snap.pcx", rw, rh, back, pal))
        broken("the snapshot does not read back", nullptr);
    if (rw != 640 || rh != 400 || back != screen)
        broken("the snapshot reads back different", nullptr);
    for (int k = 0; k < 768; ++k)
        if (pal[k] != uint8_t(p[k / 3][k % 3] << 2)) broken("the snapshot's palette", nullptr);
    reset_all();
    return 0;
}

} // namespace zv::fuzz
