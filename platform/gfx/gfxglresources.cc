/*
 * Backs the device's surfaces, vertex and index buffers and queries with OpenGL objects.
 * GetGlFormat turns an engine format into the internal format, pixel format and type that texture
 * storage, uploads and reads all share. Surfaces are depth-stencil renderbuffers or plain
 * textures, and reach their pixels through the device's scratch framebuffer before
 * RestoreFramebuffer rebinds the device's own. Buffers are buffer objects bound only at
 * GL_COPY_WRITE_BUFFER, and queries are sample counters or fence syncs; counters share one active
 * slot per target on the device, so at most one of each counts at a time. Most methods make the
 * owner's context current with Use() before their OpenGL calls.
 */
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxgl.h"
#include "platform/window/winlog.h"

namespace gfx
{

// Fills out with the OpenGL storage for format and returns false, leaving out untouched, for
// formats it does not list. Several engine formats share one entry: the X and A variants of a
// layout, L8 and A8 as a single red channel, and D24S8 and D24X4S4 as packed depth-stencil.
bool GetGlFormat(Format format, GlFormat& out)
{
    switch (format) {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    case FMT_R5G6B5: out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case FMT_A1R5G5B5:
    // With BGRA and the REV packed type the 1-bit alpha sits in bit 15, matching A1R5G5B5;
    // X1R5G5B5 uses the same storage, so its top bit is stored as alpha.
    case FMT_X1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case FMT_A4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    case FMT_G16R16: out = {GL_RG16, GL_RG, GL_UNSIGNED_SHORT}; return true;
    case FMT_A2R10G10B10: out = {GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV}; return true;
    case FMT_A16B16G16R16: out = {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT}; return true;
    case FMT_R16F: out = {GL_R16F, GL_RED, GL_HALF_FLOAT}; return true;
    case FMT_G16R16F: out = {GL_RG16F, GL_RG, GL_HALF_FLOAT}; return true;
    case FMT_A16B16G16R16F: out = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT}; return true;
    case FMT_R32F: out = {GL_R32F, GL_RED, GL_FLOAT}; return true;
    case FMT_G32R32F: out = {GL_RG32F, GL_RG, GL_FLOAT}; return true;
    case FMT_A32B32G32R32F: out = {GL_RGBA32F, GL_RGBA, GL_FLOAT}; return true;
    case FMT_L8:
    case FMT_A8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE}; return true;
    case FMT_A8L8: out = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE}; return true;
    case FMT_L16: out = {GL_R16, GL_RED, GL_UNSIGNED_SHORT}; return true;
    case FMT_D24S8:
    case FMT_D24X4S4: out = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8}; return true;
    case FMT_D24X8: out = {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT}; return true;
    case FMT_D16: out = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT}; return true;
    default: return false;
    }
}

//--- surfaces -----------------------------------------------------------------------

GlSurface::GlSurface(GlDevice* owner, const SurfaceDesc& surfaceDesc, bool canLock) :
    Surface(owner, surfaceDesc, canLock)
{
    // An unlisted format returns here with neither a texture nor a renderbuffer made.
    if (!GetGlFormat(surfaceDesc.format, this->glFormat)) {
        return;
    }
    const GLsizei w = GLsizei(surfaceDesc.width);
    const GLsizei h = GLsizei(surfaceDesc.height);
    // Depth-stencil surfaces become renderbuffers: they can be attached to framebuffers but not
    // sampled, and ReadPixels, Download and Upload all need a texture.
    if (surfaceDesc.usage & USAGE_DEPTHSTENCIL) {
        glGenRenderbuffers(1, &this->renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, this->renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, this->glFormat.internalFormat, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        return;
    }
    glGenTextures(1, &this->texture);
    glBindTexture(GL_TEXTURE_2D, this->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(this->glFormat.internalFormat), w, h, 0, this->glFormat.format,
                 this->glFormat.type, nullptr);
    // A single level with nearest filtering keeps the texture complete without mipmaps; the
    // default minification filter would need a full mip chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (!HasAlpha(surfaceDesc.format)) {
        // Formats without alpha read as opaque wherever they are sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    // A new target starts black; the alpha of formats without alpha is 1
    // and stays so, because drawing never writes it.
    glBindFramebuffer(GL_FRAMEBUFFER, owner->GetScratchFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, this->texture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // The clear runs only when the format is colour-renderable here; otherwise the texture keeps
    // the undefined contents glTexImage2D gave it with null data.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // The scissor test and the colour write mask would otherwise limit the clear to part of
        // the target or to some channels.
        glDisable(GL_SCISSOR_TEST);
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearBufferfv(GL_COLOR, 0, black);
    }
    // Detaching before RestoreFramebuffer leaves the scratch framebuffer empty for its next user.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    owner->RestoreFramebuffer();
}

// Wraps a texture made elsewhere: ownsTexture false keeps ReleaseDeviceObjects from deleting it,
// no storage is allocated, and the format lookup only fills glFormat for reads and uploads.
GlSurface::GlSurface(GlDevice* owner, const SurfaceDesc& surfaceDesc, bool canLock, GLuint sharedTexture) :
    Surface(owner, surfaceDesc, canLock),
    texture(sharedTexture),
    ownsTexture(false)
{
    GetGlFormat(surfaceDesc.format, this->glFormat);
}

GlSurface::~GlSurface()
{
    this->ReleaseDeviceObjects();
}

GlDevice* GlSurface::GlOwner() const
{
    return static_cast<GlDevice*>(this->GetDevice());
}

// A surface whose device is gone returns without OpenGL calls. The device is told through
// ForgetSurface before the names are deleted, and both names are zeroed so a second call, as from
// the destructor after an explicit release, deletes nothing.
void GlSurface::ReleaseDeviceObjects()
{
    GlDevice* owner = this->GlOwner();
    if (!owner) {
        return;
    }
    owner->Use();
    owner->ForgetSurface(this);
    if (this->texture && this->ownsTexture) {
        glDeleteTextures(1, &this->texture);
    }
    this->texture = 0;
    if (this->renderbuffer) {
        glDeleteRenderbuffers(1, &this->renderbuffer);
        this->renderbuffer = 0;
    }
}

// Attaches whichever object the surface holds to the framebuffer currently bound at
// GL_FRAMEBUFFER; the caller binds it first.
void GlSurface::Attach(GLenum attachment) const
{
    if (this->texture) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, this->texture, 0);
    } else {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, this->renderbuffer);
    }
}

