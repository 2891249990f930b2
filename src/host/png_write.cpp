#include "png_write.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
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
// Candidates looked at per position, and the length at which a match is taken without looking
// further: the pictures are flat colours and repeated rows, whose matches the first few
// candidates already find at full length.
constexpr int kMaxChain = 4;
constexpr int kGoodMatch = 64;
constexpr int kBlockSymbols = 1 << 15;
// A zlib stream goes to the file in IDAT chunks of this much; with its head and tail a chunk is
// one sink piece.
constexpr size_t kIdat = 65536 - 12;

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

// The length code (0..28, for the symbol 257 + code) of every match length 0..258.
constexpr std::array<uint8_t, 259> make_length_codes() {
    std::array<uint8_t, 259> t{};
    for (int len = 0; len <= 258; ++len) {
        int c = 28;
        while (c > 0 && kLengthBase[c] > len) --c;
        t[size_t(len)] = uint8_t(c);
    }
    return t;
}
constexpr std::array<uint8_t, 259> kLengthCode = make_length_codes();

int dist_code(int dist) { // 0..29
    int c = 29;
    while (kDistBase[c] > dist) --c;
    return c;
}

// The distance code of every distance 1..32768: distances up to 256 directly, longer ones by
// their distance-1 >> 7 (the codes from 16 on cover whole multiples of 128).
struct DistCodes {
    uint8_t low[257];
    uint8_t high[256];
};
const DistCodes& dist_codes() {
    static const DistCodes t = [] {
        DistCodes d{};
        for (int i = 1; i <= 256; ++i) d.low[i] = uint8_t(dist_code(i));
        for (int i = 0; i < 256; ++i) d.high[i] = uint8_t(dist_code((i << 7) + 1));
        return d;
    }();
    return t;
}
inline int dist_code_fast(const DistCodes& t, int dist) {
    return dist <= 256 ? t.low[dist] : t.high[(dist - 1) >> 7];
}

// One symbol of a block: a literal byte (dist 0), or a match of `len` bytes `dist` back.
struct Sym {
    uint16_t len; // the literal byte, or the match length
    uint16_t dist;
};

