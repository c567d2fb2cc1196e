/*
 * Registers kTexture2 with the kernel as a subclass of kresource and supplies the base texture's
 * description fields, its hold on an optional region of a compound file, and format helpers. The
 * lock and unlock methods here report failure or do nothing. StringToFormat maps a name to a
 * Format by its position in FormatNames, so that table must stay in the order of the Format enum.
 * GetBytesPerPixel gives sizes for uncompressed formats only.
 */
#include "gfx2/ktexture2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kkernelserver.h"

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTexture2");
    cl->SetInstanceSize(sizeof(kTexture2));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kTexture2);
}

/// The format names in the order of kTexture2::Format.
const char* const FormatNames[] = {
    "NOFORMAT", "X8R8G8B8", "A8R8G8B8", "R5G6B5", "A1R5G5B5", "A4R4G4B4", "P8",
    "G16R16", "DXT1", "DXT2", "DXT3", "DXT4", "DXT5", "R16F", "G16R16F",
    "A16B16G16R16F", "R32F", "G32R32F", "A32B32G32R32F",
};
// The count of names, 19, bounds the search in StringToFormat.
const int NumFormats = int(sizeof(FormatNames) / sizeof(FormatNames[0]));

} // namespace

// Ties the class name ktexture2 to the registration and creation functions above.
const kClassModule kTexture2::Module = { "ktexture2", InitClass, NewObject };

kTexture2::kTexture2() :
    compoundFile(nullptr),
    compoundFilePos(0),
    compoundFileDataSize(0),
    type(TEXTURE_NOTYPE),
    format(NOFORMAT),
    usage(0),
    width(0),
    height(0),
    depth(0),
    numMipLevels(0)
{
}

kTexture2::~kTexture2()
{
    // The texture holds the compound file it was given, so it releases it when it goes.
    if (this->compoundFile) {
        this->compoundFile->Release();
        this->compoundFile = nullptr;
    }
}

//------------------------------------------------------------------------------
bool kTexture2::Lock(LockType /*lockType*/, int /*mipLevel*/, LockInfo& /*lockInfo*/)
{
    return false;
}

void kTexture2::Unlock(int /*mipLevel*/)
{
}

bool kTexture2::LockCubeFace(LockType /*lockType*/, CubeFace /*face*/, int /*mipLevel*/,
                             LockInfo& /*lockInfo*/)
{
    return false;
}

void kTexture2::UnlockCubeFace(CubeFace /*face*/, int /*mipLevel*/)
{
}

//------------------------------------------------------------------------------
void kTexture2::SetCompoundFile(kFile* file, int filePos, int byteSize)
{
    // The texture owns one file at a time.
    if (this->compoundFile && this->compoundFile != file) {
        // Passing the same file again only updates its position and size, without releasing it.
        this->compoundFile->Release();
    }
    this->compoundFile = file;
    this->compoundFilePos = filePos;
    this->compoundFileDataSize = byteSize;
}

// Sizes follow the channel widths, e.g. A16B16G16R16F has four 16-bit channels, so 8 bytes; DXT
// formats are compressed in blocks, so they and unknown formats are reported through kError.
int kTexture2::GetBytesPerPixel() const
{
    switch (this->format) {
        case X8R8G8B8:
        case A8R8G8B8:
        case G16R16:
        case G16R16F:
        case R32F:
            return 4;
        case R5G6B5:
        case A1R5G5B5:
        case A4R4G4B4:
        case R16F:
            return 2;
        case P8:
            return 1;
        case A16B16G16R16F:
        case G32R32F:
            return 8;
        case A32B32G32R32F:
            return 16;
        case DXT1:
        case DXT2:
        case DXT3:
        case DXT4:
        case DXT5:
            kError("kTexture2::GetBytesPerPixel(): compressed pixel format!");
        default:
            kError("kTexture2::GetBytesPerPixel(): invalid pixel format!");
    }
}

kTexture2::Format kTexture2::StringToFormat(const char* str)
{
    k_assert(str);
    // The comparison is exact and case-sensitive, e.g. "DXT1" matches entry 8 and yields
    // Format(8), while "dxt1" matches nothing and reaches kError.
    for (int i = 0; i < NumFormats; i++) {
        if (0 == strcmp(str, FormatNames[i])) {
            return Format(i);
        }
    }
    kError("kTexture2::StringToFormat(): invalid string '%s'", str);
}
