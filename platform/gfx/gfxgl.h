#ifndef PLATFORM_GFX_GFXGL_H
#define PLATFORM_GFX_GFXGL_H
//------------------------------------------------------------------------------
/**
    Inside the OpenGL back end (only its own sources include this).

    Rows: every target is drawn with row 0 at the top, as Direct3D stores
    it, so uploads, read-backs, viewports and scissor rectangles take
    Direct3D's numbers unchanged; Present flips once while it blits.
    Windings: front faces are Direct3D's clockwise ones, so CULL_CW culls
    GL_FRONT and the CCW stencil set is GL_BACK.
*/
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxopengl.h"

#include <epoxy/gl.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace gfx
{

class GlDevice;

class GlDriver : public Driver
{
public:
    GlDriver(const AdapterInfo& adapter, const GlOptions& options, bool clipControl, bool s3tc);
    ~GlDriver() override;

    const GlOptions& GetOptions() const { return this->options; }
    /// Whether devices get the depth range and origin from glClipControl.
    bool UsesClipControl() const { return this->clipControl; }
    /// Whether DXT textures go to OpenGL compressed (else decoded on the CPU).
    bool UsesS3tc() const { return this->s3tc; }

protected:
    Result NewDevice(win::Window* window, uint32_t behaviorFlags, const PresentParameters& params,
                     Device** outDevice) override;

private:
    GlOptions options;
    bool clipControl;
    bool s3tc;
};

/// The OpenGL way to store and move the pixels of a format.
struct GlFormat
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
};
/// False for formats OpenGL cannot hold here.
bool GetGlFormat(Format format, GlFormat& outFormat);

/// Colour surfaces are textures, depth-stencil surfaces renderbuffers.
class GlSurface : public Surface
{
public:
    GlSurface(GlDevice* device, const SurfaceDesc& desc, bool lockable);
    ~GlSurface() override;
    /// True when the OpenGL object was made.
    bool IsValid() const { return this->texture != 0 || this->renderbuffer != 0; }
    /// Attaches the surface to the framebuffer bound to GL_FRAMEBUFFER.
    void Attach(GLenum attachment) const;
    GLuint GetTexture() const { return this->texture; }
    /// Reads all pixels into memory, rows top first.
    void ReadPixels(uint8_t* dest, uint32_t pitch);

protected:
    /// A surface over level 0 of a 2D texture that another object owns.
    GlSurface(GlDevice* device, const SurfaceDesc& desc, bool lockable, GLuint sharedTexture);

    Result Download() override;
    void Upload(const Rect& rect) override;
    void ReleaseDeviceObjects() override;
    GlDevice* GlOwner() const;

private:
    GlFormat glFormat = {};
    GLuint texture = 0;
    GLuint renderbuffer = 0;
    bool ownsTexture = true;
};

/// The OpenGL texture and target behind a texture of this back end.
GLuint GlTextureName(const BaseTexture* texture, GLenum& outTarget);

/// The OpenGL buffer behind a buffer of this back end.
GLuint GlBufferName(const VertexBuffer* buffer);
GLuint GlBufferName(const IndexBuffer* buffer);

class GlQuery : public Query
{
public:
    GlQuery(GlDevice* device, QueryType type);
    ~GlQuery() override;

protected:
    void OnBegin() override;
    void OnEnd() override;
    bool Poll(bool flush, uint32_t& outValue) override;
    void ReleaseDeviceObjects() override;

private:
    GlDevice* GlOwner() const;
    /// What OpenGL counts for this query, and where the device keeps the
    /// one query it counts at a time for that target.
    GLenum Target() const;
    GlQuery*& ActiveSlot() const;

    GLuint query = 0;
    GLsync fence = nullptr;
};

class GlProgram : public Program
{
public:
    struct Input
    {
        GLint location;
        uint32_t usage;
        uint32_t usageIndex;
        bool integer;
    };

    /// A linked program with the device's own uniforms. Each clip distance
    /// a vertex program writes costs llvmpipe time on every vertex, planes
    /// on or off, and a fragment program that may discard costs it the
    /// alpha test's work on every fragment and its early depth writes,
    /// test on or off. So a program has a plain variant and, made at the
    /// first draw that needs them, ones that write the clip distances, run
    /// the alpha test, or both.
    struct Variant
    {
        GLuint name = 0;
        GLint pixelOffsetLocation = -1;
        GLint clipPlaneLocation = -1;
        GLint alphaTestLocation = -1;
        /// The device's counters when this variant last received its uniforms.
        uint32_t viewportSeen = 0;
        uint32_t clipPlanesSeen = 0;
        uint32_t alphaTestSeen = 0;
        /// This variant's location of each of the plain one's, -1 for none
        /// (empty for the plain one itself).
        std::vector<GLint> locations;
    };

    /// The program texts of the variants: the vertex part plain and
    /// clipping, the fragment part plain and alpha-testing.
    struct Sources
    {
        std::string vertex[2];
        std::string fragment[2];
    };

    /// name: the plain variant, linked from the plain texts.
    GlProgram(GlDevice* device, GLuint name, const Sources& sources);
    ~GlProgram() override;
    int GetUniformLocation(const char* name) override;
    /// The variant for draws with clip planes on or off and the alpha test
    /// on or off; a new one takes the plain one's uniform values when it is
    /// made. Where one cannot be made, the one without what failed (drawn
    /// unclipped or untested rather than not at all; said once).
    Variant& GetVariant(bool clipping, bool alphaTest);
    /// Sets a uniform (a location of GetUniformLocation) in every variant;
    /// used is the OpenGL program in use, and stays so.
    void SetUniform(GLuint used, int location, UniformType type, uint32_t count, const void* values) const;