// The bits of a zlib stream, gathered into one IDAT chunk's worth and sent as that chunk.
class BitWriter {
  public:
    BitWriter(uint8_t* buf, PngSink sink, void* ctx) : buf_(buf), sink_(sink), ctx_(ctx) {}
    // `n` bits of `v`, least significant first (0 <= n <= 32).
    void put(uint32_t v, int n) {
        acc_ |= uint64_t(v) << bits_;
        bits_ += n;
        if (bits_ >= 32 && n_ + 4 < kIdat) { // four whole bytes at once while they fit
            const uint32_t w = uint32_t(acc_);
            const uint8_t b[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
            std::memcpy(buf_ + n_, b, 4);
            n_ += 4;
            acc_ >>= 32;
            bits_ -= 32;
        }
        while (bits_ >= 8) {
            byte(uint8_t(acc_));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void byte(uint8_t b) {
        buf_[n_++] = b;
        if (n_ == kIdat) flush();
    }
    void align() {
        if (bits_ > 0) put(0, 8 - bits_);
    }
    // Sends what is gathered as an IDAT chunk; false once the sink has refused a piece.
    bool flush();
    bool ok() const { return ok_; }

  private:
    uint8_t* buf_;
    PngSink sink_;
    void* ctx_;
    size_t n_ = 0;
    uint64_t acc_ = 0;
    int bits_ = 0;
    bool ok_ = true;
};

// `code` of `n` bits with its bits in the reverse order: deflate sends Huffman codes from their
// most significant bit on, while every other field goes least significant bit first.
uint16_t reversed(uint32_t code, int n) {
    uint32_t r = 0;
    for (int i = 0; i < n; ++i) r |= ((code >> i) & 1u) << (n - 1 - i);
    return uint16_t(r);
}

// Code lengths for the symbols of `freq` (n <= 286), none longer than `limit`: a Huffman code,
// its frequencies halved until its longest code fits. Every code is complete, as decoders
// demand: an alphabet with fewer than two symbols used gets two codes of one bit. The tree is
// built with two queues in fixed arrays: the leaves sorted by weight, and the inner nodes, which
// are made in order of weight.
void code_lengths(const uint32_t* freq, int n, int limit, uint8_t* lens) {
    constexpr int kMaxSyms = 286;
    std::fill(lens, lens + n, uint8_t(0));
    int used[kMaxSyms];
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (freq[i]) used[m++] = i;
    if (m < 2) {
        const int a = m == 0 ? 0 : used[0];
        lens[a] = 1;
        lens[a == 0 ? 1 : 0] = 1;
        return;
    }
    uint64_t w[2 * kMaxSyms];  // leaves 0..m-1 (in the order of `order`), inner nodes after
    int parent[2 * kMaxSyms];  // of every node
    int order[kMaxSyms];       // the leaves, lightest first
    uint64_t leaf_w[kMaxSyms]; // the weights being halved
    for (int i = 0; i < m; ++i) leaf_w[i] = freq[used[i]];
    for (;;) {
        for (int i = 0; i < m; ++i) order[i] = i;
        std::sort(order, order + m, [&](int a, int b) {
            return leaf_w[a] != leaf_w[b] ? leaf_w[a] < leaf_w[b] : a < b;
        });
        for (int i = 0; i < m; ++i) w[i] = leaf_w[order[i]];
        int leaf = 0, inner = m, next = m;
        auto take = [&]() {
            if (leaf < m && (inner == next || w[leaf] <= w[inner])) return leaf++;
            return inner++;
        };
        while (next < 2 * m - 1) {
            const int a = take(), b = take();
            w[next] = w[a] + w[b];
            parent[a] = parent[b] = next;
            ++next;
        }
        // Depths from the root down: every parent comes after its children.
        int depth[2 * kMaxSyms];
        depth[2 * m - 2] = 0;
        for (int i = 2 * m - 3; i >= 0; --i) depth[i] = depth[parent[i]] + 1;
        int longest = 0;
        for (int i = 0; i < m; ++i) {
            lens[used[order[i]]] = uint8_t(depth[i]);
            longest = std::max(longest, depth[i]);
        }
        if (longest <= limit) return;
        for (int i = 0; i < m; ++i) leaf_w[i] = (leaf_w[i] >> 1) | 1;
    }
}

// The canonical codes of a set of code lengths (RFC 1951, 3.2.2), bit-reversed for sending.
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
    for (int i = 0; i < n; ++i)
        codes[i] = lens[i] ? reversed(uint32_t(next[lens[i]]++), lens[i]) : uint16_t(0);
}

// One block with its own codes; `last` marks the stream's final block.
void write_block(BitWriter& bw, const Sym* syms, int count, bool last) {
    const DistCodes& dct = dist_codes();
    uint32_t lf[286] = {}, df[30] = {};
    for (int i = 0; i < count; ++i) {
        const Sym& s = syms[i];
        if (s.dist == 0) {
            lf[s.len]++;
        } else {
            lf[257 + kLengthCode[s.len]]++;
            df[dist_code_fast(dct, s.dist)]++;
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
    uint8_t seq[286 + 30];
    const int nseq = hlit + hdist;
    std::copy(ll, ll + hlit, seq);
    std::copy(dl, dl + hdist, seq + hlit);
    struct Cl {
        uint8_t sym, extra;
    };
    Cl cls[286 + 30];
    int ncl = 0;
    for (int i = 0; i < nseq;) {
        const uint8_t v = seq[i];
        int run = 1;
        while (i + run < nseq && seq[i + run] == v) ++run;
        i += run;
        if (v == 0) {
            while (run >= 11) {
                const int r = std::min(run, 138);
                cls[ncl++] = {18, uint8_t(r - 11)};
                run -= r;
            }
            if (run >= 3) {
                cls[ncl++] = {17, uint8_t(run - 3)};
                run = 0;
            }
        } else {
            cls[ncl++] = {v, 0};
            --run;
            while (run >= 3) {
                const int r = std::min(run, 6);
                cls[ncl++] = {16, uint8_t(r - 3)};
                run -= r;
            }
        }
        for (; run > 0; --run) cls[ncl++] = {v, 0};
    }
    uint32_t cf[19] = {};
    for (int i = 0; i < ncl; ++i) cf[cls[i].sym]++;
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
    for (int i = 0; i < ncl; ++i) {
        const Cl& c = cls[i];
        bw.put(cc[c.sym], cl[c.sym]);
        if (c.sym == 16) bw.put(c.extra, 2);
        if (c.sym == 17) bw.put(c.extra, 3);
        if (c.sym == 18) bw.put(c.extra, 7);
    }
    for (int i = 0; i < count; ++i) {
        const Sym& s = syms[i];
        if (s.dist == 0) {
            bw.put(lc[s.len], ll[s.len]);
            continue;
        }
        const int l = kLengthCode[s.len], d = dist_code_fast(dct, s.dist);
        // Length code and its extra bits (at most 15 + 5), then distance code and its extra
        // bits (at most 15 + 13), each pair in one go.
        bw.put(uint32_t(lc[257 + l]) | uint32_t(s.len - kLengthBase[l]) << ll[257 + l],
               ll[257 + l] + kLengthExtra[l]);
        bw.put(uint32_t(dc[d]) | uint32_t(s.dist - kDistBase[d]) << dl[d], dl[d] + kDistExtra[d]);
    }
    bw.put(lc[256], ll[256]);
}

uint32_t hash3(const uint8_t* p) {
    return ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 2654435761u) >> (32 - kHashBits);
}

// How many of the first `most` bytes at a and b agree.
inline int match_length(const uint8_t* a, const uint8_t* b, int most) {
    int len = 0;
    while (len + 8 <= most) {
        uint64_t x, y;
        std::memcpy(&x, a + len, 8);
        std::memcpy(&y, b + len, 8);
        if (x != y) return len + (__builtin_ctzll(x ^ y) >> 3);
        len += 8;
    }
    while (len < most && a[len] == b[len]) ++len;
    return len;
}

// Everything the encoder works in, made once and kept: the hash chains and a block's symbols in
// fixed arrays, the picture's bytes in buffers that grow only for a picture larger than any
// before (the 640x480 snapshot makes them once, at its first press).
struct Workspace {
    int head[size_t(1) << kHashBits];
    int prev[kWindow];
    Sym syms[kBlockSymbols];
    uint8_t out[kIdat];
    std::vector<uint8_t> filtered; // the filtered rows, each with its filter type first
    std::vector<uint32_t> shown;   // the scaled picture of write_shown_png
    ColourTable colours;
    Scaler scaler;
};
Workspace& workspace() {
    static Workspace* w = new Workspace;
    return *w;
}

// One chunk: length, type, data, CRC of type and data.
bool chunk(PngSink sink, void* ctx, const char* type, const uint8_t* data, size_t n) {
    uint8_t head[8] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    std::memcpy(head + 4, type, 4);
    uint32_t crc = crc_update(0, head + 4, 4);
    crc = crc_update(crc, data, n);
    const uint8_t tail[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8),
                             uint8_t(crc)};
    return sink(ctx, head, sizeof head) && (n == 0 || sink(ctx, data, n)) &&
           sink(ctx, tail, sizeof tail);
}

bool BitWriter::flush() {
    if (ok_ && n_ > 0) ok_ = chunk(sink_, ctx_, "IDAT", buf_, n_);
    n_ = 0;
    return ok_;
}

// The `n` bytes of `d` as a zlib stream (RFC 1950) in IDAT chunks; false when the sink refused
// a piece.
bool zlib_compress(Workspace& ws, const uint8_t* d, int n, PngSink sink, void* ctx) {
    BitWriter bw(ws.out, sink, ctx);
    bw.byte(0x78); // deflate, a 32 KiB window
    bw.byte(0x01); // no dictionary; the check bits make 0x7801 a multiple of 31
    int* head = ws.head;
    int* prev = ws.prev;
    std::fill(head, head + (size_t(1) << kHashBits), -1);
    auto insert = [&](int pos) {
        const uint32_t h = hash3(d + pos);
        prev[pos & (kWindow - 1)] = head[h];
        head[h] = pos;
    };
    Sym* syms = ws.syms;
    int count = 0;
    int pos = 0;
    while (pos < n) {
        int best = 0, best_dist = 0;
        if (pos + kMinMatch <= n) {
            const int most = std::min(kMaxMatch, n - pos);
            int cand = head[hash3(d + pos)];
            for (int chain = 0; cand >= 0 && pos - cand <= kWindow && chain < kMaxChain; ++chain) {
                if (d[cand + best] == d[pos + best]) {
                    const int len = match_length(d + cand, d + pos, most);
                    if (len > best) {
                        best = len;
                        best_dist = pos - cand;
                        if (len >= kGoodMatch || len == most) break;
                    }
                }
                const int p = prev[cand & (kWindow - 1)];
                if (p >= cand) break; // the slot was reused by a newer position
                cand = p;
            }
        }
        if (best >= kMinMatch) {
            syms[count++] = {uint16_t(best), uint16_t(best_dist)};
            // The positions inside a long match are left out of the chains, all but its first
            // and its last two: a run of one colour or a repeated row would fill them with
            // candidates that say nothing new, while the last ones keep the next match near
            // (a run goes on at distance 1, whose code needs no extra bits).
            const int last = n - kMinMatch; // the last position with three bytes to hash
            if (best > kGoodMatch) {
                insert(pos);
                for (int k = pos + best - 2; k < pos + best && k <= last; ++k) insert(k);
            } else {
                for (int k = pos; k < pos + best && k <= last; ++k) insert(k);
            }
            pos += best;
        } else {
            syms[count++] = {d[pos], 0};
            if (pos + kMinMatch <= n) insert(pos);
            ++pos;
        }
        if (count == kBlockSymbols && pos < n) {
            write_block(bw, syms, count, false);
            count = 0;
            if (!bw.ok()) return false;
        }
    }
    write_block(bw, syms, count, true);
    bw.align();
    const uint32_t a = adler32(d, size_t(n));
    for (int s = 24; s >= 0; s -= 8) bw.byte(uint8_t(a >> s));
    return bw.flush();
}

// ---------------------------------------------------------------------------------------------
// PNG (ISO/IEC 15948).

// The Paeth predictor: of left, above and upper left, the one nearest to left + above - upper
// left (pa = |b - c|, pb = |a - c|, pc = |a + b - 2c|).
inline int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int ab = pb < pa ? b : a, mab = pb < pa ? pb : pa;
    return pc < mab ? c : ab;
}

inline uint32_t magnitude(int v) {
    return uint32_t(std::abs(int(int8_t(uint8_t(v)))));
}

// Each row goes through the one of the five filters whose result has the smallest sum of
// magnitudes (the usual choice: it makes runs and small values, which deflate codes short). The
// five sums are taken in one pass over the row's bytes, and only the chosen filter is then
// written, into `out` straight after the row's filter type. `raw` holds two rows of bytes.
void filter_rows(const uint32_t* pixels, int w, int h, int pitch, uint8_t* raw, uint8_t* out) {
    const int row = w * 3;
    uint8_t* cur = raw;
    uint8_t* up = raw + row;
    std::fill(up, up + row, uint8_t(0));
    for (int y = 0; y < h; ++y) {
        const uint32_t* p = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < w; ++x) {
            cur[3 * x] = uint8_t(p[x] >> 16);
            cur[3 * x + 1] = uint8_t(p[x] >> 8);
            cur[3 * x + 2] = uint8_t(p[x]);
        }
        // The first pixel has nothing to its left (a = c = 0); the rest of the row is one
        // loop without branches, which the compiler turns into vector code.
        uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
        for (int i = 0; i < 3 && i < row; ++i) {
            const int x = cur[i], b = up[i];
            c0 += magnitude(x);
            c1 += magnitude(x);
            c2 += magnitude(x - b);
            c3 += magnitude(x - b / 2);
            c4 += magnitude(x - b); // Paeth takes b when a = c = 0
        }
        for (int i = 3; i < row; ++i) {
            const int x = cur[i], a = cur[i - 3], b = up[i], c = up[i - 3];
            c0 += magnitude(x);
            c1 += magnitude(x - a);
            c2 += magnitude(x - b);
            c3 += magnitude(x - ((a + b) >> 1));
            c4 += magnitude(x - paeth(a, b, c));
        }
        const uint32_t cost[5] = {c0, c1, c2, c3, c4};
        int type = 0;
        for (int t = 1; t < 5; ++t)
            if (cost[t] < cost[type]) type = t;
        uint8_t* line = out + size_t(y) * size_t(row + 1);
        *line++ = uint8_t(type);
        const int first = std::min(3, row);
        switch (type) {
        case 0:
            std::memcpy(line, cur, size_t(row));
            break;
        case 1:
            std::memcpy(line, cur, size_t(first));
            for (int i = 3; i < row; ++i) line[i] = uint8_t(cur[i] - cur[i - 3]);
            break;
        case 2:
            for (int i = 0; i < row; ++i) line[i] = uint8_t(cur[i] - up[i]);
            break;
        case 3:
            for (int i = 0; i < first; ++i) line[i] = uint8_t(cur[i] - up[i] / 2);
            for (int i = 3; i < row; ++i) line[i] = uint8_t(cur[i] - ((cur[i - 3] + up[i]) >> 1));
            break;
        default:
            for (int i = 0; i < first; ++i) line[i] = uint8_t(cur[i] - up[i]);
            for (int i = 3; i < row; ++i)
                line[i] = uint8_t(cur[i] - paeth(cur[i - 3], up[i], up[i - 3]));
            break;
        }
        std::swap(cur, up);
    }
}

} // namespace

