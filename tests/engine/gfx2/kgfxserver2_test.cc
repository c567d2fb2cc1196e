/*
 * Tests kGfxServer2's own bookkeeping through the fixture's test server, which records ClearLight
 * and SetTransform calls: the singleton and its defaults, the OpenDisplay, BeginFrame, BeginScene,
 * EndScene, PresentScene, EndFrame protocol and its asserted misuses, light lists, render target
 * references, the feature set and primitive count tables, state setters and bindings. A second
 * fixture creates the bare kgfxserver2 beside a resource server to check what the base class
 * returns or refuses when no device server overrides it.
 */
#include "gfx2/kgfxserver2.h"
#include "gfx2/kinstancestream.h"
#include "gfx2/ktexture2.h"
#include "gfxtestkit.h"
#include "kernel/kclass.h"
#include "kernel/kkernelserver.h"
#include "gfx2/kgfx2classes.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

typedef kGfxFixture kGfxServer2Test;
// Googletest runs suites whose names end in DeathTest first, so the death tests use the same
// fixture under their own name.
typedef kGfxFixture kGfxServer2DeathTest;

// Sets only the type and range, the two fields the light tests read back.
kLight LightOf(kLight::Type type, float range)
{
    kLight light;
    light.SetType(type);
    light.SetRange(range);
    return light;
}

TEST_F(kGfxServer2Test, IsTheSingletonWithItsDefaults)
{
    EXPECT_EQ(gfx, kGfxServer2::Instance());
    EXPECT_TRUE(gfx->IsA(kernel->FindClass("kgfxserver2")));
    EXPECT_FALSE(gfx->IsDisplayOpen());
    EXPECT_FALSE(gfx->InDialogBoxMode());
    EXPECT_EQ(kGfxServer2::Off, gfx->GetLightingType());
    EXPECT_EQ(kGfxServer2::System, gfx->GetCursorVisibility());
    EXPECT_EQ(0, gfx->GetHints());
    EXPECT_EQ(0, gfx->GetAdapterQuirk());
    EXPECT_FLOAT_EQ(1.0f, gfx->GetFontScale());
    EXPECT_EQ(12, gfx->GetFontMinHeight());
    EXPECT_TRUE(gfx->GetScissorRect().IsEqual(vector4(0.0f, 0.0f, 1.0f, 1.0f), 0.0f));
    EXPECT_EQ(0, gfx->GetClipPlanes().Size());
    EXPECT_EQ(0, gfx->GetLights().Size());
    // Every transform starts as the identity matrix, compared exactly.
    for (int t = 0; t < kGfxServer2::NumTransformTypes; t++) {
        EXPECT_TRUE(gfx->GetTransform(kGfxServer2::TransformType(t)).IsEqual(matrix44(), 0.0f)) << t;
    }
    for (int i = 0; i < kGfxServer2::MaxRenderTargets; i++) {
        EXPECT_EQ(nullptr, gfx->GetRenderTarget(i));
    }
    EXPECT_EQ(nullptr, gfx->GetShader());
    EXPECT_EQ(nullptr, gfx->GetFont());
    EXPECT_EQ(nullptr, gfx->GetMeshArray());
    EXPECT_EQ(nullptr, gfx->GetInstanceStream());
    // The GUI timings are published under /sys/var.
    EXPECT_NE(nullptr, kernel->Lookup("/sys/var/profGUI_BreakLines"));
    EXPECT_NE(nullptr, kernel->Lookup("/sys/var/profGUI_GetTextExtent"));
    EXPECT_NE(nullptr, kernel->Lookup("/sys/var/profGUI_DrawText"));
}

TEST_F(kGfxServer2DeathTest, OnlyOneServer)
{
    // A second gfx server trips the singleton assertion as soon as it is created.
    EXPECT_DEATH(kernel->New("ktestgfxserver", "/sys/servers/gfx2"), "0 == Singleton");
}

