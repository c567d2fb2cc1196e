/*
 * Runs the engine's graphics for the framework. Startup first runs the "OnGraphicsStartup" script
 * hook. It then opens the scene and video servers with the stored display mode and render path,
 * copies the database's display globals into shader variables, shows one black frame, installs the
 * entity factories for effects and the UI light, and builds a default level's cell tree. Each
 * frame goes Trigger, BeginRender, Render, optional RenderDebug and EndRender against the current
 * level, and the level's visibility counters are copied into watchers. Shutdown closes these again
 * and drops the level, and SetLevel flushes effects whenever a different level replaces the
 * current one.
 */
#include "graphics/server.h"
#include "db/server.h"
#include "graphics/celltreebuilder.h"
#include "graphics/effectgraphicsentity.h"
#include "graphics/lightgraphicsentity.h"
#include "vfx/server.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"
#include "misc/kcaptureserver.h"
#include "scene/ksceneserver.h"
#include "variable/kvariableserver.h"
#include "video/kvideoserver.h"

TOLL_IMPLEMENT_RTTI(Graphics::Server, Foundation::RefCounted)

namespace Graphics
{

// Set by the constructor and cleared by the destructor; a second Server built while one lives
// fails the constructor's assertion.
Server* Server::Singleton = 0;

namespace
{

// The script server is looked up by path on every call; if it is missing, the assertion fails and
// reports that path.
kScriptServer* ScriptServer()
{
    kRoot* script = kKernelServer::Instance()->Lookup("/sys/servers/script");
    k_assert2(script, "/sys/servers/script");
    return static_cast<kScriptServer*>(script);
}

/// A display global of the database and the shader variable it becomes.
struct GlobalVariable
{
    // The database global attribute to read; it is skipped when the database does not have it.
    const char* attr;
    // The type the attribute must have. Only Float and Vector4 occur, and
    // CopyGlobalsToShaderVariables treats every type other than Float as a vector.
    kVariant::Type type;
    const char* variable;
};

// Globals are copied in this order, and each shader variable is set at most once per copy.
const GlobalVariable GlobalVariables[] = {
    { "DisplaySaturation", kVariant::Float, "Saturation" },
    { "DisplayLuminance", kVariant::Vector4, "Luminance" },
    { "DisplayBalance", kVariant::Vector4, "Balance" },
    { "HdrBrightPassThreshold", kVariant::Float, "HdrBrightPassThreshold" },
    { "HdrBrightPassOffset", kVariant::Float, "HdrBrightPassOffset" },
    { "HdrBloomScale", kVariant::Float, "HdrBloomScale" },
    { "FogColor", kVariant::Vector4, "FogColor" },
    { "FogDistances", kVariant::Vector4, "FogDistances" },
    { "CameraFocus", kVariant::Vector4, "CameraFocus" },
    { "NoiseIntensity", kVariant::Float, "NoiseIntensity" },
    { "NoiseScale", kVariant::Float, "NoiseScale" },
    { "NoiseFrequency", kVariant::Float, "NoiseFrequency" },
};

} // namespace

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false),
    cellTreeExtents(400.0f, 100.0f, 400.0f),
    frameCount(0),
    watchShapesVisible("tollShapesVisible", kArg::Int),
    watchLightVisible("tollLightVisible", kArg::Int),
    watchShapesLit("tollShapesLit", kArg::Int),
    watchCellsVisitedCamera("tollCellsVisitedCamera", kArg::Int),
    watchCellsVisitedLight("tollCellsVisitedLight", kArg::Int),
    watchCellsOutsideCamera("tollCellsOutsideCamera", kArg::Int),
    watchCellsOutsideLight("tollCellsOutsideLight", kArg::Int),
    watchCellsVisibleCamera("tollCellsVisibleCamera", kArg::Int),
    watchCellsVisibleLight("tollCellsVisibleLight", kArg::Int),
    watchNumCellsAll("tollNumCellsAll", kArg::Int),
    profLevelEndRender("profTollRender_GfxEndRender_LevelEndRender"),
    profCaptureTrigger("profTollRender_GfxEndRender_CaptureTrigger"),
    profPresentScene("profTollRender_GfxEndRender_PresentScene")
{
    // Only one server may exist at a time; Instance hands out this pointer.
    k_assert(0 == Singleton);
    Singleton = this;
}

