// The Direct3D 9 texture on the Null device: every way it loads, its byte
// size, render targets, device loss and the mouse cursor's image.
#include "d3d9testkit.h"
#include "common/ktesttempdir.h"
#include "content/kddswriter.h"
#include "gfx2/kd3d9texture.h"
#include "gfx2/kmousecursor.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxnull.h"

#include <stb_image_write.h>

#include <cstring>
#include <functional>

namespace
{

// Builds image files in memory, PNGs through stb_image_write with Append collecting the encoded
// bytes into the std::string passed as context and DDS files through kDdsWriter, and loads them as
// kD3D9Texture objects on a 64x64 Null-device display opened in SetUp. The helpers write the bytes
// into a temporary folder or a bundle file, create textures through the server and put each one on
// owned. Most tests check what Load leaves behind: state, type, format, size, mip levels and the
// device objects. The compound-file and byte-range tests read from an open kFile at an offset, and
// the loss test resets the device through BeginFrame.
void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

/// A PNG of w x h pixels whose pixel i has the bytes i, 2i, 3i (and 255 - i).
std::string Png(int w, int h, bool alpha)
{
    // Four components with alpha give an A8R8G8B8 texture, three give X8R8G8B8.
    const int components = alpha ? 4 : 3;
    std::vector<uint8_t> pixels(size_t(w) * h * components);
    for (size_t i = 0; i < pixels.size(); i++) {
        // Each byte is its index times 7 truncated to 8 bits, e.g. byte 40 holds 280 - 256 = 24.
        pixels[i] = uint8_t(i * 7);
    }
    std::string out;
    // The row stride is width times components, e.g. 128 bytes for 32 pixels with alpha.
    stbi_write_png_to_func(Append, &out, w, h, components, pixels.data(), w * components);
    return out;
}

std::string Dds(kDdsWriter::Format format, uint32_t size, uint32_t levels, uint32_t faces = 1)
{
    kDdsWriter writer(format);
    // A level count of 0 asks for the full chain: in the tests 64 gives 7 levels and 16 gives 5.
    writer.SetLevels(levels);
    for (uint32_t i = 0; i < faces; i++) {
        // The fill value grows with the face index, so the six faces of a cube differ.
        writer.AddFace(kDdsWriter::Image(size, size, 0xFF204060u + i));
    }
    return writer.ToString();
}

class kD3D9TextureTest : public kD3D9Fixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; a failed display open stops the test at this point.
        kD3D9Fixture::SetUp();
        MakeServer();
        ASSERT_TRUE(OpenDisplay(64, 64));
    }

public:
    kD3D9Texture* NewTexture(const char* name)
    {
        kTexture2* t = gfx->NewTexture(name);
        // Each texture made through the fixture goes onto owned.
        this->owned.push_back(t);
        return static_cast<kD3D9Texture*>(t);
    }
    /// A texture of an image file written into the temporary folder.
    kD3D9Texture* FileTexture(const std::string& rel, const std::string& bytes, int usage = 0)
    {
        dir.Write(rel, bytes);
        kD3D9Texture* t = this->NewTexture((dir / rel).c_str());
        // The same full path is used as both the texture's name and its filename.
        t->SetFilename((dir / rel).c_str());
        // Usage 0 is a plain file load; the loss test treats these textures as managed.
        t->SetUsage(ushort(usage));
        return t;
    }
    // With the default CreateEmpty usage, Load makes an empty device texture of the given size and
    // format.
    kD3D9Texture* EmptyTexture(const char* name, kTexture2::Type type, int w, int h, kTexture2::Format format,
                               int usage = kTexture2::CreateEmpty)
    {
        kD3D9Texture* t = this->NewTexture(name);
        t->SetType(type);
        t->SetWidth(ushort(w));
        t->SetHeight(ushort(h));
        t->SetFormat(format);
        t->SetUsage(ushort(usage));
        return t;
    }
    kFile* OpenFile(const std::string& rel, const std::string& bytes)
    {
        dir.Write(rel, bytes);
        kFile* file = kFileServer2::Instance()->NewFileObject();
        // The file stays open for the caller; the compound-file and byte-range loads read from it.
        EXPECT_TRUE(file->Open((dir / rel).c_str(), "rb"));
        return file;
    }
    gfx::NullDevice* Null() { return gfx::AsNullDevice(gfx->GetD3D9Device()); }

    kTestTempDir dir;
};