// Reads the whole surface into dest through the scratch read framebuffer. PACK_ROW_LENGTH, counted
// in pixels, lets rows land destPitch bytes apart: a 100-pixel-wide X8R8G8B8 surface with
// destPitch 512 gives a row length of 128, so the last 112 bytes of each row are left untouched.
void GlSurface::ReadPixels(uint8_t* dest, uint32_t destPitch)
{
    GlDevice* owner = this->GlOwner();
    if (!owner || !this->texture) {
        return;
    }
    const uint32_t bpp = BytesPerPixel(this->desc.format);
    owner->Use();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, owner->GetScratchFramebuffer());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, this->texture, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(destPitch / bpp));
    glReadPixels(0, 0, GLsizei(this->desc.width), GLsizei(this->desc.height), this->glFormat.format,
                 this->glFormat.type, dest);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    owner->RestoreFramebuffer();
    // The unused bits of X formats read as set, as they would on the screen.
    if (this->desc.format == FMT_X8R8G8B8 || this->desc.format == FMT_X1R5G5B5) {
        for (uint32_t y = 0; y < this->desc.height; y++) {
            uint8_t* row = dest + size_t(y) * destPitch;
            for (uint32_t x = 0; x < this->desc.width; x++) {
                // The X bits are in the last byte of each pixel: for 4-byte pixels that whole byte
                // becomes 0xFF, for 2-byte X1R5G5B5 only its top bit 0x80 is set.
                row[x * bpp + bpp - 1] |= (bpp == 4) ? 0xFF : 0x80;
            }
        }
    }
}

// Fills the CPU copy for a lock; surfaces without a texture, such as depth-stencil renderbuffers,
// are refused.
Result GlSurface::Download()
{
    if (!this->texture) {
        return this->Refuse("LockRect(): surface #%u cannot be read", this->GetId());
    }
    this->ReadPixels(this->CpuPixels(), this->CpuPitch());
    return OK;
}

// Sends one rectangle of the CPU copy to the texture; right and bottom are exclusive.
// UNPACK_ROW_LENGTH from the CPU pitch lets OpenGL skip the rest of each row: with left 8, top 4,
// 4-byte pixels and pitch 1024, reading starts at byte 4*1024 + 8*4 = 4128.
void GlSurface::Upload(const Rect& rect)
{
    if (!this->texture || !this->GetDevice()) {
        return;
    }
    this->GlOwner()->Use();
    const uint32_t bpp = BytesPerPixel(this->desc.format);
    glBindTexture(GL_TEXTURE_2D, this->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(this->CpuPitch() / bpp));
    const uint8_t* start = this->CpuPixels() + size_t(rect.top) * this->CpuPitch() + size_t(rect.left) * bpp;
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    this->glFormat.format, this->glFormat.type, start);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The context is made current before the constructor issues its OpenGL calls; a surface failing
// IsValid is released and null is returned.
Surface* GlDevice::NewSurface(const SurfaceDesc& desc, bool lockable)
{
    this->Use();
    GlSurface* surface = new GlSurface(this, desc, lockable);
    if (!surface->IsValid()) {
        win::Log("gfx: no OpenGL storage for a %ux%u surface of format %u", desc.width, desc.height,
                 uint32_t(desc.format));
        surface->Release();
        return nullptr;
    }
    return surface;
}

