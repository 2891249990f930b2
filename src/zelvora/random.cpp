#include "zelvora/random.h"

namespace zv {

namespace {
uint32_t state = 1;
}

int rand15() {
    state = state * 22695477u + 1u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

int random(int n) {
    return static_cast<int>(static_cast<int64_t>(rand15()) * n / 32768);
}

void srand_(uint32_t seed) {
    state = seed;
}

void reset_random() {
    state = 1;
}

} // namespace zv
