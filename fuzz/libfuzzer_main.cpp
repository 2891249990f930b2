// One libFuzzer executable per target: ZV_FUZZ_TARGET names the function of targets.h;
// ZV_FUZZ_RECORDS, where set, gives it the structure-aware mutator of mutators.h.
#include "targets.h"

#ifdef ZV_FUZZ_RECORDS
#include "mutators.h"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zv::fuzz::scratch_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zv::fuzz::ZV_FUZZ_TARGET(data, size);
}

#ifdef ZV_FUZZ_RECORDS
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
    return zv::fuzz::mutate_pcx_records(data, size, max_size, seed, ZV_FUZZ_RECORDS);
}
#endif
