// The texture description: format names, bytes per pixel, render target
// bits and the compound file the texture owns.
#include "common/ktestkernel.h"
#include "gfx2/kgfx2classes.h"
#include "gfx2/ktexture2.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "resource/kresourceclasses.h"

#include <gtest/gtest.h>

namespace
{

class kTexture2Test : public kKernelFixture
{
protected:
    // The resource and gfx2 classes are registered first so that "ktexture2" can be created by
    // name.
    void SetUp() override
    {
        kAddModules(kernel.Get(), kResourceClasses);
        kAddModules(kernel.Get(), kGfx2Classes);
        this->tex = static_cast<kTexture2*>(kernel->New("ktexture2", "/usr/tex"));
    }
    void TearDown() override
    {
        // OwnsItsCompoundFile releases the texture itself and clears tex, so the check here skips
        // it.
        if (this->tex) {
            this->tex->Release();
        }
    }

    kTexture2* tex = nullptr;
};

struct FormatCase
{
    const char* name;
    kTexture2::Format format;
    int bytesPerPixel;
};

// Rows follow the enum order: the first row has value 1 and each later row is one more, which the
// test checks. A bytesPerPixel of 0 marks the compressed DXT formats, for which asking the size
// per pixel is fatal.
const FormatCase Formats[] = {
    { "X8R8G8B8", kTexture2::X8R8G8B8, 4 },
    { "A8R8G8B8", kTexture2::A8R8G8B8, 4 },
    { "R5G6B5", kTexture2::R5G6B5, 2 },
    { "A1R5G5B5", kTexture2::A1R5G5B5, 2 },
    { "A4R4G4B4", kTexture2::A4R4G4B4, 2 },
    { "P8", kTexture2::P8, 1 },
    { "G16R16", kTexture2::G16R16, 4 },
    { "DXT1", kTexture2::DXT1, 0 },
    { "DXT2", kTexture2::DXT2, 0 },
    { "DXT3", kTexture2::DXT3, 0 },
    { "DXT4", kTexture2::DXT4, 0 },
    { "DXT5", kTexture2::DXT5, 0 },
    { "R16F", kTexture2::R16F, 2 },
    { "G16R16F", kTexture2::G16R16F, 4 },
    { "A16B16G16R16F", kTexture2::A16B16G16R16F, 8 },
    { "R32F", kTexture2::R32F, 4 },
    { "G32R32F", kTexture2::G32R32F, 8 },
    { "A32B32G32R32F", kTexture2::A32B32G32R32F, 16 },
};

TEST_F(kTexture2Test, FormatTableNamesAndSizes)
{
    EXPECT_EQ(kTexture2::NOFORMAT, kTexture2::StringToFormat("NOFORMAT"));
    int expectedValue = 1;
    for (const FormatCase& c : Formats) {
        EXPECT_EQ(c.format, kTexture2::StringToFormat(c.name)) << c.name;
        EXPECT_EQ(expectedValue++, int(c.format)) << c.name;
        if (c.bytesPerPixel > 0) {
            tex->SetFormat(c.format);
            EXPECT_EQ(c.bytesPerPixel, tex->GetBytesPerPixel()) << c.name;
        }
    }
}

TEST_F(kTexture2Test, UnknownAndCompressedFormatsAreFatal)
{
    EXPECT_DEATH(kTexture2::StringToFormat("a8r8g8b8"),
                 "kTexture2::StringToFormat\\(\\): invalid string 'a8r8g8b8'");
    // Matching is exact, so both the lowercase name and the trailing space are refused.
    EXPECT_DEATH(kTexture2::StringToFormat("A8R8G8B8 "), "invalid string");
    tex->SetFormat(kTexture2::DXT1);
    EXPECT_DEATH(tex->GetBytesPerPixel(), "compressed pixel format!");
    tex->SetFormat(kTexture2::NOFORMAT);
    EXPECT_DEATH(tex->GetBytesPerPixel(), "invalid pixel format!");
}

TEST_F(kTexture2Test, ConstructionAndRenderTargetBits)
{
    EXPECT_EQ(kTexture2::TEXTURE_NOTYPE, tex->GetType());
    EXPECT_EQ(kTexture2::NOFORMAT, tex->GetFormat());
    EXPECT_EQ(0, tex->GetNumMipLevels());
    const struct
    {
        int usage;
        bool renderTarget;
    } cases[] = {
        { 0, false },
        { kTexture2::CreateEmpty | kTexture2::Dynamic, false },
        { kTexture2::RenderTargetColor, true },
        { kTexture2::RenderTargetDepth, true },
        { kTexture2::RenderTargetStencil, true },
        { kTexture2::CreateFromDDSCompoundFile, false },
    };
    // Any of the three render-target bits makes IsRenderTarget true; the creation, dynamic and
    // compound-file bits alone do not.
    for (const auto& c : cases) {
        tex->SetUsage(ushort(c.usage));
        EXPECT_EQ(c.renderTarget, tex->IsRenderTarget()) << c.usage;
    }
    kTexture2::LockInfo info = {};
    // A texture that was only created, with no type or format, refuses both kinds of lock.
    EXPECT_FALSE(tex->Lock(kTexture2::LockReadOnly, 0, info));
    EXPECT_FALSE(tex->LockCubeFace(kTexture2::LockWriteOnly, kTexture2::NegZ, 0, info));
}

TEST_F(kTexture2Test, OwnsItsCompoundFile)
{
    kFile* first = kFileServer2::Instance()->NewFileObject();
    kFile* second = kFileServer2::Instance()->NewFileObject();
    first->AddRef();
    second->AddRef();
    // NewFileObject leaves each file at 0, one holder, and AddRef raises it to 1. SetCompoundFile
    // takes over that reference without adding one: replacing first releases it to 0, second stays
    // at 1, and releasing the texture takes second to 0. The final Release calls drop the test's
    // first holder.
    tex->SetCompoundFile(first, 128, 4096);
    // A new file replaces the old one, which goes back.
    tex->SetCompoundFile(second, 0, 16);
    // A count of 0 is one holder.
    EXPECT_EQ(0, first->GetRefCount());
    EXPECT_EQ(1, second->GetRefCount());
    tex->Release();
    tex = nullptr;
    EXPECT_EQ(0, second->GetRefCount());
    first->Release();
    second->Release();
}

} // namespace
