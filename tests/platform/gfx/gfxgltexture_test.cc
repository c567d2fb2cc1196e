// Pixel tests of textures on the OpenGL back end: a loaded image, DXT (as
// S3TC and decoded on the CPU), cube faces, the channels each format lacks,
// and a render-target texture sampled after drawing into it.
#include "gfxtestdevice.h"
#include "common/ktestskip.h"

#include "content/kddswriter.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/image/gfximage.h"

#include <gtest/gtest.h>

#include <cstring>

#include <stb_image_write.h>

using namespace gfx;
using gfxtest::PixelAt;

namespace
{

// Side of the square target in pixels; Quarters samples at 16 and 48, the centres of its four
// 32-pixel quarters.
const uint32_t Size = 64;

// 32 bytes per vertex, a position and then a texture coordinate, which matches the offsets 0 and
// 16 in texVertexElements.
struct TexVertex
{
    float x, y, z, w;
    float u, v, s, t;
};

// Both elements come from stream 0; the shader inputs a_POSITION0 and a_TEXCOORD0 are named after
// the usage and index given here.
const VertexElement texVertexElements[] = {
    {0, 0, DECLTYPE_FLOAT4, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0},
    {0, 16, DECLTYPE_FLOAT4, DECLMETHOD_DEFAULT, DECLUSAGE_TEXCOORD, 0},
    DECL_END,
};

// The position goes out unchanged, and w is 1 in every vertex, so x and y are already the corners
// of the clip square.
const char* const vertexSource = "in vec4 a_POSITION0;\n"
                                 "in vec4 a_TEXCOORD0;\n"
                                 "out vec4 v_uv;\n"
                                 "void main()\n"
                                 "{\n"
                                 "    gl_Position = a_POSITION0;\n"
                                 "    v_uv = a_TEXCOORD0;\n"
                                 "}\n";

// Mode 0 shows the texel, 1 its alpha as grey; 2 samples the cube map in
// the direction Dir.
const char* const fragmentSource = "in vec4 v_uv;\n"
                                   "uniform sampler2D Tex;\n"
                                   "uniform samplerCube Cube;\n"
                                   "uniform int Mode;\n"
                                   "uniform vec4 Dir;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    vec4 c = texture(Tex, v_uv.xy);\n"
                                   "    if (Mode == 1) c = vec4(c.a, c.a, c.a, 1.0);\n"
                                   "    if (Mode == 2) c = texture(Cube, Dir.xyz);\n"
                                   "    o_COLOR0 = c;\n"
                                   "}\n";

// Selects the device paths for one instantiation; the suite runs only the pairs both-on and
// both-off.
struct Options
{
    bool clipControl;
    bool s3tc;
};

class GlTextureTest : public ::testing::TestWithParam<Options>
{
protected:
    // The OpenGL device is opened at the target size with the parameter's paths; if it cannot be
    // opened, K_TEST_NO_GL ends the test before any call that needs a device.
    void SetUp() override
    {
        GlOptions options;
        options.clipControl = GetParam().clipControl;
        options.s3tc = GetParam().s3tc;
        if (!gfxtest::OpenGlDevice(options, Size, this->driver, this->kit.device)) {
            K_TEST_NO_GL();
        }
        std::string log;
        ASSERT_EQ(OK, Dev()->CreateProgram(vertexSource, fragmentSource, &this->kit.program, &log)) << log;
        ASSERT_EQ(OK, Dev()->CreateVertexDeclaration(texVertexElements, &this->kit.declaration));
        ASSERT_EQ(OK, Dev()->SetProgram(this->kit.program));
        ASSERT_EQ(OK, Dev()->SetVertexDeclaration(this->kit.declaration));
        // Tex reads unit 0 and Cube reads unit 1, so SetTexture(0, ...) feeds the 2D lookups and
        // SetTexture(1, ...) feeds the cube lookups.
        const int units[2] = {0, 1};
        Dev()->SetUniform(this->Uniform("Tex"), UNIFORM_INT1, 1, &units[0]);
        Dev()->SetUniform(this->Uniform("Cube"), UNIFORM_INT1, 1, &units[1]);
        // Mode 0 is the default, so tests that never call SetMode see the texel colour itself.
        this->SetMode(0);
        // With depth off, each full-screen quad at z 0.5 overwrites the last one, however many
        // draws a test makes.
        ASSERT_EQ(OK, Dev()->SetRenderState(RS_ZENABLE, ZB_FALSE));
    }
    void TearDown() override { gfxtest::CloseDevice(this->kit, this->driver); }
    Device* Dev() { return this->kit.device; }
    int Uniform(const char* name) { return this->kit.program->GetUniformLocation(name); }
    void SetMode(int mode) { Dev()->SetUniform(this->Uniform("Mode"), UNIFORM_INT1, 1, &mode); }
    /// Draws the texture of sampler 0 over the whole target, texel (0, 0) at the top left.
    void DrawTexture()
    {
        // v is 0 on the top edge (y = 1), so texel row 0 lands at the top of the target and texel
        // column 0 at the left.
        const TexVertex tl = {-1, 1, 0.5f, 1, 0, 0, 0, 0};
        const TexVertex tr = {1, 1, 0.5f, 1, 1, 0, 0, 0};
        const TexVertex bl = {-1, -1, 0.5f, 1, 0, 1, 0, 0};
        const TexVertex br = {1, -1, 0.5f, 1, 1, 1, 0, 0};
        // Two triangles, tl-tr-bl and bl-tr-br, cover the whole clip square.
        const TexVertex quad[6] = {tl, tr, bl, bl, tr, br};
        ASSERT_EQ(OK, Dev()->BeginScene());
        ASSERT_EQ(OK, Dev()->DrawPrimitiveUP(PT_TRIANGLELIST, 2, quad, sizeof(TexVertex)));
        Dev()->EndScene();
    }
    /// The colour at the centre of each quarter of the target: top left,
    /// top right, bottom left, bottom right.
    std::vector<uint32_t> Quarters()
    {
        // The expectations in these tests are 0xRRGGBB values with no alpha byte, so red compares
        // as 0xFF0000.
        const std::vector<uint32_t> pixels = this->kit.ReadTarget();
        return {PixelAt(pixels, Size, 16, 16), PixelAt(pixels, Size, 48, 16), PixelAt(pixels, Size, 16, 48),
                PixelAt(pixels, Size, 48, 48)};
    }
    /// A 2x2 texture of the format whose texels are the bytes given.
    Texture* TwoByTwo(Format format, const std::vector<uint8_t>& texels)
    {
        Texture* texture = nullptr;
        // One level, no usage, managed pool; EXPECT rather than ASSERT so the method can return
        // nullptr and let the caller assert.
        EXPECT_EQ(OK, Dev()->CreateTexture(2, 2, 1, 0, format, POOL_MANAGED, &texture));
        if (!texture) {
            return nullptr;
        }
        LockedRect locked = {};
        EXPECT_EQ(OK, texture->LockRect(0, locked, nullptr, 0));
        // Texels are packed tightly in the vector, but each row goes to its own pitch in the lock;
        // for L8 (1 byte per pixel), row 1 starts at byte 2 of the vector and at byte locked.pitch
        // of the level.
        const uint32_t bpp = BytesPerPixel(format);
        for (uint32_t y = 0; y < 2; y++) {
            memcpy(static_cast<uint8_t*>(locked.bits) + y * uint32_t(locked.pitch), &texels[y * 2 * bpp], 2 * bpp);
        }
        texture->UnlockRect(0);
        return texture;
    }

