// Files: DOS handle functions. A handle is a small integer, -1 for no file.
#include "files.h"

#include "pc.h"

namespace zv {

int _reset(const char* filename) {
    if (!filename) return -1;
    return pc::dos_open(filename, pc::kOpenReadWrite);
}

int _rewrite(const char* filename) {
    if (!filename) return -1;
    return pc::dos_create(filename);
}

// Only the low 16 bits of a length reach DOS (CX is a 16-bit register): one block moves at most
// 65535 bytes.
int _blockread(int handle, void* buff, uint32_t length) {
    return pc::dos_read(handle, buff, static_cast<uint16_t>(length)) < 0 ? -1 : 1;
}

int _blockwrite(int handle, const void* buff, uint32_t length) {
    return pc::dos_write(handle, buff, static_cast<uint16_t>(length)) < 0 ? -1 : 1;
}

void _fseek(int h, uint32_t ofs) {
    pc::dos_seek(h, ofs);
}

int _close(int h) {
    return pc::dos_close(h) ? 1 : -1;
}

int _rewrite_temp(const char* filename, std::string& temp_name) {
    if (!filename) return -1;
    return pc::dos_create_temp(filename, temp_name);
}

int _rename(const char* from, const char* to) {
    return pc::dos_rename(from, to) ? 1 : -1;
}

int _erase(const char* filename) {
    return pc::dos_delete(filename) ? 1 : -1;
}

uint32_t _tell(int h) {
    return static_cast<uint32_t>(pc::dos_tell(h));
}

} // namespace zv
