/*
 * Drives an OpenGL 3.3 core context through SDL behind the device's Direct3D-style interface. Open
 * creates the context and the objects every draw shares, and the On* handlers turn viewport,
 * scissor, clear, present and cursor requests into GL calls. BindTargets turns render-target sets
 * into framebuffers lazily and caches them, keyed by surface pointers. ForgetSurface must run
 * before a surface goes away, so that no cached framebuffer still refers to it. Drawing goes into
 * the back buffer's texture, and OnPresent copies that texture to the window, doing the only
 * vertical flip.
 */
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxgl.h"
#include "platform/window/wincursor.h"
#include "platform/window/winlog.h"
#include "platform/window/winwindow.h"

#include <algorithm>

namespace gfx
{
namespace
{

/// Framebuffers kept for attachment sets seen before.
const size_t MaxFramebuffers = 32;

void ColorToFloats(Color color, bool opaque, GLfloat out[4])
{
    out[0] = float((color >> 16) & 0xFF) / 255.0f;
    out[1] = float((color >> 8) & 0xFF) / 255.0f;
    out[2] = float(color & 0xFF) / 255.0f;
    out[3] = opaque ? 1.0f : float(color >> 24) / 255.0f;
}

} // namespace

GlDevice::GlDevice(GlDriver* owner, win::Window* deviceWindow, uint32_t flags,
                   const PresentParameters& presentParams) :
    Device(owner, flags, presentParams),
    window(deviceWindow)
{
}

// GL deletions act on the current context, so the device's context is made current before Shutdown
// and the deletions. Without a context only Shutdown runs. glDeleteFramebuffers ignores the name
// 0, such as a present framebuffer that was never made.
GlDevice::~GlDevice()
{
    if (this->context) {
        SDL_GL_MakeCurrent(this->sdlWindow, this->context);
        this->Shutdown();
        for (const Framebuffer& fb : this->framebuffers) {
            glDeleteFramebuffers(1, &fb.name);
        }
        this->framebuffers.clear();
        glDeleteFramebuffers(1, &this->scratchFramebuffer);
        glDeleteFramebuffers(1, &this->presentFramebuffer);
        glDeleteSamplers(GLsizei(MaxSamplers), this->samplers);
        glDeleteBuffers(1, &this->upVertexBuffer);
        glDeleteBuffers(1, &this->upIndexBuffer);
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &this->vertexArray);
        SDL_GL_MakeCurrent(this->sdlWindow, nullptr);
        SDL_GL_DeleteContext(this->context);
    } else {
        this->Shutdown();
    }
    // Only the hidden surface made by Open is destroyed; a window passed in is left to its owner.
    if (this->ownsWindow && this->sdlWindow) {
        SDL_DestroyWindow(this->sdlWindow);
    }
}