    // Both are filled by OpenGlDevice in SetUp and handed back to CloseDevice in TearDown.
    Driver* driver = nullptr;
    gfxtest::DrawKit kit;
};

// A stb_image_write callback that appends each chunk to the std::string passed as context.
void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

TEST_P(GlTextureTest, SamplesALoadedImage)
{
    // A 2x2 PNG: red, green / blue, white.
    const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string png;
    // A row stride of 8 is 2 pixels times 4 bytes.
    stbi_write_png_to_func(Append, &png, 2, 2, 4, rgba, 8);
    Texture* texture = nullptr;
    // FILTER_BOX builds the mip chain, here a 1x1 level 1 below the 2x2 level 0.
    ASSERT_EQ(OK, CreateTextureFromFileInMemory(Dev(), png.data(), uint32_t(png.size()), "quad.png", DEFAULT, 0,
                                                POOL_MANAGED, FILTER_BOX, nullptr, &texture));
    ASSERT_EQ(OK, Dev()->SetTexture(0, texture));
    this->DrawTexture();
    EXPECT_EQ((std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}), this->Quarters());

    // Level 1 is the mean of the four; the sampler reads it when told to.
    Dev()->SetSamplerState(0, SAMP_MIPFILTER, TEXF_POINT);
    // With the most detailed level limited to 1, every pixel reads the 1x1 level; each channel is
    // the mean of red, green, blue and white, for example red (255 + 0 + 0 + 255) / 4 = 127.5,
    // hence 0x80 within 2.
    Dev()->SetSamplerState(0, SAMP_MAXMIPLEVEL, 1);
    this->DrawTexture();
    const uint32_t mean = this->Quarters()[0];
    EXPECT_NEAR(0x80, int(mean >> 16), 2);
    EXPECT_NEAR(0x80, int((mean >> 8) & 0xFF), 2);
    EXPECT_NEAR(0x80, int(mean & 0xFF), 2);

