/*
 * Base graphics server: a single instance holding render state shared by the drawing code, such as
 * transforms, lights, the current mesh, shader, font and instance stream, render targets, cursor
 * and scissor rectangle. Asserts enforce the bracket order BeginFrame, BeginScene, EndScene,
 * PresentScene, EndFrame, and BeginScene also needs an open display. Here the resource factories
 * other than NewInstanceStream return null, the draw and clear calls do nothing, and several
 * queries report empty defaults.
 */
#include "gfx2/kgfxserver2.h"
#include "gfx2/kfont2.h"
#include "gfx2/kinstancestream.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kmesharray.h"
#include "gfx2/kshader2.h"
#include "gfx2/ktexture2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceserver.h"

#include <cstring>

namespace
{

// Registers the server as a subclass of kroot and attaches its script commands.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGfxServer2");
    cl->SetInstanceSize(sizeof(kGfxServer2));
    ks->AddClass("kroot", cl);
    kGfxServer2::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGfxServer2);
}

// A feature set's value is its index here: StringToFeatureSet casts the index it finds, and
// FeatureSetToString indexes back.
const char* const FeatureSetNames[] = { "dx7", "dx8", "dx8sb", "dx9", "dx9flt" };
const int NumFeatureSetNames = int(sizeof(FeatureSetNames) / sizeof(FeatureSetNames[0]));

} // namespace

const kClassModule kGfxServer2::Module = { "kgfxserver2", InitClass, NewObject };
kGfxServer2* kGfxServer2::Singleton = nullptr;

kGfxServer2::kGfxServer2() :
    displayOpen(false),
    inBeginFrame(false),
    inBeginScene(false),
    inBeginLines(false),
    inBeginShapes(false),
    refResourceServer("/sys/servers/resource"),
    refRenderTargets(MaxRenderTargets),
    vertexRangeFirst(0),
    vertexRangeNum(0),
    indexRangeFirst(0),
    indexRangeNum(0),
    featureSetOverride(InvalidFeatureSet),
    cursorDirty(true),
    inDialogBoxMode(false),
    fontScale(1.0f),
    fontMinHeight(12),
    adapterQuirk(0),
    lightingType(Off),
    scissorRect(0.0f, 0.0f, 1.0f, 1.0f),
    hints(0),
    profGUIBreakLines("profGUI_BreakLines"),
    profGUIGetTextExtent("profGUI_GetTextExtent"),
    profGUIDrawText("profGUI_DrawText"),
    cursorVisibility(System)
{
    // Only one server may exist at a time. Instance hands out this pointer until the destructor
    // clears it.
    k_assert(0 == Singleton);
    Singleton = this;
    // Every transform stack starts empty.
    for (int i = 0; i < NumTransformTypes; i++) {
        this->transformTopOfStack[i] = 0;
    }
}

kGfxServer2::~kGfxServer2()
{
    k_assert(0 != Singleton);
    Singleton = nullptr;
}

kGfxServer2* kGfxServer2::Instance()
{
    // Calling this before the server is constructed or after it is destroyed trips this assert.
    k_assert(Singleton);
    return Singleton;
}

bool kGfxServer2::SaveCmds(kPersistServer* /*ps*/)
{
    return true;
}

//------------------------------------------------------------------------------
kMesh2* kGfxServer2::NewMesh(const char* /*rsrcName*/)
{
    return nullptr;
}

kMeshArray* kGfxServer2::NewMeshArray(const char* /*rsrcName*/)
{
    return nullptr;
}

kTexture2* kGfxServer2::NewTexture(const char* /*rsrcName*/)
{
    return nullptr;
}

kShader2* kGfxServer2::NewShader(const char* /*rsrcName*/)
{
    return nullptr;
}

kFont2* kGfxServer2::NewFont(const char* /*rsrcName*/, const kFontDesc& /*fontDesc*/)
{
    return nullptr;
}

kTexture2* kGfxServer2::NewRenderTarget(const char* /*rsrcName*/, int /*width*/, int /*height*/,
                                        int /*format*/, int /*usageFlags*/)
{
    return nullptr;
}

kInstanceStream* kGfxServer2::NewInstanceStream(const char* rsrcName)
{
    // The resource server builds the object from the class name kinstancestream, which the cast
    // relies on.
    kResource* rsrc = this->refResourceServer->NewResource("kinstancestream", rsrcName,
                                                           kResource::Other);
    return static_cast<kInstanceStream*>(rsrc);
}

kOcclusionQuery* kGfxServer2::NewOcclusionQuery()
{
    return nullptr;
}

//------------------------------------------------------------------------------
void kGfxServer2::SetDisplayMode(const kDisplayMode2& /*mode*/)
{
    kError("kGfxServer2: Pure virtual function called!");
}

