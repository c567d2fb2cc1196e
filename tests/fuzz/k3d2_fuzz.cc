// Fuzzes the text mesh reader (see kmeshfuzz.h).
#include "kmeshfuzz.h"
#include "gfx2/kk3d2loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) {
        return 0;
    }
    kfuzz::FuzzMeshReader<kK3d2Loader>("k3d2_fuzz", ".k3d2", data, size);
    return 0;
}