    // A lock that asks for no dirty update still reaches the device.
    Dev()->SetSamplerState(0, SAMP_MAXMIPLEVEL, 0);
    LockedRect locked = {};
    ASSERT_EQ(OK, texture->LockRect(0, locked, nullptr, LOCK_NO_DIRTY_UPDATE));
    // Stored as the bytes 00 FF FF FF on a little-endian host, which in A8R8G8B8 order (B, G, R,
    // A) is opaque yellow.
    const uint32_t yellow = 0xFFFFFF00;
    // Only the first 4 bytes of each row are overwritten, so column 0 of both rows turns yellow
    // while column 1 keeps green and white; hence yellow, green, yellow, white.
    for (uint32_t y = 0; y < 2; y++) {
        memcpy(static_cast<uint8_t*>(locked.bits) + y * uint32_t(locked.pitch), &yellow, 4);
    }
    texture->UnlockRect(0);
    this->DrawTexture();
    EXPECT_EQ((std::vector<uint32_t>{0xFFFF00, 0x00FF00, 0xFFFF00, 0xFFFFFF}), this->Quarters());
    // The texture is unbound from unit 0 before it is released.
    Dev()->SetTexture(0, nullptr);
    texture->Release();
}

TEST_P(GlTextureTest, DxtBlocksDecode)
{
    // An 8x8 image split into four 4x4 blocks of one colour each; pixel (5, 2) takes colours[(2 /
    // 4) * 2 + 5 / 4] = colours[1], green.
    kDdsWriter::Image image(8, 8, 0);
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (uint32_t y = 0; y < 8; y++) {
        for (uint32_t x = 0; x < 8; x++) {
            image.At(x, y) = colours[(y / 4) * 2 + x / 4];
        }
    }
    // The same image goes through each DXT kind; the suite's two instantiations read it either
    // through S3TC or through the CPU decode.
    for (kDdsWriter::Format format : {kDdsWriter::DXT1, kDdsWriter::DXT3, kDdsWriter::DXT5}) {
        const std::string dds = kDdsWriter(format).AddFace(image).ToString();
        Texture* texture = nullptr;
        ASSERT_EQ(OK, CreateTextureFromFileInMemory(Dev(), dds.data(), uint32_t(dds.size()), "blocks.dds", DEFAULT,
                                                    0, POOL_MANAGED, FILTER_NONE, nullptr, &texture));
        ASSERT_EQ(OK, Dev()->SetTexture(0, texture));
        this->DrawTexture();
        EXPECT_EQ((std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}), this->Quarters())
            << "format " << int(format);
        Dev()->SetTexture(0, nullptr);
        texture->Release();
    }
}

