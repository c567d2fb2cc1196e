/*
 * A render path pass. Begin sets its render targets, begins the scene, clears, and sets up its
 * shader, which must draw one pass, with parameters bound to global variables. It may then draw
 * the GUI, the console and a full-screen quad, and returns the number of phases for the caller to
 * draw before End undoes it. Validate must run after SetRenderPath and SetSection: it resolves the
 * shader alias, checks target names, sets up phases and gets the quad mesh. The mesh is reference
 * counted per copy. The GUI and console renderers are static and shared by all passes.
 */
#include "renderpath/krppass.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kshader2.h"
#include "kernel/kkernelserver.h"
#include "krplocal.h"
#include "mathlib/matrix44.h"
#include "renderpath/krenderpath2.h"
#include "shadow2/kshadowserver2.h"

#include <cstring>

namespace
{

/// Whether the stencil shadows that a pass with a shadow condition shows
/// are drawn: they need stencil bits, and the shadow server (when there is
/// one) must not have them switched off.
bool ShadowsDrawn()
{
    // Without stencil bits, stencil shadows cannot be drawn at all.
    if (0 == kGfxServer2::Instance()->GetNumStencilBits()) {
        return false;
    }
    // With no shadow server, the stencil bits alone decide.
    return !kShadowServer2::HasInstance() || kShadowServer2::Instance()->GetEnableShadows();
}

} // namespace

// Both callbacks stay null until set, and Begin checks each one before calling it.
kRpPass::GuiRenderer kRpPass::guiRenderer = nullptr;
kRpPass::ConsoleRenderer kRpPass::consoleRenderer = nullptr;

kRpPass::kRpPass() :
    renderPath(nullptr),
    inBegin(false),
    renderTargetNames(MaxRenderTargets),
    rpShaderIndex(-1),
    varContext(4, 4),
    clearFlags(0),
    clearColor(0.0f, 0.0f, 0.0f, 1.0f),
    clearDepth(1.0f),
    clearStencil(0),
    shadowTechnique(NoShadows),
    drawQuad(false),
    drawGui(false),
    shadowEnabledCondition(false),
    occlusionQuery(false),
    profilerNamed(false),
    section(nullptr)
{
}

kRpPass::kRpPass(const kRpPass& rhs) :
    kRpPass()
{
    this->Assign(rhs);
}

kRpPass& kRpPass::operator=(const kRpPass& rhs)
{
    if (this != &rhs) {
        // The old mesh reference is dropped before rhs's is taken. Self-assignment is skipped so
        // the shared reference is not released and then re-added.
        this->ReleaseQuadMesh();
        this->Assign(rhs);
    }
    return *this;
}

kRpPass::~kRpPass()
{
    this->ReleaseQuadMesh();
}

void kRpPass::Assign(const kRpPass& rhs)
{
    this->renderPath = rhs.renderPath;
    this->inBegin = rhs.inBegin;
    this->name = rhs.name;
    this->shaderAlias = rhs.shaderAlias;
    this->technique = rhs.technique;
    this->renderTargetNames = rhs.renderTargetNames;
    this->rpShaderIndex = rhs.rpShaderIndex;
    this->shaderParams = rhs.shaderParams;
    this->refQuadMesh = rhs.refQuadMesh;
    // Each copy holds its own reference: two copies of a pass hold two, and each destructor
    // releases one.
    if (this->refQuadMesh.IsValid()) {
        this->refQuadMesh->AddRef();
    }
    this->phases = rhs.phases;
    this->varContext = rhs.varContext;
    this->clearFlags = rhs.clearFlags;
    this->clearColor = rhs.clearColor;
    this->clearDepth = rhs.clearDepth;
    this->clearStencil = rhs.clearStencil;
    this->shadowTechnique = rhs.shadowTechnique;
    this->drawQuad = rhs.drawQuad;
    this->drawGui = rhs.drawGui;
    this->shadowEnabledCondition = rhs.shadowEnabledCondition;
    this->occlusionQuery = rhs.occlusionQuery;
    this->profiler = rhs.profiler;
    this->profilerNamed = rhs.profilerNamed;
    this->section = rhs.section;
}