TEST_F(kGfxServer2Test, AFrameOfScenes)
{
    EXPECT_TRUE(gfx->OpenDisplay());
    EXPECT_TRUE(gfx->IsDisplayOpen());
    // Two frames of two scenes make four BeginScene calls, matching the four -1 entries counted at
    // the end; a light added before BeginScene never survives into the scene.
    for (int frame = 0; frame < 2; frame++) {
        ASSERT_TRUE(gfx->BeginFrame());
        for (int scene = 0; scene < 2; scene++) {
            gfx->AddLight(kLight());
            ASSERT_TRUE(gfx->BeginScene());
            // Lights live for one scene.
            EXPECT_EQ(0, gfx->GetLights().Size());
            gfx->AddLight(kLight());
            gfx->EndScene();
            gfx->PresentScene();
        }
        gfx->EndFrame();
    }
    gfx->CloseDisplay();
    EXPECT_FALSE(gfx->IsDisplayOpen());
    // BeginScene empties the lights through the virtual slot.
    EXPECT_EQ(4, std::count(gfx->clearLightCalls.begin(), gfx->clearLightCalls.end(), -1));
}

TEST_F(kGfxServer2Test, NoSceneOnAClosedDisplay)
{
    ASSERT_TRUE(gfx->BeginFrame());
    gfx->AddLight(kLight());
    // BeginScene fails without an open display, and the light added in the frame stays.
    EXPECT_FALSE(gfx->BeginScene());
    EXPECT_EQ(1, gfx->GetLights().Size());
    // No scene is open, so the frame ends normally and a new one can begin.
    gfx->PresentScene();
    gfx->EndFrame();
    EXPECT_TRUE(gfx->BeginFrame());
    gfx->EndFrame();
}

/// A misuse of the frame protocol or of a bracket, after a set-up.
struct Misuse
{
    const char* name;
    void (*setUp)(kGfxServer2* gfx);
    void (*misuse)(kGfxServer2* gfx);
    const char* assertion;
};

void NoSetUp(kGfxServer2*)
{
}

void InFrame(kGfxServer2* gfx)
{
    gfx->OpenDisplay();
    gfx->BeginFrame();
}

void InScene(kGfxServer2* gfx)
{
    InFrame(gfx);
    gfx->BeginScene();
}

// Each row brings the server into the needed bracket, then breaks the protocol; the last field
// must appear in the death output.
const Misuse Misuses[] = {
    { "BeginFrame twice", InFrame, [](kGfxServer2* g) { g->BeginFrame(); }, "!this->inBeginFrame" },
    { "BeginFrame in a scene", InScene, [](kGfxServer2* g) { g->BeginFrame(); }, "!this->inBeginFrame" },
    { "BeginScene outside a frame", NoSetUp, [](kGfxServer2* g) { g->BeginScene(); }, "this->inBeginFrame" },
    { "BeginScene twice", InScene, [](kGfxServer2* g) { g->BeginScene(); }, "!this->inBeginScene" },
    { "EndScene outside a frame", NoSetUp, [](kGfxServer2* g) { g->EndScene(); }, "this->inBeginFrame" },
    { "EndScene outside a scene", InFrame, [](kGfxServer2* g) { g->EndScene(); }, "this->inBeginScene" },
    { "PresentScene in a scene", InScene, [](kGfxServer2* g) { g->PresentScene(); }, "!this->inBeginScene" },
    { "EndFrame outside a frame", NoSetUp, [](kGfxServer2* g) { g->EndFrame(); }, "this->inBeginFrame" },
    { "EndFrame in a scene", InScene, [](kGfxServer2* g) { g->EndFrame(); }, "!this->inBeginScene" },
    { "SetRenderTarget in a scene", InScene, [](kGfxServer2* g) { g->SetRenderTarget(0, nullptr); }, "!this->inBeginScene" },
    { "OpenDisplay twice", [](kGfxServer2* g) { g->OpenDisplay(); }, [](kGfxServer2* g) { g->OpenDisplay(); }, "!this->displayOpen" },
    { "CloseDisplay when closed", NoSetUp, [](kGfxServer2* g) { g->CloseDisplay(); }, "this->displayOpen" },
    { "BeginShapes twice", [](kGfxServer2* g) { g->BeginShapes(); }, [](kGfxServer2* g) { g->BeginShapes(); }, "!this->inBeginShapes" },
    { "DrawShape outside shapes", NoSetUp, [](kGfxServer2* g) { g->DrawShape(kGfxServer2::Box, matrix44(), vector4()); }, "this->inBeginShapes" },
    { "EndShapes outside shapes", NoSetUp, [](kGfxServer2* g) { g->EndShapes(); }, "this->inBeginShapes" },
    { "BeginLines twice", [](kGfxServer2* g) { g->BeginLines(); }, [](kGfxServer2* g) { g->BeginLines(); }, "!this->inBeginLines" },
    { "EndLines outside lines", NoSetUp, [](kGfxServer2* g) { g->EndLines(); }, "this->inBeginLines" },
    { "EnterDialogBoxMode twice", [](kGfxServer2* g) { g->EnterDialogBoxMode(); }, [](kGfxServer2* g) { g->EnterDialogBoxMode(); }, "!this->inDialogBoxMode" },
    { "LeaveDialogBoxMode when off", NoSetUp, [](kGfxServer2* g) { g->LeaveDialogBoxMode(); }, "this->inDialogBoxMode" },
};