//--- buffers ------------------------------------------------------------------------

namespace
{

/// Buffers that are not refilled every frame live in OpenGL alone: it keeps
/// their bytes as sent and maps them for locks. System-memory buffers keep
/// their copy, as the pool says.
Buffer::Storage GlStorage(uint32_t length, uint32_t usage, Pool pool)
{
    // Zero-length buffers, dynamic buffers and POOL_SYSTEMMEM buffers keep a memory copy; a
    // 4096-byte static buffer in any other pool is device-only.
    const bool deviceOnly = length > 0 && (usage & USAGE_DYNAMIC) == 0 && pool != POOL_SYSTEMMEM;
    return deviceOnly ? Buffer::DeviceOnly : Buffer::MemoryCopy;
}

} // namespace

// Puts one OpenGL buffer object behind a VertexBuffer or IndexBuffer; the overrides below move
// bytes between Base's storage and that object.
template <class Base> class GlBuffer : public Base
{
public:
    // The extra arguments, fvf or format followed by pool, go between usage and storage in Base's
    // constructor.
    template <class... Args>
    GlBuffer(GlDevice* owner, Buffer::Storage storage, uint32_t length, uint32_t usage, Args... args) :
        Base(owner, length, usage, args..., storage)
    {
        glGenBuffers(1, &this->name);
        // Dynamic buffers get the stream hint and others the static one; Upload reuses it each
        // time it reallocates the store.
        this->glUsage = (usage & USAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        // Uploads go through their own binding point, so the vertex array's
        // index binding stays as it is.
        // A memory copy goes to OpenGL as it is, so it is given its zeros
        // now; a buffer on the device gets them at its first lock.
        if (storage == Buffer::MemoryCopy) {
            this->DefineBytes();
        }
        glBindBuffer(GL_COPY_WRITE_BUFFER, this->name);
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(length), this->GetBytes(), this->glUsage);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    ~GlBuffer() override { this->ReleaseDeviceObjects(); }

    GLuint GetName() const { return this->name; }

protected:
    // Discarding the whole range recreates the store with the new bytes in one call. A partial
    // discard first orphans the store with null data and then writes only the range, so bytes
    // outside it become undefined: offset 0, size 256 on a 1024-byte buffer reallocates 1024 bytes
    // and then writes 256.
    void Upload(uint32_t offset, uint32_t size, bool discard) override
    {
        if (!this->name) {
            return;
        }
        this->GlOwner()->Use();
        const GLsizeiptr total = GLsizeiptr(this->GetSize());
        glBindBuffer(GL_COPY_WRITE_BUFFER, this->name);
        if (discard && offset == 0 && GLsizeiptr(size) == total) {
            glBufferData(GL_COPY_WRITE_BUFFER, total, this->GetBytes(), this->glUsage);
        } else {
            if (discard) {
                glBufferData(GL_COPY_WRITE_BUFFER, total, nullptr, this->glUsage);
            }
            glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(size), this->GetBytes() + offset);
        }
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    // Maps the whole buffer for reading and writing; unbinding at once is allowed because a
    // mapping belongs to the buffer object, not the binding point. Null comes back when there is
    // no name or OpenGL refuses the map.
    uint8_t* MapBytes() override
    {
        if (!this->name) {
            return nullptr;
        }
        this->GlOwner()->Use();
        glBindBuffer(GL_COPY_WRITE_BUFFER, this->name);
        void* bytes = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(this->GetSize()),
                                       GL_MAP_READ_BIT | GL_MAP_WRITE_BIT);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        return static_cast<uint8_t*>(bytes);
    }
    void UnmapBytes() override
    {
        if (!this->name) {
            return;
        }
        this->GlOwner()->Use();
        glBindBuffer(GL_COPY_WRITE_BUFFER, this->name);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    // The name is deleted only while the device still exists, and zeroed regardless so later calls
    // do nothing.
    void ReleaseDeviceObjects() override
    {
        if (this->name && this->GetDevice()) {
            this->GlOwner()->Use();
            glDeleteBuffers(1, &this->name);
        }
        this->name = 0;
    }

private:
    GlDevice* GlOwner() const { return static_cast<GlDevice*>(this->GetDevice()); }

    GLuint name = 0;
    GLenum glUsage = GL_STATIC_DRAW;
};

typedef GlBuffer<VertexBuffer> GlVertexBuffer;
typedef GlBuffer<IndexBuffer> GlIndexBuffer;

// The static_cast relies on every VertexBuffer passed here having been made by
// GlDevice::NewVertexBuffer.
GLuint GlBufferName(const VertexBuffer* buffer)
{
    return static_cast<const GlVertexBuffer*>(buffer)->GetName();
}

GLuint GlBufferName(const IndexBuffer* buffer)
{
    return static_cast<const GlIndexBuffer*>(buffer)->GetName();
}

VertexBuffer* GlDevice::NewVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool)
{
    this->Use();
    return new GlVertexBuffer(this, GlStorage(length, usage, pool), length, usage, fvf, pool);
}