const kDisplayMode2& kGfxServer2::GetDisplayMode() const
{
    kError("kGfxServer2: Pure virtual function called!");
}

void kGfxServer2::SetCamera(const kCamera2& cam)
{
    // The camera is copied first, then both projections go through SetTransform so that
    // ViewProjection and ModelViewProjection are derived again.
    this->camera = cam;
    this->SetTransform(Projection, this->camera.GetProjection());
    this->SetTransform(ShadowProjection, this->camera.GetShadowProjection());
}

kGfxServer2::FeatureSet kGfxServer2::GetFeatureSet()
{
    return InvalidFeatureSet;
}

bool kGfxServer2::AreVertexShadersEmulated()
{
    kError("kGfxServer2::AreVertexShadersEmulated() called!");
}

bool kGfxServer2::OpenDisplay()
{
    // Open and close must alternate, and BeginScene refuses to start while the display is closed.
    k_assert(!this->displayOpen);
    this->displayOpen = true;
    return true;
}

void kGfxServer2::CloseDisplay()
{
    k_assert(this->displayOpen);
    this->displayOpen = false;
}

bool kGfxServer2::Trigger()
{
    return true;
}

int kGfxServer2::GetNumStencilBits() const
{
    return 0;
}

int kGfxServer2::GetNumDepthBits() const
{
    return 0;
}

//------------------------------------------------------------------------------
void kGfxServer2::SetScissorRect(const vector4& rect)
{
    this->scissorRect = rect;
}

void kGfxServer2::SetClipPlanes(const kArray<plane>& planes)
{
    this->clipPlanes = planes;
}

void kGfxServer2::SetRenderTarget(int index, kTexture2* tex)
{
    // Render targets can only change outside a scene.
    k_assert(!this->inBeginScene);
    k_assert((index >= 0) && (index < MaxRenderTargets));
    // The new texture gains its reference first, so setting the texture the
    // slot already holds never frees it.
    if (tex) {
        tex->AddRef();
    }
    // Passing null releases the slot and leaves it empty.
    kRef<kTexture2>& slot = this->refRenderTargets[index];
    if (slot.IsValid()) {
        slot->Release();
        slot.Invalidate();
    }
    slot = tex;
}

kTexture2* kGfxServer2::GetRenderTarget(int index) const
{
    k_assert((index >= 0) && (index < MaxRenderTargets));
    const kRef<kTexture2>& slot = this->refRenderTargets[index];
    return slot.IsValid() ? slot.Get() : nullptr;
}

//------------------------------------------------------------------------------
bool kGfxServer2::BeginFrame()
{
    k_assert(!this->inBeginFrame);
    k_assert(!this->inBeginScene);
    // The GUI timings add up over one frame.
    this->profGUIBreakLines.ResetAccum();
    this->profGUIGetTextExtent.ResetAccum();
    this->profGUIDrawText.ResetAccum();
    this->inBeginFrame = true;
    return true;
}

bool kGfxServer2::BeginScene()
{
    k_assert(this->inBeginFrame);
    k_assert(!this->inBeginScene);
    // With the display closed, the scene is not entered and false is returned, so EndScene must
    // not follow.
    if (!this->displayOpen) {
        return false;
    }
    // Lights are cleared at the start of each scene, so they must be added again for every scene.
    this->ClearLights();
    this->inBeginScene = true;
    return true;
}

void kGfxServer2::EndScene()
{
    k_assert(this->inBeginFrame);
    k_assert(this->inBeginScene);
    this->inBeginScene = false;
}

void kGfxServer2::PresentScene()
{
    // Presenting is only allowed outside a scene bracket.
    k_assert(!this->inBeginScene);
}

void kGfxServer2::EndFrame()
{
    k_assert(this->inBeginFrame);
    k_assert(!this->inBeginScene);
    this->inBeginFrame = false;
}

void kGfxServer2::Clear(int /*bufferTypes*/, float /*red*/, float /*green*/, float /*blue*/,
                        float /*alpha*/, float /*z*/, int /*stencil*/)
{
}

//------------------------------------------------------------------------------
void kGfxServer2::ClearLights()
{
    this->lights.Clear();
}

void kGfxServer2::ClearPointLights()
{
    int i = 0;
    // The index advances only when nothing is erased, since Erase shifts later lights down. For
    // [point, directional, point], the first erase leaves [directional, point], i moves to 1, and
    // the second point is erased.
    while (i < this->lights.Size()) {
        if (kLight::Point == this->lights[i].GetType()) {
            this->ClearLight(i);
        } else {
            i++;
        }
    }
}

void kGfxServer2::ClearLight(int index)
{
    k_assert(index >= 0);
    this->lights.Erase(index);
}