void kRpPass::ReleaseQuadMesh()
{
    if (this->refQuadMesh.IsValid()) {
        this->refQuadMesh->Release();
        this->refQuadMesh.Invalidate();
    }
}

bool kRpPass::HasProfiler() const
{
    // Only plain passes are timed: those with no shadow technique and no occlusion query.
    return NoShadows == this->shadowTechnique && !this->occlusionQuery;
}

//------------------------------------------------------------------------------
void kRpPass::Validate()
{
    k_assert(this->renderPath && this->section);
    // profilerNamed keeps a repeated Validate from initializing the profiler again.
    if (!this->profilerNamed && this->HasProfiler()) {
        kString profName;
        profName.Format("profRpPass_%s_%s", this->section->GetName().Get(), this->name.Get());
        this->profiler.Initialize(profName.Get());
        this->profilerNamed = true;
    }
    for (int i = 0; i < this->phases.Size(); i++) {
        kRpPhase& phase = this->phases[i];
        phase.SetRenderPath(this->renderPath);
        phase.SetSection(this->section);
        phase.SetPass(this);
        phase.Validate();
    }
    // The alias is resolved once. An empty alias leaves the index at -1, and GetShader then
    // returns null.
    if (-1 == this->rpShaderIndex && !this->shaderAlias.IsEmpty()) {
        this->rpShaderIndex = this->renderPath->FindShaderIndex(this->shaderAlias);
        if (-1 == this->rpShaderIndex) {
            kError("kRpPass::Validate(): couldn't find shader alias '%s' in render path xml file!",
                   this->shaderAlias.Get());
        }
    }
    // An unknown target name would stop the first frame; say so while the
    // render path opens instead, naming the file.
    for (int slot = 0; slot < MaxRenderTargets; slot++) {
        const kString& rtName = this->renderTargetNames[slot];
        if (!rtName.IsEmpty() && -1 == this->renderPath->FindRenderTargetIndex(rtName)) {
            kError("kRpPass: invalid render target name: %s! (pass '%s' of section '%s' in '%s')",
                   rtName.Get(), this->name.Get(), this->section->GetName().Get(),
                   this->renderPath->GetFilename().Get());
        }
    }
    if (!this->refQuadMesh.IsValid()) {
        // When NewMesh hands back a mesh that is already loaded, its setup is skipped.
        kMesh2* mesh = kGfxServer2::Instance()->NewMesh("_rpmesh");
        k_assert(mesh);
        if (!mesh->IsLoaded()) {
            mesh->SetUsage(kMesh2::UsageDynamic);
            // The mesh holds two triangles, with five floats per vertex (position and one UV),
            // matching the vertices array in DrawFullScreenQuad.
            mesh->SetNumVertices(4);
            mesh->SetNumIndices(6);
            mesh->SetVertexComponents(kMesh2::Coord | kMesh2::Uv0);
            mesh->Load();
        }
        this->refQuadMesh = mesh;
    }
}

//------------------------------------------------------------------------------
kShader2* kRpPass::GetShader() const
{
    if (-1 == this->rpShaderIndex) {
        return nullptr;
    }
    return this->renderPath->GetShader(this->rpShaderIndex).GetShader();
}

void kRpPass::SetRenderTargets()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    for (int slot = 0; slot < MaxRenderTargets; slot++) {
        const kString& rtName = this->renderTargetNames[slot];
        if (rtName.IsEmpty()) {
            // An empty first slot sets a null target. Other empty slots are left as they were.
            if (0 == slot) {
                gfx->SetRenderTarget(0, nullptr);
            }
            continue;
        }
        const int rtIndex = this->renderPath->FindRenderTargetIndex(rtName);
        if (-1 == rtIndex) {
            kError("kRpPass: invalid render target name: %s!", rtName.Get());
        }
        gfx->SetRenderTarget(slot, this->renderPath->GetRenderTarget(rtIndex).GetTexture());
    }
}

