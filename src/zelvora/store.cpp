#include "store.h"

#include <cstring>

#include "app.h"
#include "buffers.h"
#include "files.h"
#include "grafik.h"
#include "myobj.h"
#include "pc.h"
#include "xms.h"

namespace zv {

namespace {

// Where each bank of the virtual screen lies in the store. A full bank's slot carries only its
// first 65532 bytes: the background record supplies banks in pieces of 65532 (the size of an
// XMS picture bank), so the last four bytes of banks 0..2 travel in a 12-byte trailer after the
// four slots.
constexpr uint32_t kSlot[4] = {0, 65536, 131072, 196608};
constexpr uint32_t kTrailer = 256000;
constexpr uint32_t kPiece = 65532;

// The counter of each wait function.
auto& waits = store_st.waits;

// t units of 1/80 second in frames at the measured frame rate, truncated toward zero; formed in
// 64 bits so that no t or fps can overflow it.
int count_wait(int& counter, int t) {
    const int64_t limit = int64_t(t) * fps / 80;
    if (counter > limit) {
        counter = 0;
        return 1;
    }
    ++counter;
    return 0;
}

} // namespace

void _send_xms_virtual() {
    for (int b = 0; b < 4; ++b) _xms_move(_xms_h, kSlot[b], 0, _bk[b].w, kBankSize[b]);
    if (!_buf1) return;
    _xms_move(_xms_h, kTrailer, 0, _wb1, 12);
    for (int b = 0; b < 3; ++b) {
        if (!_bk[b].bk) continue;
        std::memcpy(_bk[b].bk + kPiece, _buf1 + 4 * b, 4);
    }
}

void _clear_xms() {
    if (!_buf1) return;
    std::memset(_buf1, 0, 65536);
    for (int b = 0; b < 4; ++b) _xms_move(0, _wb1, _xms_h, kSlot[b], kBankSize[b]);
    _xms_move(0, _wb1, _xms_h, kTrailer, 12);
}

void _load_background() {
    // A short record goes unnoticed: the reads are bounded by the buffer and whatever the file
    // lacks keeps the buffer's previous bytes.
    _fseek(_big_h, _cptr);
    _blockread(_big_h, _master, 768);
    if (_buf1) {
        for (int b = 0; b < 3; ++b) {
            _blockread(_big_h, _buf1, kPiece);
            _xms_move(0, _wb1, _xms_h, kSlot[b], kPiece);
        }
        _blockread(_big_h, _buf1, kBankSize[3]);
        _xms_move(0, _wb1, _xms_h, kSlot[3], kBankSize[3]);
        _blockread(_big_h, _buf1, 12);
        _xms_move(0, _wb1, _xms_h, kTrailer, 12);
    }
    _blockread(_big_h, _master, 768);
    _blockread(_big_h, _sec_master, 768);
    _blockread(_big_h, _3_master, 768);
    _blockread(_big_h, _4_master, 768);
    _blockread(_big_h, _5_master, 768);
    _blockread(_big_h, _6_master, 768);
    pc::con_printf("success\n");
}

unsigned char getsec() {
    return pc::dos_get_time().second;
}

int _wait(int t) {
    return count_wait(waits.wait, t);
}
int _wait2(int t) {
    return count_wait(waits.wait2, t);
}
int _wait3(int t) {
    return count_wait(waits.wait3, t);
}
int _wait_text(int t) {
    return count_wait(waits.text, t);
}
int _wait_done(int t) {
    return count_wait(waits.done, t);
}

void reset_store() {
    store_st = {};
}

} // namespace zv