IndexBuffer* GlDevice::NewIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool)
{
    this->Use();
    return new GlIndexBuffer(this, GlStorage(length, usage, pool), length, usage, format, pool);
}

//--- queries ------------------------------------------------------------------------

GlQuery::GlQuery(GlDevice* owner, QueryType type) : Query(owner, type)
{
    // Only counter queries get an OpenGL query name; event queries use a fence placed by OnEnd.
    if (this->IsCounter()) {
        glGenQueries(1, &this->query);
    }
}

GlQuery::~GlQuery()
{
    this->ReleaseDeviceObjects();
}

GlDevice* GlQuery::GlOwner() const
{
    return static_cast<GlDevice*>(this->GetDevice());
}

GLenum GlQuery::Target() const
{
    // Fragment queries count fragment shader invocations, a pipeline statistic; all other counters
    // count samples that passed.
    return this->GetType() == QUERYTYPE_FRAGMENTS ? GL_FRAGMENT_SHADER_INVOCATIONS_ARB : GL_SAMPLES_PASSED;
}

// Returns a reference to the device's slot for this query's target, so callers can both test and
// overwrite which query is counting.
GlQuery*& GlQuery::ActiveSlot() const
{
    GlDevice* owner = this->GlOwner();
    return this->GetType() == QUERYTYPE_FRAGMENTS ? owner->activeFragments : owner->activeOcclusion;
}

void GlQuery::ReleaseDeviceObjects()
{
    GlDevice* owner = this->GlOwner();
    if (!owner) {
        return;
    }
    owner->Use();
    // A query destroyed while counting is ended first, and its slot is cleared so the device keeps
    // no pointer to it.
    if (this->IsCounter() && this->ActiveSlot() == this) {
        glEndQuery(this->Target());
        this->ActiveSlot() = nullptr;
    }
    if (this->query) {
        glDeleteQueries(1, &this->query);
    }
    this->query = 0;
    if (this->fence) {
        glDeleteSync(this->fence);
    }
    this->fence = nullptr;
}

// Leaves this query as the device's active one for its target; beginning a query that is already
// active ends and restarts its own count.
void GlQuery::OnBegin()
{
    GlDevice* owner = this->GlOwner();
    owner->Use();
    // OpenGL counts one query of a target at a time: a new one ends the old.
    GlQuery*& active = this->ActiveSlot();
    if (active) {
        glEndQuery(this->Target());
    }
    glBeginQuery(this->Target(), this->query);
    active = this;
}

// An event query places a new fence after all commands issued so far, deleting any earlier one. A
// counter ends only if it is still active, so one already ended by a newer OnBegin is left alone.
void GlQuery::OnEnd()
{
    GlDevice* owner = this->GlOwner();
    owner->Use();
    if (this->GetType() == QUERYTYPE_EVENT) {
        if (this->fence) {
            glDeleteSync(this->fence);
        }
        this->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        return;
    }
    GlQuery*& active = this->ActiveSlot();
    if (active == this) {
        glEndQuery(this->Target());
        active = nullptr;
    }
}

// Returns true once a result is ready; for event queries outValue is never written, and one with
// no fence yet counts as done. The zero timeout keeps every poll from blocking, and flush pushes
// queued commands so a later poll can succeed. A counter that is still active is never ready.
bool GlQuery::Poll(bool flush, uint32_t& outValue)
{
    this->GlOwner()->Use();
    if (this->GetType() == QUERYTYPE_EVENT) {
        if (!this->fence) {
            return true;
        }
        const GLenum state = glClientWaitSync(this->fence, flush ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
        return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
    }
    if (this->ActiveSlot() == this) {
        return false;
    }
    GLuint available = 0;
    glGetQueryObjectuiv(this->query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) {
        if (flush) {
            glFlush();
        }
        return false;
    }
    GLuint count = 0;
    glGetQueryObjectuiv(this->query, GL_QUERY_RESULT, &count);
    outValue = count;
    return true;
}

Query* GlDevice::NewQuery(QueryType type)
{
    this->Use();
    return new GlQuery(this, type);
}

// Returns the device's pipelineStatistics flag, the condition for counting fragments with the
// fragment-shader-invocations target.
bool GlDevice::CountsFragments() const
{
    return this->pipelineStatistics;
}

} // namespace gfx