bool write_png_rgb(const uint32_t* pixels, int width, int height, int pitch, PngSink sink,
                   void* ctx) {
    if (!pixels || !sink || width < 1 || height < 1 || width > kPngMaxSide ||
        height > kPngMaxSide || pitch < width)
        return false;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!sink(ctx, kSignature, sizeof kSignature)) return false;
    const uint8_t ihdr[13] = {uint8_t(width >> 24),
                              uint8_t(width >> 16),
                              uint8_t(width >> 8),
                              uint8_t(width),
                              uint8_t(height >> 24),
                              uint8_t(height >> 16),
                              uint8_t(height >> 8),
                              uint8_t(height),
                              8,
                              2,
                              0,
                              0,
                              0}; // 8 bits, RGB, deflate, filters, no interlace
    if (!chunk(sink, ctx, "IHDR", ihdr, sizeof ihdr)) return false;

    Workspace& ws = workspace();
    const size_t row = size_t(width) * 3;
    const size_t bytes = (row + 1) * size_t(height);
    // Two raw rows after the filtered picture.
    if (ws.filtered.size() < bytes + 2 * row) ws.filtered.resize(bytes + 2 * row);
    filter_rows(pixels, width, height, pitch, ws.filtered.data() + bytes, ws.filtered.data());
    if (!zlib_compress(ws, ws.filtered.data(), int(bytes), sink, ctx)) return false;
    return chunk(sink, ctx, "IEND", nullptr, 0);
}

bool write_shown_png(const uint8_t* picture, int width, int height, const uint8_t (*dac)[3],
                     int out_w, int out_h, PngSink sink, void* ctx) {
    if (!picture || !dac || width < 1 || height < 1 || width > kMaxSrcW || height > kMaxSrcH ||
        out_w < 1 || out_h < 1 || out_w > kMaxSrcW || out_h > kMaxSrcH)
        return false;
    Workspace& ws = workspace();
    ws.colours.set_format(PixelFormat{16, 8, 0, 0});
    ws.colours.update(dac);
    ws.scaler.set_geometry(width, height, out_w, out_h, true);
    // Sized once for the largest picture this takes.
    if (ws.shown.empty()) ws.shown.resize(size_t(kMaxSrcW) * size_t(kMaxSrcH));
    ws.scaler.scale(picture, width, ws.colours.pixels(),
                    reinterpret_cast<uint8_t*>(ws.shown.data()), out_w * 4);
    return write_png_rgb(ws.shown.data(), out_w, out_h, out_w, sink, ctx);
}

} // namespace zv::pc
