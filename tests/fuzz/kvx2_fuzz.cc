// Fuzzes the binary mesh reader (see kmeshfuzz.h).
#include "kmeshfuzz.h"
#include "gfx2/kkvx2loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) {
        return 0;
    }
    kfuzz::FuzzMeshReader<kKvx2Loader>("kvx2_fuzz", ".kvx2", data, size);
    return 0;
}
