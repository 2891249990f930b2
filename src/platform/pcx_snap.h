// Writing a 640x400 frame with its colour table as a 256-colour PCX picture, in the form the
// program's own screen snapshot takes: every pixel on its own (values of 0xC0 and more as a run
// of one), then the byte 12 and the 768 palette bytes (6-bit components times 4).
#pragma once

#include <cstdint>
#include <string>

namespace zv::pc {

// `pixels`: 400 rows of 640 bytes. Returns false when the file cannot be written.
bool write_snapshot_pcx(const std::string& path, const uint8_t* pixels, const uint8_t (*dac)[3]);

} // namespace zv::pc
