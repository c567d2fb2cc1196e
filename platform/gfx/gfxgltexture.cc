// Textures of the OpenGL back end. A lock fills a memory copy of the level in
// Direct3D's byte order and the unlock sends it; DXT levels go as S3TC, or
// decoded to RGBA where the driver lacks S3TC. Managed levels that OpenGL can
// give back free their copy after the upload and read it back at the next
// lock, so a loaded texture is held once, by the driver. Uploads bind on a
// unit past the samplers, so they never disturb what the samplers read.
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxgl.h"
#include "platform/gfx/image/gfxdxt.h"
#include "platform/window/winlog.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace gfx
{
namespace
{

/// The unit that uploads bind on.
const GLenum ScratchUnit = GL_TEXTURE0 + MaxSamplers;

/// One OpenGL texture, shared by a texture and its level surfaces: it goes
/// with the last of them.
struct GlStorage
{
    GlStorage(GlDevice* owner, GLenum textureTarget) : device(owner), target(textureTarget)
    {
        glGenTextures(1, &this->name);
    }
    ~GlStorage()
    {
        this->device->Use();
        glDeleteTextures(1, &this->name);
    }
    GlStorage(const GlStorage&) = delete;
    GlStorage& operator=(const GlStorage&) = delete;

    /// Binds the texture on the scratch unit.
    void Bind() const
    {
        glActiveTexture(ScratchUnit);
        glBindTexture(this->target, this->name);
    }

    GlDevice* device;
    GLenum target;
    GLuint name = 0;
};

GLenum S3tcFormat(Format format)
{
    switch (format) {
    case FMT_DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case FMT_DXT2:
    case FMT_DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

/// How OpenGL holds the levels of a format; false when it cannot.
bool TextureFormat(Format format, bool s3tc, GlFormat& out)
{
    if (IsCompressedFormat(format)) {
        out = s3tc ? GlFormat{S3tcFormat(format), 0, 0} : GlFormat{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        return true;
    }
    return GetGlFormat(format, out);
}

/// Channels a format lacks read as Direct3D reads them.
void ApplySwizzle(GLenum target, Format format)
{
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    auto set = [&swizzle](GLint r, GLint g, GLint b, GLint a) {
        swizzle[0] = r;
        swizzle[1] = g;
        swizzle[2] = b;
        swizzle[3] = a;
    };
    switch (format) {
    case FMT_X8R8G8B8:
    case FMT_X1R5G5B5: set(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case FMT_L8:
    case FMT_L16: set(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    case FMT_A8: set(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED); break;
    case FMT_A8L8: set(GL_RED, GL_RED, GL_RED, GL_GREEN); break;
    case FMT_R16F:
    case FMT_R32F: set(GL_RED, GL_ONE, GL_ONE, GL_ONE); break;
    case FMT_G16R16:
    case FMT_G16R16F:
    case FMT_G32R32F: set(GL_RED, GL_GREEN, GL_ONE, GL_ONE); break;
    default: break;
    }
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

GLenum ImageTarget(GLenum target, uint32_t face)
{
    return target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
}

/// The RGBA bytes of a DXT level of that size.
std::vector<uint8_t> DecodeLevel(Format format, const uint8_t* blocks, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    DecodeDxt(format, blocks, width, height, rgba.data());
    return rgba;
}

/// A level of a texture: its memory copy is what the texture holds, and
/// unlocking sends it.
class GlLevel : public GlSurface
{
public:
    GlLevel(GlDevice* owner, const SurfaceDesc& desc, bool lockable, const std::shared_ptr<GlStorage>& textureStorage,
            uint32_t textureFace, uint32_t textureLevel, bool s3tc) :
        GlSurface(owner, desc, lockable,
                  (textureStorage->target == GL_TEXTURE_2D && textureLevel == 0) ? textureStorage->name : 0),
        storage(textureStorage),
        face(textureFace),
        level(textureLevel),
        useS3tc(s3tc)
    {
    }
    ~GlLevel() override { this->ReleaseDeviceObjects(); }

protected:
    Result Download() override;
    void Upload(const Rect& rect) override;
    void ReleaseDeviceObjects() override
    {
        GlSurface::ReleaseDeviceObjects();
        this->storage.reset();
    }

private:
    /// True when OpenGL holds the level exactly as sent: managed (dynamic
    /// levels are locked too often to read back), and no DXT decoded here.
    bool DeviceKeepsPixels() const;
    /// Binds the texture for an upload or read-back and gives the image
    /// target of this level's face; false without storage or device.
    bool BindForTransfer(GLenum& outTarget) const;
    /// Reads the level from OpenGL into the memory copy.
    void ReadBack();

    std::shared_ptr<GlStorage> storage;
    uint32_t face;
    uint32_t level;
    bool useS3tc;
    /// The memory copy was freed; the level's pixels are only in OpenGL.
    bool onDeviceOnly = false;
};

bool GlLevel::DeviceKeepsPixels() const
{
    return this->desc.pool == POOL_MANAGED && (this->desc.usage & USAGE_DYNAMIC) == 0 &&
           (!IsCompressedFormat(this->desc.format) || this->useS3tc);
}

Result GlLevel::Download()
{
    // Render targets (which cannot be locked) are the only levels the device draws.
    if (this->onDeviceOnly) {
        this->ReadBack();
        this->onDeviceOnly = false;
    }
    return OK;
}

bool GlLevel::BindForTransfer(GLenum& outTarget) const
{
    if (!this->storage || !this->GetDevice()) {
        return false;
    }
    this->GlOwner()->Use();
    this->storage->Bind();
    outTarget = ImageTarget(this->storage->target, this->face);
    return true;
}

void GlLevel::ReadBack()
{
    GLenum target = 0;
    if (!this->BindForTransfer(target)) {
        return;
    }
    const GLint lvl = GLint(this->level);
    uint8_t* pixels = this->CpuPixels();
    if (IsCompressedFormat(this->desc.format)) {
        glGetCompressedTexImage(target, lvl, pixels);
    } else {
        GlFormat gl = {};
        GetGlFormat(this->desc.format, gl);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, GLint(this->CpuPitch() / BytesPerPixel(this->desc.format)));
        glGetTexImage(target, lvl, gl.format, gl.type, pixels);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    glBindTexture(this->storage->target, 0);
}

void GlLevel::Upload(const Rect& rect)
{
    GLenum target = 0;
    if (!this->BindForTransfer(target)) {
        return;
    }
    const GLint lvl = GLint(this->level);
    const Format format = this->desc.format;
    const GLsizei w = GLsizei(this->desc.width);
    const GLsizei h = GLsizei(this->desc.height);
    const uint8_t* pixels = this->CpuPixels();
    if (IsCompressedFormat(format)) {
        // Whole levels: block rows and a decoded copy are simplest to keep right.
        if (this->useS3tc) {
            const GLsizei bytes = GLsizei(this->CpuPitch() * RowCount(format, this->desc.height));
            glCompressedTexSubImage2D(target, lvl, 0, 0, w, h, S3tcFormat(format), bytes, pixels);
        } else {
            const std::vector<uint8_t> rgba = DecodeLevel(format, pixels, this->desc.width, this->desc.height);
            glTexSubImage2D(target, lvl, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        }
    } else {
        GlFormat gl = {};
        GetGlFormat(format, gl);
        const uint32_t bpp = BytesPerPixel(format);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(this->CpuPitch() / bpp));
        const uint8_t* start = pixels + size_t(rect.top) * this->CpuPitch() + size_t(rect.left) * bpp;
        glTexSubImage2D(target, lvl, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, gl.format,
                        gl.type, start);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    glBindTexture(this->storage->target, 0);
    if (this->DeviceKeepsPixels()) {
        this->ReleaseCpuPixels();
        this->onDeviceOnly = true;
    }
}

template <class Base> class GlTexture : public Base
{
public:
    GlTexture(GlDevice* owner, const TextureDesc& desc, bool s3tc) : Base(owner, desc), useS3tc(s3tc) {}
    ~GlTexture() override { this->ReleaseDeviceObjects(); }

    /// Makes the OpenGL texture and the levels; false when the format has no
    /// OpenGL form.
    bool Make()
    {
        const TextureDesc& desc = this->Desc();
        GlFormat gl = {};
        if (!TextureFormat(desc.format, this->useS3tc, gl)) {
            return false;
        }
        const GLenum target = this->GetType() == RTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        this->storage = std::make_shared<GlStorage>(static_cast<GlDevice*>(this->GetDevice()), target);
        this->storage->Bind();
        const bool compressed = IsCompressedFormat(desc.format) && this->useS3tc;
        std::vector<uint8_t> zeros;
        for (uint32_t face = 0; face < this->GetFaceCount(); face++) {
            for (uint32_t level = 0; level < desc.levels; level++) {
                const GLsizei w = GLsizei(std::max<uint32_t>(1, desc.width >> level));
                const GLsizei h = GLsizei(std::max<uint32_t>(1, desc.height >> level));
                const GLenum image = ImageTarget(target, face);
                if (compressed) {
                    const size_t bytes = size_t(RowPitch(desc.format, uint32_t(w))) * RowCount(desc.format, uint32_t(h));
                    zeros.assign(bytes, 0);
                    glCompressedTexImage2D(image, GLint(level), gl.internalFormat, w, h, 0, GLsizei(bytes),
                                           zeros.data());
                } else {
                    glTexImage2D(image, GLint(level), GLint(gl.internalFormat), w, h, 0, gl.format, gl.type, nullptr);
                }
            }
        }
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(desc.levels - 1));
        ApplySwizzle(target, desc.format);
        glBindTexture(target, 0);
        return this->MakeLevels();
    }

    GLuint Name(GLenum& outTarget) const
    {
        outTarget = this->storage ? this->storage->target : GL_TEXTURE_2D;
        return this->storage ? this->storage->name : 0;
    }

protected:
    Surface* NewLevel(uint32_t face, uint32_t level, const SurfaceDesc& desc) override
    {
        GlDevice* owner = static_cast<GlDevice*>(this->GetDevice());
        return new GlLevel(owner, desc, IsLockableTexture(this->Desc()), this->storage, face, level, this->useS3tc);
    }
    void ReleaseDeviceObjects() override
    {
        if (this->GetDevice()) {
            static_cast<GlDevice*>(this->GetDevice())->Use();
        }
        this->storage.reset();
    }

private:
    std::shared_ptr<GlStorage> storage;
    bool useS3tc;
};

typedef GlTexture<Texture> GlTexture2D;
typedef GlTexture<CubeTexture> GlCubeTexture;

} // namespace

GLuint GlTextureName(const BaseTexture* texture, GLenum& outTarget)
{
    if (texture->GetType() == RTYPE_CUBETEXTURE) {
        return static_cast<const GlCubeTexture*>(texture)->Name(outTarget);
    }
    return static_cast<const GlTexture2D*>(texture)->Name(outTarget);
}

BaseTexture* GlDevice::NewTexture(ResourceType type, const TextureDesc& desc)
{
    this->Use();
    const bool s3tc = static_cast<GlDriver*>(this->driver)->UsesS3tc();
    BaseTexture* texture = nullptr;
    bool made = false;
    if (type == RTYPE_CUBETEXTURE) {
        GlCubeTexture* cube = new GlCubeTexture(this, desc, s3tc);
        made = cube->Make();
        texture = cube;
    } else {
        GlTexture2D* flat = new GlTexture2D(this, desc, s3tc);
        made = flat->Make();
        texture = flat;
    }
    if (!made) {
        win::Log("gfx: no OpenGL storage for a %ux%u texture of format %u", desc.width, desc.height,
                 uint32_t(desc.format));
        texture->Release();
        return nullptr;
    }
    return texture;
}

void GlDevice::OnTexture(uint32_t sampler)
{
    this->Use();
    GLenum target = GL_TEXTURE_2D;
    const GLuint name = this->textures[sampler] ? GlTextureName(this->textures[sampler], target) : 0;
    glActiveTexture(GL_TEXTURE0 + sampler);
    // A unit holds a texture per target: the other target is emptied, so
    // the unit reads only what is set on it.
    glBindTexture(GL_TEXTURE_2D, target == GL_TEXTURE_2D ? name : 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, target == GL_TEXTURE_CUBE_MAP ? name : 0);
    glActiveTexture(ScratchUnit);
}

} // namespace gfx