// Gets a surface, creates the context on it and records which optional features this GL offers. It
// then creates the shared vertex array, scratch framebuffer, samplers and per-draw buffers before
// handing over to Initialize. Either failure logs SDL's error and returns NOTAVAILABLE with the
// context still null, so the destructor skips the GL deletions.
Result GlDevice::Open()
{
    if (this->window) {
        this->sdlWindow = this->window->GetSdlWindow();
    } else {
        // Without a window the device draws into its back buffer only; the
        // context still needs a surface.
        this->sdlWindow = SDL_CreateWindow("kestrel offscreen", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        this->ownsWindow = true;
        if (!this->sdlWindow) {
            win::Log("gfx::GlDevice: no offscreen surface can be made: %s", SDL_GetError());
            return NOTAVAILABLE;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    this->context = SDL_GL_CreateContext(this->sdlWindow);
    if (!this->context) {
        win::Log("gfx::GlDevice: no OpenGL 3.3 core context on the window: %s", SDL_GetError());
        return NOTAVAILABLE;
    }
    SDL_GL_MakeCurrent(this->sdlWindow, this->context);
    // epoxy_gl_version gives the version times ten, so 44 means 4.4. Each feature counts as
    // present from the core version that includes it, or through its extension.
    const int version = epoxy_gl_version();
    this->clipControl = static_cast<GlDriver*>(this->driver)->UsesClipControl();
    this->mirrorClampToEdge = version >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge");
    this->anisotropy = version >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    this->pipelineStatistics = version >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");

    // A core profile rejects draws without a bound vertex array. This one stays bound for the
    // device's lifetime, and SetupInput writes all attribute state into it.
    glGenVertexArrays(1, &this->vertexArray);
    glBindVertexArray(this->vertexArray);
    glGenFramebuffers(1, &this->scratchFramebuffer);
    glGenSamplers(GLsizei(MaxSamplers), this->samplers);
    for (uint32_t i = 0; i < MaxSamplers; i++) {
        glBindSampler(i, this->samplers[i]);
    }
    glGenBuffers(1, &this->upVertexBuffer);
    glGenBuffers(1, &this->upIndexBuffer);
    // Alignment 1 keeps pixel rows tightly packed on upload and read-back; for example, a 3-pixel
    // RGB row of 9 bytes is not padded to 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With glClipControl the origin and the 0..1 depth range are set here, so NewProgram leaves
    // out the vertex fix-up that flips y and remaps z.
    if (this->clipControl) {
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glFrontFace(GL_CW);
    } else {
        // The programs flip y themselves, which mirrors the winding.
        glFrontFace(GL_CCW);
    }
    this->ApplySwapInterval();
    return this->Initialize();
}

// Immediate presentation gives interval 0 (no wait for a refresh); any other interval gives 1.
// Without a window there is no swap to pace.
void GlDevice::ApplySwapInterval()
{
    if (this->window) {
        SDL_GL_SetSwapInterval(this->params.presentationInterval == PRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    }
}

//--- targets ----------------------------------------------------------------------------

void GlDevice::RestoreFramebuffer()
{
    // Puts back what OnPresent and OnClear change: the framebuffer binding, the colour write
    // masks, and the scissor enable taken from the render state.
    glBindFramebuffer(GL_FRAMEBUFFER, this->boundFramebuffer);
    this->ApplyColorMasks();
    if (this->renderStates[RS_SCISSORTESTENABLE]) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// Drops every use of a surface that is about to disappear. The framebuffer cache matches on
// pointers, so a stale entry could otherwise match a later surface at the same address.
void GlDevice::ForgetSurface(const GlSurface* surface)
{
    // Clearing presentSource makes the next OnPresent attach the back buffer again.
    if (surface->GetTexture() && surface->GetTexture() == this->presentSource) {
        glBindFramebuffer(GL_FRAMEBUFFER, this->presentFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, this->boundFramebuffer);
        this->presentSource = 0;
    }
    // i advances only when nothing is erased, because erase shifts the next entry into slot i.
    for (size_t i = 0; i < this->framebuffers.size();) {
        Framebuffer& fb = this->framebuffers[i];
        const bool uses = fb.depth == surface ||
                          std::find(std::begin(fb.colors), std::end(fb.colors), surface) != std::end(fb.colors);
        if (uses) {
            // Deleting the bound framebuffer leaves GL on 0, so targetsDirty makes the next
            // BindTargets build a framebuffer for the current targets.
            if (fb.name == this->boundFramebuffer) {
                this->boundFramebuffer = 0;
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                this->targetsDirty = true;
            }
            glDeleteFramebuffers(1, &fb.name);
            this->framebuffers.erase(this->framebuffers.begin() + long(i));
        } else {
            i++;
        }
    }
}

// Returns whether the current targets form a complete framebuffer; it rebuilds only after
// OnTargets marks them changed. The key is each colour slot's pointer plus the depth surface. A
// hit rebinds the cached name; a miss creates a framebuffer, attaches the surfaces, checks
// completeness and appends it.
bool GlDevice::BindTargets()
{
    if (!this->targetsDirty) {
        return this->framebufferComplete;
    }
    this->targetsDirty = false;
    Framebuffer key = {};
    for (uint32_t i = 0; i < MaxRenderTargets; i++) {
        key.colors[i] = static_cast<const GlSurface*>(this->renderTargets[i]);
    }
    key.depth = static_cast<const GlSurface*>(this->depthStencil);
    auto same = [&key](const Framebuffer& fb) {
        return fb.depth == key.depth && std::equal(std::begin(fb.colors), std::end(fb.colors), key.colors);
    };
    auto it = std::find_if(this->framebuffers.begin(), this->framebuffers.end(), same);
    if (it == this->framebuffers.end()) {
        // At 32 entries the front one, the oldest added, is deleted. Hits do not move entries, so
        // eviction follows creation order, not use.
        if (this->framebuffers.size() >= MaxFramebuffers) {
            glDeleteFramebuffers(1, &this->framebuffers.front().name);
            this->framebuffers.erase(this->framebuffers.begin());
        }
        glGenFramebuffers(1, &key.name);
        glBindFramebuffer(GL_FRAMEBUFFER, key.name);
        // Slots with no surface get GL_NONE, so fragment outputs at those locations are dropped.
        GLenum drawBuffers[MaxRenderTargets];
        for (uint32_t i = 0; i < MaxRenderTargets; i++) {
            drawBuffers[i] = GL_NONE;
            if (key.colors[i]) {
                key.colors[i]->Attach(GL_COLOR_ATTACHMENT0 + i);
                drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
            }
        }
        if (key.depth) {
            const bool stencil = StencilBits(key.depth->Desc().format) > 0;
            key.depth->Attach(stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT);
        }
        glDrawBuffers(GLsizei(MaxRenderTargets), drawBuffers);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Incomplete sets are cached too, so the same set fails at once later and is logged only
        // once.
        key.complete = status == GL_FRAMEBUFFER_COMPLETE;
        if (!key.complete) {
            win::Log("gfx::GlDevice: the targets (colour #%u, depth #%u) cannot be drawn into together "
                     "(status 0x%x)",
                     key.colors[0] ? key.colors[0]->GetId() : 0, key.depth ? key.depth->GetId() : 0, status);
        }
        this->framebuffers.push_back(key);
        it = this->framebuffers.end() - 1;
    }
    this->boundFramebuffer = it->name;
    this->framebufferComplete = it->complete;
    glBindFramebuffer(GL_FRAMEBUFFER, it->name);
    this->ApplyColorMasks();
    this->ApplyDepthBias();
    return this->framebufferComplete;
}

void GlDevice::OnTargets()
{
    this->targetsDirty = true;
}

void GlDevice::OnViewport()
{
    this->Use();
    const Viewport& vp = this->viewport;
    // Rows count down from the top in every target, as Direct3D's do.
    glViewport(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    glDepthRangef(vp.minZ, vp.maxZ);
    this->viewportSerial++;
}

// An inverted rectangle gets size 0, since glScissor rejects negative sizes; for example, left 100
// and right 50 gives width 0.
void GlDevice::OnScissorRect()
{
    this->Use();
    const Rect& r = this->scissorRect;
    glScissor(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
}

//--- frame --------------------------------------------------------------------------------

Result GlDevice::OnReset()
{
    this->Use();
    this->ApplySwapInterval();
    return OK;
}

// Copies the back buffer into the window, fitted inside the drawable, then swaps. Without a window
// the frame stays in the back buffer and nothing is shown.
Result GlDevice::OnPresent()
{
    this->Use();
    if (!this->window) {
        return OK;
    }
    int width = 0;
    int height = 0;
    this->window->GetDrawableSize(width, height);
    const GlSurface* back = static_cast<const GlSurface*>(this->backBuffer);
    const GLint w = GLint(back->Desc().width);
    const GLint h = GLint(back->Desc().height);
    // A framebuffer of its own holds the back buffer, so presenting does
    // not change attachments every frame.
    if (!this->presentFramebuffer) {
        glGenFramebuffers(1, &this->presentFramebuffer);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, this->presentFramebuffer);
    if (this->presentSource != back->GetTexture()) {
        this->presentSource = back->GetTexture();
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, this->presentSource, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // When the fitted picture is smaller than the drawable, the whole drawable is cleared to black
    // first, not just the bars.
    const win::PictureRect picture = win::FitPicture(width, height, w, h);
    if (picture.width != width || picture.height != height) {
        // The bars; the window's buffer holds whatever an earlier frame left.
        // (Mesa ignores glClearBufferfv on a window's own framebuffer.)
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The only flip: row 0 of the back buffer is the picture's top row.
    const GLenum filter = (picture.width == w && picture.height == h) ? GL_NEAREST : GL_LINEAR;
    // The destination runs from row top down to top - picture.height, which reverses the source
    // rows. For example, a picture at y 0 in a 600-row drawable is blitted from row 600 down to
    // row 0. GL_NEAREST is used only when no scaling happens.
    const GLint top = height - picture.y;
    glBlitFramebuffer(0, 0, w, h, picture.x, top, picture.x + picture.width, top - picture.height,
                      GL_COLOR_BUFFER_BIT, filter);
    SDL_GL_SwapWindow(this->sdlWindow);
    this->RestoreFramebuffer();
    return OK;
}

// Clears each rectangle of the bound targets and does nothing when they are incomplete. Afterwards
// it restores the depth mask, stencil state, scissor box, colour masks and framebuffer.
void GlDevice::OnClear(const std::vector<Rect>& rects, uint32_t flags, Color color, float z, uint32_t stencil)
{
    this->Use();
    if (!this->BindTargets()) {
        return;
    }
    // Clears ignore the write masks and the scissor state. A clear of the
    // whole target goes without scissor, which lets the driver clear fast.
    const uint32_t width = this->TargetWidth();
    const uint32_t height = this->TargetHeight();
    if (flags & CLEAR_ZBUFFER) {
        glDepthMask(GL_TRUE);
    }
    if (flags & CLEAR_STENCIL) {
        glStencilMask(0xFF);
    }
    for (const Rect& r : rects) {
        // For a 640x480 target, {0, 0, 640, 480} clears without scissor, while {0, 0, 320, 480}
        // scissors to the left half.
        const bool whole = r.left == 0 && r.top == 0 && uint32_t(r.right) == width && uint32_t(r.bottom) == height;
        if (whole) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            glEnable(GL_SCISSOR_TEST);
            glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        if (flags & CLEAR_TARGET) {
            for (uint32_t i = 0; i < MaxRenderTargets; i++) {
                if (const Surface* target = this->renderTargets[i]) {
                    GLfloat value[4];
                    // A target format without alpha gets alpha 1.0 whatever the colour's top byte
                    // says.
                    ColorToFloats(color, !HasAlpha(target->Desc().format), value);
                    glColorMaski(i, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                    glClearBufferfv(GL_COLOR, GLint(i), value);
                }
            }
        }
        // Only the low 8 bits of the stencil value are used.
        const GLint stencilValue = GLint(stencil & 0xFF);
        if ((flags & CLEAR_ZBUFFER) && (flags & CLEAR_STENCIL)) {
            glClearBufferfi(GL_DEPTH_STENCIL, 0, z, stencilValue);
        } else if (flags & CLEAR_ZBUFFER) {
            glClearBufferfv(GL_DEPTH, 0, &z);
        } else if (flags & CLEAR_STENCIL) {
            glClearBufferiv(GL_STENCIL, 0, &stencilValue);
        }
    }
    glDepthMask(this->renderStates[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    this->ApplyStencil();
    this->OnScissorRect();
    this->RestoreFramebuffer();
}

Result GlDevice::OnGetRenderTargetData(Surface* renderTarget, Surface* destSurface)
{
    this->Use();
    // Writes the target's pixels straight into the destination's CPU memory at its pitch and
    // always reports OK.
    static_cast<GlSurface*>(renderTarget)->ReadPixels(destSurface->CpuPixels(), destSurface->CpuPitch());
    return OK;
}

//--- cursor -------------------------------------------------------------------------------

void GlDevice::OnCursorImage(uint32_t hotX, uint32_t hotY, const std::vector<uint32_t>& argb, uint32_t width,
                             uint32_t height)
{
    win::SetCustomCursor(argb.data(), int(width), int(height), int(hotX), int(hotY));
}

void GlDevice::OnShowCursor(bool show)
{
    win::ShowCustomCursor(show);
}

} // namespace gfx