struct SizeCase
{
    const char* what;
    // make builds the texture without loading it, so the size can first be checked as 0.
    std::function<kD3D9Texture*(kD3D9TextureTest&)> make;
    int bytes;
};

// Levels add a third for 2D and cube textures, the division rounding down.
TEST_F(kD3D9TextureTest, ByteSizeCountsAsDirect3DCounts)
{
    // For example 256x256 A8R8G8B8 is 65536 + 21845 texels times 4 = 349524 bytes; the DXT5 cube
    // is 1536 + 512 = 2048 bytes; the empty R5G6B5 texture has one level, so no third is added.
    const SizeCase cases[] = {
        { "256x256 A8R8G8B8 with 9 levels",
          [](kD3D9TextureTest& t) { return t.FileTexture("a.png", Png(256, 256, true)); },
          (256 * 256 + 256 * 256 / 3) * 4 },
        { "128x128 DXT1 of one level",
          [](kD3D9TextureTest& t) { return t.FileTexture("b.dds", Dds(kDdsWriter::DXT1, 128, 1)); },
          128 * 128 / 2 },
        { "cube of 16 in A8R8G8B8, one level",
          [](kD3D9TextureTest& t) { return t.FileTexture("c.dds", Dds(kDdsWriter::A8R8G8B8, 16, 1, 6)); },
          16 * 16 * 6 * 4 },
        { "cube of 16 in DXT5 with 5 levels",
          [](kD3D9TextureTest& t) { return t.FileTexture("d.dds", Dds(kDdsWriter::DXT5, 16, 0, 6)); },
          16 * 16 * 6 + 16 * 16 * 6 / 3 },
        { "empty 64x32 R5G6B5",
          [](kD3D9TextureTest& t) { return t.EmptyTexture("e", kTexture2::TEXTURE_2D, 64, 32, kTexture2::R5G6B5); },
          64 * 32 * 2 },
    };
    for (const SizeCase& c : cases) {
        kD3D9Texture* tex = c.make(*this);
        // Before Load there is no device texture, so the size is 0.
        EXPECT_EQ(0, tex->GetByteSize()) << c.what;
        ASSERT_TRUE(tex->Load()) << c.what;
        EXPECT_EQ(c.bytes, tex->GetByteSize()) << c.what;
    }
}

struct FileCase
{
    const char* file;
    std::string bytes;
    kTexture2::Type type;
    kTexture2::Format format;
    int width, height, levels;
};

// The format comes back from the file; a chain is made unless the
// extension is exactly "dds", and sizes round up to powers of two.
TEST_F(kD3D9TextureTest, FilesGiveTheirFormatsAndLevels)
{
    // One single-level DDS is reused under three names, so only the extension decides whether a
    // chain is made.
    const std::string oneLevel = Dds(kDdsWriter::DXT1, 64, 1);
    const FileCase cases[] = {
        { "a.png", Png(32, 16, true), kTexture2::TEXTURE_2D, kTexture2::A8R8G8B8, 32, 16, 6 },
        { "b.png", Png(32, 16, false), kTexture2::TEXTURE_2D, kTexture2::X8R8G8B8, 32, 16, 6 },
        { "odd.png", Png(3, 5, true), kTexture2::TEXTURE_2D, kTexture2::A8R8G8B8, 4, 8, 4 },
        { "mips.dds", Dds(kDdsWriter::DXT1, 64, 0), kTexture2::TEXTURE_2D, kTexture2::DXT1, 64, 64, 7 },
        { "one.dds", oneLevel, kTexture2::TEXTURE_2D, kTexture2::DXT1, 64, 64, 1 },
        { "x.DDS", oneLevel, kTexture2::TEXTURE_2D, kTexture2::DXT1, 64, 64, 7 },
        { "y.Dds", oneLevel, kTexture2::TEXTURE_2D, kTexture2::DXT1, 64, 64, 7 },
        { "argb.dds", Dds(kDdsWriter::A8R8G8B8, 16, 1), kTexture2::TEXTURE_2D, kTexture2::A8R8G8B8, 16, 16, 1 },
        { "dxt5.dds", Dds(kDdsWriter::DXT5, 32, 3), kTexture2::TEXTURE_2D, kTexture2::DXT5, 32, 32, 3 },
        { "sky.dds", Dds(kDdsWriter::DXT5, 16, 0, 6), kTexture2::TEXTURE_CUBE, kTexture2::DXT5, 16, 16, 5 },
    };
    for (const FileCase& c : cases) {
        kD3D9Texture* tex = this->FileTexture(c.file, c.bytes);
        ASSERT_TRUE(tex->Load()) << c.file;
        EXPECT_EQ(kResource::Valid, tex->GetState()) << c.file;
        EXPECT_EQ(c.type, tex->GetType()) << c.file;
        EXPECT_EQ(c.format, tex->GetFormat()) << c.file;
        EXPECT_EQ(c.width, tex->GetWidth()) << c.file;
        EXPECT_EQ(c.height, tex->GetHeight()) << c.file;
        EXPECT_EQ(1, tex->GetDepth()) << c.file;
        EXPECT_EQ(c.levels, tex->GetNumMipLevels()) << c.file;
        EXPECT_NE(nullptr, tex->GetBaseTexture()) << c.file;
        // Only a cube texture exposes a cube object.
        EXPECT_EQ(c.type == kTexture2::TEXTURE_CUBE, tex->GetTextureCube() != nullptr) << c.file;
    }
}