TEST_F(kGfxServer2DeathTest, ProtocolMisuseIsFatal)
{
    for (const Misuse& m : Misuses) {
        // Both steps run inside the death-test child, so the set-up from one row never reaches the
        // next row or the fixture.
        EXPECT_DEATH(
            {
                m.setUp(gfx);
                m.misuse(gfx);
            },
            m.assertion)
            << m.name;
    }
}

// Each bracket can be closed and opened again, and DrawShape is accepted between BeginShapes and
// EndShapes.
TEST_F(kGfxServer2Test, BracketsAndDialogBoxModeToggle)
{
    gfx->BeginShapes();
    gfx->DrawShape(kGfxServer2::Sphere, matrix44(), vector4(1.0f, 0.0f, 0.0f, 1.0f));
    gfx->EndShapes();
    gfx->BeginShapes();
    gfx->EndShapes();
    gfx->BeginLines();
    gfx->EndLines();
    gfx->BeginLines();
    gfx->EndLines();
    gfx->EnterDialogBoxMode();
    EXPECT_TRUE(gfx->InDialogBoxMode());
    gfx->LeaveDialogBoxMode();
    EXPECT_FALSE(gfx->InDialogBoxMode());
}

TEST_F(kGfxServer2Test, LightsKeepTheirOrder)
{
    // AddLight returns the new number of lights; ClearLight(0) removes the first and shifts the
    // rest down, so the spot light moves to index 0 and the directional light, range 3, to index
    // 1.
    EXPECT_EQ(1, gfx->AddLight(LightOf(kLight::Point, 1.0f)));
    EXPECT_EQ(2, gfx->AddLight(LightOf(kLight::Spot, 2.0f)));
    EXPECT_EQ(3, gfx->AddLight(LightOf(kLight::Directional, 3.0f)));
    gfx->ClearLight(0);
    ASSERT_EQ(2, gfx->GetLights().Size());
    EXPECT_EQ(kLight::Spot, gfx->GetLights()[0].GetType());
    EXPECT_FLOAT_EQ(3.0f, gfx->GetLights()[1].GetRange());
    gfx->ClearLights();
    EXPECT_EQ(0, gfx->GetLights().Size());
}

TEST_F(kGfxServer2Test, ClearPointLightsLeavesTheOthers)
{
    // Rows have room for five types; sizes gives how many each row uses.
    const kLight::Type lists[][5] = {
        { kLight::Point, kLight::Point, kLight::Directional },
        { kLight::Directional, kLight::Point, kLight::Spot, kLight::Point, kLight::Point },
        { kLight::Point, kLight::Point, kLight::Point },
    };
    const int sizes[] = { 3, 5, 3 };
    // For the second row the ranges are 1 to 5; the point lights at ranges 2, 4 and 5 go, leaving
    // the directional (1) and spot (3) lights in their order.
    for (int l = 0; l < 3; l++) {
        gfx->ClearLights();
        // Emptied so only the calls from ClearPointLights are counted.
        gfx->clearLightCalls.clear();
        int points = 0;
        for (int i = 0; i < sizes[l]; i++) {
            gfx->AddLight(LightOf(lists[l][i], float(i + 1)));
            points += (kLight::Point == lists[l][i]) ? 1 : 0;
        }
        gfx->ClearPointLights();
        // Every light goes through the virtual ClearLight.
        EXPECT_EQ(size_t(points), gfx->clearLightCalls.size()) << l;
        const kArray<kLight>& left = gfx->GetLights();
        ASSERT_EQ(sizes[l] - points, left.Size()) << l;
        int k = 0;
        for (int i = 0; i < sizes[l]; i++) {
            if (kLight::Point != lists[l][i]) {
                EXPECT_EQ(lists[l][i], left[k].GetType()) << l;
                EXPECT_FLOAT_EQ(float(i + 1), left[k].GetRange()) << l;
                k++;
            }
        }
    }
}