//------------------------------------------------------------------------------
Server::~Server()
{
    // Shutdown must have run before destruction, and its SetLevel(0) is what drops the level that
    // the second assertion checks.
    k_assert(!this->isOpen);
    k_assert(this->curLevel == 0);
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Startup()
{
    k_assert(!this->isOpen);
    // isOpen is set before anything else because SetLevel, called at the end of Startup, asserts
    // it.
    this->isOpen = true;
    kString result;
    // The hook runs before renderPath and displayMode are read below, so values set through this
    // server during the hook still apply.
    ScriptServer()->Run("OnGraphicsStartup", result);

    kSceneServer* sceneServer = kSceneServer::Instance();
    // An empty render path leaves the scene server's own render path file in place.
    if (!this->renderPath.IsEmpty()) {
        sceneServer->SetRenderPathFilename(this->renderPath);
    }
    // The display mode has to be in place before Open, which opens the display.
    kGfxServer2::Instance()->SetDisplayMode(this->displayMode);
    sceneServer->SetObeyLightLinks(true);
    // When this fails, Startup returns false before the video server, the shader globals, the
    // factories or the level are set up.
    if (!sceneServer->Open()) {
        kError("Graphics::Server::Startup: Failed to open kSceneServer!");
        return false;
    }
    kVideoServer::Instance()->Open();
    this->CopyGlobalsToShaderVariables();
    this->PresentBlackFrame();

    // Effects and the UI light draw through graphics entities from now on.
    VFX::EffectGraphics::SetFactory(EffectGraphicsEntity::Create);
    // The light factory is installed only when the engine knows the class "klightnode"; otherwise
    // no light factory is set and a note is printed.
    if (kKernelServer::Instance()->FindClass("klightnode")) {
        UI::LightGraphics::SetFactory(LightGraphicsEntity::Create);
    } else {
        kPrintf("Graphics::Server: no class 'klightnode', the UI light lights nothing\n");
    }

    Ptr<Level> level(kNew(Level));
    CellTreeBuilder builder;
    // The box is centred on the origin with cellTreeExtents as half sizes. The default (400, 100,
    // 400) spans -400..400 on x and z and -100..100 on y, and the tree is split to
    // DefaultTreeDepth (10) levels.
    builder.BuildCellTree(level, DefaultTreeDepth, bbox3(vector3(0.0f, 0.0f, 0.0f), this->cellTreeExtents));
    this->SetLevel(level);
    // The total cell count is published once here, while the per-frame counters are published by
    // PublishStats.
    this->watchNumCellsAll->SetI(builder.GetNumCellsCreated());
    return true;
}

//------------------------------------------------------------------------------
void
Server::Shutdown()
{
    k_assert(this->isOpen);
    kString result;
    // The hook runs first, while the video server, the scene server and the level still exist.
    ScriptServer()->Run("OnGraphicsShutdown", result);
    kVideoServer::Instance()->Close();
    kSceneServer::Instance()->Close();
    // SetLevel(0) is called while isOpen is still true, because SetLevel asserts it. It also
    // flushes the old level's effects if the effects server is still there.
    this->SetLevel(0);
    VFX::EffectGraphics::SetFactory(0);
    UI::LightGraphics::SetFactory(0);
    this->isOpen = false;
}

//------------------------------------------------------------------------------
/**
    A global of another type than its variable's is a broken table: it is
    named and skipped instead of stopping the program in the conversion.
*/
void
Server::CopyGlobalsToShaderVariables()
{
    // Without a database there are no globals, and the shader variables keep their current values.
    if (!Db::Server::HasInstance()) {
        return;
    }
    const Db::Server* db = Db::Server::Instance();
    kVariableServer* vars = kVariableServer::Instance();
    for (const GlobalVariable& global : GlobalVariables) {
        if (!db->HasGlobalAttr(global.attr)) {
            continue;
        }
        const kVariant& value = db->GetGlobalAttr(global.attr);
        // Example: a FogColor stored as a float prints "not a vector4" and is skipped, so its
        // shader variable keeps its old value.
        if (value.GetType() != global.type) {
            kPrintf("Graphics::Server: global attribute '%s' is not a %s, ignored\n", global.attr,
                    kVariant::Float == global.type ? "float" : "vector4");
            continue;
        }
        const kVariable::Handle handle = vars->GetVariableHandleByName(global.variable);
        if (kVariant::Float == global.type) {
            vars->SetFloatVariable(handle, value.GetFloat());
        } else {
            vars->SetVectorVariable(handle, value.GetVector4());
        }
    }
}

//------------------------------------------------------------------------------
void
Server::PresentBlackFrame()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    // Each End call pairs only with a Begin that succeeded: EndScene and PresentScene run only
    // after BeginScene succeeds, and EndFrame only after BeginFrame succeeds.
    if (gfx->BeginFrame()) {
        if (gfx->BeginScene()) {
            gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
            gfx->EndScene();
            gfx->PresentScene();
        }
        gfx->EndFrame();
    }
}

