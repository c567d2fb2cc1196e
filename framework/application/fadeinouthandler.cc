/*
 * Shows a texture on a screen quad whose colour factor rises from 0 to 1 over fadeInTime, holds,
 * then falls back to 0 over fadeOutTime before the next state is answered. OnStateEnter builds or
 * reuses the quad mesh and takes refs to the texture and the shader; OnStateLeave and the
 * destructor hand them back through ReleaseResources. Each OnFrame marks the fade-in done once
 * state time passes fadeInTime and calls OnFadeInDone that one time. Render starts the fade-out on
 * the first frame after that in which IsBusy answers false. A later OnFrame answers GetNextState
 * once fadeOutTime has passed since that start.
 */
#include "application/fadeinouthandler.h"
#include "application/app.h"
#include "audio/server.h"
#include "input/server.h"
#include "vfx/server.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kshader2.h"
#include "gfx2/ktexture2.h"
#include "kernel/kscriptserver.h"
#include "mathlib/matrix44.h"

TOLL_IMPLEMENT_RTTI(Application::FadeInOutHandler, Application::StateHandler)

namespace Application
{

namespace
{

// One path serves as both the shader's resource name and its file name.
const char* const FadeShader = "shaders:gui.fx";

/// x, y, z, u, v of the quad's corners, clockwise from the top left.
const float QuadVertices[4][5] = {
    { -1.0f, 1.0f, 0.5f, 0.0f, 0.0f },
    { 1.0f, 1.0f, 0.5f, 1.0f, 0.0f },
    { 1.0f, -1.0f, 0.5f, 1.0f, 1.0f },
    { -1.0f, -1.0f, 0.5f, 0.0f, 1.0f },
};
// Two triangles that share the diagonal from corner 0 to corner 2 and together cover the quad.
const ushort QuadIndices[6] = { 0, 2, 1, 0, 3, 2 };

// Keeps a fade ratio in [0,1] when t overshoots a fade by part of a frame, and narrows it to
// float: 1.3 gives 1 and -0.2 gives 0.
float Clamp01(double a)
{
    return a < 0.0 ? 0.0f : (a > 1.0 ? 1.0f : float(a));
}

} // namespace

//------------------------------------------------------------------------------
FadeInOutHandler::FadeInOutHandler() :
    fadeInTime(1.0),
    fadeOutTime(0.5),
    fadeInDone(false),
    fadeOutStarted(false),
    fadeOutStartTime(0.0)
{
}

//------------------------------------------------------------------------------
FadeInOutHandler::~FadeInOutHandler()
{
    // ReleaseResources skips refs that are already invalid, so this does nothing after
    // OnStateLeave.
    this->ReleaseResources();
}

//------------------------------------------------------------------------------
void
FadeInOutHandler::OnStateEnter(const kString& /*prevState*/)
{
    k_assert(this->application);
    kGfxServer2* gfx = kGfxServer2::Instance();
    // A second entry without a leave between them drops the earlier refs before taking new ones.
    this->ReleaseResources();

    kMesh2* mesh = gfx->NewMesh(nullptr);
    // Only an unloaded mesh is filled with the quad; a mesh that is already loaded is used as it
    // is.
    if (!mesh->IsLoaded()) {
        this->MakeQuad(mesh);
    }
    this->refMesh = mesh;

    // texPath must be set through SetTexture before the state is entered.
    k_assert(!this->texPath.IsEmpty());
    kTexture2* tex = gfx->NewTexture(this->texPath.Get());
    this->refTexture = tex;
    // A texture that is already loaded is used as is; only an unloaded one gets its file name and
    // is loaded here.
    if (!tex->IsLoaded()) {
        tex->SetFilename(this->texPath);
        if (!tex->Load()) {
            kError("FadeInOutHandler: could not load texture '%s'", this->texPath.Get());
        }
    }

    kShader2* shader = gfx->NewShader(FadeShader);
    if (shader) {
        this->refShader = shader;
        if (!shader->IsLoaded()) {
            shader->SetFilename(FadeShader);
        }
    }
    // Reports an error when no shader came back, or when an unloaded shader fails to load; a
    // shader that is already loaded skips Load.
    if (!shader || (!shader->IsLoaded() && !shader->Load())) {
        kError("FadeInOutHandler: could not load shader '%s'", FadeShader);
    }
    // Reads both refShader and refTexture, so it must come after both are set.
    this->SetShaderParams();

    // Resetting the fade state makes every entry start again from the fade-in.
    this->fadeInDone = false;
    this->fadeOutStarted = false;
    this->fadeOutStartTime = 0.0;
}

//------------------------------------------------------------------------------
void
FadeInOutHandler::MakeQuad(kMesh2* mesh) const
{
    // The layout and counts are set before Load and the locks come after it; each vertex is
    // written as five floats, xyz then uv, in the row order of QuadVertices.
    mesh->SetVertexComponents(kMesh2::Coord | kMesh2::Uv0);
    mesh->SetNumVertices(4);
    mesh->SetNumIndices(6);
    mesh->Load();
    float* v = mesh->LockVertices();
    for (int i = 0; i < 4; i++) {
        for (int c = 0; c < 5; c++) {
            *v++ = QuadVertices[i][c];
        }
    }
    mesh->UnlockVertices();
    ushort* indices = mesh->LockIndices();
    for (int i = 0; i < 6; i++) {
        indices[i] = QuadIndices[i];
    }
    mesh->UnlockIndices();
}

//------------------------------------------------------------------------------
void
FadeInOutHandler::SetShaderParams()
{
    kShader2* shader = this->refShader.Get();
    kTexture2* tex = this->refTexture.Get();
    const kDisplayMode2& mode = kGfxServer2::Instance()->GetDisplayMode();
    const matrix44 identity;
    matrix44 scale;
    // Shrinks the full-screen quad to the texture's pixel size. A 512x256 texture on a 1024x768
    // display gives 0.5 and 0.333, so the picture spans half the width and a third of the height,
    // centred because the quad is centred on the origin.
    scale.Scale(vector3(float(tex->GetWidth()) / float(mode.GetWidth()),
                        float(tex->GetHeight()) / float(mode.GetHeight()), 1.0f));
    // Each parameter is set only when the shader uses it. Model and View are the identity, so
    // Projection and ModelViewProjection both get the scale and the result is the same whichever
    // of the two the shader reads.
    if (shader->IsParameterUsed(kShaderState::Model)) {
        shader->SetMatrix(kShaderState::Model, identity);
    }
    if (shader->IsParameterUsed(kShaderState::View)) {
        shader->SetMatrix(kShaderState::View, identity);
    }
    if (shader->IsParameterUsed(kShaderState::Projection)) {
        shader->SetMatrix(kShaderState::Projection, scale);
    }
    if (shader->IsParameterUsed(kShaderState::ModelViewProjection)) {
        shader->SetMatrix(kShaderState::ModelViewProjection, scale);
    }
    if (shader->IsParameterUsed(kShaderState::DiffMap0)) {
        shader->SetTexture(kShaderState::DiffMap0, tex);
    }
}

//------------------------------------------------------------------------------
void
FadeInOutHandler::OnStateLeave(const kString& /*nextState*/)
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    // Unbinds the mesh and the shader first, so the server is left bound to nothing that is about
    // to be released.
    gfx->SetMesh(nullptr, nullptr);
    gfx->SetShader(nullptr);
    this->ReleaseResources();
}