TEST_F(kGfxServer2DeathTest, ClearLightNeedsAnIndex)
{
    gfx->AddLight(kLight());
    EXPECT_DEATH(gfx->ClearLight(-1), "index >= 0");
}

TEST_F(kGfxServer2Test, RenderTargetSlotsHoldOneReference)
{
    // Each new texture starts with one reference, held by the test.
    kTexture2* a = static_cast<kTexture2*>(kernel->New("ktexture2", "/usr/a"));
    kTexture2* b = static_cast<kTexture2*>(kernel->New("ktexture2", "/usr/b"));
    gfx->SetRenderTarget(1, a);
    // Setting the same texture twice leaves one reference in the slot, not two.
    gfx->SetRenderTarget(1, a);
    EXPECT_EQ(a, gfx->GetRenderTarget(1));
    EXPECT_EQ(2, a->GetRefCount());
    // Replacing drops the slot's reference on a and takes one on b.
    gfx->SetRenderTarget(1, b);
    EXPECT_EQ(1, a->GetRefCount());
    EXPECT_EQ(2, b->GetRefCount());
    // The slot may hold the last reference: setting the same texture again
    // keeps it alive.
    kRef<kTexture2> watch(b);
    // Now only the slot holds b, and watch adds nothing to the count, as the count of 1 below
    // shows.
    b->Release();
    gfx->SetRenderTarget(1, b);
    ASSERT_TRUE(watch.IsValid());
    EXPECT_EQ(1, b->GetRefCount());
    gfx->SetRenderTarget(1, nullptr);
    // Clearing the slot releases b's last reference, so watch goes invalid.
    EXPECT_FALSE(watch.IsValid());
    EXPECT_EQ(nullptr, gfx->GetRenderTarget(1));
    a->Release();
}

TEST_F(kGfxServer2DeathTest, RenderTargetIndexIsChecked)
{
    // Valid slots run from 0 to MaxRenderTargets - 1.
    EXPECT_DEATH(gfx->SetRenderTarget(kGfxServer2::MaxRenderTargets, nullptr), "");
    EXPECT_DEATH(gfx->SetRenderTarget(-1, nullptr), "");
}

TEST_F(kGfxServer2Test, FeatureSetNames)
{
    // Names match exactly and case-sensitively: "DX9", a trailing space, a prefix or an empty
    // string all give 6.
    const struct
    {
        const char* name;
        int value;
    } cases[] = {
        { "dx7", 0 }, { "dx8", 1 }, { "dx8sb", 2 }, { "dx9", 3 }, { "dx9flt", 4 },
        { "DX9", 6 }, { "dx9 ", 6 }, { "dx", 6 }, { "", 6 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, kGfxServer2::StringToFeatureSet(c.name)) << c.name;
    }
    // Values 5 and 6 both print as "invalid", as does -1 below.
    const char* const names[] = { "dx7", "dx8", "dx8sb", "dx9", "dx9flt", "invalid", "invalid" };
    for (int i = 0; i < 7; i++) {
        EXPECT_STREQ(names[i], kGfxServer2::FeatureSetToString(kGfxServer2::FeatureSet(i))) << i;
    }
    EXPECT_STREQ("invalid", kGfxServer2::FeatureSetToString(kGfxServer2::FeatureSet(-1)));
    EXPECT_EQ(kGfxServer2::InvalidFeatureSet, gfx->GetFeatureSet());

    kernel.log.Mute();
    // Each override is logged with its name, the invalid one included.
    gfx->SetFeatureSetOverride(kGfxServer2::DX8SB);
    EXPECT_TRUE(kernel.log.Contains("kGfxServer2: set feature set override to 'dx8sb'\n"));
    gfx->SetFeatureSetOverride(kGfxServer2::InvalidFeatureSet);
    EXPECT_TRUE(kernel.log.Contains("kGfxServer2: set feature set override to 'invalid'\n"));
}

