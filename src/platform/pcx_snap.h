// Writing a frame (640x400 for the program's picture) with its colour table as a 256-colour PCX
// picture, in the form the program's own screen snapshot takes: every pixel on its own (values of
// 0xC0 and more as a run of one), then the byte 12 and the 768 palette bytes (6-bit components
// times 4).
#pragma once

#include <cstdint>
#include <string>

namespace zv::pc {

// `pixels`: `height` rows of `width` bytes (1..65535 each). Returns false when the file cannot be
// written completely (the file may then be left incomplete).
bool write_snapshot_pcx(const std::string& path, const uint8_t* pixels, int width, int height,
                        const uint8_t (*dac)[3]);

} // namespace zv::pc