int kGfxServer2::AddLight(const kLight& light)
{
    // Returns the count after appending, for example 1 for the first light added.
    this->lights.Append(light);
    return this->lights.Size();
}

//------------------------------------------------------------------------------
void kGfxServer2::SetMesh(kMesh2* vbMesh, kMesh2* ibMesh)
{
    // The vertex and index sources may be different meshes. kDynamicMesh passes the same mesh for
    // both, and null for both to unbind.
    this->refMesh = vbMesh;
    this->refIndexMesh = ibMesh;
}

void kGfxServer2::SetMeshArray(kMeshArray* meshArray)
{
    this->refMeshArray = meshArray;
}

void kGfxServer2::SetShader(kShader2* shader)
{
    this->refShader = shader;
}

void kGfxServer2::SetFont(kFont2* font)
{
    this->refFont = font;
}

void kGfxServer2::SetInstanceStream(kInstanceStream* stream)
{
    this->refInstanceStream = stream;
}

kMeshArray* kGfxServer2::GetMeshArray() const
{
    // Each getter returns null rather than an invalid reference.
    return this->refMeshArray.IsValid() ? this->refMeshArray.Get() : nullptr;
}

kShader2* kGfxServer2::GetShader() const
{
    return this->refShader.IsValid() ? this->refShader.Get() : nullptr;
}

kFont2* kGfxServer2::GetFont() const
{
    return this->refFont.IsValid() ? this->refFont.Get() : nullptr;
}

kInstanceStream* kGfxServer2::GetInstanceStream() const
{
    return this->refInstanceStream.IsValid() ? this->refInstanceStream.Get() : nullptr;
}

//------------------------------------------------------------------------------
void kGfxServer2::DrawIndexed(PrimitiveType /*primType*/)
{
}

void kGfxServer2::Draw(PrimitiveType /*primType*/)
{
}

void kGfxServer2::DrawIndexedNS(PrimitiveType /*primType*/)
{
}

void kGfxServer2::DrawNS(PrimitiveType /*primType*/)
{
}

int kGfxServer2::GetNumPrimitives(PrimitiveType primType, int num)
{
    // Converts a vertex or index count to a number of primitives: 9 gives 3 for TriangleList and 7
    // for TriangleStrip, and 5 gives 4 for LineStrip. Other types hit kError.
    switch (primType) {
        case PointList:
            return num;
        case LineList:
            return num / 2;
        case LineStrip:
            return num - 1;
        case TriangleList:
            return num / 3;
        case TriangleStrip:
        case TriangleFan:
            return num - 2;
    }
    kError("kGfxServer2::GetNumPrimitives(): invalid primitive type '%d'!", int(primType));
}

//------------------------------------------------------------------------------
void kGfxServer2::SetMouseCursor(const kMouseCursor& cursor)
{
    this->mouseCursor = cursor;
    // Both cursor setters raise cursorDirty, which also starts true, so the first cursor counts as
    // changed.
    this->cursorDirty = true;
}

const kMouseCursor& kGfxServer2::GetMouseCursor() const
{
    return this->mouseCursor;
}

void kGfxServer2::SetCursorVisibility(CursorVisibility type)
{
    this->cursorVisibility = type;
    this->cursorDirty = true;
}

kGfxServer2::CursorVisibility kGfxServer2::GetCursorVisibility() const
{
    return this->cursorVisibility;
}

void kGfxServer2::EnterDialogBoxMode()
{
    // Enter and leave must alternate, and nesting trips the assert.
    k_assert(!this->inDialogBoxMode);
    this->inDialogBoxMode = true;
}

void kGfxServer2::LeaveDialogBoxMode()
{
    k_assert(this->inDialogBoxMode);
    this->inDialogBoxMode = false;
}

bool kGfxServer2::SaveScreenshot(const kString& /*filename*/)
{
    return false;
}

//------------------------------------------------------------------------------
void kGfxServer2::SetFeatureSetOverride(FeatureSet featureSet)
{
    this->featureSetOverride = featureSet;
    kPrintf("kGfxServer2: set feature set override to '%s'\n", FeatureSetToString(featureSet));
}

kGfxServer2::FeatureSet kGfxServer2::StringToFeatureSet(const char* str)
{
    k_assert(str);
    // Matching is exact and case-sensitive, and unknown text gives InvalidFeatureSet.
    for (int i = 0; i < NumFeatureSetNames; i++) {
        if (0 == strcmp(str, FeatureSetNames[i])) {
            return FeatureSet(i);
        }
    }
    return InvalidFeatureSet;
}

const char* kGfxServer2::FeatureSetToString(FeatureSet featureSet)
{
    const int i = int(featureSet);
    // Any value outside the table's indices gives "invalid".
    if ((i >= 0) && (i < NumFeatureSetNames)) {
        return FeatureSetNames[i];
    }
    return "invalid";
}