//------------------------------------------------------------------------------
void
FadeInOutHandler::ReleaseResources()
{
    if (this->refMesh.IsValid()) {
        this->refMesh->Release();
        this->refMesh.Invalidate();
    }
    if (this->refTexture.IsValid()) {
        this->refTexture->Release();
        this->refTexture.Invalidate();
    }
    if (this->refShader.IsValid()) {
        this->refShader->Release();
        this->refShader.Invalidate();
    }
}

//------------------------------------------------------------------------------
kString
FadeInOutHandler::OnFrame()
{
    k_assert(this->application);
    double t = this->application->GetStateTime();
    kString result = this->application->GetCurrentState();
    // The script's answer is checked only after rendering, so a quit request still draws this
    // frame.
    const bool running = ScriptServer()->Trigger();
    Input::Server::Instance()->Trigger(false);

    // OnFadeInDone may run for a long time (loading, for example), so t is read again and the
    // frame draws at the current time. Because of the else, the fade-out check never runs in the
    // frame in which the fade-in ends.
    if (t > this->fadeInTime && !this->fadeInDone) {
        this->fadeInDone = true;
        this->OnFadeInDone();
        t = this->application->GetStateTime();
    } else if (this->fadeOutStarted && this->fadeOutStartTime + this->fadeOutTime < t) {
        // With fadeOutStartTime 3.0 and fadeOutTime 0.5, the next state is answered at t 3.6 but
        // not at 3.4.
        result = this->GetNextState();
    }

    Audio::Server* audio = Audio::Server::Instance();
    VFX::Server* vfx = VFX::Server::Instance();
    audio->BeginScene();
    vfx->BeginScene();
    kGfxServer2* gfx = kGfxServer2::Instance();
    if (gfx->BeginFrame()) {
        if (gfx->BeginScene()) {
            this->Render(t);
            gfx->EndScene();
            gfx->PresentScene();
        }
        gfx->EndFrame();
    }
    audio->EndScene();
    vfx->EndScene();

    // "Exit" replaces any next state chosen above.
    if (!running || !gfx->Trigger()) {
        result = "Exit";
    }
    return result;
}