TEST_F(kD3D9TextureTest, BrokenOrMissingFilesAreFatalNamingTheFile)
{
    kD3D9Texture* missing = this->NewTexture("missing");
    missing->SetFilename((dir / "nosuch.png").c_str());
    EXPECT_DEATH(missing->Load(), "Failed to open texture file '.*nosuch.png'!");
    // 100 'Z' bytes are not an image, so the info step fails before any loading.
    EXPECT_DEATH(this->FileTexture("noise.png", std::string(100, 'Z'))->Load(),
                 "Failed to obtain image info for file '.*noise.png'!");
    const std::string dds = Dds(kDdsWriter::DXT1, 64, 0);
    // Files cut short pass the info step but fail to load, both for DDS (8 bytes missing) and PNG
    // (30 bytes missing).
    EXPECT_DEATH(this->FileTexture("cut.dds", dds.substr(0, dds.size() - 8))->Load(),
                 "Failed to load 2D texture '.*cut.dds'!");
    const std::string png = Png(16, 16, true);
    EXPECT_DEATH(this->FileTexture("cut.png", png.substr(0, png.size() - 30))->Load(),
                 "Failed to load 2D texture '.*cut.png'!");
    std::string volume = Dds(kDdsWriter::A8R8G8B8, 8, 1);
    // Changing one header byte makes the loader refuse the texture type.
    volume[112 + 2] = 0x20;
    EXPECT_DEATH(this->FileTexture("volume.dds", volume)->Load(), "Unsupported texture type \\(cube texture\\?\\)");
}

TEST_F(kD3D9TextureTest, EmptyTexturesAreEmptyAndLock)
{
    kD3D9Texture* flat = this->EmptyTexture("flat", kTexture2::TEXTURE_2D, 8, 4, kTexture2::A8R8G8B8);
    // An empty texture loads to the Empty state with a single level.
    ASSERT_TRUE(flat->Load());
    EXPECT_EQ(kResource::Empty, flat->GetState());
    EXPECT_EQ(1, flat->GetNumMipLevels());
    kTexture2::LockInfo info = {};
    ASSERT_TRUE(flat->Lock(kTexture2::LockWriteOnly, 0, info));
    // 8 texels of 4 bytes give a pitch of 32; all 4 rows are then filled, 128 bytes, and the last
    // byte at 127 is read back.
    EXPECT_EQ(8 * 4, info.surfPitch);
    memset(info.surfPointer, 0x5A, size_t(info.surfPitch) * 4);
    flat->Unlock(0);
    ASSERT_TRUE(flat->Lock(kTexture2::LockReadOnly, 0, info));
    EXPECT_EQ(0x5A, static_cast<uint8_t*>(info.surfPointer)[info.surfPitch * 4 - 1]);
    flat->Unlock(0);
    // Level 1 does not exist, so the lock fails.
    EXPECT_FALSE(flat->Lock(kTexture2::LockReadOnly, 1, info));

    kD3D9Texture* cube = this->EmptyTexture("cube", kTexture2::TEXTURE_CUBE, 8, 8, kTexture2::R5G6B5,
                                            kTexture2::CreateEmpty | kTexture2::Dynamic);
    ASSERT_TRUE(cube->Load());
    EXPECT_EQ(kResource::Empty, cube->GetState());
    ASSERT_TRUE(cube->LockCubeFace(kTexture2::LockWriteOnly, kTexture2::NegY, 0, info));
    // 8 texels of R5G6B5 at 2 bytes each give a pitch of 16.
    EXPECT_EQ(16, info.surfPitch);
    static_cast<uint8_t*>(info.surfPointer)[0] = 0x42;
    cube->UnlockCubeFace(kTexture2::NegY, 0);
    ASSERT_TRUE(cube->LockCubeFace(kTexture2::LockReadOnly, kTexture2::NegY, 0, info));
    EXPECT_EQ(0x42, static_cast<uint8_t*>(info.surfPointer)[0]);
    cube->UnlockCubeFace(kTexture2::NegY, 0);
}

