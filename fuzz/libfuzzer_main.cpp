// One libFuzzer executable per target: ZV_FUZZ_TARGET names the function of targets.h.
#include "targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zv::fuzz::scratch_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zv::fuzz::ZV_FUZZ_TARGET(data, size);
}
