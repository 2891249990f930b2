// Structure-aware mutations (mutators.h).
#include "mutators.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace zv::fuzz {

namespace {

constexpr uint32_t kWorkBuffer = 65536;
constexpr size_t kHeader = 128;

struct Record {
    size_t at;    // where its length field starts
    size_t bytes; // the PCX data after the length field (header included), as far as present
};

struct Layout {
    int length_bytes;
    std::vector<Record> records;
};

uint32_t get_le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void put_le(uint8_t* p, int n, uint32_t v) {
    for (int i = 0; i < n; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The records as the loader walks them: a length field, then that many bytes; the walk stops at
// a length the loader would refuse or at the end of the input.
Layout walk(const uint8_t* data, size_t size, int length_bytes) {
    Layout l{length_bytes, {}};
    size_t at = 0;
    while (at + size_t(length_bytes) + kHeader <= size) {
        uint32_t n = get_le(data + at, length_bytes);
        if (length_bytes == 2 && (n & 0x8000)) break; // a negative record length
        if (n < kHeader) break;
        const size_t avail = size - at - size_t(length_bytes);
        l.records.push_back({at, std::min<size_t>(n, avail)});
        at += size_t(length_bytes) + n;
    }
    return l;
}

// Scan lines of `bpl` bytes, `lines` of them, encoded as the decoder reads them: runs of up to
// 63 of one value (a value of 0xC0 or more always as a run), mixed with literal bytes.
void encode_lines(std::vector<uint8_t>& out, uint32_t lines, uint32_t bpl, std::mt19937& rng) {
    const bool runs_only = rng() % 2;
    for (uint32_t k = 0; k < lines; ++k) {
        uint32_t n = 0;
        while (n < bpl) {
            const uint8_t v = uint8_t(rng());
            const uint32_t left = bpl - n;
            if (!runs_only && v < 0xC0 && rng() % 4 == 0) {
                out.push_back(v);
                n += 1;
                continue;
            }
            const uint32_t run = std::min<uint32_t>(left, 63);
            out.push_back(uint8_t(0xC0 | run));
            out.push_back(v);
            n += run;
        }
    }
}

// The byte offset in the decoding buffer where record `r`'s picture starts: 0 for the archive's
// pictures (each decoded alone), the glyphs before it for the font (all packed in one buffer).
uint32_t base_of(const uint8_t* data, const Layout& l, size_t r) {
    if (l.length_bytes == 4) return 0;
    uint64_t base = 0;
    for (size_t i = 0; i < r; ++i) {
        const uint8_t* h = data + l.records[i].at + 2;
        base += (uint64_t(get_le(h + 8, 2)) + 1) * (uint64_t(get_le(h + 10, 2)) + 1);
    }
    return uint32_t(std::min<uint64_t>(base, kWorkBuffer));
}

// A new header and body for record `r`: a picture at one of the format's edges.
void edge_picture(std::vector<uint8_t>& out, const uint8_t* data, size_t size, const Layout& l,
                  size_t r, std::mt19937& rng) {
    const Record rec = l.records[r];
    std::vector<uint8_t> hdr(data + rec.at + size_t(l.length_bytes),
                             data + rec.at + size_t(l.length_bytes) + kHeader);
    uint32_t w = get_le(&hdr[8], 2) + 1, lines = get_le(&hdr[10], 2) + 1;
    static const uint32_t kWidths[] = {1, 2, 3, 7, 64, 255, 256, 319, 320, 640, 16383, 32767};
    if (rng() % 2) w = kWidths[rng() % (sizeof kWidths / sizeof kWidths[0])];
    if (rng() % 2) lines = 1 + rng() % 4;
    const uint32_t base = base_of(data, l, r);
    uint32_t bpl = w;
    switch (rng() % 3) {
    case 0: {
        // The last line's bytes end at the end of the work buffer, or a byte or two either side.
        const int64_t end = int64_t(kWorkBuffer) + int64_t(rng() % 5) - 2;
        const int64_t b = end - int64_t(base) - int64_t(w) * int64_t(lines - 1);
        bpl = uint32_t(std::clamp<int64_t>(b, 1, 65535));
        break;
    }
    case 1: {
        // A picture of 65531 to 65536 bytes: the bank and buffer limits.
        const uint32_t area = 65531 + rng() % 6;
        w = std::max<uint32_t>(1, std::min<uint32_t>(w, area));
        lines = std::max<uint32_t>(1, area / w);
        bpl = std::min<uint32_t>(65535, w + rng() % 3);
        break;
    }
    default:
        // Lines a little longer than the width.
        bpl = std::min<uint32_t>(65535, w + rng() % 4);
        break;
    }
    w = std::min<uint32_t>(w, 65536);
    lines = std::min<uint32_t>(lines, 65536);
    hdr[0] = 10;
    hdr[1] = 5;
    hdr[2] = 1;
    hdr[3] = 8;
    hdr[65] = 1;
    put_le(&hdr[4], 2, 0);
    put_le(&hdr[6], 2, 0);
    put_le(&hdr[8], 2, w - 1);
    put_le(&hdr[10], 2, lines - 1);
    put_le(&hdr[66], 2, bpl);
    std::vector<uint8_t> body;
    // Lines beyond what the buffer can take need no bytes of their own to be tried.
    encode_lines(body, std::min<uint32_t>(lines, 4), std::min<uint32_t>(bpl, 65535), rng);
    if (rng() % 8 == 0 && !body.empty()) body.resize(rng() % body.size()); // cut short
    out.insert(out.end(), data, data + rec.at);
    const size_t len_at = out.size();
    out.resize(out.size() + size_t(l.length_bytes));
    put_le(&out[len_at], l.length_bytes, uint32_t(kHeader + body.size()));
    out.insert(out.end(), hdr.begin(), hdr.end());
    out.insert(out.end(), body.begin(), body.end());
    const size_t after = rec.at + size_t(l.length_bytes) + rec.bytes;
    if (after < size) out.insert(out.end(), data + after, data + size);
}

} // namespace

size_t mutate_pcx_records(uint8_t* data, size_t size, size_t max_size, unsigned seed,
                          int length_bytes) {
    std::mt19937 rng(seed);
    const Layout l = walk(data, size, length_bytes);
    const unsigned pick = rng() % 100;
    if (l.records.empty() || pick < 40) return LLVMFuzzerMutate(data, size, max_size);
    const size_t r = rng() % l.records.size();
    const Record rec = l.records[r];
    uint8_t* hdr = data + rec.at + size_t(length_bytes);
    std::vector<uint8_t> out;
    if (pick < 70) {
        edge_picture(out, data, size, l, r, rng);
    } else if (pick < 85) {
        // One header field set to a value at an edge.
        static const size_t kFields[] = {4, 6, 8, 10, 66};
        static const uint32_t kValues[] = {0, 1, 2, 0x7FFE, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
        const size_t f = kFields[rng() % 5];
        const uint32_t old = get_le(hdr + f, 2);
        const uint32_t v = rng() % 2 ? kValues[rng() % 8] : uint32_t(old + (rng() % 5) - 2);
        put_le(hdr + f, 2, v & 0xFFFF);
        return size;
    } else if (pick < 95) {
        // The body encoded again to fill exactly the lines the header declares (as far as the
        // buffer goes), so that the picture decodes and the entries after it are reached.
        const uint32_t lines = std::min<uint32_t>(get_le(hdr + 10, 2) + 1, 64);
        const uint32_t bpl = get_le(hdr + 66, 2);
        std::vector<uint8_t> body;
        encode_lines(body, lines, bpl, rng);
        out.insert(out.end(), data, data + rec.at);
        const size_t len_at = out.size();
        out.resize(out.size() + size_t(length_bytes));
        put_le(&out[len_at], length_bytes, uint32_t(kHeader + body.size()));
        out.insert(out.end(), hdr, hdr + kHeader);
        out.insert(out.end(), body.begin(), body.end());
        const size_t after = rec.at + size_t(length_bytes) + rec.bytes;
        if (after < size) out.insert(out.end(), data + after, data + size);
    } else {
        // The length field at an edge of what the loader takes.
        static const uint32_t k4[] = {127, 128, 129, 65535 + 128, 65536 + 128};
        static const uint32_t k2[] = {127, 128, 129, 0x7FFF, 0x8000, 0xFFFF};
        const uint32_t v = length_bytes == 4 ? k4[rng() % 5] : k2[rng() % 6];
        put_le(data + rec.at, length_bytes, v);
        return size;
    }
    if (out.size() > max_size) out.resize(max_size);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

} // namespace zv::fuzz
