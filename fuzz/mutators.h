// Structure-aware mutations for the libFuzzer executables (not part of the test suite): a byte
// mutator rarely makes a picture header and a run-length body that agree, so most of its inputs
// stop at the first entry. These know the layout of the archive and the font file (records of
// a length field and a PCX picture) and make what the format's edges need: headers whose scan
// lines end at, just before and just after the end of the 64 KiB work buffer, sizes at the
// bank and buffer limits, and bodies encoded to fill exactly the lines a header declares.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zv::fuzz {

// `length_bytes`: 4 for the archive's entries (unsigned), 2 for the font's records (signed).
size_t mutate_pcx_records(uint8_t* data, size_t size, size_t max_size, unsigned seed,
                          int length_bytes);

} // namespace zv::fuzz
