// Writing a frame (640x400 for the program's picture) with its colour table as a 256-colour PCX
// picture, in the form the program's own screen snapshot takes: every pixel on its own (values of
// 0xC0 and more as a run of one), then the byte 12 and the 768 palette bytes (6-bit components
// times 4).
#pragma once

#include <cstdint>
#include <string>

namespace zv::pc {

// The widest picture the header can describe: its bytes per line (the width made even) must
// fit 16 bits.
constexpr int kMaxSnapshotWidth = 65534;

// `pixels`: `height` rows of `width` bytes (width 1..kMaxSnapshotWidth, height 1..65535).
// Returns false, with errno saying why (EINVAL for a size the format cannot hold), when the
// picture is not written completely.
//
// The picture is written under a name of its own beside `path` (PATH.<pid>-<n>.tmp, created
// exclusively) and renamed onto `path` only once every write and the close have succeeded; on a
// failure the temporary file is removed. So `path` always holds a whole picture, the previous
// one or the new one, also for a reader that opens it meanwhile. A symbolic link to a picture
// stays a link (the file it names is replaced). Where `path` is not a file (a device such as
// /dev/stdout, a named pipe) the picture goes to it directly.
bool write_snapshot_pcx(const std::string& path, const uint8_t* pixels, int width, int height,
                        const uint8_t (*dac)[3]);

} // namespace zv::pc
