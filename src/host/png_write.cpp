#include "png_write.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <queue>
#include <vector>

#include "present.h"

namespace zv::pc {

namespace {

// ---------------------------------------------------------------------------------------------
// Checksums: the CRC-32 of every PNG chunk and the Adler-32 that ends the zlib stream.

constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kCrc = make_crc_table();

uint32_t crc_update(uint32_t crc, const uint8_t* p, size_t n) {
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = kCrc[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t adler32(const uint8_t* p, size_t n) {
    uint32_t a = 1, b = 0;
    while (n > 0) {
        // 5552 bytes is the most that can be summed before b could pass 2^32.
        const size_t k = std::min<size_t>(n, 5552);
        for (size_t i = 0; i < k; ++i) {
            a += p[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        p += k;
        n -= k;
    }
    return (b << 16) | a;
}

// ---------------------------------------------------------------------------------------------
// Deflate (RFC 1951): LZ77 matches found through hash chains, in blocks each coded with Huffman
// codes made for that block.

constexpr int kWindow = 32768;
constexpr int kMinMatch = 3, kMaxMatch = 258;
constexpr int kHashBits = 15;
constexpr int kMaxChain = 48; // candidates looked at per position
constexpr int kBlockSymbols = 1 << 15;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code lengths of the code-length alphabet are sent.
constexpr uint8_t kClOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

int length_code(int len) { // 0..28, for the symbol 257 + code
    int c = 28;
    while (kLengthBase[c] > len) --c;
    return c;
}

int dist_code(int dist) { // 0..29
    int c = 29;
    while (kDistBase[c] > dist) --c;
    return c;
}

// One symbol of a block: a literal byte (dist 0), or a match of `len` bytes `dist` back.
struct Sym {
    uint16_t len; // the literal byte, or the match length
    uint16_t dist;
};

class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // `n` bits of `v`, least significant first (0 <= n <= 24).
    void put(uint32_t v, int n) {
        acc_ |= uint64_t(v) << bits_;
        bits_ += n;
        while (bits_ >= 8) {
            out_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    // A Huffman code, sent from its most significant bit on.
    void code(uint32_t c, int n) {
        uint32_t r = 0;
        for (int i = 0; i < n; ++i) r |= ((c >> i) & 1u) << (n - 1 - i);
        put(r, n);
    }
    void align() {
        if (bits_ > 0) put(0, 8 - bits_);
    }

  private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int bits_ = 0;
};

// Code lengths for the symbols of `freq`, none longer than `limit`: a Huffman code, its
// frequencies halved until its longest code fits. Every code is complete, as decoders demand:
// an alphabet with fewer than two symbols used gets two codes of one bit.
void code_lengths(const uint32_t* freq, int n, int limit, uint8_t* lens) {
    std::fill(lens, lens + n, uint8_t(0));
    std::vector<int> used;
    for (int i = 0; i < n; ++i)
        if (freq[i]) used.push_back(i);
    if (used.size() < 2) {
        const int a = used.empty() ? 0 : used[0];
        lens[a] = 1;
        lens[a == 0 ? 1 : 0] = 1;
        return;
    }
    std::vector<uint64_t> w(used.size());
    for (size_t i = 0; i < used.size(); ++i) w[i] = freq[used[i]];
    std::vector<int> parent;
    for (;;) {
        // Leaves 0..m-1, inner nodes after them; each node knows its parent.
        const size_t m = used.size();
        parent.assign(2 * m - 1, -1);
        using Item = std::pair<uint64_t, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
        for (size_t i = 0; i < m; ++i) q.push({w[i], int(i)});
        int next = int(m);
        while (q.size() > 1) {
            const Item a = q.top();
            q.pop();
            const Item b = q.top();
            q.pop();
            parent[size_t(a.second)] = parent[size_t(b.second)] = next;
            q.push({a.first + b.first, next++});
        }
        int longest = 0;
        for (size_t i = 0; i < m; ++i) {
            int d = 0;
            for (int p = parent[i]; p >= 0; p = parent[size_t(p)]) ++d;
            lens[used[i]] = uint8_t(d);
            longest = std::max(longest, d);
        }
        if (longest <= limit) return;
        for (auto& x : w) x = (x >> 1) | 1;
    }
}

// The canonical codes of a set of code lengths (RFC 1951, 3.2.2).
void canonical_codes(const uint8_t* lens, int n, uint16_t* codes) {
    int count[16] = {};
    for (int i = 0; i < n; ++i) count[lens[i]]++;
    count[0] = 0;
    int next[16] = {};
    int c = 0;
    for (int bits = 1; bits < 16; ++bits) {
        c = (c + count[bits - 1]) << 1;
        next[bits] = c;
    }
    for (int i = 0; i < n; ++i) codes[i] = lens[i] ? uint16_t(next[lens[i]]++) : uint16_t(0);
}

// One block with its own codes; `last` marks the stream's final block.
void write_block(BitWriter& bw, const std::vector<Sym>& syms, bool last) {
    uint32_t lf[286] = {}, df[30] = {};
    for (const Sym& s : syms) {
        if (s.dist == 0) {
            lf[s.len]++;
        } else {
            lf[257 + length_code(s.len)]++;
            df[dist_code(s.dist)]++;
        }
    }
    lf[256] = 1; // the end of the block
    uint8_t ll[286], dl[30];
    code_lengths(lf, 286, 15, ll);
    code_lengths(df, 30, 15, dl);
    int hlit = 286, hdist = 30;
    while (hlit > 257 && ll[hlit - 1] == 0) --hlit;
    while (hdist > 1 && dl[hdist - 1] == 0) --hdist;

    // The two sets of lengths as one sequence, run-length coded: 16 repeats the previous length
    // 3..6 times, 17 and 18 give 3..10 and 11..138 zeros.
    std::vector<uint8_t> seq(ll, ll + hlit);
    seq.insert(seq.end(), dl, dl + hdist);
    struct Cl {
        uint8_t sym, extra;
    };
    std::vector<Cl> cls;
    for (size_t i = 0; i < seq.size();) {
        const uint8_t v = seq[i];
        size_t run = 1;
        while (i + run < seq.size() && seq[i + run] == v) ++run;
        i += run;
        if (v == 0) {
            while (run >= 11) {
                const size_t r = std::min<size_t>(run, 138);
                cls.push_back({18, uint8_t(r - 11)});
                run -= r;
            }
            if (run >= 3) {
                cls.push_back({17, uint8_t(run - 3)});
                run = 0;
            }
        } else {
            cls.push_back({v, 0});
            --run;
            while (run >= 3) {
                const size_t r = std::min<size_t>(run, 6);
                cls.push_back({16, uint8_t(r - 3)});
                run -= r;
            }
        }
        for (; run > 0; --run) cls.push_back({v, 0});
    }
    uint32_t cf[19] = {};
    for (const Cl& c : cls) cf[c.sym]++;
    uint8_t cl[19];
    code_lengths(cf, 19, 7, cl);
    int hclen = 19;
    while (hclen > 4 && cl[kClOrder[hclen - 1]] == 0) --hclen;

    uint16_t lc[286], dc[30], cc[19];
    canonical_codes(ll, 286, lc);
    canonical_codes(dl, 30, dc);
    canonical_codes(cl, 19, cc);

    bw.put(last ? 1 : 0, 1);
    bw.put(2, 2); // dynamic Huffman codes
    bw.put(uint32_t(hlit - 257), 5);
    bw.put(uint32_t(hdist - 1), 5);
    bw.put(uint32_t(hclen - 4), 4);
    for (int i = 0; i < hclen; ++i) bw.put(cl[kClOrder[i]], 3);
    for (const Cl& c : cls) {
        bw.code(cc[c.sym], cl[c.sym]);
        if (c.sym == 16) bw.put(c.extra, 2);
        if (c.sym == 17) bw.put(c.extra, 3);
        if (c.sym == 18) bw.put(c.extra, 7);
    }
    for (const Sym& s : syms) {
        if (s.dist == 0) {
            bw.code(lc[s.len], ll[s.len]);
            continue;
        }
        const int l = length_code(s.len), d = dist_code(s.dist);
        bw.code(lc[257 + l], ll[257 + l]);
        bw.put(uint32_t(s.len - kLengthBase[l]), kLengthExtra[l]);
        bw.code(dc[d], dl[d]);
        bw.put(uint32_t(s.dist - kDistBase[d]), kDistExtra[d]);
    }
    bw.code(lc[256], ll[256]);
}

uint32_t hash3(const uint8_t* p) {
    return ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 2654435761u) >> (32 - kHashBits);
}

// `data` as a zlib stream (RFC 1950) into `out`.
void zlib_compress(const std::vector<uint8_t>& data, std::vector<uint8_t>& out) {
    out.push_back(0x78); // deflate, a 32 KiB window
    out.push_back(0x01); // no dictionary; the check bits make 0x7801 a multiple of 31
    BitWriter bw(out);
    const int n = int(data.size());
    const uint8_t* d = data.data();
    std::vector<int> head(size_t(1) << kHashBits, -1), prev(kWindow, -1);
    auto insert = [&](int pos) {
        if (pos + kMinMatch > n) return;
        const uint32_t h = hash3(d + pos);
        prev[size_t(pos & (kWindow - 1))] = head[h];
        head[h] = pos;
    };
    std::vector<Sym> syms;
    syms.reserve(kBlockSymbols);
    int pos = 0;
    while (pos < n) {
        int best = 0, best_dist = 0;
        if (pos + kMinMatch <= n) {
            const int most = std::min(kMaxMatch, n - pos);
            int cand = head[hash3(d + pos)];
            for (int chain = 0; cand >= 0 && pos - cand <= kWindow && chain < kMaxChain; ++chain) {
                if (d[cand + best] == d[pos + best]) {
                    int len = 0;
                    while (len < most && d[cand + len] == d[pos + len]) ++len;
                    if (len > best) {
                        best = len;
                        best_dist = pos - cand;
                        if (len == most) break;
                    }
                }
                const int p = prev[size_t(cand & (kWindow - 1))];
                if (p >= cand) break; // the slot was reused by a newer position
                cand = p;
            }
        }
        if (best >= kMinMatch) {
            syms.push_back({uint16_t(best), uint16_t(best_dist)});
            for (int k = 0; k < best; ++k) insert(pos + k);
            pos += best;
        } else {
            syms.push_back({d[pos], 0});
            insert(pos);
            ++pos;
        }
        if (int(syms.size()) == kBlockSymbols && pos < n) {
            write_block(bw, syms, false);
            syms.clear();
        }
    }
    write_block(bw, syms, true);
    bw.align();
    const uint32_t a = adler32(d, data.size());
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(a >> s));
}

// ---------------------------------------------------------------------------------------------
// PNG (ISO/IEC 15948).

// Each row goes through the one of the five filters whose result has the smallest sum of
// magnitudes (the usual choice: it makes runs and small values, which deflate codes short).
void filter_rows(const uint32_t* pixels, int w, int h, int pitch, std::vector<uint8_t>& out) {
    const size_t row = size_t(w) * 3;
    std::vector<uint8_t> cur(row), up(row, 0), trial(row), best(row);
    out.clear();
    out.reserve((row + 1) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint32_t* p = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < w; ++x) {
            cur[size_t(3 * x)] = uint8_t(p[x] >> 16);
            cur[size_t(3 * x + 1)] = uint8_t(p[x] >> 8);
            cur[size_t(3 * x + 2)] = uint8_t(p[x]);
        }
        uint64_t best_cost = UINT64_MAX;
        uint8_t best_type = 0;
        for (uint8_t type = 0; type < 5; ++type) {
            uint64_t cost = 0;
            for (size_t i = 0; i < row; ++i) {
                const int a = i >= 3 ? cur[i - 3] : 0, b = up[i], c = i >= 3 ? up[i - 3] : 0;
                int pred = 0;
                switch (type) {
                case 1:
                    pred = a;
                    break;
                case 2:
                    pred = b;
                    break;
                case 3:
                    pred = (a + b) / 2;
                    break;
                case 4: {
                    const int pp = a + b - c, pa = std::abs(pp - a), pb = std::abs(pp - b),
                              pc = std::abs(pp - c);
                    pred = (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
                    break;
                }
                default:
                    break;
                }
                trial[i] = uint8_t(cur[i] - pred);
                cost += uint64_t(std::abs(int(int8_t(trial[i]))));
            }
            if (cost < best_cost) {
                best_cost = cost;
                best_type = type;
                best.swap(trial);
            }
        }
        out.push_back(best_type);
        out.insert(out.end(), best.begin(), best.end());
        up.swap(cur);
    }
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

// One chunk: length, type, data, CRC of type and data.
bool chunk(PngSink sink, void* ctx, const char* type, const uint8_t* data, size_t n) {
    std::vector<uint8_t> head;
    put32(head, uint32_t(n));
    head.insert(head.end(), type, type + 4);
    uint32_t crc = crc_update(0, head.data() + 4, 4);
    crc = crc_update(crc, data, n);
    std::vector<uint8_t> tail;
    put32(tail, crc);
    return sink(ctx, head.data(), head.size()) && (n == 0 || sink(ctx, data, n)) &&
           sink(ctx, tail.data(), tail.size());
}

} // namespace

bool write_png_rgb(const uint32_t* pixels, int width, int height, int pitch, PngSink sink,
                   void* ctx) {
    if (!pixels || !sink || width < 1 || height < 1 || width > kPngMaxSide ||
        height > kPngMaxSide || pitch < width)
        return false;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!sink(ctx, kSignature, sizeof kSignature)) return false;
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(width));
    put32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, filters, no interlace
    if (!chunk(sink, ctx, "IHDR", ihdr.data(), ihdr.size())) return false;

    std::vector<uint8_t> filtered, z;
    filter_rows(pixels, width, height, pitch, filtered);
    zlib_compress(filtered, z);
    constexpr size_t kIdat = 65536 - 12; // a chunk with its head and tail fits one sink piece
    for (size_t at = 0; at < z.size(); at += kIdat)
        if (!chunk(sink, ctx, "IDAT", z.data() + at, std::min(kIdat, z.size() - at))) return false;
    return chunk(sink, ctx, "IEND", nullptr, 0);
}

bool write_shown_png(const uint8_t* picture, int width, int height, const uint8_t (*dac)[3],
                     int out_w, int out_h, PngSink sink, void* ctx) {
    if (!picture || !dac || width < 1 || height < 1 || width > kMaxSrcW || height > kMaxSrcH ||
        out_w < 1 || out_h < 1 || out_w > kMaxSrcW || out_h > kMaxSrcH)
        return false;
    ColourTable colours;
    colours.set_format(PixelFormat{16, 8, 0, 0});
    colours.update(dac);
    Scaler scaler;
    scaler.set_geometry(width, height, out_w, out_h, true);
    std::vector<uint32_t> shown(size_t(out_w) * size_t(out_h));
    scaler.scale(picture, width, colours.pixels(), reinterpret_cast<uint8_t*>(shown.data()),
                 out_w * 4);
    return write_png_rgb(shown.data(), out_w, out_h, out_w, sink, ctx);
}

} // namespace zv::pc