TEST_F(kD3D9TextureTest, RenderTargetsMakeColourAndDepthAsAsked)
{
    // Asking for both colour and depth gives a colour texture, a render target surface and a D24X8
    // depth-stencil surface.
    const int both = kTexture2::RenderTargetColor | kTexture2::RenderTargetDepth;
    kD3D9Texture* rt = static_cast<kD3D9Texture*>(gfx->NewRenderTarget("rt", 64, 32, kTexture2::A8R8G8B8, both));
    ASSERT_NE(nullptr, rt);
    this->owned.push_back(rt);
    EXPECT_EQ(kResource::Valid, rt->GetState());
    EXPECT_NE(nullptr, rt->GetTexture2D());
    ASSERT_NE(nullptr, rt->GetRenderTargetSurface());
    EXPECT_TRUE(rt->GetRenderTargetSurface()->IsRenderTarget());
    ASSERT_NE(nullptr, rt->GetDepthStencilSurface());
    EXPECT_EQ(gfx::FMT_D24X8, rt->GetDepthStencilSurface()->Desc().format);
    // A render target reports 0 mip levels, and its byte size counts only colour: 64 * 32 * 4 =
    // 8192.
    EXPECT_EQ(0, rt->GetNumMipLevels());
    EXPECT_EQ(64 * 32 * 4, rt->GetByteSize());

    // The same name gives the same texture back, unchanged.
    kTexture2* again = gfx->NewRenderTarget("rt", 16, 16, kTexture2::R32F, kTexture2::RenderTargetColor);
    this->owned.push_back(again);
    EXPECT_EQ(rt, again);
    EXPECT_EQ(64, again->GetWidth());

    // A depth-only target with NOFORMAT has no colour texture or surface, only depth-stencil.
    kD3D9Texture* depth = static_cast<kD3D9Texture*>(
        gfx->NewRenderTarget("depth", 32, 32, kTexture2::NOFORMAT, kTexture2::RenderTargetDepth));
    ASSERT_NE(nullptr, depth);
    this->owned.push_back(depth);
    EXPECT_EQ(nullptr, depth->GetTexture2D());
    EXPECT_EQ(nullptr, depth->GetRenderTargetSurface());
    EXPECT_NE(nullptr, depth->GetDepthStencilSurface());

    // A stencil-only request is Valid but gets neither a colour texture nor a depth-stencil
    // surface.
    kD3D9Texture* stencil = static_cast<kD3D9Texture*>(
        gfx->NewRenderTarget("stencil", 32, 32, kTexture2::A8R8G8B8, kTexture2::RenderTargetStencil));
    ASSERT_NE(nullptr, stencil);
    this->owned.push_back(stencil);
    EXPECT_EQ(kResource::Valid, stencil->GetState());
    EXPECT_EQ(nullptr, stencil->GetTexture2D());
    EXPECT_EQ(nullptr, stencil->GetDepthStencilSurface());
}

TEST_F(kD3D9TextureTest, RenderTargetFormatsTheDeviceLacksAreFatal)
{
    // DXT1 cannot be rendered to, so the format check itself dies.
    EXPECT_DEATH(gfx->NewRenderTarget("dxt", 16, 16, kTexture2::DXT1, kTexture2::RenderTargetColor),
                 "kD3D9Texture: invalid render target pixel format!");
    // The server is rebuilt on an adapter that renders only to X8R8G8B8, so the half-float surface
    // cannot be created.
    EXPECT_DEATH(
        {
            ReleaseServer();
            gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
            info.renderTargetFormats = { gfx::FMT_X8R8G8B8 };
            MakeServer(info);
            OpenDisplay(64, 64);
            gfx->NewRenderTarget("float", 16, 16, kTexture2::A16B16G16R16F, kTexture2::RenderTargetColor);
        },
        "kD3D9Texture: Could not create render target surface!");
}

