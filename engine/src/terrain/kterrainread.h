#ifndef K_TERRAINREAD_H
#define K_TERRAINREAD_H
//------------------------------------------------------------------------------
/**
    Little-endian values of the terrain files, read from an open file or from
    bytes already read. The file readers return false at the end of the file.
*/
#include "kernel/kfile.h"

#include <cstdint>
#include <cstring>

namespace kterrain
{

inline uint32_t U32At(const uint8_t* b)
{
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

inline int I32At(const uint8_t* b)
{
    return int(U32At(b));
}

inline uint16_t U16At(const uint8_t* b)
{
    return uint16_t(b[0] | (b[1] << 8));
}

inline int16_t I16At(const uint8_t* b)
{
    return int16_t(U16At(b));
}

inline float F32At(const uint8_t* b)
{
    const uint32_t u = U32At(b);
    float f;
    memcpy(&f, &u, 4);
    return f;
}

inline bool ReadI32(kFile* file, int& out)
{
    uint8_t b[4];
    if (4 != file->Read(b, 4)) {
        return false;
    }
    out = I32At(b);
    return true;
}

inline bool ReadU16(kFile* file, int& out)
{
    uint8_t b[2];
    if (2 != file->Read(b, 2)) {
        return false;
    }
    out = U16At(b);
    return true;
}

} // namespace kterrain

#endif
