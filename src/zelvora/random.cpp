#include "random.h"

namespace zv {

namespace {
// The generator's state, as the run-time library starts it.
struct {
    uint32_t state = 1;
} gen;
} // namespace

int rand15() {
    gen.state = gen.state * 22695477u + 1u;
    return static_cast<int>((gen.state >> 16) & 0x7FFFu);
}

int random(int n) {
    return static_cast<int>(static_cast<int64_t>(rand15()) * n / 32768);
}

void srand_(uint32_t seed) {
    gen.state = seed;
}

void reset_random() {
    gen = {};
}

} // namespace zv