//------------------------------------------------------------------------------
void
FadeInOutHandler::Render(double t)
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    // Clearing to black makes the lowered colour factor read as a fade to and from black.
    gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    // The fade-out starts here rather than in OnFrame, with this frame's t as its start, so this
    // frame still draws at alpha 1 unless fadeOutTime is 0.
    if (this->fadeInDone && !this->fadeOutStarted && !this->IsBusy()) {
        this->fadeOutStarted = true;
        this->fadeOutStartTime = t;
    }
    kShader2* shader = this->refShader.Get();
    if (shader->IsParameterUsed(kShaderState::MatDiffuse)) {
        const float a = this->GetFadeAlpha(t);
        // All four channels get the same factor, so colour and alpha drop together.
        shader->SetVector4(kShaderState::MatDiffuse, vector4(a, a, a, a));
    }
    kMesh2* mesh = this->refMesh.Get();
    gfx->SetMesh(mesh, mesh);
    gfx->SetShader(shader);
    // The ranges match the quad's 4 vertices and 6 indices.
    gfx->SetVertexRange(0, 4);
    gfx->SetIndexRange(0, 6);
    gfx->DrawIndexed(kGfxServer2::TriangleList);
    gfx->DrawTextBuffer();
}

//------------------------------------------------------------------------------
/**
    A fade time of 0 has no fade: the picture is full at once and gone as
    soon as the fade-out starts.
*/
float
FadeInOutHandler::GetFadeAlpha(double t) const
{
    if (t < this->fadeInTime) {
        // During the fade-in alpha is t divided by fadeInTime; t 0.25 with a fadeInTime of 1 gives
        // 0.25.
        return Clamp01(t / this->fadeInTime);
    }
    if (this->fadeOutStarted) {
        if (this->fadeOutTime <= 0.0) {
            return 0.0f;
        }
        // With a start of 3.0, a fadeOutTime of 0.5 and t 3.2, this gives 1 - 0.4 = 0.6; past the
        // end Clamp01 holds it at 0.
        return Clamp01(1.0 - (t - this->fadeOutStartTime) / this->fadeOutTime);
    }
    // Between the end of the fade-in and the start of the fade-out, the picture is shown at full
    // strength.
    return 1.0f;
}

//------------------------------------------------------------------------------
void
FadeInOutHandler::OnFadeInDone()
{
}

//------------------------------------------------------------------------------
bool
FadeInOutHandler::IsBusy() const
{
    // Because this answers false, Render starts the fade-out in the same frame in which OnFrame
    // ends the fade-in.
    return false;
}

//------------------------------------------------------------------------------
kString
FadeInOutHandler::GetNextState() const
{
    // Answers whatever SetNextState stored.
    return this->nextState;
}

} // namespace Application
