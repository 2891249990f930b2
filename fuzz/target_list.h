// The fuzz targets, written once: the functions of targets.h, the libFuzzer executables
// (fuzz/CMakeLists.txt), tools/fuzz.sh and the replay test all take them from here. A row names
// the target, the largest input the fuzzer gives it (a little more than its largest seed) and
// the dictionary of fuzz/dict/ it is given ("" for none). Keep one row a line: CMake and the
// script read the rows as text.
// clang-format off
ZV_FUZZ_ROW(archive, 16384, "")         // "data.vo": 53 pictures, then the background
ZV_FUZZ_ROW(background, 8192, "")       // the background record, then a frame
ZV_FUZZ_ROW(fonts, 66000, "")           // "fonts.dat": 64 glyphs, then text drawn
ZV_FUZZ_ROW(sphere, 19204, "")          // "sphere.dat": 800 points, then menu frames
ZV_FUZZ_ROW(script, 8192, "script")     // a script file run by the headless runner
ZV_FUZZ_ROW(options, 512, "options")    // a command line (arguments split at NUL bytes)
ZV_FUZZ_ROW(startup, 512, "options")    // a command line, then start-up to the prompt
ZV_FUZZ_ROW(latch, 4096, "")            // window events through the input latch
ZV_FUZZ_ROW(snapshots, 8192, "")        // pictures through both PCX writers, read back
// clang-format on
