// What every fuzz target shares: the machine as start-up leaves it, the scratch folder its data
// files are written into, the frames the frame loop makes, the release shutdown makes, and the
// checks of the program's promises about refused input. Every run starts from the program's start
// state (reset_all) and builds the machine the way start-up does before the step under test: XMS
// driver, work buffers, the screen store, then the data file in the scratch folder as the data
// folder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zv::fuzz {

// A property of the program that a run broke: reported like a crash, with the reason.
[[noreturn]] void broken(const char* what, const char* detail);

// The bytes as the file `name` of the scratch folder.
void write_file(const char* name, const uint8_t* data, size_t size);

// The machine as start-up leaves it just before the archive is read: XMS driver, mouse, work
// buffers and the screen store, with the scratch folder as the data folder.
void start_machine();

// A refused data file must say which file and what is wrong, in one line.
void check_refusal(const char* file);

// The big-endian 32-bit number at `at`, zeros past the end of the input.
uint32_t take_u32(const uint8_t* data, size_t size, size_t at);

// A few frames as the frame loop makes them: the store, the stars left out, the screens given,
// the pointer, the copy to video memory.
void frames(int n, void (*screen)());

// What shutdown gives back (pictures, screen store, archive). Without pictures no XMS block may
// be left then. (With pictures one may: a first picture of a whole bank or more leaves the bank
// opened before it empty, and no catalogue entry names it; the driver takes it back at exit.)
void release_for_fuzz(bool pictures = false);

} // namespace zv::fuzz