    /// A uniform block the program reads: its buffer, bound at its index.
    struct Block
    {
        GLuint index;
        GLuint buffer;
        GLsizeiptr size;
    };
    /// Locations from here on name uniform blocks (block index added).
    static const int BlockLocation = 0x40000000;

    GLuint GetName() const { return this->variants[0][0].name; }
    const std::vector<Block>& GetBlocks() const { return this->blocks; }
    const std::vector<Input>& GetInputs() const { return this->inputs; }
    /// Reads the inputs and the device's own uniforms after linking; the
    /// names that fit no declaration usage go to outLog.
    void Inspect(std::string& outLog);

protected:
    void ReleaseDeviceObjects() override;

private:
    /// Links a variant, with the plain one's attribute locations, block
    /// bindings and uniform values; false when it cannot be linked.
    bool MakeVariant(int clipping, int alphaTest);
    /// Maps the plain variant's uniforms to another's and copies their values.
    void CopyUniforms(Variant& to);

    /// [clipping][alphaTest]; [0][0] is the plain variant.
    Variant variants[2][2];
    /// Variants that could not be linked.
    bool failed[2][2] = {};
    Sources sources;
    std::vector<Input> inputs;
    std::vector<Block> blocks;
};

class GlDevice : public Device
{
public:
    GlDevice(GlDriver* driver, win::Window* window, uint32_t behaviorFlags, const PresentParameters& params);
    ~GlDevice() override;
    /// Makes the context and the device state.
    Result Open();

    bool UsesClipControl() const { return this->clipControl; }
    /// Makes the device's context current when another one is (several
    /// devices, or plain OpenGL beside the layer).
    void Use() const
    {
        if (SDL_GL_GetCurrentContext() != this->context) {
            SDL_GL_MakeCurrent(this->sdlWindow, this->context);
        }
    }
    /// A framebuffer of the device's own for reading and blitting; binding
    /// it as read framebuffer and restoring the targets is the caller's job.
    GLuint GetScratchFramebuffer() const { return this->scratchFramebuffer; }
    /// Rebinds the current targets after a helper bound another framebuffer.
    void RestoreFramebuffer();
    /// A surface goes: framebuffers that use it go too.
    void ForgetSurface(const GlSurface* surface);
    /// The occlusion and fragments queries being counted, null for none.
    GlQuery* activeOcclusion = nullptr;
    GlQuery* activeFragments = nullptr;

protected:
    Surface* NewSurface(const SurfaceDesc& desc, bool lockable) override;
    VertexBuffer* NewVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool) override;
    IndexBuffer* NewIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool) override;
    Query* NewQuery(QueryType type) override;
    bool CountsFragments() const override;
    Program* NewProgram(const char* vertexSource, const char* fragmentSource, std::string& outLog) override;
    BaseTexture* NewTexture(ResourceType type, const TextureDesc& desc) override;
    Result OnReset() override;
    Result OnPresent() override;
    void OnClear(const std::vector<Rect>& rects, uint32_t flags, Color color, float z,
                 uint32_t stencil) override;
    void OnDraw(const DrawArgs& args) override;
    Result OnGetRenderTargetData(Surface* renderTarget, Surface* destSurface) override;
    void OnRenderState(RenderStateType state, uint32_t value) override;
    void OnSamplerState(uint32_t sampler, SamplerStateType type, uint32_t value) override;
    void OnTexture(uint32_t sampler) override;
    void OnTargets() override;
    void OnViewport() override;
    void OnScissorRect() override;
    void OnClipPlane(uint32_t index) override;
    void OnProgram() override;
    void OnUniform(int location, UniformType type, uint32_t count, const void* values) override;
    /// Writes the first bytes of a program's uniform block.
    void UploadBlock(GlProgram* p, int blockIndex, size_t bytes, const void* values);
    void OnInput() override;
    void OnCursorImage(uint32_t hotX, uint32_t hotY, const std::vector<uint32_t>& argb, uint32_t width,
                       uint32_t height) override;
    void OnShowCursor(bool show) override;

private:
    struct Framebuffer
    {
        const GlSurface* colors[MaxRenderTargets];
        const GlSurface* depth;
        GLuint name;
        bool complete;
    };

    void ApplySwapInterval();
    /// Binds the framebuffer of the current targets; false when it is incomplete.
    bool BindTargets();
    void ApplyCull();
    void ApplyBlend();
    void ApplyStencil();
    void ApplyColorMasks();
    void ApplyDepthBias();
    void ApplySampler(uint32_t sampler);
    /// Uses the program's variant for the clip planes as they are and gives
    /// it the device's uniforms.
    void UseProgramVariant(GlProgram* glProgram);
    void SetupInput(GlProgram* glProgram, GLuint upBuffer, uint32_t upStride);

    win::Window* window;
    SDL_Window* sdlWindow = nullptr;
    bool ownsWindow = false;
    SDL_GLContext context = nullptr;
    bool clipControl = false;
    bool mirrorClampToEdge = false;
    bool anisotropy = false;
    bool pipelineStatistics = false;
    /// The OpenGL program in use.
    GLuint usedProgram = 0;

    GLuint vertexArray = 0;
    GLuint scratchFramebuffer = 0;
    GLuint presentFramebuffer = 0;
    GLuint presentSource = 0;
    GLuint samplers[MaxSamplers] = {};
    GLuint upVertexBuffer = 0;
    GLuint upIndexBuffer = 0;

    std::vector<Framebuffer> framebuffers;
    GLuint boundFramebuffer = 0;
    bool framebufferComplete = false;
    bool targetsDirty = true;
    bool inputDirty = true;
    uint32_t enabledAttributes = 0;

    uint32_t viewportSerial = 1;
    uint32_t clipPlaneSerial = 1;
    uint32_t alphaTestSerial = 1;
};

} // namespace gfx
#endif
