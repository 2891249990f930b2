// The pseudo-random generator: one linear congruential generator, the same on every platform
// (the C library's rand() differs between them), so the starfield and a scripted quiz come out
// the same everywhere. The state starts at 1; it is not seeded before the stars are placed.
#pragma once

#include <cstdint>

namespace zv {

// state = state * 22695477 + 1 (mod 2^32); value = (state >> 16) & 0x7FFF.
int rand15();
// A number from 0 to n - 1: value * n / 32768.
int random(int n);
// Seeding sets the state.
void srand_(uint32_t seed);

void reset_random();

} // namespace zv