TEST_F(kGfxServer2DeathTest, NullFeatureSetName)
{
    EXPECT_DEATH(kGfxServer2::StringToFeatureSet(nullptr), "");
}

// Primitive counts for 7 vertices: points 7, line list 7 / 2 = 3, line strip 7 - 1 = 6, triangle
// list 7 / 3 = 2, strip and fan 7 - 2 = 5.
TEST_F(kGfxServer2Test, PrimitiveCounts)
{
    const struct
    {
        kGfxServer2::PrimitiveType type;
        int num;
        int primitives;
    } cases[] = {
        { kGfxServer2::PointList, 7, 7 },
        { kGfxServer2::LineList, 7, 3 },
        { kGfxServer2::LineStrip, 7, 6 },
        { kGfxServer2::TriangleList, 7, 2 },
        { kGfxServer2::TriangleStrip, 7, 5 },
        { kGfxServer2::TriangleFan, 7, 5 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.primitives, kGfxServer2::GetNumPrimitives(c.type, c.num)) << c.type;
    }
}

TEST_F(kGfxServer2Test, StateSettersKeepWhatTheDeviceReads)
{
    // SetHint sets or clears the given bits: setting MvpOnly twice keeps one bit, and clearing
    // MvpOnly after setting MvpOnly | 4 leaves 4.
    gfx->SetHint(kGfxServer2::MvpOnly, true);
    gfx->SetHint(kGfxServer2::MvpOnly, true);
    EXPECT_EQ(kGfxServer2::MvpOnly, gfx->GetHints());
    gfx->SetHint(kGfxServer2::MvpOnly | 4, true);
    gfx->SetHint(kGfxServer2::MvpOnly, false);
    EXPECT_EQ(4, gfx->GetHints());

    gfx->SetScissorRect(vector4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_TRUE(gfx->GetScissorRect().IsEqual(vector4(0.25f, 0.5f, 0.75f, 1.0f), 0.0f));

    kArray<plane> planes;
    planes.Append(plane(0.0f, 1.0f, 0.0f, -2.0f));
    planes.Append(plane(1.0f, 0.0f, 0.0f, 3.0f));
    gfx->SetClipPlanes(planes);
    // Clearing the local array leaves the server's two planes, so SetClipPlanes keeps its own
    // copy; passing the empty array then clears them.
    planes.Clear();
    ASSERT_EQ(2, gfx->GetClipPlanes().Size());
    EXPECT_FLOAT_EQ(3.0f, gfx->GetClipPlanes()[1].d);
    gfx->SetClipPlanes(planes);
    EXPECT_EQ(0, gfx->GetClipPlanes().Size());

    gfx->SetCursorVisibility(kGfxServer2::Custom);
    EXPECT_EQ(kGfxServer2::Custom, gfx->GetCursorVisibility());
    gfx->SetLightingType(kGfxServer2::Shader);
    EXPECT_EQ(kGfxServer2::Shader, gfx->GetLightingType());
}

TEST_F(kGfxServer2Test, SetCameraSetsBothProjections)
{
    kCamera2 cam(45.0f, 2.0f, 1.0f, 100.0f);
    cam.SetShadowOffset(0.5f);
    // The aspect ratio comes back as given, and both projection matrices match the camera's
    // exactly.
    gfx->SetCamera(cam);
    EXPECT_FLOAT_EQ(2.0f, gfx->GetCamera().GetAspectRatio());
    EXPECT_TRUE(MatrixNear(cam.GetProjection(), gfx->GetTransform(kGfxServer2::Projection), 0.0f));
    EXPECT_TRUE(MatrixNear(cam.GetShadowProjection(),
                           gfx->GetTransform(kGfxServer2::ShadowProjection), 0.0f));
    // Through the virtual slot, so the device sees both.
    const std::vector<int> expected = { kGfxServer2::Projection, kGfxServer2::ShadowProjection };
    EXPECT_EQ(expected, gfx->transformCalls);
}

TEST_F(kGfxServer2Test, BindingsAreClearedWithTheirObjects)
{
    kTestFont* font = MakeFont();
    gfx->SetFont(font);
    EXPECT_EQ(font, gfx->GetFont());
    gfx->SetFont(nullptr);
    EXPECT_EQ(nullptr, gfx->GetFont());
    gfx->SetFont(font);
    owned.clear();
    // After the font is unloaded and released, the server no longer reports it.
    font->Unload();
    font->Release();
    EXPECT_EQ(nullptr, gfx->GetFont());
}

//------------------------------------------------------------------------------
/// The base server itself, as the device server's part.
class kBaseGfxServerTest : public kKernelFixture
{
protected:
    // Registers the resource and gfx2 classes, then creates the resource server before the base
    // gfx server; the instance streams below are counted by that resource server.
    void SetUp() override
    {
        kAddModules(kernel.Get(), kResourceClasses);
        kAddModules(kernel.Get(), kGfx2Classes);
        rsrc = static_cast<kResourceServer*>(kernel->New("kresourceserver", "/sys/servers/resource"));
        gfx = static_cast<kGfxServer2*>(kernel->New("kgfxserver2", "/sys/servers/gfx"));
    }

    kResourceServer* rsrc = nullptr;
    kGfxServer2* gfx = nullptr;
};

typedef kBaseGfxServerTest kBaseGfxServerDeathTest;

TEST_F(kBaseGfxServerTest, FactoriesAreTheDeviceServers)
{
    // The base server creates no meshes, textures, shaders, render targets or queries, reports no
    // feature set and no depth or stencil bits, and refuses screenshots.
    EXPECT_EQ(nullptr, gfx->NewMesh("m"));
    EXPECT_EQ(nullptr, gfx->NewMeshArray("m"));
    EXPECT_EQ(nullptr, gfx->NewTexture("t"));
    EXPECT_EQ(nullptr, gfx->NewShader("s"));
    EXPECT_EQ(nullptr, gfx->NewRenderTarget(nullptr, 64, 64, 1, 0x4b));
    EXPECT_EQ(nullptr, gfx->NewOcclusionQuery());
    EXPECT_EQ(kGfxServer2::InvalidFeatureSet, gfx->GetFeatureSet());
    EXPECT_EQ(0, gfx->GetNumStencilBits());
    EXPECT_EQ(0, gfx->GetNumDepthBits());
    EXPECT_TRUE(gfx->Trigger());
    EXPECT_FALSE(gfx->SaveScreenshot("user:shot.jpg"));
    EXPECT_FLOAT_EQ(0.0f, gfx->GetTextExtent("text").x);
}

// A named stream is shared under /sys/share/rsrc/other by its name, and asking again returns it
// with a second reference; a null name makes a separate stream, and both count as Other resources.
TEST_F(kBaseGfxServerTest, InstanceStreamsAreSharedResources)
{
    kInstanceStream* s = gfx->NewInstanceStream("stream");
    ASSERT_NE(nullptr, s);
    EXPECT_TRUE(s->IsA(kernel->FindClass("kinstancestream")));
    EXPECT_EQ(s, kernel->Lookup("/sys/share/rsrc/other/stream"));
    EXPECT_EQ(s, gfx->NewInstanceStream("stream"));
    EXPECT_EQ(2, s->GetRefCount());
    kInstanceStream* unshared = gfx->NewInstanceStream(nullptr);
    EXPECT_NE(s, unshared);
    EXPECT_EQ(2, rsrc->GetNumResources(kResource::Other));

    gfx->SetInstanceStream(s);
    EXPECT_EQ(s, gfx->GetInstanceStream());
    // Releasing every reference also clears the server's instance stream binding.
    s->Release();
    s->Release();
    unshared->Release();
    EXPECT_EQ(nullptr, gfx->GetInstanceStream());
}

TEST_F(kBaseGfxServerDeathTest, DeviceOperationsAreFatalInTheBase)
{
    // The base versions of these device calls die with these messages; the parentheses are escaped
    // because the pattern is a regex.
    EXPECT_DEATH(gfx->SetDisplayMode(kDisplayMode2()), "kGfxServer2: Pure virtual function called!");
    EXPECT_DEATH(gfx->GetDisplayMode(), "kGfxServer2: Pure virtual function called!");
    EXPECT_DEATH(gfx->AreVertexShadersEmulated(), "kGfxServer2::AreVertexShadersEmulated\\(\\) called!");
}

} // namespace
