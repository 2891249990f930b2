// Files: a thin layer over the DOS handle functions.
#pragma once

#include <cstdint>

namespace zv {

int _reset(const char* filename);
int _rewrite(const char* filename);
int _blockread(int handle, void* buff, uint32_t length);
int _blockwrite(int handle, const void* buff, uint32_t length);
void _fseek(int h, uint32_t ofs);
// The library's close() and tell() on a handle.
void _close(int h);
uint32_t _tell(int h);

} // namespace zv