//------------------------------------------------------------------------------
/**
    The visual effects live in the level's cell tree, so they go before it
    does. The effects server is cleaned up before this one and may be gone.
*/
void
Server::SetLevel(Level* level)
{
    k_assert(this->isOpen);
    // Effects are flushed only when a different level replaces an existing one. Setting the first
    // level, or the same level again, keeps them.
    if (this->curLevel.isvalid() && this->curLevel != level && VFX::Server::HasInstance()) {
        VFX::Server::Instance()->FlushEffects();
    }
    this->curLevel = level;
}

//------------------------------------------------------------------------------
bool
Server::Trigger()
{
    return kGfxServer2::Instance()->Trigger();
}

//------------------------------------------------------------------------------
bool
Server::BeginRender()
{
    k_assert(this->isOpen);
    k_assert(this->curLevel != 0);
    // In dialog box mode the frame is dropped before the stats are reset or frameCount moves.
    if (kGfxServer2::Instance()->InDialogBoxMode()) {
        return false;
    }
    this->curLevel->ResetStats();
    // frameCount counts every frame that gets past the dialog-box check, including frames the
    // level then refuses.
    this->frameCount++;
    const bool began = this->curLevel->BeginRender();
    // The stats are published whether or not the level accepted the frame, so the watchers also
    // show the counters of a refused frame.
    this->PublishStats();
    if (!began) {
        // A refused frame is closed on the level here, because the false return tells the caller
        // to skip Render and EndRender.
        this->curLevel->EndRender();
        return false;
    }
    return true;
}

//------------------------------------------------------------------------------
void
Server::PublishStats()
{
    const VisibilityStats& stats = this->curLevel->GetStats();
    this->watchShapesVisible->SetI(stats.shapesVisible);
    this->watchLightVisible->SetI(stats.lightsVisible);
    this->watchShapesLit->SetI(stats.shapesLit);
    this->watchCellsVisitedCamera->SetI(stats.cellsVisitedCamera);
    this->watchCellsVisitedLight->SetI(stats.cellsVisitedLight);
    this->watchCellsOutsideCamera->SetI(stats.cellsOutsideCamera);
    this->watchCellsOutsideLight->SetI(stats.cellsOutsideLight);
    this->watchCellsVisibleCamera->SetI(stats.cellsVisibleCamera);
    this->watchCellsVisibleLight->SetI(stats.cellsVisibleLight);
}

//------------------------------------------------------------------------------
void
Server::Render()
{
    // No assertion here: Render and RenderDebug depend on a BeginRender that returned true, and
    // BeginRender asserts that a level exists.
    this->curLevel->Render();
}

void
Server::RenderDebug()
{
    this->curLevel->RenderDebug();
}

//------------------------------------------------------------------------------
void
Server::EndRender()
{
    // The three steps run in a fixed order, each timed by its own profiler: the level finishes its
    // frame, the capture server is triggered, then the scene is presented.
    this->profLevelEndRender.Start();
    this->curLevel->EndRender();
    this->profLevelEndRender.Stop();

    this->profCaptureTrigger.Start();
    kCaptureServer::Instance()->Trigger();
    this->profCaptureTrigger.Stop();

    this->profPresentScene.Start();
    kSceneServer::Instance()->PresentScene();
    this->profPresentScene.Stop();
}

} // namespace Graphics
