// The two 64 KiB far work buffers. Every copy to and from extended memory passes through them.
#include "buffers.h"

#include "pc.h"

namespace zv {

int _init_buffers() {
    _buf1 = static_cast<char*>(pc::farcalloc(65536));
    _buf2 = static_cast<char*>(pc::farcalloc(65536));
    // A block that was obtained is kept: the program ends when this fails.
    if (!_buf1 || !_buf2) return 0;
    // With handle 0 an XMS move takes these segment:offset numbers as ordinary memory.
    _wb1 = pc::far_address(_buf1);
    _wb2 = pc::far_address(_buf2);
    pc::con_printf("131072 bytes");
    return 1;
}

void reset_buffers() {
    buffers_st = {};
}

} // namespace zv