TEST_F(kD3D9TextureTest, UnloadingARenderTargetEmptiesItsSlots)
{
    kTexture2* rt = gfx->NewRenderTarget("rt", 16, 16, kTexture2::A8R8G8B8, kTexture2::RenderTargetColor);
    this->owned.push_back(rt);
    gfx->SetRenderTarget(2, rt);
    EXPECT_EQ(rt, gfx->GetRenderTarget(2));
    // Binding to slot 2 adds a reference. Unloading clears the slot and releases it, which leaves
    // one reference.
    EXPECT_EQ(2, rt->GetRefCount());
    rt->Unload();
    EXPECT_EQ(nullptr, gfx->GetRenderTarget(2));
    EXPECT_EQ(1, rt->GetRefCount());
    EXPECT_EQ(kResource::Unloaded, rt->GetState());
}

// A terrain tile: raw rows at a position of a bigger file.
TEST_F(kD3D9TextureTest, RawTileReadsBackByteExact)
{
    // 100 filler bytes come before the tile and "tail" after it, so the read must start at 100 and
    // take exactly 128 bytes.
    std::string bytes(100, '\x77');
    std::string tile;
    // 8 * 4 texels of 4 bytes is 128 bytes; byte i holds 3i + 1, truncated to 8 bits.
    for (int i = 0; i < 8 * 4 * 4; i++) {
        tile += char(i * 3 + 1);
    }
    kFile* file = this->OpenFile("tiles.bin", bytes + tile + "tail");
    kD3D9Texture* tex = this->EmptyTexture("tile", kTexture2::TEXTURE_2D, 8, 4, kTexture2::A8R8G8B8,
                                           kTexture2::CreateFromRawCompoundFile);
    tex->SetCompoundFile(file, 100, int(tile.size()));
    ASSERT_TRUE(tex->Load());
    EXPECT_EQ(kResource::Valid, tex->GetState());
    kTexture2::LockInfo info = {};
    ASSERT_TRUE(tex->Lock(kTexture2::LockReadOnly, 0, info));
    // The pitch of 32 equals one row, so the locked rows lie back to back and compare as one
    // string.
    EXPECT_EQ(tile, std::string(static_cast<const char*>(info.surfPointer), tile.size()));
    tex->Unlock(0);
}

TEST_F(kD3D9TextureTest, TileThatPassesTheFileEndFailsToLoad)
{
    // 150 bytes hold only 50 of the 128 that the tile needs at byte 100, the numbers the log line
    // reports.
    kFile* file = this->OpenFile("short.bin", std::string(150, '\x11'));
    kD3D9Texture* tex = this->EmptyTexture("shorttile", kTexture2::TEXTURE_2D, 8, 4, kTexture2::A8R8G8B8,
                                           kTexture2::CreateFromRawCompoundFile);
    tex->SetCompoundFile(file, 100, 128);
    kernel.log.Clear();
    EXPECT_FALSE(tex->Load());
    EXPECT_EQ(kResource::Unloaded, tex->GetState());
    EXPECT_EQ(nullptr, tex->GetBaseTexture());
    EXPECT_TRUE(kernel.log.Contains("texture 'shorttile': its compound file holds 50 of the 128 bytes at byte 100"));
    // Nothing of the failed load is left: the tile loads from a good place.
    tex->SetCompoundFile(file, 0, 128);
    EXPECT_TRUE(tex->Load());
}

