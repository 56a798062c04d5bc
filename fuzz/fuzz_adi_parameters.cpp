// libFuzzer entry: see fuzz_entry.h.
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    virda::fuzz::run_adi_parameters(data, size);
    return 0;
}
