// Fuzz targets: each feeds one run of outside bytes through the entry point the program itself
// uses for them (the archive and its pictures into XMS, the background record, the font file, the
// sphere file, a script file read and run by the headless runner, the command line, start-up on
// the machine a command line describes, the window's events through the input latch, and the
// two PCX writers) on a machine set up as start-up leaves it. A target returns 0 for any input; it
// aborts when the program breaks one of its promises about refused input (every refused data file
// is named, with its fault, in one line), so that the fuzzer reports it like a crash.
//
// The same functions are built into libFuzzer executables (fuzz/CMakeLists.txt) and into the
// ordinary test suite, which replays the committed corpora and every input that once failed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zv::fuzz {

// One function a target (target_list.h).
#define ZV_FUZZ_ROW(name, max_len, dict) int name(const uint8_t* data, size_t size);
#include "target_list.h"
#undef ZV_FUZZ_ROW

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};
inline constexpr Target kTargets[] = {
#define ZV_FUZZ_ROW(name, max_len, dict) {#name, name},
#include "target_list.h"
#undef ZV_FUZZ_ROW
};

// The background target's input in its short form (a first byte of 0): the first palette, the
// six palettes, then pixels that are repeated to fill the 640x400 background; the target builds
// the whole record of 261,376 bytes from it, so that inputs of a few kilobytes reach every
// palette. A first byte of 1 gives the record as it is (usually cut short).
inline constexpr size_t kBackgroundPalettes = 7 * 768;

// The script target reads its input as a script file, from the Enter prompt; a script whose
// first line is this comment starts at the main menu instead, past the splashes (874 frames).
inline constexpr char kScriptAtMenu[] = "# menu\n";

// The folder the targets write their data files and snapshots into (created once per process,
// removed at exit). The process's current folder is moved there too.
const char* scratch_dir();

} // namespace zv::fuzz