TEST_F(kD3D9TextureTest, DdsTileOfACompoundFile)
{
    const std::string dds = Dds(kDdsWriter::DXT1, 32, 0);
    // 50 zero bytes come before the DDS; a 32x32 full chain has 6 levels.
    kFile* file = this->OpenFile("bundle.bin", std::string(50, '\0') + dds);
    kD3D9Texture* tex = this->NewTexture("ddstile");
    tex->SetUsage(kTexture2::CreateFromDDSCompoundFile);
    tex->SetCompoundFile(file, 50, int(dds.size()));
    ASSERT_TRUE(tex->Load());
    EXPECT_EQ(kTexture2::TEXTURE_2D, tex->GetType());
    EXPECT_EQ(kTexture2::DXT1, tex->GetFormat());
    EXPECT_EQ(6, tex->GetNumMipLevels());

    kD3D9Texture* cut = this->NewTexture("cuttile");
    cut->SetUsage(kTexture2::CreateFromDDSCompoundFile);
    // This file holds only the first 200 bytes of the DDS, so the size check fails before parsing.
    kFile* other = this->OpenFile("cut.bin", dds.substr(0, 200));
    cut->SetCompoundFile(other, 0, int(dds.size()));
    EXPECT_FALSE(cut->Load());
    EXPECT_TRUE(kernel.log.Contains("texture 'cuttile': its compound file holds 200 of"));
    kD3D9Texture* broken = this->NewTexture("brokentile");
    broken->SetUsage(kTexture2::CreateFromDDSCompoundFile);
    // 300 bytes of noise fit the range but are no DDS, which is fatal and not a plain failure.
    kFile* noise = this->OpenFile("noise.bin", std::string(300, '\x33'));
    broken->SetCompoundFile(noise, 0, 300);
    EXPECT_DEATH(broken->Load(), "kD3D9Texture::LoadFromDDSCompoundFile\\(\\): Failed to load 2D texture!");
}

// Resource bundles load textures from a byte range of their file.
TEST_F(kD3D9TextureTest, ByteRangeLoadsAnImage)
{
    const std::string png = Png(16, 8, true);
    const std::string dds = Dds(kDdsWriter::DXT5, 16, 2);
    // Layout: 4 bytes "head", the PNG, the DDS, then "junk"; the offsets below follow it.
    kFile* file = this->OpenFile("krb.bin", "head" + png + dds + "junk");
    kD3D9Texture* fromPng = this->NewTexture("bundle_png");
    ASSERT_TRUE(fromPng->Load(file, 4, int(png.size())));
    EXPECT_EQ(kResource::Valid, fromPng->GetState());
    EXPECT_EQ(kTexture2::A8R8G8B8, fromPng->GetFormat());
    // 16x8 gives a chain of 5 levels: 16, 8, 4, 2, 1.
    EXPECT_EQ(5, fromPng->GetNumMipLevels());
    kD3D9Texture* fromDds = this->NewTexture("bundle_dds");
    ASSERT_TRUE(fromDds->Load(file, 4 + int(png.size()), int(dds.size())));
    EXPECT_EQ(kTexture2::DXT5, fromDds->GetFormat());
    EXPECT_EQ(2, fromDds->GetNumMipLevels());
    // Loaded once, a texture is not read again.
    EXPECT_TRUE(fromDds->Load(file, 0, 4));

    kD3D9Texture* junk = this->NewTexture("bundle_junk");
    // Bytes 0 to 4 are "head", which no image format accepts.
    EXPECT_FALSE(junk->Load(file, 0, 4));
    EXPECT_TRUE(kernel.log.Contains("texture 'bundle_junk': no image at byte 0"));
    // A megabyte from byte 4 runs past the end, so the length check fails and the texture stays
    // Unloaded.
    EXPECT_FALSE(junk->Load(file, 4, 1 << 20));
    EXPECT_TRUE(kernel.log.Contains("texture 'bundle_junk': its file holds"));
    EXPECT_EQ(kResource::Unloaded, junk->GetState());
    file->Release();
}

