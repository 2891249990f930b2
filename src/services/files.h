// Files: a thin layer over the DOS handle functions.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

int _reset(const char* filename);
int _rewrite(const char* filename);
int _blockread(int handle, void* buff, uint32_t length);
int _blockwrite(int handle, const void* buff, uint32_t length);
void _fseek(int h, uint32_t ofs);
// The library's close() and tell() on a handle. The close returns 1 when everything written
// reached the disk, -1 when not (a full disk shows there at the latest).
int _close(int h);
uint32_t _tell(int h);
// A new file with a name of its own beside `filename`, for a file that must only ever appear
// whole: written under the temporary name, then renamed. The handle, or -1; the name chosen goes
// to `temp_name`.
int _rewrite_temp(const char* filename, std::string& temp_name);
// DOS rename (replacing a file of the new name in one step) and delete: 1, or -1 on failure.
int _rename(const char* from, const char* to);
int _erase(const char* filename);

} // namespace zv