int kRpPass::Begin()
{
    // Begin calls may not nest.
    k_assert(!this->inBegin && this->renderPath);
    if (this->HasProfiler()) {
        this->profiler.Start();
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    // A skipped pass stops the profiler started above and returns 0 phases. inBegin stays false,
    // so End then does nothing.
    if (this->shadowEnabledCondition && !ShadowsDrawn()) {
        this->profiler.Stop();
        return 0;
    }
    this->SetRenderTargets();
    // A failed BeginScene is handled the same way: 0 phases and no End work.
    if (!gfx->BeginScene()) {
        this->profiler.Stop();
        return 0;
    }
    // Clear flags of 0 skip clearing entirely.
    if (0 != this->clearFlags) {
        gfx->Clear(this->clearFlags, this->clearColor.x, this->clearColor.y, this->clearColor.z,
                   this->clearColor.w, this->clearDepth, this->clearStencil);
    }
    kShader2* shader = this->GetShader();
    if (shader) {
        // Global values are copied into shaderParams before they reach the shader.
        this->UpdateVariableShaderParams();
        if (!this->technique.IsEmpty()) {
            shader->SetTechnique(this->technique.Get());
        }
        shader->SetParams(this->shaderParams);
        gfx->SetShader(shader);
        const int numShaderPasses = shader->Begin(true);
        // Only pass 0 is begun here and ended in End, so any other pass count is fatal.
        if (1 != numShaderPasses) {
            kError("kRpPass::Begin(): the shader '%s' of pass '%s' must draw one pass, not %d!",
                   shader->GetFilename().Get(), this->name.Get(), numShaderPasses);
        }
        shader->BeginPass(0);
    }
    if (this->drawGui) {
        if (guiRenderer) {
            guiRenderer();
        }
        if (consoleRenderer) {
            consoleRenderer();
        }
    }
    // The quad is drawn after the shader pass has begun, so this pass's shader draws it.
    if (this->drawQuad) {
        this->DrawFullScreenQuad();
    }
    this->inBegin = true;
    // The caller draws this many phases and then calls End.
    return this->phases.Size();
}

void kRpPass::End()
{
    k_assert(this->renderPath);
    // This matches Begin's early returns, which leave inBegin false.
    if (!this->inBegin) {
        return;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    kShader2* shader = this->GetShader();
    if (shader) {
        shader->EndPass();
        shader->End();
    }
    gfx->EndScene();
    // Targets are reset only when slot 0 was named. A pass drawing to the default target leaves
    // the slots alone.
    if (!this->renderTargetNames[0].IsEmpty()) {
        for (int slot = 0; slot < MaxRenderTargets; slot++) {
            gfx->SetRenderTarget(slot, nullptr);
        }
    }
    this->inBegin = false;
    this->profiler.Stop();
}

//------------------------------------------------------------------------------
void kRpPass::DrawFullScreenQuad()
{
    k_assert(this->refQuadMesh.IsValid());
    kGfxServer2* gfx = kGfxServer2::Instance();
    float w = 0.0f;
    float h = 0.0f;
    // The size comes from render target 0, or from the display mode when none is set.
    if (kTexture2* target = gfx->GetRenderTarget(0)) {
        w = float(target->GetWidth());
        h = float(target->GetHeight());
    } else {
        const kDisplayMode2& mode = gfx->GetDisplayMode();
        w = float(mode.GetWidth());
        h = float(mode.GetHeight());
    }
    // The right and bottom edges half a pixel inside the target, the
    // texture coordinates half a texel inside the texture.
    const float x0 = -1.0f;
    // With w = 800, x1 = 1 - 1/800 = 0.99875, because clip space spans 2 units over 800 pixels,
    // and u0 = 0.5/800 = 0.000625.
    const float x1 = 1.0f - 1.0f / w;
    const float y0 = 1.0f;
    // Y runs downward: y0 = 1 is the top and y1 = -1 + 1/h is the bottom.
    const float y1 = 1.0f / h - 1.0f;
    const float u0 = 0.5f / w;
    const float u1 = 1.0f - 0.5f / w;
    const float v0 = 0.5f / h;
    const float v1 = 1.0f - 0.5f / h;
    const float vertices[4][5] = {
        { x0, y0, 0.0f, u0, v0 },
        { x0, y1, 0.0f, u0, v1 },
        { x1, y0, 0.0f, u1, v0 },
        { x1, y1, 0.0f, u1, v1 },
    };
    // The two triangles are 0-1-2 and 1-3-2, over corners top-left, bottom-left, top-right and
    // bottom-right.
    static const ushort indices[6] = { 0, 1, 2, 1, 3, 2 };

    kMesh2* mesh = this->refQuadMesh.Get();
    // The mesh is refilled on each call, since the target size can differ from pass to pass.
    float* vPtr = mesh->LockVertices();
    ushort* iPtr = mesh->LockIndices();
    k_assert(vPtr && iPtr);
    memcpy(vPtr, vertices, sizeof(vertices));
    memcpy(iPtr, indices, sizeof(indices));
    mesh->UnlockIndices();
    mesh->UnlockVertices();

    // A file may ask for a quad in a pass without a shader; with nothing
    // current there is nothing to draw it with.
    if (!gfx->GetShader()) {
        return;
    }
    // Identity transforms leave the vertices in clip space. They are popped in reverse order to
    // restore the caller's transforms.
    const matrix44 identity;
    gfx->PushTransform(kGfxServer2::Model, identity);
    gfx->PushTransform(kGfxServer2::View, identity);
    gfx->PushTransform(kGfxServer2::Projection, identity);
    gfx->SetMesh(mesh, mesh);
    gfx->SetVertexRange(0, 4);
    gfx->SetIndexRange(0, 6);
    gfx->DrawIndexedNS(kGfxServer2::TriangleList);
    gfx->SetMesh(nullptr, nullptr);
    gfx->PopTransform(kGfxServer2::Projection);
    gfx->PopTransform(kGfxServer2::View);
    gfx->PopTransform(kGfxServer2::Model);
}

void kRpPass::UpdateVariableShaderParams()
{
    rp::UpdateBindings(this->varContext, this->shaderParams);
}

void kRpPass::AddVariableShaderParam(kVariable::Handle var, kShaderState::Param p, const kShaderArg& arg)
{
    rp::AddBinding(this->varContext, this->shaderParams, var, p, arg);
}

//------------------------------------------------------------------------------
void kRpPass::SetName(const kString& n)
{
    this->name = n;
}

void kRpPass::SetShaderAlias(const kString& a)
{
    this->shaderAlias = a;
}

void kRpPass::SetTechnique(const kString& t)
{
    this->technique = t;
}

void kRpPass::SetRenderTargetName(int slot, const kString& n)
{
    this->renderTargetNames[slot] = n;
}

const kString& kRpPass::GetRenderTargetName(int slot) const
{
    return this->renderTargetNames[slot];
}

void kRpPass::SetClearFlags(int f)
{
    this->clearFlags = f;
}

void kRpPass::SetClearColor(const vector4& c)
{
    this->clearColor = c;
}

void kRpPass::SetClearDepth(float d)
{
    this->clearDepth = d;
}

void kRpPass::SetClearStencil(int s)
{
    this->clearStencil = s;
}

void kRpPass::SetShadowTechnique(ShadowTechnique t)
{
    this->shadowTechnique = t;
}

void kRpPass::SetDrawQuad(bool b)
{
    this->drawQuad = b;
}

void kRpPass::SetDrawGui(bool b)
{
    this->drawGui = b;
}

void kRpPass::SetShadowEnabledCondition(bool b)
{
    this->shadowEnabledCondition = b;
}

void kRpPass::SetOcclusionQuery(bool b)
{
    this->occlusionQuery = b;
}

void kRpPass::AddPhase(const kRpPhase& phase)
{
    this->phases.Append(phase);
}

void kRpPass::SetRenderPath(kRenderPath2* rp)
{
    k_assert(rp);
    this->renderPath = rp;
}

void kRpPass::SetSection(kRpSection* s)
{
    k_assert(s);
    this->section = s;
}

kRpPass::ShadowTechnique kRpPass::StringToShadowTechnique(const char* str)
{
    k_assert(str);
    static const char* const names[] = { "NoShadows", "Simple", "MultiLight" };
    // The cast relies on names following the enum's order, with NoShadows as 0.
    const int i = rp::FindName(names, 3, str);
    if (i < 0) {
        kError("kRpPass::StringToShadowTechnique: Invalid string '%s'!", str);
    }
    return ShadowTechnique(i);
}

void kRpPass::SetConsoleRenderer(ConsoleRenderer renderer)
{
    consoleRenderer = renderer;
}

void kRpPass::SetGuiRenderer(GuiRenderer renderer)
{
    guiRenderer = renderer;
}