// Render targets and dynamic textures go with the device and come back
// (empty ones as Empty); managed textures live through the reset.
TEST_F(kD3D9TextureTest, DeviceLossDropsOnlyWhatLivesWithTheDevice)
{
    // A plain file texture, a dynamic file texture, a loaded dynamic empty one, an unloaded one
    // and a colour plus depth render target.
    kD3D9Texture* managed = this->FileTexture("m.png", Png(8, 8, true));
    kD3D9Texture* dynamicFile = this->FileTexture("d.png", Png(8, 8, true), kTexture2::Dynamic);
    kD3D9Texture* dynamicEmpty = this->EmptyTexture("de", kTexture2::TEXTURE_2D, 8, 8, kTexture2::A8R8G8B8,
                                                    kTexture2::CreateEmpty | kTexture2::Dynamic);
    kD3D9Texture* neverLoaded = this->EmptyTexture("nl", kTexture2::TEXTURE_2D, 8, 8, kTexture2::A8R8G8B8,
                                                   kTexture2::CreateEmpty | kTexture2::Dynamic);
    kTexture2* rt = gfx->NewRenderTarget("rt", 16, 16, kTexture2::A8R8G8B8,
                                         kTexture2::RenderTargetColor | kTexture2::RenderTargetDepth);
    this->owned.push_back(rt);
    ASSERT_TRUE(managed->Load());
    ASSERT_TRUE(dynamicFile->Load());
    ASSERT_TRUE(dynamicEmpty->Load());
    // Kept so the check after the reset can show the managed texture is the same device object.
    gfx::BaseTexture* managedTexture = managed->GetBaseTexture();

    // An explicit loss drops the target's surface, and restoring makes it Valid again.
    rt->OnLost();
    EXPECT_EQ(kResource::Lost, rt->GetState());
    EXPECT_EQ(nullptr, static_cast<kD3D9Texture*>(rt)->GetRenderTargetSurface());
    rt->OnRestored();
    EXPECT_EQ(kResource::Valid, rt->GetState());

    // Resetting needs every default-pool object gone: the losses make it so.
    gfx->GetD3D9Device()->SimulateDeviceLoss(0);
    ASSERT_TRUE(gfx->BeginFrame());
    gfx->EndFrame();
    EXPECT_FALSE(gfx->GetD3D9Device()->IsLost());
    EXPECT_EQ(kResource::Valid, managed->GetState());
    EXPECT_EQ(managedTexture, managed->GetBaseTexture());
    EXPECT_EQ(kResource::Valid, dynamicFile->GetState());
    EXPECT_NE(nullptr, dynamicFile->GetTexture2D());
    // A dynamic empty texture comes back as Empty with a fresh device texture; the never-loaded
    // one stays Unloaded.
    EXPECT_EQ(kResource::Empty, dynamicEmpty->GetState());
    EXPECT_NE(nullptr, dynamicEmpty->GetTexture2D());
    EXPECT_EQ(kResource::Unloaded, neverLoaded->GetState());
    EXPECT_EQ(kResource::Valid, rt->GetState());
    EXPECT_NE(nullptr, static_cast<kD3D9Texture*>(rt)->GetRenderTargetSurface());
    EXPECT_NE(nullptr, static_cast<kD3D9Texture*>(rt)->GetDepthStencilSurface());
}

TEST_F(kD3D9TextureTest, MouseCursorImageReachesTheDevice)
{
    kD3D9Texture* tex = this->FileTexture("cursor.png", Png(16, 16, true));
    kMouseCursor cursor;
    cursor.SetTexture(tex);
    cursor.SetHotspotX(3);
    cursor.SetHotspotY(4);
    gfx->SetMouseCursor(cursor);
    gfx->SetCursorVisibility(kGfxServer2::Custom);
    // Calls from earlier setup are cleared, so only this frame's cursor calls are counted.
    this->Null()->ClearCalls();
    ASSERT_TRUE(gfx->BeginFrame());
    gfx->EndFrame();
    // The frame loads the cursor's texture on demand.
    EXPECT_TRUE(tex->IsValid());
    std::vector<gfx::Call> given;
    for (const gfx::Call& call : this->Null()->GetCalls()) {
        if (gfx::CallSetCursorProperties == call.type) {
            given.push_back(call);
        }
    }
    ASSERT_EQ(1u, given.size()) << this->Null()->CallsText();
    // The hotspot goes to the device as the first two arguments.
    EXPECT_EQ(3u, given[0].Arg(0));
    EXPECT_EQ(4u, given[0].Arg(1));
    EXPECT_EQ(1u, this->Null()->CountCalls(gfx::CallShowCursor));
    // Loading it took this frame: the next one hands the image over again.
    ASSERT_TRUE(gfx->BeginFrame());
    gfx->EndFrame();
    // The frame after the load sends the image a second time.
    EXPECT_EQ(2u, this->Null()->CountCalls(gfx::CallSetCursorProperties));
    ASSERT_TRUE(gfx->BeginFrame());
    gfx->EndFrame();
    // A third frame sends nothing new, so the count stays 2.
    EXPECT_EQ(2u, this->Null()->CountCalls(gfx::CallSetCursorProperties));
}

} // namespace