// Formats without some channels read them as Direct3D does.
TEST_P(GlTextureTest, MissingChannelsReadAsDirect3DReadsThem)
{
    // texel holds one pixel's bytes in memory order; colour is the expected 0xRRGGBB and alpha the
    // expected alpha byte.
    struct ChannelCase
    {
        const char* what;
        Format format;
        std::vector<uint8_t> texel;
        uint32_t colour;
        uint32_t alpha;
    };
    // Worked reads: R5G6B5 bytes 1F F8 are 0xF81F, red 31, green 0, blue 31, so magenta; R16F
    // bytes 00 38 are the half 0.5, about 0x80 red, with green and blue read as 1; G16R16 bytes 00
    // 00 FF FF give red 0 in the low word and green 0xFFFF in the high word, with blue read as 1.
    const ChannelCase cases[] = {
        {"X8R8G8B8 ignores the X byte", FMT_X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, 0x102030, 0xFF},
        {"A8R8G8B8", FMT_A8R8G8B8, {0x30, 0x20, 0x10, 0x40}, 0x102030, 0x40},
        {"L8 is grey and opaque", FMT_L8, {0x60}, 0x606060, 0xFF},
        {"A8 is black with alpha", FMT_A8, {0x60}, 0x000000, 0x60},
        {"A8L8", FMT_A8L8, {0x60, 0x90}, 0x606060, 0x90},
        {"R5G6B5", FMT_R5G6B5, {0x1F, 0xF8}, 0xFF00FF, 0xFF},
        {"R16F lacks green and blue", FMT_R16F, {0x00, 0x38}, 0x80FFFF, 0xFF},
        {"G16R16", FMT_G16R16, {0x00, 0x00, 0xFF, 0xFF}, 0x00FFFF, 0xFF},
    };
    for (const ChannelCase& c : cases) {
        std::vector<uint8_t> texels;
        // Four copies of the one texel fill the whole 2x2 texture.
        for (int i = 0; i < 4; i++) {
            texels.insert(texels.end(), c.texel.begin(), c.texel.end());
        }
        Texture* texture = this->TwoByTwo(c.format, texels);
        ASSERT_NE(nullptr, texture) << c.what;
        ASSERT_EQ(OK, Dev()->SetTexture(0, texture));
        // Mode 0 draws the colour; mode 1 below draws alpha as grey, so alpha is read from the
        // blue byte.
        this->SetMode(0);
        this->DrawTexture();
        const uint32_t colour = this->Quarters()[0];
        // A tolerance of 1 per channel absorbs rounding, such as the 0.5 of R16F landing on 127 or
        // 128.
        EXPECT_NEAR(int(c.colour >> 16), int(colour >> 16), 1) << c.what;
        EXPECT_NEAR(int((c.colour >> 8) & 0xFF), int((colour >> 8) & 0xFF), 1) << c.what;
        EXPECT_NEAR(int(c.colour & 0xFF), int(colour & 0xFF), 1) << c.what;
        this->SetMode(1);
        this->DrawTexture();
        EXPECT_NEAR(int(c.alpha), int(this->Quarters()[0] & 0xFF), 1) << c.what;
        Dev()->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_P(GlTextureTest, CubeFacesLieInTheirDirections)
{
    // Faces are added in the order +X, -X, +Y, -Y, +Z, -Z, the same order as the directions below,
    // so colours[i] is the face that direction i must hit.
    kDdsWriter writer(kDdsWriter::A8R8G8B8);
    const uint32_t colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (uint32_t colour : colours) {
        // Each 4x4 face is filled with its colour before its top row is blackened.
        kDdsWriter::Image face(4, 4, colour);
        // The top row of each face is black: +Y is up on the side faces.
        for (uint32_t x = 0; x < 4; x++) {
            face.At(x, 0) = 0xFF000000;
        }
        writer.AddFace(face);
    }
    const std::string dds = writer.ToString();
    CubeTexture* cube = nullptr;
    ASSERT_EQ(OK, CreateCubeTextureFromFileInMemory(Dev(), dds.data(), uint32_t(dds.size()), "sky.dds", DEFAULT, 0,
                                                    POOL_MANAGED, FILTER_NONE, nullptr, &cube));
    ASSERT_EQ(OK, Dev()->SetTexture(1, cube));
    this->SetMode(2);
    // Each direction points mostly along one axis; the 0.1 tilt is small enough that the lookup
    // stays off the black top row of the side faces.
    const float directions[6][4] = {{1, 0.1f, 0, 0}, {-1, 0.1f, 0, 0}, {0, 1, 0.1f, 0},
                                    {0, -1, 0.1f, 0}, {0, 0.1f, 1, 0}, {0, 0.1f, -1, 0}};
    for (uint32_t face = 0; face < 6; face++) {
        Dev()->SetUniform(this->Uniform("Dir"), UNIFORM_FLOAT4, 1, directions[face]);
        this->DrawTexture();
        // Dir is one uniform for the whole quad, so every pixel has the same colour and one
        // quarter is enough; alpha is masked off the expected colour to match.
        EXPECT_EQ(colours[face] & 0xFFFFFF, this->Quarters()[0]) << "face " << face;
    }
    // Up along +X reaches the top row of the +X face.
    const float up[4] = {1, 0.9f, 0, 0};
    Dev()->SetUniform(this->Uniform("Dir"), UNIFORM_FLOAT4, 1, up);
    this->DrawTexture();
    // 0 is black with no alpha byte.
    EXPECT_EQ(0u, this->Quarters()[0]);
    Dev()->SetTexture(1, nullptr);
    cube->Release();
}

// Drawn into with its top half red, the target shows its top half red
// when sampled: rows keep Direct3D's order through the target too.
TEST_P(GlTextureTest, RenderTargetTextureIsSampledAsDrawn)
{
    Texture* target = nullptr;
    // A 32x32 render-target texture in the default pool, with one level.
    ASSERT_EQ(OK, Dev()->CreateTexture(32, 32, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT, &target));
    Surface* level = nullptr;
    ASSERT_EQ(OK, target->GetSurfaceLevel(0, &level));
    Surface* back = nullptr;
    // The current back buffer is fetched so it can be put back before the draw; the reference is
    // released at the end.
    ASSERT_EQ(OK, Dev()->GetRenderTarget(0, &back));
    ASSERT_EQ(OK, Dev()->SetRenderTarget(0, level));
    // Clear colours are 0xAARRGGBB: the whole level goes blue, then rows 0 to 15 go red through
    // the one rectangle.
    ASSERT_EQ(OK, Dev()->Clear(0, nullptr, CLEAR_TARGET, 0xFF0000FF, 1.0f, 0));
    const Rect top = {0, 0, 32, 16};
    ASSERT_EQ(OK, Dev()->Clear(1, &top, CLEAR_TARGET, 0xFFFF0000, 1.0f, 0));
    // The quad must draw into the 64x64 target that Quarters reads, so the back buffer is bound
    // again before sampling.
    ASSERT_EQ(OK, Dev()->SetRenderTarget(0, back));
    ASSERT_EQ(OK, Dev()->SetTexture(0, target));
    this->DrawTexture();
    EXPECT_EQ((std::vector<uint32_t>{0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF}), this->Quarters());
    Dev()->SetTexture(0, nullptr);
    // Every reference taken above is released: the back buffer, the level and then the texture.
    back->Release();
    level->Release();
    target->Release();
}

// A lock returns the level as the earlier unlocks left it, also once the
// memory copy has gone to the driver: a rectangle written over a filled
// level keeps the rest, on every face and level and for every format kind.
TEST_P(GlTextureTest, RelockingReturnsWhatTheUnlocksSent)
{
    // face and level pick the surface to test; cube chooses a cube texture over a plain one.
    struct RelockCase
    {
        const char* what;
        Format format;
        Pool pool;
        uint32_t usage;
        bool cube;
        uint32_t face;
        uint32_t level;
    };
    // The cases cover every row kind the lock has to copy: 4-, 2- and 1-byte pixels, half floats,
    // DXT blocks, a cube face, and the dynamic and system-memory pools.
    const RelockCase cases[] = {
        {"A8R8G8B8", FMT_A8R8G8B8, POOL_MANAGED, 0, false, 0, 0},
        {"X8R8G8B8 keeps its X bytes", FMT_X8R8G8B8, POOL_MANAGED, 0, false, 0, 0},
        {"R5G6B5", FMT_R5G6B5, POOL_MANAGED, 0, false, 0, 0},
        {"A8L8", FMT_A8L8, POOL_MANAGED, 0, false, 0, 0},
        {"L8, odd row bytes", FMT_L8, POOL_MANAGED, 0, false, 0, 1},
        {"R16F", FMT_R16F, POOL_MANAGED, 0, false, 0, 0},
        {"DXT1", FMT_DXT1, POOL_MANAGED, 0, false, 0, 0},
        {"DXT5 second level", FMT_DXT5, POOL_MANAGED, 0, false, 0, 1},
        {"cube face -Y, second level", FMT_A8R8G8B8, POOL_MANAGED, 0, true, 3, 1},
        {"dynamic", FMT_A8R8G8B8, POOL_DEFAULT, USAGE_DYNAMIC, false, 0, 0},
        {"system memory", FMT_A8R8G8B8, POOL_SYSTEMMEM, 0, false, 0, 0},
    };
    // Each texture has two levels, 16 and 8 pixels a side.
    const uint32_t side = 16;
    for (const RelockCase& c : cases) {
        BaseTexture* texture = nullptr;
        Surface* surface = nullptr;
        if (c.cube) {
            CubeTexture* cube = nullptr;
            ASSERT_EQ(OK, Dev()->CreateCubeTexture(side, 2, c.usage, c.format, c.pool, &cube)) << c.what;
            ASSERT_EQ(OK, cube->GetCubeMapSurface(CubeMapFace(c.face), c.level, &surface)) << c.what;
            texture = cube;
        } else {
            Texture* plain = nullptr;
            ASSERT_EQ(OK, Dev()->CreateTexture(side, side, 2, c.usage, c.format, c.pool, &plain)) << c.what;
            ASSERT_EQ(OK, plain->GetSurfaceLevel(c.level, &surface)) << c.what;
            texture = plain;
        }
        // Level 1 is 16 >> 1 = 8 pixels a side.
        const uint32_t size = side >> c.level;
        const bool blocks = IsCompressedFormat(c.format);
        // Compressed rows are rows of 4x4 blocks; DXT5 at level 1 (8x8) has 2 block rows of 2 *
        // BlockBytes bytes each, while L8 at level 1 has 8 rows of 8 bytes.
        const uint32_t rows = blocks ? size / 4 : size;
        const uint32_t rowBytes = blocks ? size / 4 * BlockBytes(c.format) : size * BytesPerPixel(c.format);
        std::vector<uint8_t> expected(size_t(rows) * rowBytes);
        for (size_t i = 0; i < expected.size(); i++) {
            // The pattern i * 7 + 3 makes neighbouring bytes and rows differ, so a byte copied to
            // the wrong place shows up in the comparison.
            expected[i] = uint8_t(i * 7 + 3);
        }
        LockedRect locked = {};
        ASSERT_EQ(OK, surface->LockRect(locked, nullptr, 0)) << c.what;
        // Rows are copied one at a time because the pitch may be larger than rowBytes.
        for (uint32_t y = 0; y < rows; y++) {
            memcpy(static_cast<uint8_t*>(locked.bits) + y * uint32_t(locked.pitch), &expected[y * rowBytes],
                   rowBytes);
        }
        ASSERT_EQ(OK, surface->UnlockRect()) << c.what;
        // The lower right quarter (whole blocks) written again.
        const Rect quarter = {int32_t(size / 2), int32_t(size / 2), int32_t(size), int32_t(size)};
        // Half the rows and half the row bytes of the level; for compressed formats half a block
        // row is still whole blocks.
        const uint32_t quarterRows = rows / 2;
        const uint32_t quarterBytes = rowBytes / 2;
        ASSERT_EQ(OK, surface->LockRect(locked, &quarter, 0)) << c.what;
        for (uint32_t y = 0; y < quarterRows; y++) {
            uint8_t* row = static_cast<uint8_t*>(locked.bits) + y * uint32_t(locked.pitch);
            for (uint32_t x = 0; x < quarterBytes; x++) {
                // Each written byte is also put into expected at row rows / 2 + y and byte
                // rowBytes / 2 + x, where the quarter lies in the whole level.
                row[x] = uint8_t(0xA5 ^ (x + y));
                expected[(rows / 2 + y) * rowBytes + rowBytes / 2 + x] = row[x];
            }
        }
        ASSERT_EQ(OK, surface->UnlockRect()) << c.what;
        // The read-only lock of the whole level must show the first fill with the quarter laid
        // over it.
        ASSERT_EQ(OK, surface->LockRect(locked, nullptr, LOCK_READONLY)) << c.what;
        std::vector<uint8_t> read(expected.size());
        for (uint32_t y = 0; y < rows; y++) {
            memcpy(&read[y * rowBytes], static_cast<const uint8_t*>(locked.bits) + y * uint32_t(locked.pitch),
                   rowBytes);
        }
        surface->UnlockRect();
        EXPECT_EQ(expected, read) << c.what;
        surface->Release();
        texture->Release();
    }
}

// The names join the two choices, giving ClipControlS3tc and FixUpCpuDecode.
INSTANTIATE_TEST_SUITE_P(Paths, GlTextureTest,
                         ::testing::Values(Options{true, true}, Options{false, false}),
                         [](const ::testing::TestParamInfo<Options>& info) {
                             return std::string(info.param.clipControl ? "ClipControl" : "FixUp") +
                                    (info.param.s3tc ? "S3tc" : "CpuDecode");
                         });

} // namespace
